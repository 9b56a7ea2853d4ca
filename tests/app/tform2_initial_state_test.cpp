// The window as the operator finds it after start-up, before any action.

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "app/labeled_edit.h"
#include "app/qt_timer.h"
#include "app/radio_group.h"
#include "commands/option_value.h"
#include "commands/shared_state.h"
#include "form_fixture.h"

namespace app::test {
namespace {

using InitialStateTest = FormTest;

QString U8(const char* text) {
  return QString::fromUtf8(text);
}

QStringList ItemsOf(const QComboBox* box) {
  QStringList items;
  for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
  return items;
}

QStringList ItemsOf(const app::RadioGroup* group) {
  QStringList items;
  for (int i = 0; i < group->Count(); ++i) items << group->Item(i)->text();
  return items;
}

TEST_F(InitialStateTest, WindowCaptionAndClientSize) {
  EXPECT_EQ(form_->windowTitle(), U8("FCC/CE/BQB 认证测试指令 Rev1.9"));
  EXPECT_EQ(form_->size(), QSize(964, 617));
  EXPECT_LT(form_->minimumSize().height(), form_->maximumSize().height()) << "must be resizable";
  EXPECT_EQ(form_->font().pixelSize(), 11);
}

struct CaptionCase {
  const char* control;
  std::function<QString(const TForm2&)> caption;
  const char* expected;
};

TEST_F(InitialStateTest, Captions) {
  const CaptionCase cases[] = {
      {"Panel1", [](const TForm2& f) { return f.Panel1->text(); }, "FCC/CE/BQB 认证测试指令"},
      {"GroupBox1", [](const TForm2& f) { return f.GroupBox1->title(); }, "发射模式(TX)"},
      {"GroupBox2", [](const TForm2& f) { return f.GroupBox2->title(); }, "接收模式（Rx）"},
      {"GroupBox3", [](const TForm2& f) { return f.GroupBox3->title(); }, ""},
      {"GroupBox4", [](const TForm2& f) { return f.GroupBox4->title(); }, "PER"},
      {"RadioGroup_Test_Type", [](const TForm2& f) { return f.RadioGroup_Test_Type->title(); },
       "Test Tpye"},
      {"RadioGroup1", [](const TForm2& f) { return f.RadioGroup1->title(); }, "HCI Version"},
      {"RadioGroup2", [](const TForm2& f) { return f.RadioGroup2->title(); }, "PHY Select"},
      {"Button1", [](const TForm2& f) { return f.Button1->text(); }, "复位命令"},
      {"Button2", [](const TForm2& f) { return f.Button2->text(); }, "打开串口"},
      {"Button3", [](const TForm2& f) { return f.Button3->text(); }, "停止命令"},
      {"Button4", [](const TForm2& f) { return f.Button4->text(); }, "发送命令"},
      {"Button5", [](const TForm2& f) { return f.Button5->text(); }, "清除"},
      {"Button6", [](const TForm2& f) { return f.Button6->text(); }, "Read MAC"},
      {"Button7", [](const TForm2& f) { return f.Button7->text(); }, "检测4730A/D 单载波模式"},
      {"LabeledEdit1", [](const TForm2& f) { return f.LabeledEdit1->EditLabel->text(); },
       "总发包数"},
      {"LabeledEdit2", [](const TForm2& f) { return f.LabeledEdit2->EditLabel->text(); }, "收包数"},
      {"LabeledEdit4", [](const TForm2& f) { return f.LabeledEdit4->EditLabel->text(); }, "丢包数"},
      {"LabeledEdit3", [](const TForm2& f) { return f.LabeledEdit3->EditLabel->text(); },
       "错包率PER"},
      {"LabeledEdit5", [](const TForm2& f) { return f.LabeledEdit5->EditLabel->text(); }, "成功率"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.caption(*form_), U8(c.expected)) << c.control;
  }
}

struct ComboCase {
  const char* control;
  std::function<QComboBox*(const TForm2&)> box;
  int count;
  int index;
  const char* text;
};

TEST_F(InitialStateTest, DropDownListsAreEditableWithTheirStartSelection) {
  const ComboCase cases[] = {
      {"ComboBox1", [](const TForm2& f) { return f.ComboBox1; }, 42, 1, "0x01 :Fixed 2404Mhz"},
      {"ComboBox3", [](const TForm2& f) { return f.ComboBox3; }, 8, 0,
       "0x00: Pseudo-Random bit sequence 9"},
      {"ComboBox4", [](const TForm2& f) { return f.ComboBox4; }, 4, -1, "0x10: Carrier mode"},
      {"ComboBox_TxPower", [](const TForm2& f) { return f.ComboBox_TxPower; }, 0, -1, ""},
      {"ComboBox5", [](const TForm2& f) { return f.ComboBox5; }, 40, -1, "0x01 :Fixed 2404Mhz"},
  };
  for (const auto& c : cases) {
    const QComboBox* box = c.box(*form_);
    EXPECT_TRUE(box->isEditable()) << c.control;
    EXPECT_EQ(box->count(), c.count) << c.control;
    EXPECT_EQ(box->currentIndex(), c.index) << c.control;
    EXPECT_EQ(box->currentText(), U8(c.text)) << c.control;
  }
}

// Every channel row is generated; check each one against what it must say
// rather than against a second copy of the rule.
TEST_F(InitialStateTest, ChannelRowsNameChannelAndFrequency) {
  for (const QComboBox* box : {form_->ComboBox1, form_->ComboBox5}) {
    for (int k = 0; k < 40; ++k) {
      const std::string row = box->itemText(k).toStdString();
      EXPECT_EQ(rf::OptionValue(row), k) << row;
      EXPECT_EQ(row.substr(0, 2), "0x") << row;
      EXPECT_EQ(row.substr(4), " :Fixed " + std::to_string(2402 + 2 * k) + "Mhz") << row;
    }
  }
  const char* const samples[][2] = {
      {"0", "0x00 :Fixed 2402Mhz"}, {"10", "0x0a :Fixed 2422Mhz"}, {"39", "0x27 :Fixed 2480Mhz"}};
  for (const auto& [index, row] : samples) {
    EXPECT_EQ(form_->ComboBox5->itemText(std::stoi(index)), U8(row));
  }
  EXPECT_EQ(form_->ComboBox1->itemText(40), U8("0xFF :frequencies randomly"));
  EXPECT_EQ(form_->ComboBox1->itemText(41), U8("0xFE :frequencies sequentially"));
}

TEST_F(InitialStateTest, PatternAndModeItems) {
  EXPECT_EQ(
      ItemsOf(form_->ComboBox3),
      QStringList(
          {"0x00: Pseudo-Random bit sequence 9", "0x01: Pattern of alternating bits \"11110000\"",
           "0x02: Pattern of alternating bits \"10101010\"", "0x03: Pseudo-Random bit sequence 15",
           "0x04: Pattern of All \"1\" bits", "0x05: Pattern of All \"0\" bits",
           "0x06: Pattern of alternating bits \"00001111\"",
           "0x07: Pattern of alternating bits \"0101\""}));
  EXPECT_EQ(ItemsOf(form_->ComboBox4),
            QStringList({"0x00: BLE standard mode", "0x10: Carrier mode", "0x20: Single Tone mode",
                         "0x30: Private 2.4G Mode"}));
}

struct RadioCase {
  const char* control;
  std::function<app::RadioGroup*(const TForm2&)> group;
  QStringList items;
  int index;
  bool enabled;
};

TEST_F(InitialStateTest, RadioGroups) {
  const RadioCase cases[] = {
      {"RadioGroup_Test_Type",
       [](const TForm2& f) { return f.RadioGroup_Test_Type; },
       {"KC", "FCC", "CE", "RTTE", "SRRC"},
       1,
       true},
      {"RadioGroup1", [](const TForm2& f) { return f.RadioGroup1; }, {"V1", "V2"}, 0, true},
      {"RadioGroup2", [](const TForm2& f) { return f.RadioGroup2; }, {"1M", "2M"}, 1, false},
  };
  for (const auto& c : cases) {
    const app::RadioGroup* group = c.group(*form_);
    EXPECT_EQ(ItemsOf(group), c.items) << c.control;
    EXPECT_EQ(group->ItemIndex(), c.index) << c.control;
    EXPECT_EQ(group->isEnabled(), c.enabled) << c.control;
  }
}

TEST_F(InitialStateTest, RadioGroupColumns) {
  const auto column_count = [](const app::RadioGroup* group) {
    QList<int> lefts;
    for (int i = 0; i < group->Count(); ++i) {
      if (!lefts.contains(group->Item(i)->x())) lefts << group->Item(i)->x();
    }
    return lefts.size();
  };
  EXPECT_EQ(column_count(form_->RadioGroup_Test_Type), 1);
  EXPECT_EQ(column_count(form_->RadioGroup1), 2);
  EXPECT_EQ(column_count(form_->RadioGroup2), 2);
}

struct FieldCase {
  const char* control;
  std::function<QLineEdit*(const TForm2&)> edit;
  const char* text;
  bool read_only;
};

TEST_F(InitialStateTest, SingleLineFields) {
  const FieldCase cases[] = {
      {"LabeledEdit1", [](const TForm2& f) { return f.LabeledEdit1; }, "10", false},
      {"LabeledEdit2", [](const TForm2& f) { return f.LabeledEdit2; }, "", true},
      {"LabeledEdit3", [](const TForm2& f) { return f.LabeledEdit3; }, "", true},
      {"LabeledEdit4", [](const TForm2& f) { return f.LabeledEdit4; }, "", true},
      {"LabeledEdit5", [](const TForm2& f) { return f.LabeledEdit5; }, "", true},
      {"Edit1", [](const TForm2& f) { return f.Edit1; }, "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.edit(*form_)->text(), U8(c.text)) << c.control;
    EXPECT_EQ(c.edit(*form_)->isReadOnly(), c.read_only) << c.control;
  }
}

// Written with explicit code points for every mark that has a look-alike:
// U+FF0C full-width comma, U+FF1A full-width colon, U+3002 ideographic full
// stop, U+201C/U+201D curly quotes; '"' is the ASCII quote.
TEST_F(InitialStateTest, Memo1HoldsTheSixInstructionLines) {
  const std::u32string expected =
      U"4730AG/4730D \u8FDB\u5165\u5355 \u8F7D\u6CE2\u6A21\u5F0F\n"
      U"(1) \u8FDE\u63A5\u597D\u4E32\u53E3\uFF0C\u6253\u5F00\u4E32\u53E3\uFF0C\u5E76\u6309 "
      U"\"\u68C0\u6D4B4730A/D \u5355\u8F7D\u6CE2\u6A21\u5F0F\", "
      U"\u4E0A\u4F4D\u673A\u65F6\u884C\u68C0\u6D4B\n"
      U"\u72B6\u6001\uFF0C\u6309\u952E\u663E\u793A\u4E3A \u201C\u7B49\u5F85\u8BBE\u5907\n"
      U"\u63D2\u5165\u201D\u3002\n"
      U"(2) \u63D2\u5165\u76EE\u6807\u677F\uFF0C\u5F53\u201C\u7B49\u5F85\u8BBE\u5907\u63D2\u5165\""
      U"  \u53D8\u4E3A \u201C\u8BBE\u5907\u5DF2\u63D2\u5165\u201D\uFF0C"
      U"\u5219\u53EF\u4EE5\u5F00\u59CB \u9009\u62E9\u9891\u70B9\n"
      U"\uFF0C\u5E76\u53D1\u9001\u6307\u4EE4 \u53D1\u9001\u547D\u4EE4\u3002";
  EXPECT_EQ(CodePoints(form_->Memo1->toPlainText()), expected);
  EXPECT_EQ(form_->Memo1->blockCount(), 6);
}

TEST_F(InitialStateTest, Memo3HoldsTheFourReferenceLines) {
  const std::u32string expected =
      U"\u63A5\u6536\u547D\u4EE4\u5B8C\u6210\uFF1A04 0E 04 0B 1D 20 00  \n"
      U"\n"
      U"\u7ED3\u675F\u547D\u4EE4\uFF1A01 1F 20 00  \n"
      U"\u6210\u529F\u540E\u8FD4\u56DE( 04 0E 06 0A 1F 20 00 00 00)";
  EXPECT_EQ(CodePoints(form_->Memo3->toPlainText()), expected);
}

TEST_F(InitialStateTest, MemosWrapAndOnlyTheLogScrolls) {
  const std::pair<const char*, QPlainTextEdit*> memos[] = {
      {"Memo1", form_->Memo1}, {"Memo2", form_->Memo2}, {"Memo3", form_->Memo3}};
  for (const auto& [name, memo] : memos) {
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::WidgetWidth) << name;
    EXPECT_FALSE(memo->isReadOnly()) << name;
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << name;
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff) << name;
  }
  // The log alone scrolls, so the operator can read back.
  EXPECT_EQ(form_->Memo4->verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
  EXPECT_EQ(form_->Memo4->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
  EXPECT_TRUE(form_->Memo2->toPlainText().isEmpty());
  EXPECT_TRUE(form_->Memo4->ToPlainText().isEmpty());
}

struct LookCase {
  const char* control;
  std::function<QWidget*(const TForm2&)> widget;
  int pixel_size;
  bool bold;
  QPalette::ColorRole role;
  QRgb color;
};

TEST_F(InitialStateTest, FontsAndColours) {
  const LookCase cases[] = {
      {"Panel1", [](const TForm2& f) { return f.Panel1; }, 27, true, QPalette::WindowText,
       0x800000},
      {"Memo1", [](const TForm2& f) { return f.Memo1; }, 16, false, QPalette::Text, 0x000080},
      {"Memo2", [](const TForm2& f) { return f.Memo2; }, 21, false, QPalette::Text, 0x800000},
      {"Button4", [](const TForm2& f) { return f.Button4; }, 16, true, QPalette::ButtonText,
       0x000080},
  };
  for (const auto& c : cases) {
    const QWidget* widget = c.widget(*form_);
    EXPECT_EQ(widget->font().pixelSize(), c.pixel_size) << c.control;
    EXPECT_EQ(widget->font().bold(), c.bold) << c.control;
    EXPECT_EQ(widget->palette().color(c.role).rgb() & 0xFFFFFF, c.color) << c.control;
  }
  EXPECT_EQ(form_->Memo3->font().pixelSize(), 11);
}

TEST_F(InitialStateTest, TimersAndAction) {
  EXPECT_FALSE(form_->Timer1->Enabled());
  EXPECT_EQ(form_->Timer1->Interval(), 300);
  EXPECT_TRUE(form_->Timer2->Enabled());
  EXPECT_EQ(form_->Timer2->Interval(), 1000);
  EXPECT_EQ(form_->Timer1->TimerType(), Qt::PreciseTimer);
  EXPECT_EQ(form_->Timer2->TimerType(), Qt::PreciseTimer);

  EXPECT_EQ(form_->Action1->text(), U8("Action1"));
  EXPECT_TRUE(form_->Action1->associatedObjects().isEmpty());
  EXPECT_TRUE(form_->Action1->shortcut().isEmpty());
}

TEST_F(InitialStateTest, CreatingTheWindowRunsNoBuilder) {
  EXPECT_EQ(rf::SharedState.PendingLength, 0);
  EXPECT_EQ(rf::SharedState.TxCommandBuilt, 0);
  EXPECT_EQ(rf::SharedState.TestDirection, rf::kDirectionReceiver);
}

}  // namespace
}  // namespace app::test
