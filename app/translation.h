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

// The command line's choice first; otherwise English when the first entry of
// the LANGUAGE variable ("en_GB:de") is English, and Chinese, the tool's own
// language, in every other case.
Language ChooseLanguage(std::optional<Language> option, const QByteArray& language_variable);

// Loads the translation for `language` into the application; false when it
// cannot be found. Chinese needs none: the source texts are Chinese.
bool InstallTranslation(QCoreApplication& application, Language language);

// The window's texts, looked up in the "TForm2" context.
QString Tr(const char* source);

// Captions the test logic sets on the window's controls, looked up whole or,
// for captions the logic composes ("关闭串口 (ttyUSB0)"), by their fixed
// part. Unknown texts come back as they are.
QString CoreText(const QString& source);

}  // namespace app
