// The window needs the tool's own application object: it turns an error escaping a
// handler into the error box, which the tests replace by a list they read.
#include <gtest/gtest.h>

#include "app/error_reporting_application.h"
#include "operator_fixture.h"

int main(int argc, char** argv) {
  // Test discovery runs this binary too, without the test's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::ErrorReportingApplication application(argc, argv);
  application.SetPresenter(app::test::FailOnErrorBox);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
