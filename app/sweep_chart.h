#pragma once
// The sweep's live chart: one bar per channel, drawn as each channel finishes. The height is
// the PER (the packet count when no PER is known, as for a transmitter); a failed channel is
// red, hatched and marked with a cross, a passed one green with a tick, one not run grey; the
// PER limit is a dashed line. Drawn with QPainter and the report chart's label layout, so
// the window needs nothing the lab PC lacks and both charts read alike.

#include <QWidget>
#include <optional>
#include <vector>

#include "sweep/sweep_result.h"

namespace app {

class SweepChart : public QWidget {
  Q_OBJECT

 public:
  explicit SweepChart(QWidget* parent = nullptr);

  // A new sweep: `channels` in their order, none measured yet.
  void Begin(const std::vector<int>& channels, std::optional<float> per_limit);
  void Show(const sweep::ChannelResult& result);

  // What each bar shows, in channel order: the value its height stands for (PER in percent,
  // or packets) and whether it is drawn as failed. Unfinished channels have no value.
  struct Bar {
    int channel = 0;
    std::optional<double> value;
    bool failed = false;
    bool not_run = false;
  };
  const std::vector<Bar>& Bars() const { return bars_; }
  bool ShowsPer() const { return shows_per_; }
  std::optional<float> Limit() const { return limit_; }

  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<Bar> bars_;
  std::vector<sweep::ChannelResult> results_;
  std::optional<float> limit_;
  bool shows_per_ = true;
};

}  // namespace app
