#pragma once
// The translation system: which language the window speaks and the lookup of
// its texts. Source texts are the window's own (Chinese captions, English
// terms); English comes from a compiled translation built into the program.

#include <QString>
#include <optional>

class QByteArray;
class QCoreApplication;

namespace app {

enum class Language { kChinese, kEnglish };

// "en" or "zh"; none for anything else.
std::optional<Language> ParseLanguage(const QString& code);

// The locale variables as the C library and Qt's system locale read them for
// messages, in the order they are consulted.
struct LocaleEnvironment {
  QByteArray language;  // LANGUAGE: a list of preferences, "fr:en_GB"
  QByteArray lc_all;
  QByteArray lc_messages;
  QByteArray lang;
};

// The process's own variables.
LocaleEnvironment ProcessLocaleEnvironment();

// The language of one locale name ("en_GB.UTF-8@euro" is English); none for
// "C", "POSIX" and languages the window does not speak.
std::optional<Language> LanguageOfLocale(const QByteArray& locale);

// The command line's choice first. Otherwise the first variable that is set
// and not empty decides, as for the C library's messages: LANGUAGE by the
// first entry of its list the window speaks, the others by their locale.
// Chinese, the window's own language, when the deciding variable names no
// language the window speaks ("C", "fr_FR") or none is set.
Language ChooseLanguage(std::optional<Language> option, const LocaleEnvironment& environment);

// Loads the window's translation for `language` and, for Chinese, Qt's own
// (the file dialog, the message box buttons) into the application; false when
// the window's cannot be found. The window's source texts are Chinese beside
// the English terms the bench tool had; the Chinese translation gives the
// texts the tool added since their Chinese form.
bool InstallTranslation(QCoreApplication& application, Language language);

// The window's texts, looked up in the "TForm2" context.
QString Tr(const char* source);

// Captions the test logic sets on the window's controls and the notes it
// adds to the log, looked up whole or,
// for captions the logic composes ("关闭串口 (ttyUSB0)"), by their fixed
// part. Unknown texts come back as they are.
QString CoreText(const QString& source);

}  // namespace app
