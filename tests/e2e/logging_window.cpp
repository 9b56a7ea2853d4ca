// The window as the program builds it, its session log started from the
// remembered settings (XDG_CONFIG_HOME), driven by an operator who opens the
// port named on the command line and then presses Reset and Read MAC without
// stopping. Every log line is printed to stdout once the window shows it, so
// a test that kills this process knows which lines were shown. Not a test.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

#include "app/error_reporting_application.h"
#include "app/log_view.h"
#include "app/session_log.h"
#include "app/tform2.h"
#include "serial/tvacomm.h"

namespace {

constexpr int kDialogPollMs = 5;
constexpr int kPressEveryMs = 15;
constexpr int kPrintEveryMs = 2;

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication::setApplicationName(QStringLiteral(RFTEST_PROGRAM_NAME));
  QCoreApplication::setOrganizationName(QStringLiteral(RFTEST_PROGRAM_NAME));
  app::ErrorReportingApplication application(argc, argv);
  application.SetPresenter([](const QString& text) {
    std::fprintf(stderr, "error box: %s\n", qPrintable(text));
  });
  if (argc != 2) return 2;

  TForm2 form;
  app::RememberSessionLog(form);
  form.show();
  serial::PortSettings settings = form.VaComm1->Settings();
  settings.port_name = QString::fromLocal8Bit(argv[1]);
  form.VaComm1->SetSettings(settings);

  QTimer ok;
  QObject::connect(&ok, &QTimer::timeout, [] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) dialog->accept();
  });
  ok.start(kDialogPollMs);
  QTimer::singleShot(0, [&form] { form.Button2->click(); });

  int presses = 0;
  QTimer press;
  QObject::connect(&press, &QTimer::timeout, [&] {
    if (!form.VaComm1->Active()) return;
    (presses++ % 2 == 0 ? form.Button1 : form.Button6)->click();
  });
  press.start(kPressEveryMs);

  std::size_t printed = 0;
  QTimer print;
  QObject::connect(&print, &QTimer::timeout, [&] {
    const rf::CommLog& log = form.Memo4->Log();
    for (; printed < log.LineCount(); ++printed) {
      std::printf("%s\n", log.Line(printed).c_str());
    }
    std::fflush(stdout);
  });
  print.start(kPrintEveryMs);
  return application.exec();
}
