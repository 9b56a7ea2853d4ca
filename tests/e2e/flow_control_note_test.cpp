// A port opened with Xon/Xoff loses or holds on the bytes 0x11 and 0x13 of
// HCI packets; the log says so once, as a note of its own, and the lines of
// the exchange stay exactly as they always read.
#include <QPushButton>

#include "app/log_view.h"
#include "operator_fixture.h"
#include "serial/flow_control_text.h"
#include "serial/tvacomm.h"

namespace app::test {
namespace {

constexpr int kReplyMs = 2000;

struct FlowCase {
  const char* name;
  const char* flow;  // as the dialog's choice reads
  bool noted;
};

class FlowControlNote : public OperatorTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(FlowControlNote, TheLogNotesXonXoffAndKeepsItsLines) {
  const FlowCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(StartDevice({}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenThroughDialog(DevicePath(), QString::fromLatin1(c.flow)));
  ASSERT_TRUE(form_->VaComm1->Active());

  QStringList expected;
  if (c.noted) expected << serial::XonXoffNoteLine();
  EXPECT_EQ(LogLines(), expected);

  Click(form_->Button1);
  expected << QStringLiteral("send Reset cmd->01 03 0C 00 ")
           << QStringLiteral("Recv:04 0E 04 01 03 0C 00 ");
  ASSERT_TRUE(WaitForLogLines(static_cast<int>(expected.size()), kReplyMs));
  EXPECT_EQ(LogLines(), expected);
}

INSTANTIATE_TEST_SUITE_P(Choices, FlowControlNote,
                         ::testing::Values(FlowCase{"none", "None", false},
                                           FlowCase{"xon_xoff", "Xon/Xoff", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::test
