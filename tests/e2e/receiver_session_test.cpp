// A whole receiver test as an operator runs it against the simulated controller: each
// frame reaches the device byte for byte, each reply is logged right after its frame,
// and the reply to LE Test End becomes the four result figures.
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <array>

#include "app/labeled_edit.h"
#include "app/log_view.h"
#include "app/radio_group.h"
#include "operator_fixture.h"

namespace app::test {
namespace {

constexpr int kPacketsReceived = 7;
constexpr char kTotalPackets[] = "10";
constexpr char kDeviceAddress[] = "C0:FF:EE:12:34:56";
constexpr int kVersionV1 = 0;
// A reply is logged one burst window (300 ms) after its first byte.
constexpr int kReplyMs = 2000;

// Received, lost, PER, success, as the fields read after the reply.
using Figures = std::array<const char*, 4>;
constexpr Figures kNoResult{"-", "-", "-", "-"};

struct Step {
  const char* name;
  void (*press)(TForm2& form);
  const char* frame_hex;  // as the device must receive it
  const char* sent_line;
  const char* reply_line;
  Figures figures;
};

void ReceiveOnChannel0x13(TForm2& form) {
  // V1 is the start-up choice; clicking the checked item would raise no event.
  ASSERT_EQ(form.RadioGroup1->ItemIndex(), kVersionV1);
  ASSERT_NO_FATAL_FAILURE(Choose(form.ComboBox5, QStringLiteral("0x13 :Fixed 2440Mhz")));
  EXPECT_EQ(form.Memo2->toPlainText(), QStringLiteral("RX CMD V1:  01 1D 20 01 13"));
  Click(form.Button4);
}

const Step kSteps[] = {
    {"reset", [](TForm2& f) { Click(f.Button1); }, "01030C00", "send Reset cmd->01 03 0C 00 ",
     "Recv:04 0E 04 01 03 0C 00 ", kNoResult},
    {"read_mac", [](TForm2& f) { Click(f.Button6); }, "01091000", "send Read MAC cmd->01 09 10 00 ",
     "Recv:04 0E 0A 01 09 10 00 56 34 12 EE FF C0 ", kNoResult},
    {"receiver_v1", ReceiveOnChannel0x13, "011D200113", "send Rx cmd->01 1D 20 01 13 ",
     "Recv:04 0E 04 01 1D 20 00 ", kNoResult},
    {"stop", [](TForm2& f) { Click(f.Button3); }, "011F2000", "send Stop cmd->01 1F 20 00 ",
     "Recv:04 0E 06 01 1F 20 00 07 00 ", Figures{"7", "3", "30.00%", "70.00%"}},
};

class ReceiverSession : public OperatorTest {
 protected:
  QStringList ShownFigures() const {
    return {form_->LabeledEdit2->text(), form_->LabeledEdit4->text(), form_->LabeledEdit3->text(),
            form_->LabeledEdit5->text()};
  }
};

TEST_F(ReceiverSession, FramesRepliesAndFiguresOfAWholeTest) {
  ASSERT_NO_FATAL_FAILURE(
      StartDevice({QStringLiteral("--packets"), QString::number(kPacketsReceived),
                   QStringLiteral("--bdaddr"), kDeviceAddress}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  form_->LabeledEdit1->selectAll();
  QTest::keyClicks(form_->LabeledEdit1, kTotalPackets);

  QStringList log;
  QByteArray sent;
  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.name);
    ASSERT_NO_FATAL_FAILURE(step.press(*form_));
    log << QString::fromUtf8(step.sent_line) << QString::fromUtf8(step.reply_line);
    sent += QByteArray::fromHex(step.frame_hex);
    ASSERT_TRUE(WaitForLogLines(static_cast<int>(log.size()), kReplyMs)) << "no reply logged";
    EXPECT_EQ(LogLines(), log);
    EXPECT_EQ(form_->Edit1->text(), QString::fromUtf8(step.sent_line));
    QStringList figures;
    for (const char* figure : step.figures) figures << QString::fromUtf8(figure);
    EXPECT_EQ(ShownFigures(), figures);
  }
  EXPECT_EQ(Hex(Recorded()), Hex(sent));
}

}  // namespace
}  // namespace app::test
