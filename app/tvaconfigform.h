#pragma once
// The fields of the port-settings dialog, filled from settings and read back into
// them. Kept apart from the modal dialog so that it can be driven without one.

#include <QStringList>
#include <QWidget>
#include <optional>

#include "serial/port_list.h"
#include "serial/port_settings.h"
#include "wire/protocol.h"

class BoardCheck;
class QButtonGroup;
class QComboBox;
class QLabel;
class QSpinBox;

class TVaConfigForm : public QWidget {
  Q_OBJECT

 public:
  // `ports`: the present ports, in the system's order. Each shows what the
  // system knows of its adapter; choosing it chooses its /dev/serial/by-id
  // link when it has one, else its system name.
  TVaConfigForm(const serial::PortSettings& settings, const QList<serial::PortDetails>& ports,
                serial::PortNaming naming, QWidget* parent = nullptr);
  // Ports known by their system names only.
  TVaConfigForm(const serial::PortSettings& settings, const QStringList& ports,
                serial::PortNaming naming, QWidget* parent = nullptr);

  // The settings the form was filled from, with the form's choices written over them.
  serial::PortSettings Settings() const;

  QComboBox* PortBox() const { return port_box_; }
  QComboBox* BaudBox() const { return baud_box_; }
  QSpinBox* UserBaudBox() const { return user_baud_box_; }
  QButtonGroup* ParityGroup() const { return parity_group_; }
  QButtonGroup* StopBitsGroup() const { return stopbits_group_; }
  QButtonGroup* DataBitsGroup() const { return databits_group_; }
  QButtonGroup* FlowGroup() const { return flow_group_; }
  // Says why Xon/Xoff breaks HCI; shown only while Xon/Xoff is chosen.
  QLabel* FlowWarning() const { return flow_warning_; }
  BoardCheck* BoardChecker() const { return board_check_; }

  // Picks `baud` in the list, or as the "user" rate when the list does not offer it.
  void SetBaudrate(int baud);
  // The protocol the board check found on the port now chosen; none before a check or
  // after the port was changed.
  std::optional<wire::Protocol> FoundProtocol() const { return found_protocol_; }

 private:
  void Fill(const serial::PortSettings& s);
  void FillPort(const serial::PortSettings& s);
  void FillBaudrate(const serial::PortSettings& s);
  void ShowUserBaudFor(int baud_index);
  void ShowFlowWarning();
  // The system name of the chosen item, or the text typed into the field.
  QString ChosenPort() const;

  serial::PortSettings initial_;
  serial::PortNaming naming_;
  QComboBox* port_box_;
  QComboBox* baud_box_;
  QSpinBox* user_baud_box_;
  QButtonGroup* parity_group_;
  QButtonGroup* stopbits_group_;
  QButtonGroup* databits_group_;
  QButtonGroup* flow_group_;
  QLabel* flow_warning_;
  BoardCheck* board_check_;
  std::optional<wire::Protocol> found_protocol_;
};
