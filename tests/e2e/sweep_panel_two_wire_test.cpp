// The window's sweep on a board that speaks the 2-wire UART interface of Direct Test Mode:
// the protocol picked in the sweep's own window, the fields typed, against the simulated
// controller in its 2-wire mode (or a board the test plays on a pty, for events that come
// in pieces). What the board heard is its own record; what the window shows, its table, hex
// log and decoded pane.
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>

#include "app/decoded_view.h"
#include "app/log_view.h"
#include "app/sweep_chart.h"
#include "event_loop_wait.h"
#include "pty_peer.h"
#include "sim_process.h"
#include "sweep_panel_fixture.h"

namespace app::test {
namespace {

using namespace std::chrono_literals;

const QString kTwoWire = QStringLiteral("2-wire");
const QByteArray kTestEndWord = QByteArray::fromHex("C000");
const QByteArray kResetWord = QByteArray::fromHex("0000");
constexpr int kStopLimitMs = 1000;
constexpr unsigned kEventBit = 0x8000;
constexpr unsigned kCommandShift = 14;
constexpr unsigned kTestEndCode = 0b11;
constexpr unsigned kChannelShift = 8;
constexpr unsigned kReceiverCode = 0b01;
constexpr unsigned kTransmitterCode = 0b10;
constexpr unsigned kWordBytes = 2;
const QString kSentMark = QStringLiteral(" cmd->");

// A command word of the receiver or transmitter test on `channel`: CMD, channel, length, PKT.
QByteArray TestWord(unsigned code, unsigned channel, unsigned length_and_payload = 0) {
  const unsigned word = (code << kCommandShift) | (channel << kChannelShift) | length_and_payload;
  return QByteArray::fromHex(QByteArray::number(word, 16).rightJustified(4, '0'));
}

// What one channel of a receiver sweep sends a 2-wire board, start and dwell's end.
QByteArray ReceiverChannelWords(unsigned channel) {
  return kTestEndWord + kResetWord + TestWord(kReceiverCode, channel) + kTestEndWord;
}

std::vector<QByteArray> Words(const QByteArray& bytes) {
  std::vector<QByteArray> words;
  for (qsizetype at = 0; at < bytes.size(); at += kWordBytes) words.push_back(bytes.mid(at, kWordBytes));
  return words;
}

unsigned CommandCodeOf(const QByteArray& word) {
  return static_cast<unsigned char>(word[0]) >> (kCommandShift - kChannelShift);
}

class TwoWireSweep : public SweepPanelTest {
 protected:
  void StartTwoWireBoard(const QStringList& options) {
    StartDevice(QStringList{QStringLiteral("--protocol"), QStringLiteral("2wire")} + options);
  }

  // The board, the window's port and the sweep's window, with 2-wire picked in its list.
  void OpenTwoWire(const QStringList& options) {
    ASSERT_NO_FATAL_FAILURE(StartTwoWireBoard(options));
    // The start-up probe would put bytes of its own into the board's record.
    ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
    ASSERT_NO_FATAL_FAILURE(OpenDevice());
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    ASSERT_NO_FATAL_FAILURE(Choose(Panel().Protocol, kTwoWire));
  }

  void Settings(const QString& channels, const QString& dwell, const QString& expected) {
    TypeInList(Panel().Channels, channels);
    Type(Panel().Dwell, dwell);
    TypeInList(Panel().Expected, expected);
  }

  void RunSweep(int timeout_ms = kSweepDoneMs) {
    Click(Panel().StartButton);
    ASSERT_TRUE(Panel().Running()) << Panel().Refusal->text().toStdString();
    ASSERT_TRUE(WaitForSweepEnd(timeout_ms));
  }

  // The bytes of every "send ... cmd->" line of the hex log from line `from` on.
  QByteArray SentInLog(int from) const {
    QByteArray bytes;
    for (const QString& line : LogLines().mid(from)) {
      const qsizetype mark = line.indexOf(kSentMark);
      if (!line.startsWith(QStringLiteral("send ")) || mark < 0) continue;
      bytes += QByteArray::fromHex(line.mid(mark + kSentMark.size()).toLatin1());
    }
    return bytes;
  }

  QStringList DecodedLines(int from) const {
    form_->Decoded->Flush();
    QStringList lines;
    for (int row = from; row < form_->Decoded->count(); ++row) lines << form_->Decoded->LineText(row);
    return lines;
  }

  QJsonObject ReportChannel(int index) {
    return SavedReport()["boards"][0]["channels"][index].toObject();
  }
};

// Low, mid and high on a 2-wire board: PER exact against the typed count, the board heard
// exactly the words the hex log shows as sent (LE_Test_End, LE_Test_Setup Reset and the
// receiver word, LE_Test_End after the dwell), and the decoded pane names each word.
TEST_F(TwoWireSweep, ReceiverSweepLowMidHighIsExactAndTheLogIsWhatTheBoardHeard) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoWire({"--packets-per-channel", "0:1500,19:1490,39:1000"}));
  Settings(QStringLiteral("low,mid,high"), QStringLiteral("300ms"), QStringLiteral("1500"));
  Type(Panel().PerLimit, QStringLiteral("30.8"));
  const int log_from = LogLines().size();
  const int decoded_from = DecodedLines(0).size();
  ASSERT_NO_FATAL_FAILURE(RunSweep());
  ASSERT_EQ(Panel().Table->rowCount(), 3);
  const char* per[] = {"0.00%", "0.67%", "33.33%"};
  const char* received[] = {"1500", "1490", "1000"};
  const char* verdict[] = {"\u2713 passed", "\u2713 passed", "\u2717 per-failed"};
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, kReceived), received[row]);
    EXPECT_EQ(Cell(row, kPer), per[row]);
    EXPECT_EQ(Cell(row, kVerdict), QString::fromUtf8(verdict[row]));
  }
  ASSERT_NO_FATAL_FAILURE(ExpectBarsEqualTable());

  const QByteArray heard = Recorded();
  EXPECT_EQ(Hex(heard), Hex(ReceiverChannelWords(0) + ReceiverChannelWords(19) +
                            ReceiverChannelWords(39)));
  EXPECT_EQ(Hex(SentInLog(log_from)), Hex(heard));
  // The counts came back as the board sent them: LE_Packet_Report, bit 15 set. The last
  // reply is logged once the window's burst has closed.
  RunUntil([this] { return LogLines().join(' ').contains(QStringLiteral("83 E8")); }, kIntoDwellMs);
  const QString received_log = LogLines().mid(log_from).filter(QStringLiteral("Recv:")).join(' ');
  for (const char* report : {"85 DC", "85 D2", "83 E8"}) {
    EXPECT_TRUE(received_log.contains(QString::fromLatin1(report))) << received_log.toStdString();
  }

  const QStringList decoded = DecodedLines(decoded_from);
  const QString all = decoded.join('\n');
  for (const char* named :
       {"\u2192 LE_Test_End", "\u2192 LE_Test_Setup Reset 0x00",
        "\u2192 LE_Receiver_Test ch 19, length 0, PRBS9", "\u2190 LE_Test_Status success",
        "\u2190 LE_Packet_Report 1490 packets", "\u2190 LE_Packet_Report 1000 packets"}) {
    EXPECT_TRUE(all.contains(QString::fromUtf8(named))) << named << "\n" << all.toStdString();
  }
  // Every word is one line: 12 sent, 12 events; none read as H4.
  EXPECT_EQ(decoded.size(), 24) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("H4"))) << all.toStdString();
  EXPECT_FALSE(all.contains(QStringLiteral("incomplete"))) << all.toStdString();
}

// 21 s on one channel at one packet every 625 us is some 33,600 packets: past the 15-bit count
// of LE_Packet_Report. The dwell is cut in two, each half's count read (20000 each), and the
// two summed against the 40000 typed.
TEST_F(TwoWireSweep, ACountPastFifteenBitsIsSplitAndSummed) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoWire({"--packets-per-channel", "19:20000"}));
  Settings(QStringLiteral("mid"), QStringLiteral("21s"), QStringLiteral("40000"));
  ASSERT_NO_FATAL_FAILURE(RunSweep(60000));
  EXPECT_EQ(Cell(0, kReceived), QStringLiteral("40000"));
  EXPECT_EQ(Cell(0, kPer), QStringLiteral("0.00%"));
  const QJsonObject channel = ReportChannel(0);
  const QJsonArray segments = channel["segments"].toArray();
  ASSERT_EQ(segments.size(), 2) << QJsonDocument(channel).toJson().toStdString();
  for (const QJsonValue& segment : segments) EXPECT_EQ(segment["packets"].toInt(), 20000);
  EXPECT_EQ(channel["packets_received"].toInt(), 40000);
  // Each half was a test of its own on the board: started twice, ended twice after.
  const QByteArray start = TestWord(kReceiverCode, 19);
  EXPECT_EQ(Recorded().count(start), 2) << Hex(Recorded());
}

// Events that come late: all of them 150 ms after their word (within the reply timeout), or
// one past the timeout. A late event is never taken for a later word's: the channel whose
// start went unanswered says so, and the next one counts exactly.
struct LateCase {
  const char* name;
  QStringList board;
  std::array<const char*, 2> received;
  std::array<const char*, 2> verdict;
};

void PrintTo(const LateCase& c, std::ostream* os) { *os << c.name; }

class LateEvents : public TwoWireSweep, public ::testing::WithParamInterface<LateCase> {};

TEST_P(LateEvents, EachEventStaysWithItsWord) {
  const LateCase& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(OpenTwoWire(c.board));
  Settings(QStringLiteral("0,19"), QStringLiteral("200ms"), QStringLiteral("200"));
  ASSERT_NO_FATAL_FAILURE(RunSweep());
  ASSERT_EQ(Panel().Table->rowCount(), 2);
  for (int row = 0; row < 2; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, kReceived), QString::fromUtf8(c.received[row]));
    EXPECT_EQ(Cell(row, kVerdict), QString::fromUtf8(c.verdict[row])) << Cell(row, kReason).toStdString();
  }
  EXPECT_TRUE(Recorded().endsWith(kTestEndWord)) << Hex(Recorded());
  TakeErrors();
}

INSTANTIATE_TEST_SUITE_P(
    Window, LateEvents,
    ::testing::Values(
        LateCase{"every_event_150ms_late",
                 {"--delay-ms", "150", "--packets-per-channel", "0:200,19:199"},
                 {"200", "199"},
                 {"\u2713 passed", "\u2713 passed"}},
        // The third word is channel 0's receiver word; its event comes after the 2 s timeout.
        LateCase{"start_answered_past_the_timeout",
                 {"--late-nth", "3:2600", "--packets-per-channel", "0:100,19:200"},
                 {"0", "200"},
                 {"\u2717 no-reply", "\u2713 passed"}}),
    [](const auto& info) { return std::string(info.param.name); });

// A 2-wire board the test plays on a pty: each event comes `delay` after its word and in two
// pieces, one byte, then the other `gap` later. LE_Test_End reports `packets`.
class PiecemealBoard {
 public:
  PiecemealBoard(unsigned packets, std::chrono::milliseconds delay, std::chrono::milliseconds gap)
      : packets_(packets), delay_(delay), gap_(gap) {
    peer_.MakeLineRaw();
    thread_ = std::thread([this] { Serve(); });
  }
  ~PiecemealBoard() {
    stop_ = true;
    thread_.join();
  }
  QString Path() const { return peer_.Path(); }
  QByteArray Heard() const {
    const std::lock_guard hold(lock_);
    return heard_;
  }

 private:
  void Serve() {
    QByteArray word;
    while (!stop_) {
      const QByteArray got = peer_.ReadExactly(static_cast<int>(kWordBytes - word.size()), 20ms);
      {
        const std::lock_guard hold(lock_);
        heard_ += got;
      }
      word += got;
      if (word.size() < static_cast<int>(kWordBytes)) continue;
      const bool end = CommandCodeOf(word) == kTestEndCode;
      const unsigned event = end ? kEventBit | packets_ : 0;
      word.clear();
      std::this_thread::sleep_for(delay_);
      peer_.Write(QByteArray(1, static_cast<char>(event >> kChannelShift)));
      std::this_thread::sleep_for(gap_);
      peer_.Write(QByteArray(1, static_cast<char>(event & 0xFF)));
    }
  }

  PtyPeer peer_;
  unsigned packets_;
  std::chrono::milliseconds delay_;
  std::chrono::milliseconds gap_;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  QByteArray heard_;
  std::thread thread_;
};

// The board sends an event's bytes together, but behind a USB serial adapter the host may read
// them as far apart as the adapter's latency timer (16 ms by default on FTDI chips), past the
// 5 ms the Core gives the line: 12 ms here. Each event is still whole, in the sweep and in
// the decoded pane.
TEST_F(TwoWireSweep, EventsReadInPiecesAreWholeEvents) {
  PiecemealBoard board(1490, 40ms, 12ms);
  ASSERT_FALSE(board.Path().isEmpty());
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  OpenThroughDialog(board.Path());
  ASSERT_TRUE(form_->VaComm1->Active());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  ASSERT_NO_FATAL_FAILURE(Choose(Panel().Protocol, kTwoWire));
  Settings(QStringLiteral("low,mid,high"), QStringLiteral("200ms"), QStringLiteral("1500"));
  const int decoded_from = DecodedLines(0).size();
  ASSERT_NO_FATAL_FAILURE(RunSweep());
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Cell(row, kReceived), QStringLiteral("1490"));
    EXPECT_EQ(Cell(row, kPer), QStringLiteral("0.67%"));
  }
  EXPECT_EQ(Hex(board.Heard()), Hex(ReceiverChannelWords(0) + ReceiverChannelWords(19) +
                                    ReceiverChannelWords(39)));
  // The pane pairs the pieces too.
  const QString decoded = DecodedLines(decoded_from).join('\n');
  EXPECT_EQ(decoded.count(QStringLiteral("\u2190 LE_Packet_Report 1490 packets")), 6)
      << decoded.toStdString();
  EXPECT_FALSE(decoded.contains(QStringLiteral("dropped"))) << decoded.toStdString();
}

// Stop in the third channel's dwell: LE_Test_End goes out at once and is the last word the
// board hears; the measured channels stay, the rest are not run.
TEST_F(TwoWireSweep, StopMidDwellEndsTheTestOnTheBoard) {
  ASSERT_NO_FATAL_FAILURE(OpenTwoWire({"--packets", "50"}));
  ASSERT_NO_FATAL_FAILURE(StartUntilThirdDwell(QStringLiteral("2s")));
  QElapsedTimer stopping;
  stopping.start();
  Click(Panel().StopButton);
  ASSERT_TRUE(WaitForSweepEnd());
  EXPECT_LT(stopping.elapsed(), kStopLimitMs);
  RunFor(kIntoDwellMs);
  const std::vector<QByteArray> heard = Words(Recorded());
  ASSERT_FALSE(heard.empty());
  EXPECT_EQ(heard.back(), kTestEndWord) << Hex(Recorded());
  // The third channel's receiver word came just before it.
  ASSERT_GE(heard.size(), 2u);
  EXPECT_EQ(heard[heard.size() - 2], TestWord(kReceiverCode, 2)) << Hex(Recorded());
  ASSERT_EQ(Panel().Table->rowCount(), 6);
  for (int row = 0; row < 6; ++row) {
    SCOPED_TRACE(row);
    if (row < 2) {
      EXPECT_EQ(Cell(row, kVerdict), QStringLiteral("\u2713 passed"));
      EXPECT_EQ(Cell(row, kReceived), QStringLiteral("50"));
    } else {
      EXPECT_EQ(Cell(row, kVerdict), QStringLiteral("- not-run"));
    }
  }
  TakeErrors();
}

// Two 2-wire boards: the second port's board transmits on each channel (LE_Test_Setup Reset,
// the transmitter word with length 37 and PRBS9, then LE_Test_End before the receiver's count
// is read), and the receiver's PER is exact against the count typed.
TEST_F(TwoWireSweep, SecondBoardTransmitsOverTwoWireToo) {
  QTemporaryDir dir;
  const QString tx_record = dir.filePath(QStringLiteral("tx.bin"));
  SimProcess transmitter({"--protocol", "2wire", "--transmitter", "--record", tx_record});
  ASSERT_FALSE(transmitter.Path().isEmpty());
  ASSERT_NO_FATAL_FAILURE(OpenTwoWire({"--packets-per-channel", "0:1500,19:1490,39:1000"}));
  Settings(QStringLiteral("low,mid,high"), QStringLiteral("300ms"), QStringLiteral("1500"));
  Type(Panel().TxPort, transmitter.Path());
  ASSERT_NO_FATAL_FAILURE(RunSweep());
  const char* per[] = {"0.00%", "0.67%", "33.33%"};
  for (int row = 0; row < 3; ++row) EXPECT_EQ(Cell(row, kPer), per[row]) << row;

  QFile record(tx_record);
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  const QByteArray tx_heard = record.readAll();
  const std::vector<QByteArray> words = Words(tx_heard);
  constexpr unsigned kLength37Prbs9 = 37 << 2;
  std::vector<unsigned> started;
  for (size_t i = 0; i < words.size(); ++i) {
    if (CommandCodeOf(words[i]) != kTransmitterCode) continue;
    const unsigned channel = static_cast<unsigned char>(words[i][0]) & 0x3F;
    started.push_back(channel);
    EXPECT_EQ(words[i], TestWord(kTransmitterCode, channel, kLength37Prbs9)) << Hex(tx_heard);
    ASSERT_GE(i, 1u);
    EXPECT_EQ(words[i - 1], kResetWord) << Hex(tx_heard);
    ASSERT_LT(i + 1, words.size()) << Hex(tx_heard);
    EXPECT_EQ(words[i + 1], kTestEndWord) << Hex(tx_heard);
  }
  EXPECT_EQ(started, (std::vector<unsigned>{0, 19, 39})) << Hex(tx_heard);
  ASSERT_FALSE(words.empty());
  EXPECT_EQ(words.back(), kTestEndWord);
  for (const QByteArray& word : Words(Recorded())) {
    EXPECT_NE(CommandCodeOf(word), kTransmitterCode) << Hex(Recorded());
  }
}

// HCI is what the list shows first, and an HCI sweep's command line is as it always was;
// settings a 2-wire board cannot carry are refused with the runner's words, before anything
// is sent.
TEST_F(TwoWireSweep, HciStaysTheDefaultAndTwoWireRefusesWhatItCannotCarry) {
  ASSERT_NO_FATAL_FAILURE(StartTwoWireBoard({}));
  ASSERT_NO_FATAL_FAILURE(LetStartUpProbeTickPass());
  ASSERT_NO_FATAL_FAILURE(OpenDevice());
  ASSERT_NO_FATAL_FAILURE(OpenPanel());
  EXPECT_EQ(Panel().Protocol->currentText(), QStringLiteral("HCI"));
  ASSERT_NO_FATAL_FAILURE(Choose(Panel().Protocol, kTwoWire));
  struct Refused {
    std::function<void(SweepPanel&)> set;
    const char* says;
  };
  const Refused cases[] = {
      {[](SweepPanel& p) { Choose(p.Payload, p.Payload->itemText(3)); },
       "over 2-wire: Packet_Payload 3 has no 2-wire form"},
      {[](SweepPanel& p) {
         Choose(p.Version, QStringLiteral("3"));
         Type(p.CteLength, QStringLiteral("2"));
         Type(p.Antennas, QStringLiteral("0,2,1"));
       },
       "over 2-wire: the antenna list has no 2-wire form"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.says);
    Choose(Panel().Direction, Panel().Direction->itemText(1));  // transmitter
    Choose(Panel().Version, QStringLiteral("2"));
    Choose(Panel().Payload, Panel().Payload->itemText(0));
    c.set(Panel());
    Click(Panel().StartButton);
    EXPECT_FALSE(Panel().Running());
    EXPECT_TRUE(Panel().Refusal->text().contains(QString::fromUtf8(c.says)))
        << Panel().Refusal->text().toStdString();
  }
  RunFor(200);
  EXPECT_EQ(Recorded(), QByteArray()) << Hex(Recorded());
}

}  // namespace
}  // namespace app::test
