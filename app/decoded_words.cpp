#include "app/decoded_words.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

namespace app {
namespace {

constexpr const char* kContext = "DecodedWords";

// Every phrase the core puts between names and values, spelled as the core
// spells it (link/exchange_session.cpp, link/command_tracker.*, link/two_wire_decoder.cpp,
// link/capture_file.cpp, wire/*_text.cpp). A phrase the core stops using
// only goes unused; a new one shows in English until it is added here (the
// translation tests word a table of packets and look for English left over).
constexpr std::array kPhrases{
    // Packets and their fields.
    QT_TRANSLATE_NOOP("DecodedWords", "HCI Command packet too short: "),
    QT_TRANSLATE_NOOP("DecodedWords", "HCI Event packet too short: "),
    QT_TRANSLATE_NOOP("DecodedWords", ": parameter length "),
    QT_TRANSLATE_NOOP("DecodedWords", " disagrees with the "),
    QT_TRANSLATE_NOOP("DecodedWords", " sample bytes that follow"),
    QT_TRANSLATE_NOOP("DecodedWords", " bytes that follow"),
    QT_TRANSLATE_NOOP("DecodedWords", "; a standard controller rejects this Packet_Payload"),
    QT_TRANSLATE_NOOP("DecodedWords", " for No Operation ("),
    QT_TRANSLATE_NOOP("DecodedWords", " for "),
    QT_TRANSLATE_NOOP("DecodedWords", ", return parameters: "),
    QT_TRANSLATE_NOOP("DecodedWords", ", then "),
    QT_TRANSLATE_NOOP("DecodedWords", " (not a command of this tool)"),
    QT_TRANSLATE_NOOP("DecodedWords", "opcode "),
    QT_TRANSLATE_NOOP("DecodedWords", " missing"),
    QT_TRANSLATE_NOOP("DecodedWords", " more bytes: "),
    QT_TRANSLATE_NOOP("DecodedWords", "not an H4 packet: "),
    QT_TRANSLATE_NOOP("DecodedWords", " byte skipped (not H4): "),
    QT_TRANSLATE_NOOP("DecodedWords", " bytes skipped (not H4): "),
    QT_TRANSLATE_NOOP("DecodedWords", "incomplete "),
    QT_TRANSLATE_NOOP("DecodedWords", " packet, "),
    QT_TRANSLATE_NOOP("DecodedWords", " packet"),  // "HCI Event packet" and the other kinds
    QT_TRANSLATE_NOOP("DecodedWords", " bytes: "),
    QT_TRANSLATE_NOOP("DecodedWords", " bytes"),
    QT_TRANSLATE_NOOP("DecodedWords", "no bytes"),
    QT_TRANSLATE_NOOP("DecodedWords", "Modulation_Index standard"),
    QT_TRANSLATE_NOOP("DecodedWords", "Modulation_Index stable"),
    QT_TRANSLATE_NOOP("DecodedWords", " (reserved)"),
    QT_TRANSLATE_NOOP("DecodedWords", " (synchronous)"),
    QT_TRANSLATE_NOOP("DecodedWords", " (vendor: hop randomly)"),
    QT_TRANSLATE_NOOP("DecodedWords", " (vendor: hop sequentially)"),
    QT_TRANSLATE_NOOP("DecodedWords", " (no RF channel)"),
    QT_TRANSLATE_NOOP("DecodedWords", " = vendor mode bits "),
    QT_TRANSLATE_NOOP("DecodedWords", " (not 6 bytes)"),
    QT_TRANSLATE_NOOP("DecodedWords", " (minimum)"),
    QT_TRANSLATE_NOOP("DecodedWords", " (maximum)"),
    QT_TRANSLATE_NOOP("DecodedWords", "command 0x"),
    // Events.
    QT_TRANSLATE_NOOP("DecodedWords", "HCI_LE_Meta subevent "),
    QT_TRANSLATE_NOOP("DecodedWords", " event 0x"),
    QT_TRANSLATE_NOOP("DecodedWords", "event 0x"),
    QT_TRANSLATE_NOOP("DecodedWords", "no parameters"),
    QT_TRANSLATE_NOOP("DecodedWords", " parameter bytes, which this event cannot have: "),
    QT_TRANSLATE_NOOP("DecodedWords", " parameter bytes, fewer than its "),
    QT_TRANSLATE_NOOP("DecodedWords", " parameter bytes: "),
    QT_TRANSLATE_NOOP("DecodedWords", " too short: "),
    QT_TRANSLATE_NOOP("DecodedWords", "parameter length wrong for the event"),
    // The single-carrier boards' own frames.
    QT_TRANSLATE_NOOP("DecodedWords", "single-carrier detection probe"),
    QT_TRANSLATE_NOOP("DecodedWords", "single-carrier detection reply (device identifier)"),
    QT_TRANSLATE_NOOP("DecodedWords", "vendor short command: carrier on "),
    QT_TRANSLATE_NOOP("DecodedWords", "vendor short command: single tone on "),
    QT_TRANSLATE_NOOP("DecodedWords", ", pattern byte "),
    QT_TRANSLATE_NOOP("DecodedWords", " (checksum wrong)"),
    QT_TRANSLATE_NOOP("DecodedWords", "vendor frame, unknown opcode "),
    QT_TRANSLATE_NOOP("DecodedWords", "vendor frame: "),
    QT_TRANSLATE_NOOP("DecodedWords", "carrier frequency report: "),
    QT_TRANSLATE_NOOP("DecodedWords", "channel "),
    // Outcomes: the status line and the tool's notes.
    QT_TRANSLATE_NOOP("DecodedWords", "controller hardware error, Hardware_Code "),
    QT_TRANSLATE_NOOP("DecodedWords", "no reply to "),
    QT_TRANSLATE_NOOP("DecodedWords", " after "),
    QT_TRANSLATE_NOOP("DecodedWords", " accepted"),
    QT_TRANSLATE_NOOP("DecodedWords", " running"),
    QT_TRANSLATE_NOOP("DecodedWords", " done"),
    QT_TRANSLATE_NOOP("DecodedWords", " rejected: "),
    QT_TRANSLATE_NOOP("DecodedWords", "receiver test ended without a packet count"),
    QT_TRANSLATE_NOOP("DecodedWords", "receiver test ended: "),
    QT_TRANSLATE_NOOP("DecodedWords", " packets received"),
    QT_TRANSLATE_NOOP("DecodedWords",
                      "transmitter test ended (the packet count applies to receiver tests)"),
    QT_TRANSLATE_NOOP("DecodedWords", "no receiver test was running: nothing was measured"),
    QT_TRANSLATE_NOOP("DecodedWords", "no capture of this session: "),
    QT_TRANSLATE_NOOP("DecodedWords", "capture stopped after "),
    QT_TRANSLATE_NOOP("DecodedWords", " packets: "),
    QT_TRANSLATE_NOOP("DecodedWords", "cannot create "),
    QT_TRANSLATE_NOOP("DecodedWords", "writing "),
    QT_TRANSLATE_NOOP("DecodedWords", " failed"),
    // A 2-wire board's words (link/two_wire_decoder.cpp, wire/two_wire.cpp).
    QT_TRANSLATE_NOOP("DecodedWords", " packets"),  // LE_Packet_Report's count
    QT_TRANSLATE_NOOP("DecodedWords", " success"),
    QT_TRANSLATE_NOOP("DecodedWords", " error"),
    QT_TRANSLATE_NOOP("DecodedWords", ", response "),
    QT_TRANSLATE_NOOP("DecodedWords", " ch "),
    QT_TRANSLATE_NOOP("DecodedWords", ", length "),
    QT_TRANSLATE_NOOP("DecodedWords",
                      " received byte(s) without a partner within the 2-wire byte gap, dropped"),
    QT_TRANSLATE_NOOP("DecodedWords", "half a 2-wire word: "),
};

}  // namespace

DecodedWords::DecodedWords() {
  for (const char* phrase : kPhrases) {
    const QString source = QString::fromUtf8(phrase);
    const QString translated = QCoreApplication::translate(kContext, phrase);
    if (translated != source) phrases_.emplace_back(source, translated);
  }
  std::stable_sort(phrases_.begin(), phrases_.end(), [](const auto& a, const auto& b) {
    return a.first.size() > b.first.size();
  });
  for (std::size_t i = 0; i < phrases_.size(); ++i) {
    const char16_t first = phrases_[i].first.front().unicode();
    if (first < kAscii) by_first_[first].push_back(i);
  }
}

QString DecodedWords::operator()(const QString& core_text) const {
  if (phrases_.empty()) return core_text;
  // Replaced in one pass from left to right, longest phrase first at each
  // place, so a translated phrase is never read again as English.
  QString text;
  text.reserve(core_text.size() + core_text.size() / 2);
  qsizetype at = 0;
  const QStringView whole(core_text);
  while (at < whole.size()) {
    const char16_t c = whole[at].unicode();
    const std::pair<QString, QString>* found = nullptr;
    if (c < kAscii) {
      for (const std::size_t i : by_first_[c]) {
        if (whole.mid(at).startsWith(phrases_[i].first)) {
          found = &phrases_[i];
          break;
        }
      }
    }
    if (found == nullptr) {
      text += whole[at++];
    } else {
      text += found->second;
      at += found->first.size();
    }
  }
  return text;
}

QString DecodedWords::operator()(const std::string& core_text) const {
  return (*this)(QString::fromUtf8(core_text.data(), static_cast<qsizetype>(core_text.size())));
}

}  // namespace app
