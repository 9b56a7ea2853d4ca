// English beside Chinese: the language chosen at start, the captions the test
// logic sets, and an English window that shows no Chinese caption, label,
// tooltip or name anywhere.

#include "app/translation.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTranslator>
#include <optional>

#include "form_fixture.h"
#include "link/device_detection.h"
#include "link/port_toggle.h"

namespace app::test {
namespace {

using app::Language;

struct LanguageCase {
  std::optional<Language> option;
  const char* variable;
  Language chosen;
};

TEST(ChooseLanguage, OptionFirstThenTheLanguageVariableThenChinese) {
  const LanguageCase cases[] = {
      {std::nullopt, "", Language::kChinese},
      {std::nullopt, "en", Language::kEnglish},
      {std::nullopt, "en_GB:de", Language::kEnglish},
      {std::nullopt, "en_US.UTF-8", Language::kEnglish},
      {std::nullopt, "de:en", Language::kChinese},
      {std::nullopt, "zh_CN", Language::kChinese},
      {std::nullopt, "eo", Language::kChinese},
      {Language::kChinese, "en_GB", Language::kChinese},
      {Language::kEnglish, "zh_CN", Language::kEnglish},
  };
  for (const LanguageCase& c : cases) {
    EXPECT_EQ(app::ChooseLanguage(c.option, c.variable), c.chosen) << c.variable;
  }
  EXPECT_EQ(app::ParseLanguage(QStringLiteral("en")), Language::kEnglish);
  EXPECT_EQ(app::ParseLanguage(QStringLiteral("zh")), Language::kChinese);
  EXPECT_EQ(app::ParseLanguage(QStringLiteral("fr")), std::nullopt);
}

bool HasHan(const QString& text) {
  for (const char32_t c : text.toStdU32String()) {
    if (QChar::script(c) == QChar::Script_Han) return true;
  }
  return false;
}

// Every text a person or a screen reader meets on the window's widgets.
QStringList ShownTexts(const QWidget* window) {
  QStringList texts{window->windowTitle()};
  for (const QWidget* w : window->findChildren<QWidget*>()) {
    texts << w->toolTip() << w->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) texts << button->text();
    if (const auto* label = qobject_cast<const QLabel*>(w)) texts << label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(w)) texts << group->title();
    if (const auto* edit = qobject_cast<const QLineEdit*>(w)) texts << edit->text();
    if (const auto* memo = qobject_cast<const QPlainTextEdit*>(w)) texts << memo->toPlainText();
  }
  return texts;
}

class EnglishTest : public FormTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(translator_.load(QStringLiteral(":/i18n/ble-rf-test_en.qm")));
    QCoreApplication::installTranslator(&translator_);
    FormTest::SetUp();
  }
  void TearDown() override {
    FormTest::TearDown();
    QCoreApplication::removeTranslator(&translator_);
  }

  QTranslator translator_;
};

TEST_F(EnglishTest, TheWindowShowsNoChineseText) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("FCC/CE/BQB Certification Test Commands Rev1.9"));
  EXPECT_EQ(form_->Button2->text(), QStringLiteral("Open port"));
  for (const QString& text : ShownTexts(form_.get())) {
    EXPECT_FALSE(HasHan(text)) << text.toStdString();
  }
}

TEST_F(EnglishTest, CaptionsTheLogicSetsAreTranslatedWholeOrByTheirStart) {
  struct {
    std::string core;
    const char* english;
  } const cases[] = {
      {rf::kOpenPortCaption, "Open port"},
      {std::string(rf::kClosePortCaptionPrefix) + "pts/3" + rf::kClosePortCaptionSuffix,
       "Close port (pts/3)"},
      {rf::kDetectIdleCaption, "Detect 4730A/D single-carrier mode"},
      {std::string(rf::kDetectWaitingCaption) + "19" + rf::kDetectCountSuffix,
       "Waiting for the device...19 s"},
      {rf::kDetectedCaption, "Device inserted"},
      {"Serial Not Opened!", "Serial Not Opened!"},  // log texts are not captions
  };
  for (const auto& c : cases) {
    EXPECT_EQ(app::CoreText(QString::fromStdString(c.core)), QString::fromUtf8(c.english))
        << c.core;
  }
  form_->SetText(rf::TextField::Button7, rf::kDetectedCaption);
  EXPECT_EQ(form_->Button7->text(), QStringLiteral("Device inserted"));
}

TEST_F(FormTest, WithoutATranslationTheLogicsCaptionsShowAsTheyAre) {
  form_->SetText(rf::TextField::Button7, rf::kDetectWaitingCaption);
  EXPECT_EQ(form_->Button7->text(), QString::fromUtf8(rf::kDetectWaitingCaption));
  EXPECT_EQ(form_->Button2->text(), QString::fromUtf8(rf::kOpenPortCaption));
}

}  // namespace
}  // namespace app::test
