#include "app/translation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <algorithm>
#include <array>

namespace app {
namespace {

constexpr const char* kWindowContext = "TForm2";
constexpr const char* kCoreContext = "rf";
// Built by CMake from the .ts files next to the sources, kept in the resources.
constexpr const char* kEnglishTranslation = ":/i18n/ble-rf-test_en.qm";
constexpr const char* kChineseTranslation = ":/i18n/ble-rf-test_zh_CN.qm";
// Qt's own texts in Chinese, from the system's Qt translations
// (qt6-translations-l10n on Debian).
constexpr const char* kQtChineseTranslation = "qtbase_zh_CN";

// The captions of the test logic, spelled here as literals so that lupdate
// finds them; a test checks that they still match the logic's constants.
constexpr std::array kCoreCaptions{
    QT_TRANSLATE_NOOP("rf", "打开串口"),
    QT_TRANSLATE_NOOP("rf", "检测4730A/D 单载波模式"),
    QT_TRANSLATE_NOOP("rf", "设备已插入"),
    // The tool's own note in the log; the bench tool's log lines stay as
    // they are, in any language.
    QT_TRANSLATE_NOOP("rf", "no board answered"),
};
// Captions the logic composes: a fixed start and the rest kept as it is.
constexpr std::array kCorePrefixes{
    QT_TRANSLATE_NOOP("rf", "关闭串口 ("),
    QT_TRANSLATE_NOOP("rf", "等待设备插入..."),
};

QString TranslateCore(const char* source) {
  return QCoreApplication::translate(kCoreContext, source);
}

}  // namespace

std::optional<Language> ParseLanguage(const QString& code) {
  if (code == QLatin1String("en")) return Language::kEnglish;
  if (code == QLatin1String("zh")) return Language::kChinese;
  return std::nullopt;
}

LocaleEnvironment ProcessLocaleEnvironment() {
  return {qgetenv("LANGUAGE"), qgetenv("LC_ALL"), qgetenv("LC_MESSAGES"), qgetenv("LANG")};
}

std::optional<Language> LanguageOfLocale(const QByteArray& locale) {
  // language[_territory][.codeset][@modifier]
  qsizetype end = locale.size();
  for (const char separator : {'_', '.', '@'}) {
    const qsizetype at = locale.indexOf(separator);
    if (at >= 0) end = std::min(end, at);
  }
  return ParseLanguage(QString::fromLatin1(locale.left(end)));
}

Language ChooseLanguage(std::optional<Language> option, const LocaleEnvironment& environment) {
  if (option) return *option;
  if (!environment.language.isEmpty()) {
    for (const QByteArray& entry : environment.language.split(':')) {
      if (const auto language = LanguageOfLocale(entry)) return *language;
    }
    return Language::kChinese;
  }
  for (const QByteArray* variable :
       {&environment.lc_all, &environment.lc_messages, &environment.lang}) {
    if (variable->isEmpty()) continue;
    return LanguageOfLocale(*variable).value_or(Language::kChinese);
  }
  return Language::kChinese;
}

namespace {

bool Install(QCoreApplication& application, const QString& name, const QString& directory = {}) {
  auto* translator = new QTranslator(&application);
  if (!translator->load(name, directory)) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

}  // namespace

bool InstallTranslation(QCoreApplication& application, Language language) {
  if (language == Language::kEnglish) {
    return Install(application, QString::fromLatin1(kEnglishTranslation));
  }
  // Without Qt's translation only Qt's own buttons stay English.
  Install(application, QString::fromLatin1(kQtChineseTranslation),
          QLibraryInfo::path(QLibraryInfo::TranslationsPath));
  return Install(application, QString::fromLatin1(kChineseTranslation));
}

QString Tr(const char* source) {
  return QCoreApplication::translate(kWindowContext, source);
}

namespace {

// The captions as the logic spells them, converted once: every field the
// logic sets passes here, a flood's evaluation included.
template <std::size_t N>
std::array<QString, N> Converted(const std::array<const char*, N>& sources) {
  std::array<QString, N> texts;
  std::transform(sources.begin(), sources.end(), texts.begin(),
                 [](const char* source) { return QString::fromUtf8(source); });
  return texts;
}

}  // namespace

QString CoreText(const QString& source) {
  static const auto captions = Converted(kCoreCaptions);
  static const auto prefixes = Converted(kCorePrefixes);
  for (std::size_t i = 0; i < captions.size(); ++i) {
    if (source == captions[i]) return TranslateCore(kCoreCaptions[i]);
  }
  for (std::size_t i = 0; i < prefixes.size(); ++i) {
    if (source.startsWith(prefixes[i]))
      return TranslateCore(kCorePrefixes[i]) + source.mid(prefixes[i].size());
  }
  return source;
}

}  // namespace app
