#pragma once
// Every figure of a run, printed as it is taken and, with --json, written out
// as one document (name, unit, value, target and the ratio against it) so
// that a script can compare runs.

#include <optional>
#include <string>
#include <vector>

namespace bench {

enum class Goal { None, AtLeast, AtMost };

struct Figure {
  std::string name;  // stable key, e.g. "flood.capture_ratio"
  std::string unit;
  double value = 0;
  Goal goal = Goal::None;
  double target = 0;
  std::string note;  // what the figure covers, e.g. "capped log"
};

class Report {
 public:
  // Text lines go to `text` (stdout, or stderr when the JSON takes stdout).
  explicit Report(std::FILE* text) : text_(text) {}

  void Heading(const std::string& title);
  void Line(const std::string& text);
  void Add(Figure figure);
  // Shorthands: a figure with no target, and one with a target.
  void Add(const std::string& name, const std::string& unit, double value,
           const std::string& note = {});
  void AddTarget(const std::string& name, const std::string& unit, double value, Goal goal,
                 double target, const std::string& note = {});

  // Ratio of value to target; met when >= 1 for AtLeast, <= 1 for AtMost.
  static std::optional<double> Ratio(const Figure& f);
  static bool Met(const Figure& f);
  // The value of a figure this run has already taken, for a ratio across sections.
  std::optional<double> Value(const std::string& name) const;

  std::string Json(const std::string& machine, const std::string& load_before,
                   const std::string& load_after) const;
  std::FILE* Text() const { return text_; }

 private:
  std::FILE* text_;
  std::vector<Figure> figures_;
};

// "1.23 0.98 0.75" from /proc/loadavg.
std::string LoadAverage();
// CPU model, core count and memory, for the record.
std::string MachineSummary();

}  // namespace bench
