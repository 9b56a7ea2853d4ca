#include "commands/rebuild_triggers.h"

#include <gtest/gtest.h>

#include "commands/rx_command.h"
#include "support/fakes.h"

namespace rf {
namespace {

using test::FakeBench;

class RebuildTriggersTest : public ::testing::Test {
 protected:
  FakeBench b;
  void ClickVersion(int index) {
    b.form.Select(RadioGroupId::RadioGroup1, index);
    RadioGroup1Click(b.bench);
  }
};

TEST_F(RebuildTriggersTest, VersionBeforeAnyBuildRebuildsTheReceiverCommand) {
  ClickVersion(1);
  EXPECT_TRUE(b.form.Enabled(RadioGroupId::RadioGroup2));
  EXPECT_EQ(b.state.TestDirection, kDirectionReceiver);
  EXPECT_EQ(b.form.Lines(MemoId::Memo2),
            std::vector<std::string>{"RX CMD V2:  01 33 20 03 01 02 00"});
  EXPECT_EQ(b.state.TxCommandBuilt, 0);
}

TEST_F(RebuildTriggersTest, VersionOneDisablesThePhyChoiceAndRebuildsTheLastCommand) {
  RadioGroup_Test_TypeClick(b.bench);
  ClickVersion(1);
  EXPECT_EQ(b.state.PendingLength, 8);
  ClickVersion(0);
  EXPECT_FALSE(b.form.Enabled(RadioGroupId::RadioGroup2));
  EXPECT_EQ(b.state.PendingLength, 7);
  EXPECT_EQ(b.form.Lines(MemoId::Memo1),
            std::vector<std::string>{"TX CMD V1:  01 1E 20 03 01 10 10"});
}

TEST_F(RebuildTriggersTest, NoVersionSelectedEnablesThePhyChoice) {
  ClickVersion(-1);
  EXPECT_TRUE(b.form.Enabled(RadioGroupId::RadioGroup2));
}

TEST_F(RebuildTriggersTest, TestTypeAfterAReceiverBuildMakesTheTransmitterFramePending) {
  ComboBox5Change(b.bench);
  ASSERT_EQ(b.state.TestDirection, kDirectionReceiver);
  RadioGroup_Test_TypeClick(b.bench);
  EXPECT_EQ(b.state.TestDirection, kDirectionTransmitter);
  ClickVersion(1);
  EXPECT_EQ(b.state.PendingCommand[1], 0x34) << "V2 must rebuild the transmitter command";
  EXPECT_TRUE(b.form.Lines(MemoId::Memo2).empty());
}

TEST_F(RebuildTriggersTest, PhyRebuildsWhicheverCommandWasBuiltLast) {
  ComboBox5Change(b.bench);
  ClickVersion(1);
  b.form.Select(RadioGroupId::RadioGroup2, 0);
  RadioGroup2Click(b.bench);
  EXPECT_EQ(b.form.Lines(MemoId::Memo2),
            std::vector<std::string>{"RX CMD V2:  01 33 20 03 01 01 00"});
  ComboBox1Change(b.bench);
  b.form.Select(RadioGroupId::RadioGroup2, 1);
  RadioGroup2Click(b.bench);
  EXPECT_EQ(b.form.Lines(MemoId::Memo1),
            std::vector<std::string>{"TX CMD V2:  01 34 20 04 01 10 10 02"});
}

TEST_F(RebuildTriggersTest, EveryTransmitterOptionRunsTheTransmitterBuilder) {
  for (auto handler :
       {&ComboBox1Change, &ComboBox3Change, &ComboBox4Change, &RadioGroup_Test_TypeClick}) {
    ComboBox5Change(b.bench);
    handler(b.bench);
    EXPECT_EQ(b.state.TestDirection, kDirectionTransmitter);
    EXPECT_EQ(b.state.PendingLength, 7);
  }
}

}  // namespace
}  // namespace rf
