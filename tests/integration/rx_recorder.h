#pragma once
// Takes received bytes the way the program's receive handler does: on each OnRxChar
// exactly `count` calls of ReadChar. Records what came and how it was announced.

#include <QByteArray>
#include <QObject>
#include <functional>
#include <vector>

#include "serial/tvacomm.h"

namespace app::test {

class RxRecorder {
 public:
  explicit RxRecorder(TVaComm& comm);
  ~RxRecorder();
  RxRecorder(const RxRecorder&) = delete;
  RxRecorder& operator=(const RxRecorder&) = delete;

  QByteArray bytes;         // everything ReadChar gave
  std::vector<int> counts;  // the count of each event
  int failed_reads = 0;     // ReadChar calls inside an event that found no byte
  int deepest_nesting = 0;  // 1 unless an event was raised inside another
  bool foreign_sender = false;
  // Runs once, inside the next event, after its bytes were taken.
  std::function<void()> inside_next_event;

 private:
  void OnRxChar(QObject* sender, int count);

  TVaComm& comm_;
  QMetaObject::Connection connection_;
  int nesting_ = 0;
};

}  // namespace app::test
