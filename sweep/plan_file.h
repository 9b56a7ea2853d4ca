#pragma once
// A certification plan in one JSON file: the boards and a list of steps, each a sweep with
// its own settings. Values are read with the command line's own parsers, so a plan refuses
// what the options refuse, with the same texts, and names the step and the key besides.
//
//   {"name": "RX low/mid/high", "ports": ["/dev/ttyUSB0"], "timeout": "2s",
//    "steps": [{"name": "1M", "direction": "rx", "phy": "1m", "channels": "low,mid,high",
//               "dwell": "1s", "expected": "auto", "per-limit": 30.8}]}

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "sweep/cli.h"
#include "sweep/sweep.h"

namespace sweep {

struct PlanStep {
  std::string name;  // "step 2" when the file gives none
  SweepPlan sweep;
  // The step as `sweep` options ("--phy", "2m", ...): the command line's own rules judge
  // whether each has an effect once the boards are known.
  std::vector<std::string> options{};
};

struct CertificationPlan {
  std::string name;
  std::vector<std::string> ports;
  std::vector<std::string> tx_ports;  // paired with ports; they transmit for receiver steps
  int baudrate = kDefaultBaudrate;
  std::vector<PlanStep> steps;
};

struct PlanCheck {
  std::optional<CertificationPlan> plan;  // set only when there are no problems
  std::vector<std::string> problems;      // every one found, each naming step and key
};

PlanCheck ParsePlan(const QByteArray& json);

// The boards to run on: `ports` and `tx_ports` from the command line replace the file's.
// Checks that there is a board, that transmitters pair with ports, and that every receiver
// step's settings suit the transmitting board.
// The steps' keys that would change nothing with the plan's boards (a payload for a receiver
// that no board of the plan transmits to, a cte-type without cte-length...), judged by the
// command line's own rules for the same options; each named with its step.
std::vector<std::string> IneffectiveKeys(const CertificationPlan& plan);

PlanCheck WithBoards(CertificationPlan plan, const std::vector<std::string>& ports,
                     const std::vector<std::string>& tx_ports);

}  // namespace sweep
