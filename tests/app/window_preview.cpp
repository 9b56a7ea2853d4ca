// Shows the main window at a chosen client size, so that it can be looked at
// under a display server at sizes other than the start-up one:
//   window_preview WIDTH HEIGHT
#include <QString>

#include "app/error_reporting_application.h"
#include "app/tform2.h"

int main(int argc, char* argv[]) {
  app::ErrorReportingApplication application(argc, argv);
  TForm2 form;
  const QStringList args = QCoreApplication::arguments();
  constexpr int kSizeArguments = 3;
  if (args.size() == kSizeArguments) form.resize(args[1].toInt(), args[2].toInt());
  form.show();
  return application.exec();
}
