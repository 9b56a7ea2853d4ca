#include "app/help_menu.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMessageBox>
#include <QString>
#include <QWidget>

#include "app/session_capture.h"

namespace app {
namespace {

QString Text(const char* source) {
  return QCoreApplication::translate("Help", source);
}

}  // namespace

QString FirstStepsText() {
  return Text(QT_TRANSLATE_NOOP(
      "Help",
      "<p><b>First steps</b></p><ol>"
      "<li>Connect the board and press \"打开串口\" (Ctrl+O). Pick the port; its "
      "/dev/serial/by-id name is kept, so the same board answers after a replug. Press OK.</li>"
      "<li>Press \"复位命令\" (Ctrl+R), then \"Read MAC\" (Ctrl+M): the log shows each frame "
      "and reply, the status line above it what they mean.</li>"
      "<li>Receiver test: choose the receive channel and press \"发送命令\" (F5). When the tester "
      "has sent its packets, press \"停止命令\" (Shift+F5): the PER band shows the packets "
      "received, lost and the packet error rate.</li>"
      "<li>Transmitter test: choose channel, payload pattern and mode, press \"发送命令\", and "
      "\"停止命令\" to end it.</li></ol>"
      "<p>Without a board: <code>bash scripts/run.sh --demo</code> starts the simulated "
      "controller beside the window.</p>"
      "<p>Session &gt; Log to file... writes every log line as it is shown; each session's "
      "capture (btsnoop) and the default log file are kept in %1.</p>"))
      .arg(CaptureDirectory().toHtmlEscaped());
}

QString AboutText() {
  return Text(QT_TRANSLATE_NOOP("Help",
                                "<p><b>%1 %2</b></p>"
                                "<p>Radio certification tests of Bluetooth Low Energy devices "
                                "over a serial port (HCI, UART framing).</p>"
                                "<p>Licence: %3</p>"
                                "<p>Qt %4 (built with %5)</p>"
                                "<p><a href=\"%6\">%6</a></p>"))
      .arg(QStringLiteral(RFTEST_PROGRAM_NAME), QStringLiteral(RFTEST_VERSION),
           QStringLiteral(RFTEST_LICENSE), QString::fromLatin1(qVersion()),
           QStringLiteral(QT_VERSION_STR), QStringLiteral(RFTEST_HOMEPAGE));
}

QMenu* NewHelpMenu(QWidget* window) {
  auto* menu = new QMenu(window);
  QAction* steps = menu->addAction(Text(QT_TRANSLATE_NOOP("Help", "First steps")));
  QAction* about = menu->addAction(Text(QT_TRANSLATE_NOOP("Help", "About %1"))
                                       .arg(QStringLiteral(RFTEST_PROGRAM_NAME)));
  QObject::connect(steps, &QAction::triggered, window, [window] {
    QMessageBox box(QMessageBox::Information, Text(QT_TRANSLATE_NOOP("Help", "First steps")),
                    FirstStepsText(), QMessageBox::Ok, window);
    box.setTextFormat(Qt::RichText);
    box.exec();
  });
  QObject::connect(about, &QAction::triggered, window, [window] {
    QMessageBox::about(window,
                       Text(QT_TRANSLATE_NOOP("Help", "About %1"))
                           .arg(QStringLiteral(RFTEST_PROGRAM_NAME)),
                       AboutText());
  });
  return menu;
}

}  // namespace app
