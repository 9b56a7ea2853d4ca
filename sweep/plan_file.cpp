/*
 * Turns a plan's JSON into a CertificationPlan in two stages, gathering refusals in a list so that
 * the user sees them together. ParsePlan checks the text and the top-level keys, then ReadStep
 * fills one SweepPlan per step through a KeyReader, which renders each JSON value as option text
 * and hands it to the command line's parsers. WithBoards comes second: it puts in the command
 * line's ports, checks the pairing and the sending board's settings, and has IneffectiveKeys
 * replay each step's options through ParseCommandLine. In both stages the plan is handed over only
 * when the problem list is empty.
 */
#include "sweep/plan_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <algorithm>
#include <array>

#include "sweep/cli.h"
#include "sweep/option_values.h"

namespace sweep {
namespace {

// Enough significant digits that 30.8 reads back as "30.8", not "30.800000000000001".
constexpr int kNumberDigits = 15;

// A key that ParsePlan reads has to be listed here too, or a plan that uses it is refused as
// unknown.
constexpr std::array kPlanKeys = {"name", "ports", "tx-ports", "baud", "timeout", "steps"};
// Apart from "name", each entry doubles as a sweep option: ReadStep puts "--" in front of it to
// rebuild a command line, so a new key needs an option of the same spelling.
constexpr std::array kStepKeys = {
    "name",    "direction", "channels",           "hci-version", "phy",       "modulation",
    "payload", "length",    "cte-length",         "cte-type",    "slots",     "antennas",
    "power",   "dwell",     "packet-interval-us", "expected",    "per-limit", "stop-on-error"};

template <std::size_t N>
std::string KeyList(const std::array<const char*, N>& keys) {
  std::string text;
  for (const char* key : keys) text += (text.empty() ? "" : ", ") + std::string(key);
  return text;
}

template <std::size_t N>
bool Known(const std::array<const char*, N>& keys, const QString& key) {
  return std::ranges::any_of(keys, [&](const char* k) { return key == QLatin1String(k); });
}

// The 'g' format drops trailing zeros, so a JSON 37.0 becomes "37" and passes as a whole number.
std::string NumberText(double value) {
  return QString::number(value, 'g', kNumberDigits).toStdString();
}

// The text an option would have been given: strings as they are, numbers as written, lists
// joined by commas (channels and antennas). Empty for what no option could hold.
std::optional<std::string> OptionText(const QJsonValue& value, bool list_allowed) {
  if (value.isString()) return value.toString().toStdString();
  if (value.isDouble()) return NumberText(value.toDouble());
  // Booleans, null and objects end here, as does a list where the key takes a single value.
  if (!value.isArray() || !list_allowed) return std::nullopt;
  std::string text;
  // Items are read with lists switched off, so [0, "10-12", 39] becomes "0,10-12,39" while a list
  // inside a list is refused.
  for (const QJsonValue& item : value.toArray()) {
    const auto part = OptionText(item, false);
    if (!part) return std::nullopt;
    text += (text.empty() ? "" : ",") + *part;
  }
  return text;
}

// Reads one object's keys through the option parsers; every refusal is kept with where it
// was found.
class KeyReader {
 public:
  // The object and the problem list are held by reference and must outlive the reader; the list is
  // shared with the caller, so a refusal added here shows up there.
  KeyReader(const QJsonObject& object, std::string where, std::vector<std::string>& problems)
      : object_(object), where_(std::move(where)), problems_(problems) {}

  // A missing key and a refused value both come back empty, and the caller then keeps its default;
  // only the problem list tells the two apart.
  template <typename T>
  std::optional<T> Take(const char* key, Parsed<T> (*parse)(std::string_view),
                        bool list_allowed = false) {
    const auto text = Text(key, list_allowed);
    if (!text) return std::nullopt;
    auto parsed = parse(*text);
    if (!parsed.value) Problem(key, parsed.error);
    return parsed.value;
  }

  // The parser is given the option's spelling, e.g. "--length", so its refusal reads as on the
  // command line, while Problem adds the step and the JSON key.
  std::optional<std::int64_t> Integer(const char* key, IntegerRange range) {
    const auto text = Text(key, false);
    if (!text) return std::nullopt;
    const auto parsed = ParseInteger(*text, range.low, range.high, std::string("--") + key);
    if (!parsed.value) Problem(key, parsed.error);
    return parsed.value;
  }

  std::optional<std::chrono::milliseconds> Duration(const char* key) {
    const auto text = Text(key, false);
    if (!text) return std::nullopt;
    auto parsed = ParseDuration(*text, std::string("--") + key);
    if (!parsed.value) Problem(key, parsed.error);
    return parsed.value;
  }

  // Takes a JSON true or false only; the text "true" is refused.
  std::optional<bool> Flag(const char* key) {
    if (!object_.contains(key)) return std::nullopt;
    if (object_[key].isBool()) return object_[key].toBool();
    Problem(key, "takes true or false");
    return std::nullopt;
  }

  // Text, or a refusal when the value has the wrong JSON type.
  std::optional<std::string> Text(const char* key, bool list_allowed) {
    if (!object_.contains(key)) return std::nullopt;
    auto text = OptionText(object_[key], list_allowed);
    if (!text) {
      Problem(key,
              list_allowed ? "takes text, a number or a list of them" : "takes text or a number");
    }
    return text;
  }

  // Gives, for example, step 2, "phy": followed by the parser's refusal.
  void Problem(const char* key, const std::string& why) {
    problems_.push_back(where_ + ", \"" + key + "\": " + why);
  }
  void Problem(const std::string& why) { problems_.push_back(where_ + ": " + why); }

  // Counts the whole shared list, earlier steps included, so a caller has to compare it with a
  // count taken before its own reading and not with zero.
  std::size_t Count() const { return problems_.size(); }

 private:
  const QJsonObject& object_;
  std::string where_;
  std::vector<std::string>& problems_;
};

// "step 2" or "step 2 ("Coded receiver")": how a problem names its step.
std::string StepWhere(std::size_t index, const std::string& name) {
  const std::string number = "step " + std::to_string(index + 1);
  // An unnamed step carries its number as its name, which would otherwise give: step 2 ("step 2").
  return name.empty() || name == number ? number : number + " (\"" + name + "\")";
}

// Reads one step in three passes: unknown keys, then each known key into the settings, then the
// checks that need several values at once. It returns a step even after a refusal; that is
// harmless only because ParsePlan drops the plan when a problem was recorded. The index counts
// from 0, the step's number from 1.
PlanStep ReadStep(const QJsonObject& object, std::size_t index, Millis timeout,
                  std::vector<std::string>& problems) {
  PlanStep step;
  step.name = "step " + std::to_string(index + 1);
  if (object["name"].isString()) step.name = object["name"].toString().toStdString();
  KeyReader r(object, StepWhere(index, step.name), problems);
  // Taken before the first check of this step, so that a refusal from here on is seen by the
  // comparison further down.
  const std::size_t before = r.Count();
  if (object.contains("name") && !object["name"].isString()) r.Problem("name", "takes text");
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (!Known(kStepKeys, it.key())) {
      r.Problem("unknown key \"" + it.key().toStdString() + "\"; a step takes " +
                KeyList(kStepKeys));
    }
  }
  SweepPlan& plan = step.sweep;
  TestSettings& t = plan.settings;
  plan.reply_timeout = timeout;
  if (const auto d = r.Take<Direction>("direction", ParseDirection)) plan.direction = *d;
  // Take is silent about a missing key, so the two keys that have no default, direction and
  // channels, are asked for separately.
  if (!object.contains("direction")) r.Problem("\"direction\" is needed: rx or tx");
  if (const auto c = r.Take<std::vector<int>>("channels", ParseChannels, true)) plan.channels = *c;
  if (!object.contains("channels")) r.Problem("\"channels\" is needed, e.g. \"low,mid,high\"");
  if (const auto v = r.Integer("hci-version", kHciVersionRange)) t.version = static_cast<int>(*v);
  if (const auto v = r.Take<Phy>("phy", ParsePhy)) t.phy = *v;
  if (const auto v = r.Take<Modulation>("modulation", ParseModulation)) t.modulation = *v;
  if (const auto v = r.Take<std::uint8_t>("payload", ParsePayload)) t.payload = *v;
  if (const auto v = r.Integer("length", kByteRange)) t.length = static_cast<std::uint8_t>(*v);
  if (const auto v = r.Integer("cte-length", kByteRange)) {
    t.cte.length = static_cast<std::uint8_t>(*v);
  }
  if (const auto v = r.Take<CteType>("cte-type", ParseCteType)) t.cte.type = *v;
  if (const auto v = r.Integer("slots", kByteRange)) {
    t.cte.slot_durations = static_cast<std::uint8_t>(*v);
  }
  if (const auto v = r.Take<std::vector<std::uint8_t>>("antennas", ParseAntennas, true)) {
    t.cte.antenna_ids = *v;
  }
  if (const auto v = r.Take<std::uint8_t>("power", ParsePower)) t.power = *v;
  if (const auto v = r.Duration("dwell")) plan.dwell = *v;
  // Derived from the settings in t, so this has to stay below the lines that fill them; an
  // explicit packet-interval-us then replaces the result.
  plan.packet_interval = PacketIntervalFor(t);
  if (const auto v = r.Integer("packet-interval-us", kPacketIntervalUsRange)) {
    plan.packet_interval = Micros(*v);
  }
  // The word "auto" is tried before the number. A value of the wrong JSON type is refused by Text
  // and never reaches Integer, so it is reported once.
  if (const auto text = r.Text("expected", false)) {
    if (*text == "auto") {
      plan.expected_auto = true;
    } else if (const auto n = r.Integer("expected", kExpectedRange)) {
      plan.expected = static_cast<std::uint64_t>(*n);
    }
  }
  if (const auto v = r.Take<float>("per-limit", ParsePercentLimit)) plan.per_limit = *v;
  if (const auto v = r.Flag("stop-on-error")) plan.stop_on_error = *v;
  if (r.Count() != before) return step;  // the checks below would only repeat a bad value
  // Writes the step back as option texts for IneffectiveKeys. A true flag becomes the bare option
  // and a false one is left out; other values become a pair, so "phy": "2m" gives "--phy", "2m".
  // The name is skipped because it is a label, not a setting.
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string key = it.key().toStdString();
    if (key == "name") continue;
    if (it.value().isBool()) {
      if (it.value().toBool()) step.options.push_back("--" + key);
      continue;
    }
    step.options.push_back("--" + key);
    step.options.push_back(OptionText(it.value(), true).value_or(""));
  }
  // These rules join several keys, so they run only once each value on its own has been accepted.
  if (const auto why = CheckSettings(plan.direction, t)) r.Problem(*why);
  if (plan.per_limit && !plan.expected && !plan.expected_auto) {
    r.Problem("per-limit", "--per-limit needs --expected");
  }
  if (plan.direction == Direction::kTransmitter && (plan.expected || plan.expected_auto)) {
    r.Problem("expected",
              "a transmitter test counts no packets: expected and per-limit are for "
              "rx steps");
  }
  return step;
}

// One string counts as a list of one, and a missing key gives an empty list without a refusal,
// since the ports may come from the command line instead. One item that is not text refuses the
// whole list.
std::vector<std::string> TextList(const QJsonObject& root, const char* key, KeyReader& r) {
  std::vector<std::string> texts;
  if (!root.contains(key)) return texts;
  const QJsonValue value = root[key];
  if (value.isString()) return {value.toString().toStdString()};
  // For a value that is not a list, toArray() is empty: the loop does nothing and this flag alone
  // brings on the refusal.
  bool all_text = value.isArray();
  for (const QJsonValue& item : value.toArray()) {
    all_text = all_text && item.isString();
    texts.push_back(item.toString().toStdString());
  }
  if (!all_text) {
    r.Problem(key, "takes a port path or a list of them, e.g. [\"/dev/ttyUSB0\"]");
    texts.clear();
  }
  return texts;
}

}  // namespace

// Text that is not JSON, or not an object, ends the reading at once; after that, reading goes on
// past each refusal to collect the rest.
PlanCheck ParsePlan(const QByteArray& json) {
  PlanCheck check;
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError) {
    // The line helps more than the byte offset QJsonParseError gives.
    const auto line = std::count(json.begin(), json.begin() + error.offset, '\n') + 1;
    check.problems.push_back("the plan is not JSON at line " + std::to_string(line) + ": " +
                             error.errorString().toStdString());
    return check;
  }
  if (!document.isObject()) {
    check.problems.push_back("the plan is a JSON object with \"steps\", not a list or a value");
    return check;
  }
  const QJsonObject root = document.object();
  CertificationPlan plan;
  KeyReader r(root, "the plan", check.problems);
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (!Known(kPlanKeys, it.key())) {
      r.Problem("unknown key \"" + it.key().toStdString() + "\"; a plan takes " +
                KeyList(kPlanKeys));
    }
  }
  if (root.contains("name") && !root["name"].isString()) r.Problem("name", "takes text");
  plan.name = root["name"].toString().toStdString();
  plan.ports = TextList(root, "ports", r);
  plan.tx_ports = TextList(root, "tx-ports", r);
  if (const auto v = r.Integer("baud", kBaudRange)) plan.baudrate = static_cast<int>(*v);
  // Read ahead of the steps because ReadStep copies it into each step's sweep as the reply
  // timeout.
  Millis timeout = kReplyTimeout;
  if (const auto v = r.Duration("timeout")) {
    if (v->count() == 0) r.Problem("timeout", "--timeout must be longer than 0");
    timeout = *v;
  }
  // A missing or mistyped "steps" yields an empty array, so the loop below is skipped after the
  // refusal.
  const QJsonArray steps = root["steps"].toArray();
  if (!root["steps"].isArray() || steps.isEmpty()) {
    r.Problem("steps", "a plan needs a list of one or more steps");
  }
  for (qsizetype i = 0; i < steps.size(); ++i) {
    if (!steps[i].isObject()) {
      // Skipping the entry shifts the later ones in plan.steps, but the problem recorded here
      // keeps that plan from being returned.
      check.problems.push_back("step " + std::to_string(i + 1) +
                               ": a step is an object of keys, e.g. {\"direction\": \"rx\"}");
      continue;
    }
    plan.steps.push_back(
        ReadStep(steps[i].toObject(), static_cast<std::size_t>(i), timeout, check.problems));
  }
  // Compared only when the file gives both lists; if one is missing the command line may still
  // supply it, and WithBoards checks the final pair.
  if (!plan.tx_ports.empty() && !plan.ports.empty() && plan.tx_ports.size() != plan.ports.size()) {
    r.Problem("tx-ports", "give one --tx-port for each --port");
  }
  if (check.problems.empty()) check.plan = std::move(plan);
  return check;
}

// Builds a sweep command line for each step and keeps the parser's refusal, if there is one. It
// relies on the options that ReadStep stored, so a step made without them has nothing to be
// judged.
std::vector<std::string> IneffectiveKeys(const CertificationPlan& plan) {
  std::vector<std::string> problems;
  for (std::size_t i = 0; i < plan.steps.size(); ++i) {
    const PlanStep& step = plan.steps[i];
    // "plan" and "plan-tx" stand in for real ports: the parser has to see that a board is given,
    // not which one.
    QStringList arguments{QStringLiteral("ble-rf-run"), QStringLiteral("sweep"),
                          QStringLiteral("--port"), QStringLiteral("plan")};
    // A transmitter step makes no use of the paired board, so its command line names none.
    if (!plan.tx_ports.empty() && step.sweep.direction == Direction::kReceiver) {
      arguments << QStringLiteral("--tx-port") << QStringLiteral("plan-tx");
    }
    for (const std::string& option : step.options) arguments << QString::fromStdString(option);
    const CommandLine line = ParseCommandLine(arguments, "plan");
    if (!line.request) {
      std::string why = line.text;
      // Drops the program's name and whatever follows the first line, so that the rest reads well
      // after the step's name.
      const std::string prefix = "ble-rf-run: ";
      if (why.starts_with(prefix)) why.erase(0, prefix.size());
      why = why.substr(0, why.find('\n'));
      problems.push_back(StepWhere(i, step.name) + ": " + why);
    }
  }
  return problems;
}

PlanCheck WithBoards(CertificationPlan plan, const std::vector<std::string>& ports,
                     const std::vector<std::string>& tx_ports) {
  PlanCheck check;
  // A list from the command line replaces the file's list as a whole; the two are not merged.
  if (!ports.empty()) plan.ports = ports;
  if (!tx_ports.empty()) plan.tx_ports = tx_ports;
  if (plan.ports.empty()) {
    check.problems.push_back("--port is needed (or \"ports\" in the plan)");
  }
  if (!plan.tx_ports.empty() && plan.tx_ports.size() != plan.ports.size()) {
    check.problems.push_back("give one --tx-port for each --port");
  }
  if (!plan.tx_ports.empty()) {
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
      const PlanStep& step = plan.steps[i];
      // Only receiver steps have the paired board transmit.
      if (step.sweep.direction != Direction::kReceiver) continue;
      // The paired board sends with the step's own settings, so they must also pass as a
      // transmitter's. Modulation is set to standard in this copy, which keeps the receiver's
      // choice out of the check; the step itself is unchanged.
      TestSettings sending = step.sweep.settings;
      sending.modulation = Modulation::kStandard;
      if (const auto why = CheckSettings(Direction::kTransmitter, sending)) {
        check.problems.push_back(StepWhere(i, step.name) + ": the transmitting board: " + *why);
      }
    }
  }
  // A key that would change nothing is refused as the same option on the command line is
  // (whose checks would repeat the problems above).
  if (check.problems.empty()) check.problems = IneffectiveKeys(plan);
  if (check.problems.empty()) check.plan = std::move(plan);
  return check;
}

}  // namespace sweep
