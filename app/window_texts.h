#pragma once
// Fixed texts of the main window: captions, labels and the two memos that
// start with reference text. Texts are UTF-8, exactly as the operator reads them.

#include <QtGlobal>
#include <array>

namespace app {

inline constexpr const char* kWindowCaption =
    QT_TRANSLATE_NOOP("TForm2", "FCC/CE/BQB 认证测试指令 Rev1.9");
inline constexpr const char* kHeadline = QT_TRANSLATE_NOOP("TForm2", "FCC/CE/BQB 认证测试指令");

inline constexpr const char* kTransmitterGroupCaption = QT_TRANSLATE_NOOP("TForm2", "发射模式(TX)");
inline constexpr const char* kReceiverGroupCaption = QT_TRANSLATE_NOOP("TForm2", "接收模式（Rx）");
inline constexpr const char* kPerGroupCaption = "PER";
// The misspelling is the caption operators know from the bench.
inline constexpr const char* kTestTypeCaption = QT_TRANSLATE_NOOP("TForm2", "Test Tpye");
inline constexpr const char* kHciVersionCaption = QT_TRANSLATE_NOOP("TForm2", "HCI Version");
inline constexpr const char* kPhySelectCaption = QT_TRANSLATE_NOOP("TForm2", "PHY Select");

// Start-up texts of the two lists that start with no item selected.
inline constexpr const char* kInitialModeText = "0x10: Carrier mode";
inline constexpr const char* kInitialRxChannelText = "0x01 :Fixed 2404Mhz";

inline constexpr const char* kTotalPacketsLabel = QT_TRANSLATE_NOOP("TForm2", "总发包数");
inline constexpr const char* kReceivedLabel = QT_TRANSLATE_NOOP("TForm2", "收包数");
inline constexpr const char* kLostLabel = QT_TRANSLATE_NOOP("TForm2", "丢包数");
inline constexpr const char* kPerLabel = QT_TRANSLATE_NOOP("TForm2", "错包率PER");
inline constexpr const char* kSuccessRateLabel = QT_TRANSLATE_NOOP("TForm2", "成功率");
inline constexpr const char* kInitialTotalPackets = "10";

inline constexpr const char* kResetCaption = QT_TRANSLATE_NOOP("TForm2", "复位命令");
inline constexpr const char* kReadMacCaption = QT_TRANSLATE_NOOP("TForm2", "Read MAC");
inline constexpr const char* kStopCaption = QT_TRANSLATE_NOOP("TForm2", "停止命令");
inline constexpr const char* kClearCaption = QT_TRANSLATE_NOOP("TForm2", "清除");
inline constexpr const char* kSendCaption = QT_TRANSLATE_NOOP("TForm2", "发送命令");

inline constexpr const char* kAction1Caption = "Action1";

// What the lists without a caption choose: their tooltips and accessible names.
inline constexpr const char* kTxChannelName = QT_TRANSLATE_NOOP("TForm2", "RF channel");
inline constexpr const char* kPatternName = QT_TRANSLATE_NOOP("TForm2", "payload pattern");
inline constexpr const char* kModeName = QT_TRANSLATE_NOOP("TForm2", "mode");
inline constexpr const char* kTxPowerName = QT_TRANSLATE_NOOP("TForm2", "TX power");
inline constexpr const char* kRxChannelName = QT_TRANSLATE_NOOP("TForm2", "receive channel");

// What the buttons do, for their tooltips; the shortcut is added to each.
inline constexpr const char* kPortTip =
    QT_TRANSLATE_NOOP("TForm2", "Open or close the serial port");
inline constexpr const char* kResetTip = QT_TRANSLATE_NOOP("TForm2", "Send HCI Reset");
inline constexpr const char* kReadMacTip =
    QT_TRANSLATE_NOOP("TForm2", "Read the device address (Read BD_ADDR)");
inline constexpr const char* kStopTip =
    QT_TRANSLATE_NOOP("TForm2", "End the test (LE Test End) and show the packet error rate");
inline constexpr const char* kClearTip = QT_TRANSLATE_NOOP("TForm2", "Clear the communication log");
inline constexpr const char* kSendTip =
    QT_TRANSLATE_NOOP("TForm2", "Send the command shown in the preview");
inline constexpr const char* kDetectTip =
    QT_TRANSLATE_NOOP("TForm2", "Detect a 4730A/D board for single-carrier mode");
inline constexpr const char* kSaveLogTip =
    QT_TRANSLATE_NOOP("TForm2", "Save the communication log to a file");
inline constexpr const char* kTipWithShortcut = QT_TRANSLATE_NOOP("TForm2", "%1 (%2)");

// Names a screen reader gives the parts that show no caption of their own.
inline constexpr const char* kTxPreviewName =
    QT_TRANSLATE_NOOP("TForm2", "Transmitter command preview");
inline constexpr const char* kRxPreviewName =
    QT_TRANSLATE_NOOP("TForm2", "Receiver command preview");
inline constexpr const char* kReferenceName = QT_TRANSLATE_NOOP("TForm2", "Reference replies");
inline constexpr const char* kLogName = QT_TRANSLATE_NOOP("TForm2", "Communication log");
inline constexpr const char* kLastFrameName = QT_TRANSLATE_NOOP("TForm2", "Last frame sent");
inline constexpr const char* kHeadlineName = QT_TRANSLATE_NOOP("TForm2", "Headline");

inline constexpr const char* kSaveLogTitle =
    QT_TRANSLATE_NOOP("TForm2", "Save the communication log");
inline constexpr const char* kSaveLogFilter =
    QT_TRANSLATE_NOOP("TForm2", "Text files (*.txt);;All files (*)");
inline constexpr const char* kSaveLogFailed =
    QT_TRANSLATE_NOOP("TForm2", "Could not save the log to %1: %2");
inline constexpr const char* kCaptureSaved =
    QT_TRANSLATE_NOOP("TForm2", "Capture saved to %1: %2 packets");
inline constexpr const char* kCaptureUnreadable =
    QT_TRANSLATE_NOOP("TForm2", "cannot read the session's capture file %1");
inline constexpr const char* kCaptureEndedEarly =
    QT_TRANSLATE_NOOP("TForm2", "the session's capture file ended early");

// Single-carrier instructions shown until the first build replaces them.
// Marks are deliberate: ASCII quotes around the button caption in line 2,
// U+201C ending line 3 and U+201D opening line 4, full-width commas, and an
// ASCII quote closing the first phrase of line 5.
inline constexpr std::array<const char*, 6> kInstructionLines{
    QT_TRANSLATE_NOOP("TForm2", "4730AG/4730D 进入单 载波模式"),
    QT_TRANSLATE_NOOP("TForm2",
                      "(1) 连接好串口，打开串口，并按 \"检测4730A/D 单载波模式\", 上位机时行检测"),
    QT_TRANSLATE_NOOP("TForm2", "状态，按键显示为 “等待设备"),
    QT_TRANSLATE_NOOP("TForm2", "插入”。"),
    QT_TRANSLATE_NOOP("TForm2",
                      "(2) 插入目标板，当“等待设备插入\"  变为 “设备已插入”，则可以开始 选择频点"),
    QT_TRANSLATE_NOOP("TForm2", "，并发送指令 发送命令。"),
};

// Reference replies for reading the log; the two trailing blanks are kept.
inline constexpr std::array<const char*, 4> kReferenceLines{
    QT_TRANSLATE_NOOP("TForm2", "接收命令完成：04 0E 04 0B 1D 20 00  "),
    "",
    QT_TRANSLATE_NOOP("TForm2", "结束命令：01 1F 20 00  "),
    QT_TRANSLATE_NOOP("TForm2", "成功后返回( 04 0E 06 0A 1F 20 00 00 00)"),
};

inline constexpr const char* kWindowFontFamily = "Tahoma";
// A font with Latin and the glyphs of the captions; the setup installs it.
inline constexpr const char* kCjkFontFamily = "WenQuanYi Micro Hei";

}  // namespace app
