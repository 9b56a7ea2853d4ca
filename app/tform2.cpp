#include "app/tform2.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QSplitter>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

#include "app/decoded_view.h"
#include "app/error_reporting_application.h"
#include "app/exchange_monitor.h"
#include "app/handler_guard.h"
#include "app/labeled_edit.h"
#include "app/list_leave_filter.h"
#include "app/log_view.h"
#include "app/log_view_accessible.h"
#include "app/option_lists.h"
#include "app/qt_timer.h"
#include "app/radio_group.h"
#include "app/session_capture.h"
#include "serial/serial_error_text.h"
#include "app/translation.h"
#include "serial/tvacomm.h"
#include "app/tvaconfigdialog.h"
#include "app/widget_text.h"
#include "app/window_geometry.h"
#include "app/window_shortcuts.h"
#include "app/window_texts.h"
#include "commands/dispatch.h"
#include "commands/rebuild_triggers.h"
#include "commands/rx_command.h"
#include "commands/tx_command.h"
#include "link/device_detection.h"
#include "link/exchange_session.h"
#include "link/observed_port.h"
#include "link/per_statistics.h"
#include "link/port_toggle.h"
#include "link/receive_capture.h"

namespace geo = app::geometry;

namespace {

// Items selected at start-up.
constexpr int kTxChannel0x01 = 1;  // ComboBox1
constexpr int kPatternPrbs9 = 0;   // ComboBox3
constexpr int kTestTypeFcc = 1;    // RadioGroup_Test_Type
constexpr int kVersionV1 = 0;      // RadioGroup1
constexpr int kPhy2M = 1;          // RadioGroup2

// The status line above the log holds two lines of text; the hex log gets
// the larger share of the log area, the decoded pane the rest.
constexpr int kStatusLines = 2;
constexpr int kLogPaneStretch = 3;
constexpr int kDecodedPaneStretch = 2;

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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

// The control of a row table, or none when the table has no row for `id`.
template <typename Id, typename Control, std::size_t N>
Control* Lookup(const std::pair<Id, Control*> (&rows)[N], Id id) {
  for (const auto& [row_id, control] : rows) {
    if (row_id == id) return control;
  }
  return nullptr;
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

TForm2::TForm2(QWidget* parent)
    : QWidget(parent),
      VaComm1(new TVaComm(this)),
      VaConfigDialog1(new TVaConfigDialog(VaComm1, this, this)),
      Timer1(new app::QtTimer(rf::kBurstWindowMs, false, this)),
      Timer2(new app::QtTimer(rf::kProbePeriodMs, true, this)),
      Action1(new QAction(QString::fromUtf8(app::kAction1Caption), this)),
      Exchange(new ExchangeMonitor(this)),
      ObservedPort_(std::make_unique<rf::ObservedPort>(*VaComm1, *Exchange)),
      Bench_{rf::SharedState, *this, *ObservedPort_, *VaConfigDialog1, *Timer1, *Timer2} {
  setWindowTitle(app::Tr(app::kWindowCaption));
  setFont(PixelFont(WindowFont(font()), geo::kDefaultFontPx));

  auto* bands = new QVBoxLayout(this);
  bands->setContentsMargins(0, 0, 0, 0);
  bands->setSpacing(0);
  CreateHeadline();
  CreateTransmitterBand();
  CreateReceiverBand();
  CreateResultBand();
  CreateCommandBand();
  bands->addWidget(Panel1);
  bands->addWidget(GroupBox1);
  bands->addWidget(GroupBox2);
  bands->addWidget(GroupBox3);
  bands->addWidget(Panel2, 1);
  // Below the layout's minimum, controls would overlap or leave the window.
  bands->setSizeConstraint(QLayout::SetMinimumSize);
  resize(geo::kClientSize);

  ListLeave_ = new app::ListLeaveFilter(this);
  ConnectEvents();
  CreateShortcuts();
}

TForm2::~TForm2() {
  // Children are destroyed by ~QWidget, after this object has stopped being
  // a TForm2; no signal they raise on the way out may reach a handler.
  for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
}

void TForm2::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Window managers honour the minimum size the window announces; a bare X
  // server does not, and below it controls overlap. The window grows back.
  if (event->size().expandedTo(minimumSize()) != event->size()) {
    QTimer::singleShot(0, this, [this] { resize(size().expandedTo(minimumSize())); });
  }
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
  LogSplitter = new QSplitter(Qt::Horizontal, Panel6);
  LogSplitter->setChildrenCollapsible(false);
  auto* log_pane = new QWidget(LogSplitter);
  // The log may grow past its height; an operator must be able to scroll
  // back through it, so it alone keeps a vertical scroll bar. It keeps
  // received bursts as raw bytes and draws only what is visible, so a device
  // that floods the line cannot stall the window or exhaust memory.
  // It draws its own lines; its accessible interface gives a reader the text.
  app::InstallLogViewAccessibility();
  Memo4 = new LogView(log_pane);
  Memo4->setAccessibleName(app::Tr(app::kLogName));
  Memo4->setMinimumHeight(geo::kLogMinimumHeight);
  Edit1 = new QLineEdit(Panel6);
  Edit1->setAccessibleName(app::Tr(app::kLastFrameName));
  Edit1->setFixedHeight(geo::kLastFrameHeight);

  // The outcome of the last command sits right above the log, where the
  // operator looks after pressing a button. It wraps rather than widen the
  // window; the whole text is also its tooltip.
  StatusLine = new QLabel(log_pane);
  StatusLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
  StatusLine->setWordWrap(true);
  StatusLine->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  StatusLine->setMinimumHeight(kStatusLines * StatusLine->fontMetrics().height());
  // The pane and the saving live in one small menu, so the status line keeps
  // the row's width.
  SessionButton = new QToolButton(log_pane);
  SessionButton->setText(tr("Session"));
  SessionButton->setPopupMode(QToolButton::InstantPopup);
  auto* session_menu = new QMenu(SessionButton);
  DecodedAction = session_menu->addAction(tr("Decoded view"));
  DecodedAction->setCheckable(true);
  DecodedAction->setChecked(true);
  SaveLogAction = session_menu->addAction(tr("Save log..."));
  SaveCaptureAction = session_menu->addAction(tr("Save capture..."));
  SessionButton->setMenu(session_menu);
  auto* status_row = new QHBoxLayout;
  status_row->setContentsMargins(0, 0, 0, 0);
  status_row->addWidget(StatusLine, 1);
  status_row->addWidget(SessionButton, 0, Qt::AlignTop);
  auto* pane_column = new QVBoxLayout(log_pane);
  pane_column->setContentsMargins(0, 0, 0, 0);
  pane_column->setSpacing(0);
  pane_column->addLayout(status_row);
  pane_column->addWidget(Memo4, 1);

  Decoded = new DecodedView(LogSplitter);
  LogSplitter->addWidget(log_pane);
  LogSplitter->addWidget(Decoded);
  LogSplitter->setStretchFactor(0, kLogPaneStretch);
  LogSplitter->setStretchFactor(1, kDecodedPaneStretch);
  Exchange->Attach(Decoded, StatusLine);

  auto* log_column = new QVBoxLayout(Panel6);
  log_column->setContentsMargins(0, 0, 0, 0);
  log_column->setSpacing(0);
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

  auto* save = new QShortcut(keys::kSaveLog, this);
  connect(save, &QShortcut::activated, this, &TForm2::SaveLog);
  Memo4->setToolTip(tip(app::kSaveLogTip, keys::kSaveLog));
}

void TForm2::SaveLog() {
  const QString path = QFileDialog::getSaveFileName(this, app::Tr(app::kSaveLogTitle), QString(),
                                                    app::Tr(app::kSaveLogFilter));
  if (!path.isEmpty()) SaveLogTo(path);
}

void TForm2::ConnectEvents() {
  connect(Action1, &QAction::triggered, this, [this] { Action1Execute(Action1); });

  // A list's change event is the operator's: every pick, the pick of the item
  // it already shows included (after another builder ran, that pick is how the
  // operator asks for its frame again), and every edit of its text. A pick
  // raises `activated` and no edit, an edit `textEdited` and no pick, so each
  // runs the handler once; texts the program sets raise neither, and
  // neither does leaving a list whose text QComboBox completes to an item.
  const std::pair<QComboBox*, void (TForm2::*)(QObject*)> lists[] = {
      {ComboBox1, &TForm2::ComboBox1Change}, {ComboBox3, &TForm2::ComboBox3Change},
      {ComboBox4, &TForm2::ComboBox4Change}, {ComboBox_TxPower, &TForm2::ComboBox4Change},
      {ComboBox5, &TForm2::ComboBox5Change},
  };
  for (const auto& [box, handler] : lists) {
    const auto change = [this, box, handler] { (this->*handler)(box); };
    ListLeave_->Watch(box);
    connect(box, &QComboBox::activated, this, [this, change] {
      if (!ListLeave_->Leaving()) change();
    });
    connect(box->lineEdit(), &QLineEdit::textEdited, this, change);
  }

  connect(RadioGroup_Test_Type, &app::RadioGroup::OnClick, this,
          &TForm2::RadioGroup_Test_TypeClick);
  connect(RadioGroup1, &app::RadioGroup::OnClick, this, &TForm2::RadioGroup1Click);
  connect(RadioGroup2, &app::RadioGroup::OnClick, this, &TForm2::RadioGroup2Click);

  connect(Memo1, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(Memo1); });
  connect(Memo2, &QPlainTextEdit::textChanged, this, [this] { Memo1Change(Memo2); });

  const std::pair<QPushButton*, void (TForm2::*)(QObject*)> buttons[] = {
      {Button1, &TForm2::Button1Click}, {Button2, &TForm2::Button2Click},
      {Button3, &TForm2::Button3Click}, {Button4, &TForm2::Button4Click},
      {Button5, &TForm2::Button5Click}, {Button6, &TForm2::Button6Click},
      {Button7, &TForm2::Button7Click},
  };
  for (const auto& [button, handler] : buttons) {
    connect(button, &QPushButton::clicked, this,
            [this, button, handler] { (this->*handler)(button); });
  }

  connect(LabeledEdit1, &QLineEdit::textChanged, this,
          [this] { LabeledEdit1Change(LabeledEdit1); });

  connect(VaComm1, &TVaComm::OnRxChar, this, &TForm2::VaComm1RxChar);
  connect(VaComm1, &TVaComm::PortLost, this, &TForm2::VaComm1PortLost);
  // A certification log must not show as sent what never reached the device.
  connect(VaComm1, &TVaComm::OutputDropped, this,
          [this](qint64 count) { Memo4->AppendLine(serial::UnsentBytesLine(count).toStdString()); });
  connect(Timer1, &app::QtTimer::OnTimer, this, &TForm2::Timer1Timer);
  // After the burst's evaluation: what the stream parser still holds is decoded.
  connect(Timer1, &app::QtTimer::OnTimer, Exchange, &ExchangeMonitor::EndBurst);
  connect(DecodedAction, &QAction::toggled, Decoded, &QWidget::setVisible);
  connect(SaveLogAction, &QAction::triggered, this, &TForm2::SaveLog);
  connect(SaveCaptureAction, &QAction::triggered, this, [this] { SaveCaptureClick(); });
  connect(Timer2, &app::QtTimer::OnTimer, this, &TForm2::Timer2Timer);
}

// Handlers. Every one runs guarded: what the logic throws ends the handler
// and is shown in the error box.

template <auto Handler, typename... Args>
void TForm2::Forward(Args&&... args) {
  app::RunGuarded([&] { Handler(Bench_, std::forward<Args>(args)...); });
}

void TForm2::Action1Execute(QObject*) {
  Forward<&rf::Action1Execute>();
}
void TForm2::ComboBox1Change(QObject*) {
  Forward<&rf::ComboBox1Change>();
}
void TForm2::ComboBox3Change(QObject*) {
  Forward<&rf::ComboBox3Change>();
}
void TForm2::ComboBox4Change(QObject*) {
  Forward<&rf::ComboBox4Change>();
}
void TForm2::ComboBox5Change(QObject*) {
  Forward<&rf::ComboBox5Change>();
}
void TForm2::RadioGroup_Test_TypeClick(QObject*) {
  Forward<&rf::RadioGroup_Test_TypeClick>();
}
void TForm2::RadioGroup1Click(QObject*) {
  Forward<&rf::RadioGroup1Click>();
}
void TForm2::RadioGroup2Click(QObject*) {
  Forward<&rf::RadioGroup2Click>();
}
void TForm2::Memo1Change(QObject*) {
  Forward<&rf::Memo1Change>();
}
void TForm2::Button1Click(QObject*) {
  Forward<&rf::Button1Click>();
}
void TForm2::Button2Click(QObject*) {
  Forward<&rf::Button2Click>();
}
void TForm2::Button3Click(QObject*) {
  Forward<&rf::Button3Click>();
}
void TForm2::Button4Click(QObject*) {
  Forward<&rf::Button4Click>();
}
void TForm2::Button5Click(QObject*) {
  Forward<&rf::Button5Click>();
}
void TForm2::Button6Click(QObject*) {
  Forward<&rf::Button6Click>();
}
void TForm2::Button7Click(QObject*) {
  Forward<&rf::Button7Click>();
}
void TForm2::LabeledEdit1Change(QObject*) {
  Forward<&rf::LabeledEdit1Change>();
}
void TForm2::VaComm1RxChar(QObject*, int Count) {
  Forward<&rf::VaComm1RxChar>(Count);
}
void TForm2::VaComm1PortLost(const QString& Reason) {
  Forward<&rf::PortLost>(Reason.toStdString());
}
void TForm2::Timer1Timer(QObject*) {
  Forward<&rf::Timer1Timer>();
}
void TForm2::Timer2Timer(QObject*) {
  Forward<&rf::Timer2Timer>();
}

// rf::FormView

// The controls the logic names, one row each; a new control is one more row.

QWidget* TForm2::FieldControl(rf::TextField field) const {
  const std::pair<rf::TextField, QWidget*> rows[] = {
      {rf::TextField::ComboBox1, ComboBox1},       {rf::TextField::ComboBox3, ComboBox3},
      {rf::TextField::ComboBox4, ComboBox4},       {rf::TextField::ComboBox5, ComboBox5},
      {rf::TextField::LabeledEdit1, LabeledEdit1}, {rf::TextField::LabeledEdit2, LabeledEdit2},
      {rf::TextField::LabeledEdit3, LabeledEdit3}, {rf::TextField::LabeledEdit4, LabeledEdit4},
      {rf::TextField::LabeledEdit5, LabeledEdit5}, {rf::TextField::Edit1, Edit1},
      {rf::TextField::Button2, Button2},           {rf::TextField::Button7, Button7},
  };
  return Lookup(rows, field);
}

// The log is a LogView, which the callers handle; only the plain memos are here.
QPlainTextEdit* TForm2::MemoControl(rf::MemoId memo) const {
  const std::pair<rf::MemoId, QPlainTextEdit*> rows[] = {
      {rf::MemoId::Memo1, Memo1},
      {rf::MemoId::Memo2, Memo2},
  };
  return Lookup(rows, memo);
}

app::RadioGroup* TForm2::GroupControl(rf::RadioGroupId group) const {
  const std::pair<rf::RadioGroupId, app::RadioGroup*> rows[] = {
      {rf::RadioGroupId::RadioGroup_Test_Type, RadioGroup_Test_Type},
      {rf::RadioGroupId::RadioGroup1, RadioGroup1},
      {rf::RadioGroupId::RadioGroup2, RadioGroup2},
  };
  return Lookup(rows, group);
}

std::string TForm2::Text(rf::TextField field) const {
  return app::WidgetText(FieldControl(field)).toStdString();
}

void TForm2::SetText(rf::TextField field, std::string_view text) {
  // The logic keeps its own captions; the operator reads them translated.
  app::SetWidgetText(FieldControl(field), app::CoreText(Utf8(text)));
}

void TForm2::AppendLine(rf::MemoId memo, std::string_view line) {
  if (memo == rf::MemoId::Memo4) {
    LogTimes_.Add(QDateTime::currentMSecsSinceEpoch());
    Memo4->AppendLine(line);
  } else {
    MemoControl(memo)->appendPlainText(Utf8(line));
  }
}

void TForm2::AppendHexLine(rf::MemoId memo, std::string_view prefix,
                           std::span<const std::uint8_t> bytes) {
  if (memo == rf::MemoId::Memo4) {
    LogTimes_.Add(QDateTime::currentMSecsSinceEpoch());
    Memo4->AppendHexLine(prefix, bytes);
  } else {
    rf::FormView::AppendHexLine(memo, prefix, bytes);
  }
}

void TForm2::ClearLines(rf::MemoId memo) {
  if (memo == rf::MemoId::Memo4) {
    LogTimes_.Clear();
    Memo4->Clear();
  } else {
    MemoControl(memo)->clear();
  }
}

int TForm2::ItemIndex(rf::RadioGroupId group) const {
  return GroupControl(group)->ItemIndex();
}

void TForm2::SetEnabled(rf::RadioGroupId group, bool enabled) {
  GroupControl(group)->setEnabled(enabled);
}

std::string TForm2::DecimalSeparator() const {
  return QLocale().decimalPoint().toStdString();
}

// Saving the session.

void TForm2::SaveCaptureClick() {
  const QString path = QFileDialog::getSaveFileName(
      this, tr("Save capture"), QString(), tr("btsnoop captures (*.btsnoop *.log);;All files (*)"));
  if (!path.isEmpty()) SaveCaptureTo(path);
}

void TForm2::SaveLogTo(const QString& path) {
  WriteInBackground(
      this, path,
      [log = Memo4->Log(), times = LogTimes_.Times()] { return TimestampedLog(log, times); },
      [this, path](const QString& error) {
        ReportSaved(path, error, app::Tr(app::kSaveLogFailed));
      });
}

void TForm2::SaveCaptureTo(const QString& path) {
  // One write of what the recorder still holds; the copy, however long,
  // runs beside the window.
  rf::ExchangeRecorder& recorder = Exchange->Session().Recorder();
  recorder.FlushCapture();
  const rf::CaptureFile& capture = recorder.Capture();
  QString saved = app::Tr(app::kCaptureSaved).arg(path).arg(capture.FilePackets());
  if (!capture.Error().empty())
    saved += QStringLiteral("; ") + Utf8(rf::CaptureFailureText(capture));
  app::CopyCaptureInBackground(this, capture, path, [this, path, saved](const QString& error) {
    if (error.isEmpty()) {
      StatusLine->setText(saved);
      StatusLine->setStyleSheet(QString());
    }
    ReportSaved(path, error, tr("Could not save the capture to %1: %2"));
  });
}

void TForm2::ReportSaved(const QString& path, const QString& error, const QString& failed) {
  if (!error.isEmpty()) app::ReportHandlerError(failed.arg(path, error).toStdString());
  emit FileSaved(path, error);
}
