// The drop-down lists as an operator uses them: every pick runs the list's
// builder once, the pick of the item the list already shows included, and
// every keystroke in its text runs it too.

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "app/option_lists.h"
#include "commands/shared_state.h"
#include "form_fixture.h"
#include "list_pick.h"

namespace app::test {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Step = std::function<void(TForm2&)>;

constexpr std::uint8_t kTx = rf::kDirectionTransmitter, kRx = rf::kDirectionReceiver;
constexpr int kChannel0x01 = 0x01, kChannel0x13 = 0x13;
constexpr int kPatternPrbs9 = 0;
constexpr int kModeStandard = 0;

const Step kReceiverBuildOn0x13 = [](TForm2& f) { Pick(f.ComboBox5, kChannel0x13); };
const Step kTransmitterBuild = [](TForm2& f) { Type(f.ComboBox_TxPower, "1"); };

// Frames: 01, opcode low byte first, parameter length, parameters. Receiver
// v1 (0x201D): channel. Transmitter v1 (0x201E): channel, length, payload;
// the start-up choices give channel 0x01, length 0x10, payload 0x10.
const Bytes kRxFrame0x01{0x01, 0x1D, 0x20, 0x01, 0x01};
const Bytes kRxFrame0x13{0x01, 0x1D, 0x20, 0x01, 0x13};
const Bytes kTxFrameStartUp{0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x10};
const Bytes kTxFrameStandardMode{0x01, 0x1E, 0x20, 0x03, 0x01, 0x25, 0x00};

struct ShownItemCase {
  const char* name;
  std::vector<Step> before;  // leaves another frame pending, or none
  QComboBox* TForm2::*list;
  int item;  // the item the list shows when it is picked
  std::uint8_t direction;
  Bytes frame;
};

void PrintTo(const ShownItemCase& c, std::ostream* os) {
  *os << c.name;
}

class ShownItemPick : public FormTest, public ::testing::WithParamInterface<ShownItemCase> {
 protected:
  void Check(void (*pick)(QComboBox*, int)) {
    const ShownItemCase& c = GetParam();
    for (const Step& step : c.before) step(*form_);
    QComboBox* list = (*form_).*c.list;
    ASSERT_EQ(list->currentText(), list->itemText(c.item)) << "premise: the list shows the item";
    ASSERT_NE(PendingFrame(), c.frame) << "premise: the frame is not pending yet";
    pick(list, c.item);
    EXPECT_EQ(rf::SharedState.TestDirection, c.direction);
    EXPECT_EQ(PendingFrame(), c.frame);
  }
};

TEST_P(ShownItemPick, WithTheMouseRunsTheListsBuilder) {
  Check(PickWithMouse);
}

TEST_P(ShownItemPick, WithTheKeysRunsTheListsBuilder) {
  Check(PickWithKeys);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, ShownItemPick,
    ::testing::Values(
        // At start-up the receive list shows "0x01 :Fixed 2404Mhz" with no item selected.
        ShownItemCase{
            "ReceiveChannelAtStartUp", {}, &TForm2::ComboBox5, kChannel0x01, kRx, kRxFrame0x01},
        ShownItemCase{"ReceiveChannelAfterTransmitterBuild",
                      {kReceiverBuildOn0x13, kTransmitterBuild},
                      &TForm2::ComboBox5,
                      kChannel0x13,
                      kRx,
                      kRxFrame0x13},
        ShownItemCase{"TransmitChannel",
                      {kReceiverBuildOn0x13},
                      &TForm2::ComboBox1,
                      kChannel0x01,
                      kTx,
                      kTxFrameStartUp},
        ShownItemCase{"Pattern",
                      {kReceiverBuildOn0x13},
                      &TForm2::ComboBox3,
                      kPatternPrbs9,
                      kTx,
                      kTxFrameStartUp},
        ShownItemCase{"Mode",
                      {[](TForm2& f) { Pick(f.ComboBox4, kModeStandard); }, kReceiverBuildOn0x13},
                      &TForm2::ComboBox4,
                      kModeStandard,
                      kTx,
                      kTxFrameStandardMode}),
    [](const auto& info) { return std::string(info.param.name); });

using ListPickTest = FormTest;

// A pick that changes the text builds once, as a pick of the shown item does:
// each build empties the preview and writes its line, so the preview's change
// count tells how many builds ran.
TEST_F(ListPickTest, OnePickBuildsOnce) {
  QSignalSpy receiver_preview(form_->Memo2, &QPlainTextEdit::textChanged);
  Pick(form_->ComboBox5, kChannel0x13);
  const auto per_build = receiver_preview.count();
  ASSERT_GT(per_build, 0);
  receiver_preview.clear();
  Pick(form_->ComboBox5, kChannel0x13);
  EXPECT_EQ(receiver_preview.count(), per_build);

  QSignalSpy transmitter_preview(form_->Memo1, &QPlainTextEdit::textChanged);
  Pick(form_->ComboBox3, kPatternPrbs9 + 1);
  const auto after_change = transmitter_preview.count();
  transmitter_preview.clear();
  Pick(form_->ComboBox3, kPatternPrbs9 + 1);
  EXPECT_EQ(transmitter_preview.count(), after_change);
  EXPECT_EQ(form_->Memo1->toPlainText(), "TX CMD V1:  01 1E 20 03 01 10 11");
}

// At start-up the mode and receive lists show an item's text with no item
// selected; QComboBox completes such a text to its item when the focus leaves
// and calls that an activation. Passing through with Tab is no pick: the
// transmitter frame the operator built stays the pending one.
TEST_F(ListPickTest, TabbingThroughTheListsBuildsNothing) {
  QApplication::setActiveWindow(form_.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  kTransmitterBuild(*form_);
  ASSERT_EQ(PendingFrame(), kTxFrameStartUp);
  for (QComboBox* list : {form_->ComboBox4, form_->ComboBox5}) {
    list->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_FALSE(list->hasFocus());
  }
  EXPECT_EQ(rf::SharedState.TestDirection, kTx);
  EXPECT_EQ(PendingFrame(), kTxFrameStartUp);
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
}

struct TypingCase {
  const char* name;
  QComboBox* TForm2::*list;
  const char* typed;
  std::uint8_t direction;
  Bytes frame;
};

void PrintTo(const TypingCase& c, std::ostream* os) {
  *os << c.name;
}

class TypingIntoAList : public FormTest, public ::testing::WithParamInterface<TypingCase> {};

// Typed, not picked: the index stays where it was, only the text changes.
TEST_P(TypingIntoAList, RunsItsBuilderWithTheTypedText) {
  const TypingCase& c = GetParam();
  QComboBox* list = (*form_).*c.list;
  const int index = list->currentIndex();
  Type(list, QString::fromUtf8(c.typed));
  EXPECT_EQ(list->currentText(), QString::fromUtf8(c.typed));
  EXPECT_EQ(list->currentIndex(), index);
  EXPECT_EQ(rf::SharedState.TestDirection, c.direction);
  EXPECT_EQ(PendingFrame(), c.frame);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, TypingIntoAList,
    ::testing::Values(
        TypingCase{"TransmitChannel",
                   &TForm2::ComboBox1,
                   "0x27:",
                   kTx,
                   {0x01, 0x1E, 0x20, 0x03, 0x27, 0x10, 0x10}},
        TypingCase{"Pattern",
                   &TForm2::ComboBox3,
                   "0x04:",
                   kTx,
                   {0x01, 0x1E, 0x20, 0x03, 0x01, 0x10, 0x14}},
        TypingCase{"Mode", &TForm2::ComboBox4, "0x00:", kTx, kTxFrameStandardMode},
        TypingCase{"TxPower", &TForm2::ComboBox_TxPower, "7", kTx, kTxFrameStartUp},
        TypingCase{
            "ReceiveChannel", &TForm2::ComboBox5, "0x27:", kRx, {0x01, 0x1D, 0x20, 0x01, 0x27}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace app::test
