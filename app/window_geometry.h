#pragma once
// Sizes and positions of the main window, in pixels at 96 dpi. Positions are
// (left, top) inside the parent. Controls that fill the rest of their band are
// sized by layouts, so they have no entry here.

#include <QColor>
#include <QRect>
#include <QSize>
#include <array>

namespace app::geometry {

inline constexpr QSize kClientSize{964, 617};

// Bands one to four keep these heights; band five takes the rest.
inline constexpr int kHeadlineHeight = 41;
inline constexpr int kTransmitterBandHeight = 143;
inline constexpr int kReceiverBandHeight = 86;
inline constexpr int kResultBandHeight = 84;

// Band two: the transmitter settings beside the preview Memo1.
inline constexpr int kTransmitterPanelWidth = 384;
// Raised and taller than a bench form would have it: five radio buttons and
// a caption need 117 pixels at this font.
inline constexpr QRect kTestTypeRect{4, 2, 78, 117};
inline constexpr QRect kTxChannelRect{88, 16, 290, 21};
inline constexpr QRect kPatternRect{88, 43, 290, 21};
inline constexpr QRect kModeRect{88, 70, 290, 21};
inline constexpr QRect kTxPowerRect{88, 97, 290, 21};

// Band three: the receive channel beside the preview Memo2.
inline constexpr int kReceiverPanelWidth = 378;
inline constexpr QRect kRxChannelRect{73, 12, 305, 21};

// Band four: the PER fields, one row, each with its label above.
inline constexpr QRect kPerGroupRect{3, 8, 377, 72};
inline constexpr int kPerFieldTop = 37;
inline constexpr QSize kPerFieldSize{65, 21};
inline constexpr std::array<int, 5> kPerFieldLefts{3, 74, 145, 216, 287};
inline constexpr QRect kReferenceRect{386, 15, 576, 67};
inline constexpr int kLabelSpacing = 3;  // between a field and the label above it

// Band five: the command buttons beside the log.
inline constexpr int kCommandPanelWidth = 385;
inline constexpr int kPortButtonHeight = 25;
inline constexpr QRect kResetRect{2, 32, 96, 29};
inline constexpr QRect kReadMacRect{104, 32, 97, 29};
inline constexpr QRect kStopRect{207, 32, 99, 29};
inline constexpr QRect kClearRect{312, 32, 68, 29};
inline constexpr QRect kSendRect{2, 67, 377, 38};
inline constexpr QRect kHciVersionRect{2, 111, 377, 42};
inline constexpr QRect kPhySelectRect{3, 159, 377, 49};
inline constexpr QRect kDetectRect{5, 214, 374, 35};
inline constexpr int kLastFrameHeight = 21;  // Edit1

// The previews and the reference text stay wide enough for a frame of the
// largest size to read in two lines; with the fixed panels beside them this
// sets the window's minimum width. The log keeps a few lines in view.
inline constexpr int kMemoMinimumWidth = 240;
inline constexpr int kLogMinimumHeight = 80;
// The decoded pane below the log keeps three lines in view.
inline constexpr int kDecodedMinimumHeight = 50;

// Inside radio groups: the toolkit's default margins would not leave room
// for the buttons at these heights.
inline constexpr int kRadioMargin = 2;

inline constexpr int kTestTypeColumns = 1;
inline constexpr int kHciVersionColumns = 2;
inline constexpr int kPhySelectColumns = 2;

// Character heights in pixels; the family is the platform's default.
inline constexpr int kDefaultFontPx = 11;
inline constexpr int kHeadlineFontPx = 27;
inline constexpr int kTxPreviewFontPx = 16;
inline constexpr int kRxPreviewFontPx = 21;
inline constexpr int kSendFontPx = 16;
// A decoded reply of about 90 characters reads whole in the log area's
// width at the window's size in this fixed font.
inline constexpr int kDecodedFontPx = 10;

inline constexpr QRgb kMaroon = 0x800000;
inline constexpr QRgb kNavy = 0x000080;

}  // namespace app::geometry
