#pragma once
// How a per-channel chart lays out its axis, shared by the report's SVG chart and the
// window's live one, so both read alike.

#include <cstddef>

namespace sweep {

// How the channel labels under the axis fit: level while they fit side by side, then at 45
// degrees, then upright; and upright with only every `every`-th label when even that is too
// tight.
struct LabelLayout {
  int angle = 0;  // degrees, counter-clockwise
  std::size_t every = 1;
  double depth = 0;  // how far below their anchor the labels reach
};

// `slot` is a channel's width, `widest` the widest label, `line_height` a line of the
// labels' font and `gap` the least room between neighbouring texts.
LabelLayout LayOutLabels(double slot, double widest, double line_height, double gap);

// A round top for the axis: 1, 2 or 5 times a power of ten, at least `value`.
double NiceCeiling(double value);

// Enough decimals that neighbouring ticks differ: none for steps of 1 and more, one for 0.2.
int TickDecimals(double step);

}  // namespace sweep
