#include "app/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>

namespace app {
namespace {

constexpr const char* kContext = "CommandLine";

QString Text(const char* source) {
  return QCoreApplication::translate(kContext, source);
}

}  // namespace

CommandLine ParseCommandLine(const QStringList& arguments) {
  QCommandLineParser parser;
  parser.setApplicationDescription(
      Text(QT_TRANSLATE_NOOP("CommandLine",
                             "Radio certification tests of Bluetooth Low Energy "
                             "devices over a serial port (HCI, UART framing).")));
  const QCommandLineOption help = parser.addHelpOption();
  const QCommandLineOption version = parser.addVersionOption();
  const QCommandLineOption port(
      QStringLiteral("port"),
      Text(QT_TRANSLATE_NOOP("CommandLine",
                             "Put <path> into the port dialog's field (the port is opened only "
                             "when you press OK).")),
      QStringLiteral("path"));
  const QCommandLineOption language(
      QStringLiteral("lang"),
      Text(QT_TRANSLATE_NOOP("CommandLine",
                             "Language of the window: en or zh (default: from LANGUAGE, "
                             "LC_ALL, LC_MESSAGES or LANG; zh for any other language).")),
      QStringLiteral("en|zh"));
  parser.addOption(port);
  parser.addOption(language);

  CommandLine line;
  const bool parsed = parser.parse(arguments);
  // Help and version win over anything else on the line, as in other tools.
  if (parser.isSet(help)) {
    line.action = CommandLine::Action::kShowHelp;
    line.message = parser.helpText();
    return line;
  }
  if (parser.isSet(version)) {
    line.action = CommandLine::Action::kShowVersion;
    line.message = QStringLiteral(RFTEST_PROGRAM_NAME " " RFTEST_VERSION "\n");
    return line;
  }
  QString error = parser.errorText();
  if (parsed && !parser.positionalArguments().isEmpty()) {
    error = Text(QT_TRANSLATE_NOOP("CommandLine", "Unexpected argument: %1"))
                .arg(parser.positionalArguments().constFirst());
  }
  if (parsed && parser.isSet(language)) {
    line.language = ParseLanguage(parser.value(language));
    if (!line.language) {
      error = Text(QT_TRANSLATE_NOOP("CommandLine", "Unknown language \"%1\": use en or zh."))
                  .arg(parser.value(language));
    }
  }
  if (!error.isEmpty()) {
    line.action = CommandLine::Action::kUsageError;
    line.message = error + QLatin1Char('\n') + parser.helpText();
    return line;
  }
  line.port = parser.value(port);
  return line;
}

}  // namespace app
