// The window's bands as the bench tool lays them out: headline, transmitter,
// receiver, result and command bands, and the keyboard shortcuts.

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>
#include <QTextDocument>
#include <algorithm>
#include <cmath>

#include "app/decoded_view.h"
#include "app/exchange_monitor.h"
#include "app/help_menu.h"
#include "app/labeled_edit.h"
#include "app/log_view.h"
#include "app/log_view_accessible.h"
#include "app/option_lists.h"
#include "app/radio_group.h"
#include "app/status_label.h"
#include "app/tform2.h"
#include "app/translation.h"
#include "app/widget_text.h"
#include "app/window_geometry.h"
#include "app/window_shortcuts.h"
#include "app/window_texts.h"
#include "commands/dispatch.h"
#include "link/device_detection.h"
#include "link/port_toggle.h"

namespace geo = app::geometry;

namespace {

// Items selected at start-up.
constexpr int kTxChannel0x01 = 1;  // ComboBox1
constexpr int kPatternPrbs9 = 0;   // ComboBox3
constexpr int kTestTypeFcc = 1;    // RadioGroup_Test_Type
constexpr int kVersionV1 = 0;      // RadioGroup1
constexpr int kPhy2M = 1;          // RadioGroup2

// Room a line of a memo keeps for the text cursor at its end.
constexpr int kCaretWidth = 2;

// The hex log and the decoded pane share the log area's height evenly.
constexpr int kLogPaneStretch = 1;
constexpr int kDecodedPaneStretch = 1;

QString Lines(const auto& lines) {
  QStringList list;
  for (const char* line : lines) list << app::Tr(line);
  return list.join(QLatin1Char('\n'));
}

// Tahoma where it exists (the bench tool's look on Windows); elsewhere a font
// that has both Latin and the Chinese captions. One family for every text
// means one font engine per size, and no search of every installed font for
// a fallback: together most of the window's start-up time. The platform's
// default family stays last for a machine that has neither.
QFont WindowFont(const QFont& base) {
  QFont font(base);
  font.setFamilies({QString::fromUtf8(app::kWindowFontFamily),
                    QString::fromUtf8(app::kCjkFontFamily), base.family()});
  return font;
}

QFont PixelFont(const QFont& base, int pixel_size, bool bold = false) {
  QFont font(base);
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  return font;
}

void SetTextColor(QWidget* control, QPalette::ColorRole role, QRgb color) {
  QPalette palette = control->palette();
  palette.setColor(role, QColor(color));
  control->setPalette(palette);
}

// Editable, read by its text; a typed text is never completed or added to
// the list, so the builders see exactly what the operator typed. `name` says
// what the list chooses: it has no caption of its own.
QComboBox* NewComboBox(QWidget* parent, const QRect& bounds, const QStringList& items,
                       const char* name) {
  auto* box = new QComboBox(parent);
  box->setToolTip(app::Tr(name));
  box->setAccessibleName(app::Tr(name));
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->setCompleter(nullptr);
  box->addItems(items);
  box->setGeometry(bounds);
  return box;
}

void SelectNone(QComboBox* box, const char* text) {
  box->setCurrentIndex(rf::kNoItemSelected);
  box->setEditText(QString::fromUtf8(text));
}

QPlainTextEdit* NewMemo(QWidget* parent, Qt::ScrollBarPolicy vertical, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  // As in the platform's memo: Tab walks on to the next control, it types
  // nothing into the instructions or the previews.
  memo->setTabChangesFocus(true);
  memo->setAccessibleName(app::Tr(name));
  memo->setMinimumWidth(geo::kMemoMinimumWidth);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo->setVerticalScrollBarPolicy(vertical);
  return memo;
}

QPushButton* NewButton(QWidget* parent, const QString& caption, const QRect& bounds) {
  auto* button = new QPushButton(caption, parent);
  button->setGeometry(bounds);
  return button;
}

app::LabeledEdit* NewLabeledEdit(QWidget* parent, const char* label, int left, bool read_only) {
  auto* edit = new app::LabeledEdit(app::Tr(label), parent);
  edit->setGeometry(QRect(QPoint(left, geo::kPerFieldTop), geo::kPerFieldSize));
  edit->setReadOnly(read_only);
  return edit;
}

QGroupBox* NewBand(QWidget* parent, const char* caption, int height) {
  auto* band = new QGroupBox(app::Tr(caption), parent);
  band->setFixedHeight(height);
  return band;
}

// A fixed panel on the left, the memo taking the rest of the width.
QHBoxLayout* NewRowLayout(QWidget* parent) {
  auto* row = new QHBoxLayout(parent);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  return row;
}

// A panel whose children sit at fixed positions: fixed width, and never
// shorter than its lowest child.
QWidget* NewFixedPanel(QWidget* parent, int width, int bottom) {
  auto* panel = new QWidget(parent);
  panel->setFixedWidth(width);
  panel->setMinimumHeight(bottom);
  return panel;
}

}  // namespace

void TForm2::SetWindowFont() {
  setFont(PixelFont(WindowFont(font()), geo::kDefaultFontPx));
}

void TForm2::CreateHeadline() {
  Panel1 = new QLabel(app::Tr(app::kHeadline), this);
  Panel1->setFixedHeight(geo::kHeadlineHeight);
  Panel1->setAlignment(Qt::AlignCenter);
  Panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Panel1->setFont(PixelFont(font(), geo::kHeadlineFontPx, true));
  SetTextColor(Panel1, QPalette::WindowText, geo::kMaroon);
}

void TForm2::CreateTransmitterBand() {
  GroupBox1 = NewBand(this, app::kTransmitterGroupCaption, geo::kTransmitterBandHeight);
  Panel3 = NewFixedPanel(GroupBox1, geo::kTransmitterPanelWidth, geo::kTestTypeRect.bottom() + 1);

  RadioGroup_Test_Type = new app::RadioGroup(app::Tr(app::kTestTypeCaption), app::TestTypeItems(),
                                             geo::kTestTypeColumns, Panel3);
  RadioGroup_Test_Type->setGeometry(geo::kTestTypeRect);
  RadioGroup_Test_Type->SetItemIndex(kTestTypeFcc);

  ComboBox1 =
      NewComboBox(Panel3, geo::kTxChannelRect, app::TransmitChannelItems(), app::kTxChannelName);
  ComboBox1->setCurrentIndex(kTxChannel0x01);
  ComboBox3 = NewComboBox(Panel3, geo::kPatternRect, app::PatternItems(), app::kPatternName);
  ComboBox3->setCurrentIndex(kPatternPrbs9);
  ComboBox4 = NewComboBox(Panel3, geo::kModeRect, app::ModeItems(), app::kModeName);
  SelectNone(ComboBox4, app::kInitialModeText);
  ComboBox_TxPower = NewComboBox(Panel3, geo::kTxPowerRect, {}, app::kTxPowerName);

  Memo1 = NewMemo(GroupBox1, Qt::ScrollBarAlwaysOff, app::kTxPreviewName);
  Memo1->setFont(PixelFont(font(), geo::kTxPreviewFontPx));
  SetTextColor(Memo1, QPalette::Text, geo::kNavy);
  Memo1->setPlainText(Lines(app::kInstructionLines));

  QHBoxLayout* row = NewRowLayout(GroupBox1);
  row->addWidget(Panel3);
  row->addWidget(Memo1, 1);
}

void TForm2::CreateReceiverBand() {
  GroupBox2 = NewBand(this, app::kReceiverGroupCaption, geo::kReceiverBandHeight);
  Panel4 = NewFixedPanel(GroupBox2, geo::kReceiverPanelWidth, geo::kRxChannelRect.bottom() + 1);
  ComboBox5 =
      NewComboBox(Panel4, geo::kRxChannelRect, app::ReceiveChannelItems(), app::kRxChannelName);
  SelectNone(ComboBox5, app::kInitialRxChannelText);

  Memo2 = NewMemo(GroupBox2, Qt::ScrollBarAlwaysOff, app::kRxPreviewName);
  Memo2->setFont(PixelFont(font(), geo::kRxPreviewFontPx));
  SetTextColor(Memo2, QPalette::Text, geo::kMaroon);

  QHBoxLayout* row = NewRowLayout(GroupBox2);
  row->addWidget(Panel4);
  row->addWidget(Memo2, 1);
}

void TForm2::CreateResultBand() {
  GroupBox3 = NewBand(this, "", geo::kResultBandHeight);
  GroupBox4 = new QGroupBox(QString::fromUtf8(app::kPerGroupCaption), GroupBox3);
  GroupBox4->setGeometry(geo::kPerGroupRect);
  LabeledEdit1 = NewLabeledEdit(GroupBox4, app::kTotalPacketsLabel, geo::kPerFieldLefts[0], false);
  LabeledEdit1->setText(QString::fromUtf8(app::kInitialTotalPackets));
  LabeledEdit2 = NewLabeledEdit(GroupBox4, app::kReceivedLabel, geo::kPerFieldLefts[1], true);
  LabeledEdit4 = NewLabeledEdit(GroupBox4, app::kLostLabel, geo::kPerFieldLefts[2], true);
  LabeledEdit3 = NewLabeledEdit(GroupBox4, app::kPerLabel, geo::kPerFieldLefts[3], true);
  LabeledEdit5 = NewLabeledEdit(GroupBox4, app::kSuccessRateLabel, geo::kPerFieldLefts[4], true);

  // The reference text keeps its place and height; it takes the band's
  // width to the right of the PER group. Layout margins count from inside
  // the group's frame, the place from its outer edge.
  Memo3 = NewMemo(GroupBox3, Qt::ScrollBarAlwaysOff, app::kReferenceName);
  Memo3->setFixedHeight(geo::kReferenceRect.height());
  Memo3->setPlainText(Lines(app::kReferenceLines));
  // Each reference line keeps a line of its own at any window width, so the
  // four fit the text's fixed height in either language.
  int widest = 0;
  for (const QString& line : Memo3->toPlainText().split(QLatin1Char('\n')))
    widest = std::max(widest, Memo3->fontMetrics().horizontalAdvance(line));
  const auto margins = static_cast<int>(std::ceil(2 * Memo3->document()->documentMargin()));
  Memo3->setMinimumWidth(std::max(geo::kMemoMinimumWidth,
                                  widest + margins + 2 * Memo3->frameWidth() + kCaretWidth));
  const QMargins frame = GroupBox3->contentsMargins();
  const int right_gap =
      geo::kClientSize.width() - geo::kReferenceRect.left() - geo::kReferenceRect.width();
  auto* row = new QHBoxLayout(GroupBox3);
  row->setContentsMargins(geo::kReferenceRect.left() - frame.left(),
                          geo::kReferenceRect.top() - frame.top(),
                          std::max(0, right_gap - frame.right()), 0);
  row->addWidget(Memo3, 1, Qt::AlignTop);
}

void TForm2::CreateCommandBand() {
  Panel2 = new QWidget(this);
  Panel5 = NewFixedPanel(Panel2, geo::kCommandPanelWidth, geo::kDetectRect.bottom() + 1);

  Button2 = NewButton(Panel5, app::CoreText(QString::fromUtf8(rf::kOpenPortCaption)),
                      QRect(0, 0, geo::kCommandPanelWidth, geo::kPortButtonHeight));
  Button1 = NewButton(Panel5, app::Tr(app::kResetCaption), geo::kResetRect);
  Button6 = NewButton(Panel5, app::Tr(app::kReadMacCaption), geo::kReadMacRect);
  Button3 = NewButton(Panel5, app::Tr(app::kStopCaption), geo::kStopRect);
  Button5 = NewButton(Panel5, app::Tr(app::kClearCaption), geo::kClearRect);
  Button4 = NewButton(Panel5, app::Tr(app::kSendCaption), geo::kSendRect);
  Button4->setFont(PixelFont(font(), geo::kSendFontPx, true));
  SetTextColor(Button4, QPalette::ButtonText, geo::kNavy);

  RadioGroup1 = new app::RadioGroup(app::Tr(app::kHciVersionCaption), app::HciVersionItems(),
                                    geo::kHciVersionColumns, Panel5);
  RadioGroup1->setGeometry(geo::kHciVersionRect);
  RadioGroup1->SetItemIndex(kVersionV1);
  RadioGroup2 = new app::RadioGroup(app::Tr(app::kPhySelectCaption), app::PhyItems(),
                                    geo::kPhySelectColumns, Panel5);
  RadioGroup2->setGeometry(geo::kPhySelectRect);
  RadioGroup2->SetItemIndex(kPhy2M);
  RadioGroup2->setEnabled(false);  // only V2 has a PHY choice

  Button7 =
      NewButton(Panel5, app::CoreText(QString::fromUtf8(rf::kDetectIdleCaption)), geo::kDetectRect);

  Panel6 = new QWidget(Panel2);
  // The hex log above the decoded pane, both the log area's whole width: a
  // decoded reply reads to its status name only at about 90 characters,
  // which a pane beside the log never had at the window's size. The log
  // wraps between bytes at any width.
  LogSplitter = new QSplitter(Qt::Vertical, Panel6);
  LogSplitter->setChildrenCollapsible(false);
  // The log may grow past its height; an operator must be able to scroll
  // back through it, so it alone keeps a vertical scroll bar. It keeps
  // received bursts as raw bytes and draws only what is visible, so a device
  // that floods the line cannot stall the window or exhaust memory.
  // It draws its own lines; its accessible interface gives a reader the text.
  app::InstallLogViewAccessibility();
  Memo4 = new LogView(LogSplitter);
  Memo4->setAccessibleName(app::Tr(app::kLogName));
  Memo4->setMinimumHeight(geo::kLogMinimumHeight);
  Edit1 = new QLineEdit(Panel6);
  Edit1->setAccessibleName(app::Tr(app::kLastFrameName));
  Edit1->setFixedHeight(geo::kLastFrameHeight);

  // The outcome of the last command sits right above the log, where the
  // operator looks after pressing a button. It spans the log area, outside
  // the splitter, so dragging the splitter never changes its lines; a longer
  // text is cut on its second line and whole in its tooltip.
  StatusLine = new StatusLabel(Panel6);
  StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // The pane and the saving live in one small menu, so the status line keeps
  // the row's width.
  SessionButton = new QToolButton(Panel6);
  SessionButton->setText(tr("Session"));
  SessionButton->setPopupMode(QToolButton::InstantPopup);
  auto* session_menu = new QMenu(SessionButton);
  DecodedAction = session_menu->addAction(tr("Decoded view"));
  DecodedAction->setCheckable(true);
  DecodedAction->setChecked(true);
  SaveLogAction = session_menu->addAction(tr("Save log..."));
  SaveCaptureAction = session_menu->addAction(tr("Save capture..."));
  LogToFileAction = session_menu->addAction(tr("Log to file..."));
  LogToFileAction->setCheckable(true);
  SessionButton->setMenu(session_menu);
  SweepButton = new QToolButton(Panel6);
  SweepButton->setText(tr("Sweep..."));
  SweepButton->setToolTip(tr("A channel sweep on this port, with its chart and report"));
  auto* status_row = new QHBoxLayout;
  status_row->setContentsMargins(0, 0, 0, 0);
  status_row->addWidget(StatusLine, 1);
  status_row->addWidget(SweepButton, 0, Qt::AlignTop);
  status_row->addWidget(SessionButton, 0, Qt::AlignTop);
  HelpButton = new QToolButton(Panel6);
  HelpButton->setText(tr("Help"));
  HelpButton->setPopupMode(QToolButton::InstantPopup);
  HelpButton->setMenu(app::NewHelpMenu(this));
  status_row->addWidget(HelpButton, 0, Qt::AlignTop);

  Decoded = new DecodedView(LogSplitter);
  Decoded->setMinimumHeight(geo::kDecodedMinimumHeight);
  LogSplitter->addWidget(Memo4);
  LogSplitter->addWidget(Decoded);
  LogSplitter->setStretchFactor(0, kLogPaneStretch);
  LogSplitter->setStretchFactor(1, kDecodedPaneStretch);
  Exchange->Attach(Decoded, StatusLine);

  auto* log_column = new QVBoxLayout(Panel6);
  log_column->setContentsMargins(0, 0, 0, 0);
  log_column->setSpacing(0);
  log_column->addLayout(status_row);
  log_column->addWidget(LogSplitter, 1);
  log_column->addWidget(Edit1);

  QHBoxLayout* row = NewRowLayout(Panel2);
  row->addWidget(Panel5);
  row->addWidget(Panel6, 1);
}

void TForm2::CreateShortcuts() {
  namespace keys = app::shortcuts;
  const auto tip = [](const char* what, const QKeySequence& keys) {
    return app::Tr(app::kTipWithShortcut)
        .arg(app::Tr(what), keys.toString(QKeySequence::NativeText));
  };
  // A button's own shortcut would be replaced with every caption the logic
  // sets; a window shortcut clicks the button as the mouse would, and does
  // nothing while the button is disabled.
  const struct {
    QPushButton* button;
    const char* what;
    const QKeySequence& keys;
  } commands[] = {
      {Button2, app::kPortTip, keys::kPort},       {Button4, app::kSendTip, keys::kSend},
      {Button3, app::kStopTip, keys::kStop},       {Button1, app::kResetTip, keys::kReset},
      {Button6, app::kReadMacTip, keys::kReadMac}, {Button5, app::kClearTip, keys::kClearLog},
  };
  for (const auto& command : commands) {
    QPushButton* button = command.button;
    button->setToolTip(tip(command.what, command.keys));
    auto* shortcut = new QShortcut(command.keys, this);
    connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isEnabled()) button->click();
    });
  }
  Button7->setToolTip(app::Tr(app::kDetectTip));

  // The desktop's quit keys (Ctrl+Q), closing the window as its close box does.
  auto* quit = new QShortcut(this);
  quit->setKeys(keys::QuitKeys());
  connect(quit, &QShortcut::activated, this, &QWidget::close);

  auto* save = new QShortcut(keys::kSaveLog, this);
  connect(save, &QShortcut::activated, this, &TForm2::SaveLog);
  Memo4->setToolTip(tip(app::kSaveLogTip, keys::kSaveLog));
}

void TForm2::SaveLog() {
  const QString path = QFileDialog::getSaveFileName(this, app::Tr(app::kSaveLogTitle), QString(),
                                                    app::Tr(app::kSaveLogFilter));
  if (!path.isEmpty()) SaveLogTo(path);
}
