// The widget tests need the tool's own application object: it is what turns
// an error escaping a handler into an error box.
#include <gtest/gtest.h>

#include "app/error_reporting_application.h"
#include "form_fixture.h"

int main(int argc, char** argv) {
  // Test discovery runs this binary too, without the test's environment.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  app::ErrorReportingApplication application(argc, argv);
  application.SetPresenter(app::test::FailOnErrorBox);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
