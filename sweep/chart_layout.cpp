#include "sweep/chart_layout.h"

#include <cmath>
#include <initializer_list>

namespace sweep {
namespace {

constexpr double kSin45 = 0.70710678;

}  // namespace

LabelLayout LayOutLabels(double slot, double widest, double line_height, double gap) {
  LabelLayout layout;
  if (slot >= widest + gap) {
    layout.depth = line_height;
  } else if (slot * kSin45 >= line_height + gap / 2) {
    layout.angle = 45;
    layout.depth = (widest + line_height) * kSin45;
  } else {
    layout.angle = 90;
    layout.every = static_cast<std::size_t>(std::ceil((line_height + gap / 2) / slot));
    layout.depth = widest;
  }
  return layout;
}

double NiceCeiling(double value) {
  if (value <= 0) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(value)));
  for (double step : {1.0, 2.0, 5.0, 10.0}) {
    if (step * power >= value) return step * power;
  }
  return 10 * power;
}

int TickDecimals(double step) {
  return step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
}

}  // namespace sweep
