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
  app::LocaleEnvironment environment;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG
  Language chosen;
};

void PrintTo(const LanguageCase& c, std::ostream* os) {
  *os << "LANGUAGE=" << c.environment.language.constData()
      << " LC_ALL=" << c.environment.lc_all.constData()
      << " LC_MESSAGES=" << c.environment.lc_messages.constData()
      << " LANG=" << c.environment.lang.constData();
}

constexpr auto kZh = Language::kChinese;
constexpr auto kEn = Language::kEnglish;

TEST(ChooseLanguage, OptionFirstThenTheFirstLocaleVariableSetAsTheCLibraryReadsThem) {
  const LanguageCase cases[] = {
      // Nothing set, or only what names no language: the window's Chinese.
      {std::nullopt, {"", "", "", ""}, kZh},
      {std::nullopt, {"", "", "", "C"}, kZh},
      {std::nullopt, {"", "POSIX", "", ""}, kZh},
      {std::nullopt, {"", "", "", "C.UTF-8"}, kZh},
      {std::nullopt, {"", "", "", "fr_FR.UTF-8"}, kZh},
      // Each variable alone.
      {std::nullopt, {"", "", "", "en_US.UTF-8"}, kEn},
      {std::nullopt, {"", "", "en_GB.UTF-8", ""}, kEn},
      {std::nullopt, {"", "en_US.UTF-8", "", ""}, kEn},
      {std::nullopt, {"en", "", "", ""}, kEn},
      {std::nullopt, {"", "", "", "zh_CN.UTF-8"}, kZh},
      {std::nullopt, {"", "", "", "zh_TW.Big5"}, kZh},
      {std::nullopt, {"", "", "", "en_IE.UTF-8@euro"}, kEn},
      // The order: LANGUAGE, LC_ALL, LC_MESSAGES, LANG; the first set decides.
      {std::nullopt, {"zh_CN", "en_US.UTF-8", "", ""}, kZh},
      {std::nullopt, {"en_GB", "", "", "zh_CN.UTF-8"}, kEn},
      {std::nullopt, {"", "zh_CN.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, kZh},
      {std::nullopt, {"", "en_US.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8"}, kEn},
      {std::nullopt, {"", "", "en_US.UTF-8", "zh_CN.UTF-8"}, kEn},
      {std::nullopt, {"", "", "zh_CN.UTF-8", "en_US.UTF-8"}, kZh},
      {std::nullopt, {"", "C", "", "en_US.UTF-8"}, kZh},
      {std::nullopt, {"", "", "C", "en_US.UTF-8"}, kZh},
      // LANGUAGE is a list: its first entry the window speaks.
      {std::nullopt, {"fr:en", "", "", ""}, kEn},
      {std::nullopt, {"de:zh_CN:en", "", "", "en_US.UTF-8"}, kZh},
      {std::nullopt, {"en_GB:de", "", "", "zh_CN.UTF-8"}, kEn},
      {std::nullopt, {"fr:de", "", "", "en_US.UTF-8"}, kZh},
      {std::nullopt, {":en", "", "", ""}, kEn},
      {std::nullopt, {"eo", "", "", ""}, kZh},
      // --lang wins over every variable.
      {kZh, {"en", "en_US.UTF-8", "en_US.UTF-8", "en_US.UTF-8"}, kZh},
      {kEn, {"zh_CN", "zh_CN.UTF-8", "", "zh_CN.UTF-8"}, kEn},
  };
  for (const LanguageCase& c : cases) {
    EXPECT_EQ(app::ChooseLanguage(c.option, c.environment), c.chosen) << ::testing::PrintToString(c);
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
