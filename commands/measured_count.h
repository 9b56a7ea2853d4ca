#pragma once
// Whether the packet count of the LE Test End reply just received was
// measured. A board answers LE Test End with a count whatever it ended: 0
// after a transmitter test or after a receiver test it rejected, which the
// result fields would otherwise show as 100% packet error rate.

namespace rf {

class MeasuredCount {
 public:
  // False when the newest LE Test End ended no receiver test.
  virtual bool CountMeasured() const = 0;

 protected:
  ~MeasuredCount() = default;
};

}  // namespace rf
