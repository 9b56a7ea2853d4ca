#pragma once
// The port-settings dialog driven while it is modal: `Execute` blocks, so the driving runs
// from the event loop as soon as the dialog is up, and a dialog left open is failed and
// closed rather than hanging the test.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <functional>

#include "app/tvaconfigdialog.h"

namespace app::test {

inline constexpr int kDialogPollMs = 10;

// Runs `drive` on the modal dialog as soon as it is up; returns Execute's result. A dialog
// still open `rescue_ms` after the call is a failure, and is closed.
inline int ExecuteDriven(TVaConfigDialog& dialog, const std::function<void(QDialog&)>& drive,
                         int rescue_ms) {
  QTimer poll;
  poll.setInterval(kDialogPollMs);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (shown == nullptr) return;
    poll.stop();
    drive(*shown);
  });
  poll.start();
  QTimer rescue;
  rescue.setSingleShot(true);
  QObject::connect(&rescue, &QTimer::timeout, [] {
    ADD_FAILURE() << "dialog still open";
    if (auto* shown = qobject_cast<QDialog*>(QApplication::activeModalWidget())) shown->reject();
  });
  rescue.start(rescue_ms);
  return dialog.Execute();
}

inline QPushButton* Button(QDialog& d, QDialogButtonBox::StandardButton which) {
  return d.findChild<QDialogButtonBox*>()->button(which);
}

}  // namespace app::test
