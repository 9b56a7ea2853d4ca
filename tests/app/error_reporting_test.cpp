// An error escaping an event handler ends that handler, reaches the error box
// with the full-stop rule applied, and the application goes on.

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <stdexcept>
#include <utility>

#include "app/handler_guard.h"
#include "form_fixture.h"

namespace app::test {
namespace {

struct ThrowCase {
  const char* name;
  std::function<void()> raise;
  const char* shown;
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
  *os << c.name;
}

const ThrowCase kThrowCases[] = {
    {"LetterEndGetsAFullStop", [] { throw std::runtime_error("Error 5, Input/output error"); },
     "Error 5, Input/output error."},
    {"FullStopIsNotDoubled", [] { throw std::runtime_error("Output buffer is full."); },
     "Output buffer is full."},
    // '!' and ')' sort before '.', so no full stop follows them.
    {"MarkBeforeFullStopKept", [] { throw std::runtime_error("Device gone!"); }, "Device gone!"},
    {"ClosingParenthesisKept", [] { throw std::runtime_error("Error writing dcb (22)"); },
     "Error writing dcb (22)"},
    {"NonAsciiEndGetsAFullStop", [] { throw std::runtime_error("设备已拔出"); }, "设备已拔出."},
    {"EmptyMessageStaysEmpty", [] { throw std::runtime_error(""); }, ""},
    {"NonStandardErrorShowsEmptyBox", [] { throw 42; }, ""},
};

// An object whose event handler throws straight into the application's
// event delivery. (Throwing from deeper inside a widget, a button's click say,
// unwinds through toolkit code that is not exception-safe and leaks; that is
// why the window runs every handler inside a guard and the application's
// catch is only the last line.)
class Thrower : public QObject {
 public:
  explicit Thrower(std::function<void()> raise) : raise_(std::move(raise)) {}
  bool event(QEvent* e) override {
    if (e->type() != QEvent::User) return QObject::event(e);
    raise_();
    finished = true;
    return true;
  }
  bool finished = false;

 private:
  std::function<void()> raise_;
};

void Deliver(Thrower& thrower) {
  QEvent event(QEvent::User);
  QCoreApplication::sendEvent(&thrower, &event);
}

class ErrorReportingTest : public FormTest, public ::testing::WithParamInterface<ThrowCase> {};

// Through the application object: an event handler throws.
TEST_P(ErrorReportingTest, ThrownFromAnEventReachesTheBox) {
  Thrower thrower(GetParam().raise);
  Deliver(thrower);
  EXPECT_EQ(TakeErrors(), QStringList{QString::fromUtf8(GetParam().shown)});
  EXPECT_FALSE(thrower.finished) << "the rest of the handler must not run";
}

// Through the guard the window's handlers run in.
TEST_P(ErrorReportingTest, ThrownInsideAGuardedHandlerReachesTheBox) {
  bool after_throw = false;
  app::RunGuarded([&] {
    GetParam().raise();
    after_throw = true;
  });
  EXPECT_EQ(TakeErrors(), QStringList{QString::fromUtf8(GetParam().shown)});
  EXPECT_FALSE(after_throw);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorReportingTest, ::testing::ValuesIn(kThrowCases),
                         [](const auto& info) { return std::string(info.param.name); });

using ErrorRecoveryTest = FormTest;

TEST_F(ErrorRecoveryTest, EventsAfterAnErrorAreStillHandled) {
  Thrower thrower([] { throw std::runtime_error("first"); });
  Deliver(thrower);
  Deliver(thrower);
  EXPECT_EQ(TakeErrors(), QStringList({"first.", "first."}));

  Click(form_->Button1);
  EXPECT_EQ(form_->Edit1->text(), "send Reset cmd->01 03 0C 00 ");
}

}  // namespace
}  // namespace app::test
