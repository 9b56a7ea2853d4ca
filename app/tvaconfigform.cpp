#include "app/tvaconfigform.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <array>
#include <limits>

#include "app/board_check.h"
#include "serial/flow_control_text.h"

namespace {

using serial::Parity;
using serial::PortNaming;
using serial::StopBits;

constexpr int kUserBaudIndex = 0;
// Room for a typed path such as /dev/ttyUSB0 beside the board check's button.
constexpr int kPortFieldChars = 14;
// Where a port item keeps its system name; Qt::UserRole holds the name chosen.
constexpr int kSystemNameRole = Qt::UserRole + 1;
// The first item is a rate the operator types into the box beside the list.
constexpr std::array kBaudTexts{QT_TRANSLATE_NOOP("TVaConfigForm", "user"),
                                "110",
                                "300",
                                "600",
                                "1200",
                                "2400",
                                "4800",
                                "9600",
                                "14400",
                                "19200",
                                "38400",
                                "56000",
                                "57600",
                                "115200",
                                "128000",
                                "256000"};

template <typename T>
struct Choice {
  const char* text;
  T value;
};

constexpr std::array kParityChoices{
    Choice<Parity>{QT_TRANSLATE_NOOP("TVaConfigForm", "None"), Parity::kNone},
    Choice<Parity>{QT_TRANSLATE_NOOP("TVaConfigForm", "Odd"), Parity::kOdd},
    Choice<Parity>{QT_TRANSLATE_NOOP("TVaConfigForm", "Even"), Parity::kEven},
    Choice<Parity>{QT_TRANSLATE_NOOP("TVaConfigForm", "Mark"), Parity::kMark},
    Choice<Parity>{QT_TRANSLATE_NOOP("TVaConfigForm", "Space"), Parity::kSpace}};
constexpr std::array kStopBitsChoices{Choice<StopBits>{"1", StopBits::kOne},
                                      Choice<StopBits>{"1,5", StopBits::kOneAndHalf},
                                      Choice<StopBits>{"2", StopBits::kTwo}};
constexpr std::array kDataBitsChoices{Choice<int>{"4", 4}, Choice<int>{"5", 5}, Choice<int>{"6", 6},
                                      Choice<int>{"7", 7}, Choice<int>{"8", 8}};

enum class FlowChoice { kNone, kDtrRts, kXonXoff };
constexpr std::array kFlowChoices{
    Choice<FlowChoice>{QT_TRANSLATE_NOOP("TVaConfigForm", "None"), FlowChoice::kNone},
    Choice<FlowChoice>{"DTR/RTS", FlowChoice::kDtrRts},
    Choice<FlowChoice>{"Xon/Xoff", FlowChoice::kXonXoff}};

constexpr int kParityColumns = 2;
constexpr int kStopBitsColumns = 3;
constexpr int kDataBitsColumns = 5;
constexpr int kFlowColumns = 3;

// A titled group of radio buttons, laid out row by row in `columns` columns; each
// button's id in the group is its index in `choices`.
template <typename T, std::size_t N>
QGroupBox* MakeRadioGroup(const char* title, const std::array<Choice<T>, N>& choices, int columns,
                          QButtonGroup* group, QWidget* parent) {
  auto* box = new QGroupBox(QCoreApplication::translate("TVaConfigForm", title), parent);
  auto* grid = new QGridLayout(box);
  for (std::size_t i = 0; i < N; ++i) {
    auto* button =
        new QRadioButton(QCoreApplication::translate("TVaConfigForm", choices[i].text), box);
    const int index = static_cast<int>(i);
    group->addButton(button, index);
    grid->addWidget(button, index / columns, index % columns);
  }
  return box;
}

template <typename T, std::size_t N>
void Check(QButtonGroup* group, const std::array<Choice<T>, N>& choices, T value) {
  for (std::size_t i = 0; i < N; ++i) {
    if (choices[i].value == value) group->button(static_cast<int>(i))->setChecked(true);
  }
}

// The checked choice, or `fallback` when none is checked (the settings held a value
// the dialog does not offer).
template <typename T, std::size_t N>
T Checked(const QButtonGroup* group, const std::array<Choice<T>, N>& choices, T fallback) {
  const int id = group->checkedId();
  return id < 0 ? fallback : choices[static_cast<std::size_t>(id)].value;
}

FlowChoice FlowChoiceOf(const serial::FlowControl& flow) {
  if (flow.dtr_enabled || flow.rts_enabled) return FlowChoice::kDtrRts;
  if (flow.xon_xoff_in || flow.xon_xoff_out) return FlowChoice::kXonXoff;
  return FlowChoice::kNone;
}

serial::FlowControl FlowOf(FlowChoice choice) {
  const bool lines = choice == FlowChoice::kDtrRts;
  const bool xon_xoff = choice == FlowChoice::kXonXoff;
  return serial::FlowControl{lines, lines, xon_xoff, xon_xoff};
}

QList<serial::PortDetails> NamesOnly(const QStringList& names) {
  QList<serial::PortDetails> ports;
  for (const QString& name : names) ports << serial::PortDetails{name, {}, {}, {}, {}};
  return ports;
}

}  // namespace

TVaConfigForm::TVaConfigForm(const serial::PortSettings& settings, const QStringList& ports,
                             PortNaming naming, QWidget* parent)
    : TVaConfigForm(settings, NamesOnly(ports), naming, parent) {}

TVaConfigForm::TVaConfigForm(const serial::PortSettings& settings,
                             const QList<serial::PortDetails>& ports, PortNaming naming,
                             QWidget* parent)
    : QWidget(parent),
      initial_(settings),
      naming_(naming),
      port_box_(new QComboBox(this)),
      baud_box_(new QComboBox(this)),
      user_baud_box_(new QSpinBox(this)),
      parity_group_(new QButtonGroup(this)),
      stopbits_group_(new QButtonGroup(this)),
      databits_group_(new QButtonGroup(this)),
      flow_group_(new QButtonGroup(this)),
      flow_warning_(new QLabel(serial::XonXoffWarningText(), this)),
      board_check_(
          new BoardCheck([this] { return serial::ChosenPortName(Settings(), naming_); }, this)) {
  // A listed port is kept by its /dev/serial/by-id link where udev made
  // one: after a replug ttyUSB0 may be another board, the link never is.
  for (const serial::PortDetails& port : ports) {
    port_box_->addItem(
        serial::PortListText(port),
        naming == PortNaming::kSystemName && !port.by_id.isEmpty() ? port.by_id : port.name);
    port_box_->setItemData(port_box_->count() - 1, port.name, kSystemNameRole);
  }
  port_box_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  port_box_->setMinimumContentsLength(kPortFieldChars);
  // Virtual ports (pseudo terminals, /dev/serial/by-id links) are not in the system's
  // list, so outside Windows a device path may be typed in.
  port_box_->setEditable(naming == PortNaming::kSystemName);
  port_box_->setInsertPolicy(QComboBox::NoInsert);

  for (const char* text : kBaudTexts) baud_box_->addItem(tr(text));
  user_baud_box_->setRange(0, std::numeric_limits<int>::max());
  connect(baud_box_, &QComboBox::currentIndexChanged, this, &TVaConfigForm::ShowUserBaudFor);

  auto* fields = new QFormLayout;
  auto* port_row = new QHBoxLayout;
  port_row->addWidget(port_box_, 1);
  port_row->addWidget(board_check_->Button());
  fields->addRow(tr("COM port:"), port_row);
  auto* baud_row = new QHBoxLayout;
  baud_row->addWidget(baud_box_);
  baud_row->addWidget(user_baud_box_);
  fields->addRow(tr("Baud rate:"), baud_row);
  fields->addRow(board_check_->Result());
  connect(board_check_, &BoardCheck::Found, this, [this](int baud, wire::Protocol protocol) {
    SetBaudrate(baud);
    found_protocol_ = protocol;
  });
  // What was found belongs to the port it was found on.
  connect(port_box_, &QComboBox::currentTextChanged, this, [this] { found_protocol_.reset(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addLayout(fields);
  layout->addWidget(MakeRadioGroup(QT_TRANSLATE_NOOP("TVaConfigForm", "Parity"), kParityChoices,
                                   kParityColumns, parity_group_, this));
  layout->addWidget(MakeRadioGroup(QT_TRANSLATE_NOOP("TVaConfigForm", "Stop bits"),
                                   kStopBitsChoices, kStopBitsColumns, stopbits_group_, this));
  layout->addWidget(MakeRadioGroup(QT_TRANSLATE_NOOP("TVaConfigForm", "Data bits"),
                                   kDataBitsChoices, kDataBitsColumns, databits_group_, this));
  layout->addWidget(MakeRadioGroup(QT_TRANSLATE_NOOP("TVaConfigForm", "Flow control"), kFlowChoices,
                                   kFlowColumns, flow_group_, this));
  flow_warning_->setWordWrap(true);
  flow_warning_->setStyleSheet(QStringLiteral("color: #C00000;"));
  layout->addWidget(flow_warning_);
  connect(flow_group_, &QButtonGroup::idToggled, this, &TVaConfigForm::ShowFlowWarning);

  Fill(settings);
  ShowFlowWarning();
}

void TVaConfigForm::ShowFlowWarning() {
  flow_warning_->setVisible(serial::UsesXonXoff(Settings().flow));
}

void TVaConfigForm::Fill(const serial::PortSettings& s) {
  FillPort(s);
  FillBaudrate(s);
  Check(parity_group_, kParityChoices, s.parity);
  Check(stopbits_group_, kStopBitsChoices, s.stopbits);
  Check(databits_group_, kDataBitsChoices, s.databits);
  Check(flow_group_, kFlowChoices, FlowChoiceOf(s.flow));
}

void TVaConfigForm::FillPort(const serial::PortSettings& s) {
  const QString chosen = serial::ChosenPortName(s, naming_);
  int index = chosen.isEmpty() ? -1 : port_box_->findData(chosen);
  // Settings of an earlier version name the port by its system name.
  if (index < 0 && !chosen.isEmpty()) index = port_box_->findData(chosen, kSystemNameRole);
  if (index >= 0) {
    port_box_->setCurrentIndex(index);
  } else if (naming_ == PortNaming::kSystemName && !chosen.isEmpty()) {
    port_box_->setEditText(chosen);
  } else {
    port_box_->setCurrentIndex(port_box_->count() > 0 ? 0 : -1);
  }
}

void TVaConfigForm::FillBaudrate(const serial::PortSettings& s) {
  const int index = s.baudrate == serial::kBaudrateUser
                        ? kUserBaudIndex
                        : baud_box_->findText(QString::number(s.baudrate));
  // A rate the list does not offer keeps its speed as a "user" rate.
  const bool offered = index >= 0;
  user_baud_box_->setValue(offered ? s.user_baudrate : s.baudrate);
  baud_box_->setCurrentIndex(offered ? index : kUserBaudIndex);
  ShowUserBaudFor(baud_box_->currentIndex());
}

void TVaConfigForm::SetBaudrate(int baud) {
  serial::PortSettings s = Settings();
  s.baudrate = baud;
  FillBaudrate(s);
}

void TVaConfigForm::ShowUserBaudFor(int baud_index) {
  user_baud_box_->setVisible(baud_index == kUserBaudIndex);
}

serial::PortSettings TVaConfigForm::Settings() const {
  serial::PortSettings s = initial_;
  if (naming_ == PortNaming::kComNumber) {
    s.port_num = port_box_->count() > 0 ? serial::ComNumberFromName(ChosenPort()) : 0;
  } else {
    s.port_name = ChosenPort();
  }
  const int baud_index = baud_box_->currentIndex();
  s.baudrate =
      baud_index == kUserBaudIndex ? serial::kBaudrateUser : baud_box_->currentText().toInt();
  s.user_baudrate = user_baud_box_->value();
  s.parity = Checked(parity_group_, kParityChoices, s.parity);
  s.stopbits = Checked(stopbits_group_, kStopBitsChoices, s.stopbits);
  s.databits = Checked(databits_group_, kDataBitsChoices, s.databits);
  s.flow = FlowOf(Checked(flow_group_, kFlowChoices, FlowChoiceOf(s.flow)));
  return s;
}

QString TVaConfigForm::ChosenPort() const {
  const int index = port_box_->currentIndex();
  if (index >= 0 && port_box_->currentText() == port_box_->itemText(index)) {
    return port_box_->itemData(index).toString();
  }
  return port_box_->currentText().trimmed();
}
