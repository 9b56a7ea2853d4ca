#pragma once
// The program's command line: what the operator asked for before the window
// opens. Parsing needs no display, so --help and --version work on a console.

#include <QString>
#include <QStringList>
#include <optional>

#include "app/translation.h"

namespace app {

struct CommandLine {
  enum class Action { kRun, kShowHelp, kShowVersion, kUsageError };

  Action action = Action::kRun;
  // The text to print for help, version or a usage error.
  QString message;
  // Fills the port dialog's field; the port is not opened by itself.
  QString port;
  std::optional<Language> language;
};

// `arguments` as the program got them, the program's name first.
CommandLine ParseCommandLine(const QStringList& arguments);

}  // namespace app
