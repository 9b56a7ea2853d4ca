#pragma once
// The decoded pane and the status line in the window's language. The core
// words each line in English from a few fixed phrases and the Bluetooth
// Core's own names (HCI_Reset, Status, Success, LE 2M); a tester looks those
// names up as they are, so they stay, and the phrases around them are
// translated. With no translation installed, or English, lines pass through
// untouched and cost nothing.

#include <QString>
#include <array>
#include <string>
#include <utility>
#include <vector>

namespace app {

class DecodedWords {
 public:
  // Reads the translations installed now.
  DecodedWords();

  QString operator()(const QString& core_text) const;
  QString operator()(const std::string& core_text) const;

 private:
  // Phrases whose translation differs, longest first, so that a phrase
  // inside a longer one ("bytes that follow" in "sample bytes that follow")
  // never takes the longer one's place.
  std::vector<std::pair<QString, QString>> phrases_;
  // The phrases by their first character (all are ASCII), so that most
  // places of a line are passed over with one look.
  static constexpr int kAscii = 128;
  std::array<std::vector<std::size_t>, kAscii> by_first_;
};

}  // namespace app
