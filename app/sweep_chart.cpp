#include "app/sweep_chart.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "sweep/chart_layout.h"
#include "sweep/run_report.h"
#include "wire/rf_channel.h"

namespace app {
namespace {

constexpr int kTicks = 5;
constexpr int kMargin = 8;
constexpr int kTopRoom = 20;  // above the highest bar, for its mark
constexpr double kBarShare = 0.7;
constexpr double kWidestBar = 48;
constexpr double kHighestPer = 100;
constexpr double kLimitHeadroom = 1.25;
constexpr double kTextGap = 4;
constexpr QSize kLeastSize{320, 200};
const QColor kPassColour{0x2c, 0xa0, 0x2c};
const QColor kFailColour{0xd6, 0x27, 0x28};
const QColor kMeasuredColour{0x1f, 0x77, 0xb4};
const QColor kNotRunColour{0xb0, 0xb0, 0xb0};
const QColor kGridColour{0xe0, 0xe0, 0xe0};
const QColor kLimitColour{0x80, 0x00, 0x00};
const QString kPassMark = QStringLiteral("\u2713");
const QString kFailMark = QStringLiteral("\u2717");

QString Label(int channel) {
  return QStringLiteral("%1|%2").arg(channel).arg(rf::ChannelMhz(static_cast<unsigned>(channel)));
}

}  // namespace

SweepChart::SweepChart(QWidget* parent) : QWidget(parent) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  setAccessibleName(QCoreApplication::translate("SweepChart", "PER per channel"));
}

QSize SweepChart::minimumSizeHint() const {
  return kLeastSize;
}

void SweepChart::Begin(const std::vector<int>& channels, std::optional<float> per_limit) {
  bars_.clear();
  results_.clear();
  for (int channel : channels) {
    Bar bar;
    bar.channel = channel;
    bars_.push_back(bar);
  }
  limit_ = per_limit;
  shows_per_ = true;
  update();
}

void SweepChart::Show(const sweep::ChannelResult& result) {
  results_.push_back(result);
  // A PER on any channel puts every bar on the PER scale; a transmitter's have only counts.
  shows_per_ = std::ranges::any_of(results_, [](const auto& r) { return r.per.has_value(); }) ||
               std::ranges::none_of(results_, [](const auto& r) { return r.received > 0; });
  for (Bar& bar : bars_) {
    bar.value.reset();
    for (const sweep::ChannelResult& r : results_) {
      if (r.channel != bar.channel) continue;
      bar.failed = sweep::Failed(r.outcome);
      bar.not_run = r.outcome == sweep::ChannelOutcome::kNotRun;
      if (shows_per_ && r.per) bar.value = *r.per;
      if (!shows_per_) bar.value = static_cast<double>(r.received);
      // A channel that ended without a figure still stands on the axis, with its mark.
      if (!bar.value) bar.value = 0;
    }
  }
  update();
}

void SweepChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillRect(rect(), palette().base());
  const QFontMetricsF metrics(font());
  const double line = metrics.height();

  double top = 0;
  for (const Bar& bar : bars_) top = std::max(top, bar.value.value_or(0));
  if (shows_per_ && limit_) top = std::max(top, static_cast<double>(*limit_) * kLimitHeadroom);
  top = sweep::NiceCeiling(top);
  if (!shows_per_) top = std::max(top, static_cast<double>(kTicks));
  if (shows_per_) top = std::min(top, kHighestPer);
  const double tick_step = top / kTicks;
  const int decimals = sweep::TickDecimals(tick_step);

  double widest_tick = 0;
  for (int i = 0; i <= kTicks; ++i) {
    widest_tick = std::max(widest_tick,
                           metrics.horizontalAdvance(QString::number(tick_step * i, 'f', decimals)));
  }
  double widest_label = 0;
  for (const Bar& bar : bars_) {
    widest_label = std::max(widest_label, metrics.horizontalAdvance(Label(bar.channel)));
  }
  const double left = kMargin + line + widest_tick + kTextGap;  // the axis title stands turned
  const double right = width() - kMargin;
  const double slot = bars_.empty() ? right - left : (right - left) / static_cast<double>(bars_.size());
  const sweep::LabelLayout labels = sweep::LayOutLabels(slot, widest_label, line, kTextGap);
  const double axis_y = height() - kMargin - labels.depth - kTextGap;
  const double plot_top = kMargin + kTopRoom;
  if (axis_y <= plot_top) return;
  const auto y = [&](double value) { return axis_y - (axis_y - plot_top) * value / top; };

  painter.setPen(palette().text().color());
  painter.save();
  painter.translate(kMargin + line * 0.8, (plot_top + axis_y) / 2);
  painter.rotate(-90);
  painter.drawText(QRectF(-(axis_y - plot_top) / 2, -line, axis_y - plot_top, line),
                   Qt::AlignCenter, shows_per_ ? QCoreApplication::translate("SweepChart", "PER (%)") : QCoreApplication::translate("SweepChart", "packets"));
  painter.restore();
  for (int i = 0; i <= kTicks; ++i) {
    const double value = tick_step * i;
    painter.setPen(kGridColour);
    painter.drawLine(QPointF(left, y(value)), QPointF(right, y(value)));
    painter.setPen(palette().text().color());
    painter.drawText(QRectF(left - kTextGap - widest_tick, y(value) - line / 2, widest_tick, line),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'f', decimals));
  }

  for (std::size_t i = 0; i < bars_.size(); ++i) {
    const Bar& bar = bars_[i];
    const double bar_width = std::min(slot * kBarShare, kWidestBar);
    const double centre = left + slot * (static_cast<double>(i) + 0.5);
    if (bar.value) {
      const double bar_top = y(std::min(*bar.value, top));
      const QRectF shape(centre - bar_width / 2, bar_top, bar_width, axis_y - bar_top);
      QColor colour = bar.not_run ? kNotRunColour : bar.failed ? kFailColour : kPassColour;
      if (!shows_per_ && !bar.failed && !bar.not_run) colour = kMeasuredColour;
      painter.fillRect(shape, colour);
      // Failed bars are hatched as well as red, so they stand out without colour too.
      if (bar.failed && !bar.not_run) painter.fillRect(shape, QBrush(Qt::white, Qt::BDiagPattern));
      painter.setPen(bar.failed ? kFailColour : palette().text().color());
      const QString mark = bar.not_run ? QStringLiteral("-") : bar.failed ? kFailMark : kPassMark;
      painter.drawText(QRectF(centre - slot / 2, bar_top - line, slot, line),
                       Qt::AlignHCenter | Qt::AlignBottom, mark);
    }
    if (i % labels.every != 0) continue;
    painter.setPen(palette().text().color());
    painter.save();
    painter.translate(centre, axis_y + kTextGap);
    painter.rotate(-labels.angle);
    const double w = widest_label;
    // Level labels hang centred below the axis; turned ones end at their channel.
    const QRectF box = labels.angle == 0 ? QRectF(-slot / 2, 0, slot, line)
                                         : QRectF(-w, -line / 2, w, line);
    painter.drawText(box, (labels.angle == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter,
                     Label(bar.channel));
    painter.restore();
  }
  painter.setPen(palette().text().color());
  painter.drawLine(QPointF(left, axis_y), QPointF(right, axis_y));
  if (shows_per_ && limit_ && *limit_ <= top) {
    QPen pen(kLimitColour, 1.5, Qt::DashLine);
    painter.setPen(pen);
    const double ly = y(*limit_);
    painter.drawLine(QPointF(left, ly), QPointF(right, ly));
    painter.drawText(QRectF(left, ly - line, right - left, line), Qt::AlignRight | Qt::AlignBottom,
                     QCoreApplication::translate("SweepChart", "limit %1%").arg(QString::fromStdString(sweep::DecimalText(*limit_))));
  }
}

}  // namespace app
