// The window's wiring: its bands put together, every control's event
// connected to its handler, and the handlers, each run guarded. The bands
// are built in tform2_bands.cpp, the logic's view of the controls is in
// tform2_view.cpp, saving the session in tform2_records.cpp.

#include "app/tform2.h"

#include <QAction>
#include <QComboBox>
#include <QDateTime>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "app/decoded_view.h"
#include "app/exchange_monitor.h"
#include "app/handler_guard.h"
#include "app/labeled_edit.h"
#include "app/list_leave_filter.h"
#include "app/log_view.h"
#include "app/qt_timer.h"
#include "app/radio_group.h"
#include "app/session_log.h"
#include "app/sweep_panel.h"
#include "app/translation.h"
#include "app/tvaconfigdialog.h"
#include "app/window_geometry.h"
#include "app/window_texts.h"
#include "commands/dispatch.h"
#include "commands/rebuild_triggers.h"
#include "commands/rx_command.h"
#include "commands/tx_command.h"
#include "link/device_detection.h"
#include "link/observed_port.h"
#include "link/per_statistics.h"
#include "link/port_toggle.h"
#include "link/receive_capture.h"
#include "serial/flow_control_text.h"
#include "serial/serial_error_text.h"
#include "serial/tvacomm.h"

namespace geo = app::geometry;

TForm2::TForm2(QWidget* parent)
    : QWidget(parent),
      VaComm1(new TVaComm(this)),
      VaConfigDialog1(new TVaConfigDialog(VaComm1, this, this)),
      Timer1(new app::QtTimer(rf::kBurstWindowMs, false, this)),
      Timer2(new app::QtTimer(rf::kProbePeriodMs, true, this)),
      Action1(new QAction(QString::fromUtf8(app::kAction1Caption), this)),
      Exchange(new ExchangeMonitor(this)),
      ObservedPort_(std::make_unique<rf::ObservedPort>(*VaComm1, *Exchange)),
      SessionLog_(std::make_unique<app::SessionLog>()),
      Bench_{rf::SharedState,
             *this,
             *ObservedPort_,
             *VaConfigDialog1,
             *Timer1,
             *Timer2,
             &Exchange->Session().Tracker()} {
  setWindowTitle(app::Tr(app::kWindowCaption));
  SetWindowFont();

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
  Memo4->SharePacer(ViewPacer_);
  Decoded->SharePacer(ViewPacer_);

  ListLeave_ = new app::ListLeaveFilter(this);
  // Before the window's own handlers: a lost port must end the sweep's waits before the
  // window's error box opens.
  connect(VaComm1, &TVaComm::PortLost, this, [this](const QString& reason) {
    if (SweepWindow != nullptr) SweepWindow->PortLost(reason);
  });
  connect(Exchange, &ExchangeMonitor::Received, this, [this](const QByteArray& bytes) {
    if (SweepWindow != nullptr) SweepWindow->Received(bytes);
  });
  connect(SweepButton, &QToolButton::clicked, this, &TForm2::ShowSweepWindow);
  connect(VaConfigDialog1, &TVaConfigDialog::BoardFound, this, [this](wire::Protocol protocol) {
    BoardProtocol_ = protocol;
    if (SweepWindow != nullptr) SweepWindow->SuggestProtocol(protocol);
  });
  ConnectEvents();
  CreateShortcuts();
}

// Built on first use: most sessions never open it, and its many controls would lengthen
// every start.
void TForm2::ShowSweepWindow() {
  if (SweepWindow == nullptr) {
    SweepWindow = new app::SweepPanel(*ObservedPort_, *VaComm1, *this, this);
    connect(SweepWindow, &app::SweepPanel::TwoWireRunning, Exchange,
            &ExchangeMonitor::DecodeTwoWire);
    if (BoardProtocol_) SweepWindow->SuggestProtocol(*BoardProtocol_);
  }
  SweepWindow->show();
  SweepWindow->raise();
  SweepWindow->activateWindow();
}

void TForm2::EndSweep() {
  if (SweepWindow != nullptr) SweepWindow->EndNow();
}

TForm2::~TForm2() {
  EndSweep();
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

void TForm2::closeEvent(QCloseEvent* event) {
  EndSweep();
  QWidget::closeEvent(event);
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
  connect(VaComm1, &TVaComm::OutputDropped, this, [this](qint64 count) {
    // Stamped and logged as every other line.
    AppendLine(rf::MemoId::Memo4, serial::UnsentBytesLine(count).toStdString());
  });
  connect(Timer1, &app::QtTimer::OnTimer, this, &TForm2::CloseBurst);
  connect(DecodedAction, &QAction::toggled, Decoded, &QWidget::setVisible);
  connect(SaveLogAction, &QAction::triggered, this, &TForm2::SaveLog);
  connect(SaveCaptureAction, &QAction::triggered, this, [this] { SaveCaptureClick(); });
  connect(LogToFileAction, &QAction::triggered, this, [this] { LogToFileClick(); });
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
  // Closing the port under a sweep ends the test on the board first.
  if (VaComm1->Active()) EndSweep();
  const bool was_open = VaComm1->Active();
  Forward<&rf::Button2Click>();
  // A note beside the log's own lines, which stay as they are: the operator
  // reading a log with lost bytes learns why.
  if (!was_open && VaComm1->Active() && serial::UsesXonXoff(VaComm1->Settings().flow)) {
    AppendLine(rf::MemoId::Memo4, serial::XonXoffNoteLine().toStdString());
  }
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
  RxEventMs_ = QDateTime::currentMSecsSinceEpoch();
  if (rf::SharedState.ReceiveCount == 0) BurstStartMs_ = RxEventMs_;
  Forward<&rf::VaComm1RxChar>(Count);
  PaceReading();
}
void TForm2::VaComm1PortLost(const QString& Reason) {
  Forward<&rf::PortLost>(Reason.toStdString());
}
void TForm2::Timer1Timer(QObject*) {
  Forward<&rf::Timer1Timer>();
}
void TForm2::CloseBurst() {
  // Bytes read late are no bytes come late: what the device sent before the tick
  // belongs to the burst it closes, however the port was read meanwhile.
  const std::uint64_t logged = ReceivedBursts_;
  VaComm1->DeliverWaiting();
  // They filled the buffer, which closed the burst; the rest opened one with a
  // window of its own.
  if (ReceivedBursts_ == logged) {
    Timer1Timer(Timer1);
    // After the burst's evaluation: what the stream parser still holds is decoded.
    Exchange->EndBurst();
  }
  PaceReading();
}

void TForm2::PaceReading() {
  // A burst's bytes are evaluated and logged at its end, whenever they were read;
  // the decoded pane and the status line are redrawn at the log's pace. A reply
  // awaited is read as it comes: its deadline and whoever sent the command wait.
  // A board that streams on after answering closes its bursts by a full buffer.
  if (ReceivedBursts_ != PacedBursts_) VaComm1->AnswersTaken();
  PacedBursts_ = ReceivedBursts_;
  if (VaComm1->Active() && Timer1->Enabled() && !Exchange->Session().NextDeadline()) {
    VaComm1->DeferReading();
  } else {
    VaComm1->ReadPromptly();
  }
}

void TForm2::Timer2Timer(QObject*) {
  Forward<&rf::Timer2Timer>();
}
