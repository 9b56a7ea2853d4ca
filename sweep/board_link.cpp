/*
 * Picks the link class that speaks the chosen protocol and hands it back as a plain HciLink. The
 * two helpers after it recover the concrete class by dynamic_cast, because they call FailureText
 * and AlsoWatch on that class.
 */
#include "sweep/board_link.h"

#include "sweep/serial_link.h"

namespace sweep {

std::unique_ptr<HciLink> MakeBoardLink(wire::Protocol protocol, TVaComm& comm,
                                       std::chrono::steady_clock::time_point run_start,
                                       Millis timeout, BoardLinkRecords records,
                                       StopRequest* stop) {
  if (protocol == wire::Protocol::kTwoWire) {
    return std::make_unique<TwoWireLink>(comm, run_start, timeout, records.words, stop);
  }
  // Whatever is not kTwoWire ends here, so a protocol added later would get this link too.
  return std::make_unique<SerialLink>(comm, run_start, timeout, records.capture, stop);
}

std::string LinkFailureText(const HciLink& link) {
  if (const auto* hci = dynamic_cast<const SerialLink*>(&link)) return hci->FailureText();
  if (const auto* two = dynamic_cast<const TwoWireLink*>(&link)) return two->FailureText();
  return {};
}

void LinkAlsoWatch(HciLink& link, TVaComm& other) {
  if (auto* hci = dynamic_cast<SerialLink*>(&link)) hci->AlsoWatch(other);
  if (auto* two = dynamic_cast<TwoWireLink*>(&link)) two->AlsoWatch(other);
}

}  // namespace sweep
