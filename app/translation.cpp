#include "app/translation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QTranslator>
#include <array>

namespace app {
namespace {

constexpr const char* kWindowContext = "TForm2";
constexpr const char* kCoreContext = "rf";
// Built by CMake from the .ts file next to the sources, kept in the resources.
constexpr const char* kEnglishTranslation = ":/i18n/ble-rf-test_en.qm";

// The captions of the test logic, spelled here as literals so that lupdate
// finds them; a test checks that they still match the logic's constants.
constexpr std::array kCoreCaptions{
    QT_TRANSLATE_NOOP("rf", "打开串口"),
    QT_TRANSLATE_NOOP("rf", "检测4730A/D 单载波模式"),
    QT_TRANSLATE_NOOP("rf", "设备已插入"),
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

Language ChooseLanguage(std::optional<Language> option, const QByteArray& language_variable) {
  if (option) return *option;
  const QByteArray first = language_variable.split(':').constFirst();
  const bool english = first == "en" || first.startsWith("en_") || first.startsWith("en.");
  return english ? Language::kEnglish : Language::kChinese;
}

bool InstallTranslation(QCoreApplication& application, Language language) {
  if (language == Language::kChinese) return true;
  auto* translator = new QTranslator(&application);
  if (!translator->load(QString::fromLatin1(kEnglishTranslation))) {
    delete translator;
    return false;
  }
  return QCoreApplication::installTranslator(translator);
}

QString Tr(const char* source) {
  return QCoreApplication::translate(kWindowContext, source);
}

QString CoreText(const QString& source) {
  for (const char* caption : kCoreCaptions) {
    if (source == QString::fromUtf8(caption)) return TranslateCore(caption);
  }
  for (const char* prefix : kCorePrefixes) {
    const QString start = QString::fromUtf8(prefix);
    if (source.startsWith(start)) return TranslateCore(prefix) + source.mid(start.size());
  }
  return source;
}

}  // namespace app
