#pragma once
// A fresh main window per test, shown on the offscreen platform, with the
// error box replaced by a list the test can read.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/error_reporting_application.h"
#include "app/log_view.h"
#include "app/tform2.h"

class QAbstractButton;
class QComboBox;
class QLineEdit;

namespace app {
class RadioGroup;
}

// Failure messages show texts, not UTF-16 code units.
void PrintTo(const QString& text, std::ostream* os);

namespace app::test {

app::ErrorReportingApplication& Application();

// The presenter outside of tests that expect an error: an error box nobody
// asked for is a failure, and it must not block the run.
void FailOnErrorBox(const QString& text);

class FormTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The texts the error box showed since the last call.
  QStringList TakeErrors();
  // The first PendingLength bytes of the pending frame.
  static std::vector<std::uint8_t> PendingFrame();

  std::unique_ptr<TForm2> form_;

 private:
  QStringList errors_;
};

// Operator actions, delivered as input events through the application object.
void Click(QAbstractButton* button);
void ClickItem(app::RadioGroup* group, int index);
// Opens the list's popup and clicks the item.
void Pick(QComboBox* box, int index);
// Selects the whole text, then types `text` key by key (empty: deletes it).
void Type(QLineEdit* edit, const QString& text);
void Type(QComboBox* box, const QString& text);

std::u32string CodePoints(const QString& text);

}  // namespace app::test
