#include "bench/report.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace bench {
namespace {

const char* GoalText(Goal goal) {
  switch (goal) {
    case Goal::AtLeast:
      return "at least";
    case Goal::AtMost:
      return "at most";
    case Goal::None:
      break;
  }
  return "";
}

}  // namespace

void Report::Heading(const std::string& title) {
  std::fprintf(text_, "\n%s\n", title.c_str());
}

void Report::Line(const std::string& text) {
  std::fprintf(text_, "  %s\n", text.c_str());
}

void Report::Add(Figure figure) {
  char value[64];
  std::snprintf(value, sizeof value, "%.4g", figure.value);
  std::fprintf(text_, "  %-40s %12s %-8s", figure.name.c_str(), value, figure.unit.c_str());
  if (figure.goal != Goal::None) {
    std::fprintf(text_, " target %s %.4g: %s", GoalText(figure.goal), figure.target,
                 Met(figure) ? "met" : "NOT MET");
  }
  if (!figure.note.empty()) std::fprintf(text_, "  (%s)", figure.note.c_str());
  std::fprintf(text_, "\n");
  std::fflush(text_);
  figures_.push_back(std::move(figure));
}

void Report::Add(const std::string& name, const std::string& unit, double value,
                 const std::string& note) {
  Add(Figure{name, unit, value, Goal::None, 0, note});
}

void Report::AddTarget(const std::string& name, const std::string& unit, double value, Goal goal,
                       double target, const std::string& note) {
  Add(Figure{name, unit, value, goal, target, note});
}

std::optional<double> Report::Ratio(const Figure& f) {
  if (f.goal == Goal::None || f.target == 0) return std::nullopt;
  return f.value / f.target;
}

bool Report::Met(const Figure& f) {
  const auto r = Ratio(f);
  if (!r || !std::isfinite(*r)) return false;
  return f.goal == Goal::AtLeast ? *r >= 1 : *r <= 1;
}

std::optional<double> Report::Value(const std::string& name) const {
  for (const auto& f : figures_) {
    if (f.name == name) return f.value;
  }
  return std::nullopt;
}

std::string Report::Json(const std::string& machine, const std::string& load_before,
                         const std::string& load_after) const {
  QJsonArray list;
  for (const auto& f : figures_) {
    QJsonObject o;
    o["name"] = QString::fromStdString(f.name);
    o["unit"] = QString::fromStdString(f.unit);
    o["value"] = std::isfinite(f.value) ? QJsonValue(f.value) : QJsonValue();
    if (f.goal != Goal::None) {
      o["goal"] = GoalText(f.goal);
      o["target"] = f.target;
      const auto r = Ratio(f);
      o["ratio_to_target"] = r && std::isfinite(*r) ? QJsonValue(*r) : QJsonValue();
      o["met"] = Met(f);
    }
    if (!f.note.empty()) o["note"] = QString::fromStdString(f.note);
    list.append(o);
  }
  QJsonObject root;
  root["machine"] = QString::fromStdString(machine);
  root["load_before"] = QString::fromStdString(load_before);
  root["load_after"] = QString::fromStdString(load_after);
  root["figures"] = list;
  return QJsonDocument(root).toJson().toStdString();
}

std::string LoadAverage() {
  std::ifstream in("/proc/loadavg");
  double a = 0, b = 0, c = 0;
  in >> a >> b >> c;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
  return text;
}

std::string MachineSummary() {
  std::ifstream cpu("/proc/cpuinfo");
  std::string line, model;
  while (std::getline(cpu, line)) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  std::ifstream mem("/proc/meminfo");
  std::string key;
  long kb = 0;
  mem >> key >> kb;
  std::ostringstream out;
  out << std::thread::hardware_concurrency() << " cores, " << model << ", " << (kb / 1024 / 1024)
      << " GiB";
  return out.str();
}

}  // namespace bench
