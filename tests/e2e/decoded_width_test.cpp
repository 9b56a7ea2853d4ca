// At the window's start-up size every decoded reply of a whole receiver test
// reads to its status name without scrolling: the text up to the name fits
// the decoded pane's viewport.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

#include "app/decoded_view.h"
#include "app/labeled_edit.h"
#include "app/status_label.h"
#include "event_loop_wait.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr int kReplyMs = 2000;
constexpr QSize kStartUpSize{964, 617};

using DecodedWidth = OperatorTest;

TEST_F(DecodedWidth, EveryReplyReadsToItsStatusNameAtTheStartUpSize) {
  ASSERT_NO_FATAL_FAILURE(StartDevice({QStringLiteral("--packets"), QStringLiteral("7")}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_EQ(form_->size(), kStartUpSize);

  const struct {
    const char* name;
    void (*press)(TForm2& form);
    const char* status;
  } steps[] = {
      {"reset", [](TForm2& f) { Click(f.Button1); }, "Reset done"},
      {"read_mac", [](TForm2& f) { Click(f.Button6); }, "Read BD_ADDR: 00:1B:DC:47:30:01"},
      {"receiver",
       [](TForm2& f) {
         Choose(f.ComboBox5, QStringLiteral("0x13 :Fixed 2440Mhz"));
         Click(f.Button4);
       },
       "LE Receiver Test running"},
      {"stop", [](TForm2& f) { Click(f.Button3); }, "receiver test ended: 7 packets received"},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    step.press(*form_);
    ASSERT_TRUE(RunUntil(
        [&] { return form_->StatusLine->text() == QString::fromUtf8(step.status); }, kReplyMs))
        << form_->StatusLine->text().toStdString();
  }
  form_->Decoded->Flush();
  QCoreApplication::processEvents();

  // A reply's text to the end of its status name: "...(0x201D): 0x00 Success".
  static const QRegularExpression kToStatusName(QStringLiteral("^.*\\): 0x[0-9A-F]{2} [^,;(]*"));
  const QFontMetrics metrics = form_->Decoded->fontMetrics();
  const int room = form_->Decoded->viewport()->width();
  int replies = 0;
  for (int row = 0; row < form_->Decoded->count(); ++row) {
    const QString line = form_->Decoded->LineText(row);
    const QRegularExpressionMatch match = kToStatusName.match(line);
    if (!match.hasMatch()) continue;
    ++replies;
    const QString shown = match.captured().trimmed();
    EXPECT_LE(metrics.horizontalAdvance(shown), room)
        << shown.toStdString() << " in " << room << " px";
  }
  EXPECT_EQ(replies, static_cast<int>(std::size(steps)));
}

}  // namespace
}  // namespace app::test
