// English beside Chinese: the language chosen at start, the captions the test
// logic sets, an English window that shows no Chinese caption, label, tooltip
// or name anywhere, and a Chinese window that keeps the bench tool's texts
// exactly and says everything the tool added in Chinese, decoded lines included.

#include "app/translation.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTranslator>
#include <optional>

#include "app/decoded_view.h"
#include "app/decoded_words.h"
#include "app/exchange_monitor.h"
#include "commands/vendor_commands.h"
#include "form_fixture.h"
#include "link/device_detection.h"
#include "link/exchange_session.h"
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
    EXPECT_EQ(app::ChooseLanguage(c.option, c.environment), c.chosen)
        << ::testing::PrintToString(c);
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

// Every text of the session menu.
QStringList MenuTexts(const QWidget* window) {
  QStringList texts;
  for (const QToolButton* button : window->findChildren<QToolButton*>()) {
    texts << button->text();
    if (button->menu() == nullptr) continue;
    for (const QAction* action : button->menu()->actions()) texts << action->text();
  }
  return texts;
}

template <const char* kQm>
class TranslatedTest : public FormTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(translator_.load(QString::fromLatin1(kQm)));
    QCoreApplication::installTranslator(&translator_);
    FormTest::SetUp();
  }
  void TearDown() override {
    FormTest::TearDown();
    QCoreApplication::removeTranslator(&translator_);
  }

  QTranslator translator_;
};

constexpr char kEnglishQm[] = ":/i18n/ble-rf-test_en.qm";
constexpr char kChineseQm[] = ":/i18n/ble-rf-test_zh_CN.qm";
using EnglishTest = TranslatedTest<kEnglishQm>;
using ChineseTest = TranslatedTest<kChineseQm>;

TEST_F(EnglishTest, TheWindowShowsNoChineseText) {
  EXPECT_EQ(form_->windowTitle(), QStringLiteral("FCC/CE/BQB Certification Test Commands Rev1.9"));
  EXPECT_EQ(form_->Button2->text(), QStringLiteral("Open port"));
  Click(form_->SweepButton);  // its window is built on first use; its texts count too
  ASSERT_NE(form_->SweepWindow, nullptr);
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

// --- The Chinese window ------------------------------------------------------------

// The bench tool's own English captions, which its operators know as they are.
const QStringList kBenchEnglishCaptions{QStringLiteral("Read MAC"), QStringLiteral("Test Tpye"),
                                        QStringLiteral("HCI Version"), QStringLiteral("PHY Select"),
                                        QStringLiteral("PER")};

// Words of the tool's own English: all lower case and at least two letters
// long. The Bluetooth Core's names (HCI_Reset, Success, LE Test End) start
// upper case or join words with underscores; the units stay as they are.
QStringList EnglishWords(const QString& text) {
  static const QRegularExpression word(QStringLiteral("\\b[a-z]{2,}\\b"));
  QStringList words;
  for (auto it = word.globalMatch(text); it.hasNext();) {
    const QString found = it.next().captured();
    if (found != QLatin1String("ms") && found != QLatin1String("us")) words << found;
  }
  return words;
}

TEST_F(ChineseTest, TheBenchToolsTextsStayExactlyAndEveryAddedTextIsChinese) {
  // The same window without any translation shows the source texts.
  QTranslator* installed = &translator_;
  QCoreApplication::removeTranslator(installed);
  TForm2 source_window;
  // The sweep window is built on first use; its texts count too.
  Click(source_window.SweepButton);
  ASSERT_NE(source_window.SweepWindow, nullptr);
  const QStringList source_texts = ShownTexts(&source_window);
  const QStringList source_menu = MenuTexts(&source_window);
  QStringList bench_texts = kBenchEnglishCaptions;
  for (const QComboBox* list : source_window.findChildren<QComboBox*>()) {
    for (int i = 0; i < list->count(); ++i) bench_texts << list->itemText(i);
    bench_texts << list->currentText();
  }
  QCoreApplication::installTranslator(installed);

  Click(form_->SweepButton);
  const QStringList shown = ShownTexts(form_.get());
  ASSERT_EQ(shown.size(), source_texts.size());
  for (qsizetype i = 0; i < shown.size(); ++i) {
    const QString& source = source_texts[i];
    if (HasHan(source) || bench_texts.contains(source) || source.isEmpty()) {
      EXPECT_EQ(shown[i], source) << "a text of the bench tool changed";
    } else if (!EnglishWords(source).isEmpty()) {
      EXPECT_TRUE(HasHan(shown[i]))
          << source.toStdString() << " shows as " << shown[i].toStdString();
    }
  }
  const QStringList menu = MenuTexts(form_.get());
  ASSERT_FALSE(menu.isEmpty());
  for (const QString& text : menu) EXPECT_TRUE(HasHan(text)) << text.toStdString();
  EXPECT_EQ(source_menu.size(), menu.size());
}

// Frames sent one by one, then what came back, and what the status line made of them.
using Bytes = std::vector<std::uint8_t>;
struct ExchangeCase {
  const char* name;
  std::vector<Bytes> sent;
  Bytes received;
};

std::vector<ExchangeCase> ExchangeCases() {
  const auto& probe = rf::kDeviceProbeFrame;
  const auto probe_sum = static_cast<std::uint8_t>(probe[0] + probe[1] + probe[2]);
  const Bytes rx_test{0x01, 0x1D, 0x20, 0x01, 0x13};
  const Bytes test_end{0x01, 0x1F, 0x20, 0x00};
  return {
      {"reset", {{0x01, 0x03, 0x0C, 0x00}}, {0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x00}},
      {"read address",
       {{0x01, 0x09, 0x10, 0x00}},
       {0x04, 0x0E, 0x0A, 0x01, 0x09, 0x10, 0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66}},
      {"receiver test", {rx_test}, {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00}},
      {"receiver test rejected", {rx_test}, {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x12}},
      {"transmitter test v2 with mode bits",
       {{0x01, 0x34, 0x20, 0x04, 0x13, 0x25, 0x10, 0x02}},
       {0x04, 0x0F, 0x04, 0x00, 0x01, 0x34, 0x20}},
      {"receiver test v3 with a reserved PHY",
       {{0x01, 0x4F, 0x20, 0x07, 0x13, 0x07, 0x01, 0x00, 0x00, 0x00, 0x00}},
       {}},
      {"test end after a receiver test",
       {rx_test, test_end},
       {0x04, 0x0E, 0x04, 0x01, 0x1D, 0x20, 0x00, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x07,
        0x00}},
      {"test end after a transmitter test",
       {{0x01, 0x1E, 0x20, 0x03, 0x13, 0x25, 0x00}, test_end},
       {0x04, 0x0E, 0x04, 0x01, 0x1E, 0x20, 0x00, 0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x00,
        0x00}},
      {"test end with no test", {test_end}, {0x04, 0x0E, 0x06, 0x01, 0x1F, 0x20, 0x00, 0x00, 0x00}},
      {"test end without its count", {test_end}, {0x04, 0x0E, 0x04, 0x01, 0x1F, 0x20, 0x00}},
      {"length that disagrees", {{0x01, 0x03, 0x0C, 0x02, 0x00}}, {}},
      {"unknown opcode", {{0x01, 0xFF, 0xFC, 0x00}}, {0x04, 0x0E, 0x04, 0x01, 0xFF, 0xFC, 0x01}},
      {"junk, then a hardware error", {}, {0xFF, 0x00, 0x13, 0x04, 0x10, 0x01, 0x05}},
      {"a reply cut short", {}, {0x04, 0x0E, 0x04, 0x01}},
      {"an event of no parameters", {}, {0x04, 0x1A, 0x00}},
      {"single-carrier probe and reply",
       {{probe[0], probe[1], probe[2], probe_sum}},
       {rf::kDeviceIdentifier[0], rf::kDeviceIdentifier[1], 0x55}},
      {"carrier, single tone with a wrong checksum",
       {{rf::kCarrierOpcode, 0x13, 0x00, 0x00}, {rf::kSingleToneOpcode, 0x2A, 0x77, 0x00}},
       {rf::kFrequencyReportTag, 0x28}},
      {"unanswered", {test_end}, {}},
  };
}

// Every decoded line and status of a case, as the core words them.
std::vector<std::string> CoreLines(const ExchangeCase& c) {
  using std::chrono::microseconds;
  constexpr microseconds kLate{5'000'000};
  rf::ExchangeSession session;
  session.Open(microseconds{0});
  std::vector<rf::DecodedLine> lines;
  const auto add = [&lines](const std::vector<rf::DecodedLine>& more) {
    lines.insert(lines.end(), more.begin(), more.end());
  };
  for (const Bytes& frame : c.sent) add(session.Sent(frame, microseconds{1000}));
  add(session.Received(c.received, microseconds{2000}));
  add(session.EndBurst(microseconds{3000}));
  add(session.Tick(kLate));
  std::vector<std::string> texts;
  for (const rf::DecodedLine& line : lines) texts.push_back(rf::FormatDecodedLine(line));
  if (session.LastOutcome()) texts.push_back(session.LastOutcome()->text);
  return texts;
}

TEST_F(ChineseTest, DecodedLinesAndStatusesKeepOnlyTheStandardsNamesInEnglish) {
  const app::DecodedWords words;
  for (const ExchangeCase& c : ExchangeCases()) {
    const std::vector<std::string> lines = CoreLines(c);
    ASSERT_FALSE(lines.empty()) << c.name;
    for (const std::string& line : lines) {
      const QString shown = words(line);
      EXPECT_TRUE(EnglishWords(shown).isEmpty())
          << c.name << ": " << shown.toStdString() << " still has "
          << EnglishWords(shown).join(QLatin1Char(' ')).toStdString();
    }
  }
}

TEST_F(EnglishTest, DecodedLinesAndStatusesPassThroughAsTheCoreWordsThem) {
  const app::DecodedWords words;
  for (const ExchangeCase& c : ExchangeCases()) {
    for (const std::string& line : CoreLines(c)) {
      EXPECT_EQ(words(line), QString::fromStdString(line)) << c.name;
    }
  }
}

TEST_F(ChineseTest, ThePaneAndTheStatusLineShowTheirLinesInChinese) {
  // Through the window's own monitor, as the port reports the bytes.
  const std::vector<std::uint8_t> reset{0x01, 0x03, 0x0C, 0x00};
  const std::vector<std::uint8_t> rejected{0x04, 0x0E, 0x04, 0x01, 0x03, 0x0C, 0x0C};
  QTemporaryDir captures;
  form_->Exchange->SetCaptureDirectory(captures.path());
  form_->Exchange->PortOpened();
  form_->Exchange->BytesSent(reset);
  form_->Exchange->BytesReceived(rejected);
  form_->Decoded->Flush();
  ASSERT_EQ(form_->Decoded->count(), 2);
  EXPECT_TRUE(form_->Decoded->LineText(0).contains(QStringLiteral("HCI_Reset")));
  EXPECT_TRUE(form_->Decoded->LineText(1).contains(QStringLiteral("回复 HCI_Reset")))
      << form_->Decoded->LineText(1).toStdString();
  EXPECT_EQ(form_->StatusLine->text(), QStringLiteral("✖ Reset 被拒绝：0x0C Command Disallowed"));
  form_->Exchange->PortClosed();
}

// A 2-wire sweep's words in the pane: the names of the Core's words stay, the rest is Chinese.
TEST_F(ChineseTest, TwoWireWordsInThePaneKeepOnlyTheStandardsNames) {
  QTemporaryDir captures;
  form_->Exchange->SetCaptureDirectory(captures.path());
  form_->Exchange->PortOpened();
  form_->Exchange->DecodeTwoWire(true);
  const struct {
    std::vector<std::uint8_t> sent;
    std::vector<std::uint8_t> event;
    const char* named;
  } exchanges[] = {{{0xC0, 0x00}, {0x85, 0xD2}, "LE_Packet_Report 1490"},
                   {{0x00, 0x00}, {0x00, 0x00}, "LE_Test_Status"},
                   {{0x53, 0x94}, {0x00, 0x01}, "LE_Test_Status"}};
  for (const auto& e : exchanges) {
    form_->Exchange->BytesSent(e.sent);
    form_->Exchange->BytesReceived(e.event);
  }
  form_->Exchange->DecodeTwoWire(false);
  form_->Decoded->Flush();
  ASSERT_EQ(form_->Decoded->count(), 6);
  for (int row = 0; row < 6; ++row) {
    const QString shown = form_->Decoded->LineText(row);
    EXPECT_TRUE(EnglishWords(shown).isEmpty())
        << shown.toStdString() << " still has "
        << EnglishWords(shown).join(QLatin1Char(' ')).toStdString();
  }
  EXPECT_TRUE(form_->Decoded->LineText(1).contains(QStringLiteral("LE_Packet_Report 1490 个包")))
      << form_->Decoded->LineText(1).toStdString();
  EXPECT_TRUE(form_->Decoded->LineText(4).contains(QStringLiteral("LE_Receiver_Test")))
      << form_->Decoded->LineText(4).toStdString();
  form_->Exchange->PortClosed();
}

TEST(InstallTranslation, ChineseBringsQtsOwnButtonsAlongAndEnglishLeavesThemAlone) {
  struct {
    Language language;
    const char* window_text;
    const char* cancel;
  } const cases[] = {
      {Language::kChinese, "会话", "取消"},
      {Language::kEnglish, "Session", "Cancel"},
  };
  for (const auto& c : cases) {
    QCoreApplication& application = *QCoreApplication::instance();
    ASSERT_TRUE(app::InstallTranslation(application, c.language));
    EXPECT_EQ(QCoreApplication::translate("TForm2", "Session"), QString::fromUtf8(c.window_text));
    // What QDialogButtonBox and QMessageBox show on their Cancel buttons.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8(c.cancel))
        << "Qt's translations missing? (qt6-translations-l10n)";
    for (QTranslator* translator : application.findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
  }
}

TEST_F(ChineseTest, TheToolsLogNoteIsChineseAndTheBenchToolsLogLinesAreNot) {
  form_->AppendLine(rf::MemoId::Memo4, rf::kNoBoardAnswered);
  form_->AppendLine(rf::MemoId::Memo4, "Serial Not Opened!");
  EXPECT_EQ(form_->Memo4->ToPlainText(), QStringLiteral("没有板子应答\nSerial Not Opened!"));
}

}  // namespace
}  // namespace app::test
