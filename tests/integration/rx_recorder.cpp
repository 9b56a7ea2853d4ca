/*
 * Drains each receive event byte by byte into a record that tests compare.
 */
#include "rx_recorder.h"

#include <algorithm>
#include <cstdint>

namespace app::test {

RxRecorder::RxRecorder(TVaComm& comm) : comm_(comm) {
  connection_ = QObject::connect(&comm, &TVaComm::OnRxChar,
                                 [this](QObject* sender, int count) { OnRxChar(sender, count); });
}

RxRecorder::~RxRecorder() {
  QObject::disconnect(connection_);
}

void RxRecorder::OnRxChar(QObject* sender, int count) {
  ++nesting_;
  deepest_nesting = std::max(deepest_nesting, nesting_);
  foreign_sender = foreign_sender || sender != &comm_;
  counts.push_back(count);
  for (int i = 0; i < count; ++i) {
    std::uint8_t ch = 0;
    if (comm_.ReadChar(ch)) {
      bytes.append(static_cast<char>(ch));
    } else {
      ++failed_reads;
    }
  }
  if (inside_next_event) {
    // Cleared before the call, because the callback may run the event loop and a nested event must
    // not start it again. Such an event would record depth 2, as nesting_ is still raised.
    const auto run = std::move(inside_next_event);
    inside_next_event = nullptr;
    run();
  }
  --nesting_;
}

}  // namespace app::test
