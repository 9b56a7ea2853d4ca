#include "app/tvaconfigdialog.h"

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/tvaconfigform.h"
#include "serial/port_list.h"
#include "serial/port_settings.h"
#include "serial/tvacomm.h"

namespace {

void CentreOnScreen(QDialog& dialog) {
  dialog.adjustSize();
  const QWidget* anchor = dialog.parentWidget();
  QScreen* screen = anchor != nullptr ? anchor->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  QRect frame = dialog.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  dialog.move(frame.topLeft());
}

}  // namespace

TVaConfigDialog::TVaConfigDialog(TVaComm* comm, QWidget* parent_window, QObject* parent)
    : QObject(parent), comm_(comm), parent_window_(parent_window) {}

int TVaConfigDialog::Execute() {
  QDialog dialog(parent_window_);
  dialog.setWindowTitle(tr("COM port configuration"));
  auto* form = new TVaConfigForm(comm_->Settings(), serial::PresentPorts(), serial::kHostPortNaming,
                                 &dialog);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  // OK with no port would close the dialog and open nothing, without a word.
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&dialog, form] {
    if (serial::ChosenPortName(form->Settings(), serial::kHostPortNaming).trimmed().isEmpty()) {
      QMessageBox::warning(&dialog, dialog.windowTitle(),
                           tr("No port chosen: pick one from the list or type its path "
                              "(for example /dev/ttyUSB0)."));
      form->PortBox()->setFocus();
      return;
    }
    dialog.accept();
  });
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);

  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(form);
  layout->addWidget(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  CentreOnScreen(dialog);

  if (dialog.exec() != QDialog::Accepted) return rf::kDialogCancel;
  comm_->SetSettings(form->Settings());
  if (const auto protocol = form->FoundProtocol()) emit BoardFound(*protocol);
  return rf::kDialogOk;
}
