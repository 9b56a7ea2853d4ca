#pragma once
// The port-settings dialog: shows the port's settings modally and writes them back
// only when the operator confirms.

#include <QObject>
#include <QPointer>

#include "commands/comm_port.h"
#include "wire/protocol.h"

class QWidget;
class TVaComm;

class TVaConfigDialog : public QObject, public rf::ConfigDialog {
  Q_OBJECT

 public:
  TVaConfigDialog(TVaComm* comm, QWidget* parent_window, QObject* parent = nullptr);

  // rf::kDialogOk after OK (or Enter), rf::kDialogCancel after Cancel, Escape or the
  // window's close box.
  int Execute() override;

 signals:
  // Confirmed settings for a port on which the board check found a board of `protocol`.
  void BoardFound(wire::Protocol protocol);

 private:
  TVaComm* comm_;
  QPointer<QWidget> parent_window_;
};
