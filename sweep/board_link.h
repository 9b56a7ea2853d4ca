#pragma once
// The board interface for a protocol: the HCI link or the 2-wire one, over an open port.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "sweep/capture_log.h"
#include "sweep/hci_link.h"
#include "sweep/stop_request.h"
#include "sweep/two_wire_link.h"
#include "serial/tvacomm.h"
#include "wire/protocol.h"

namespace sweep {

struct BoardLinkRecords {
  CaptureLog* capture = nullptr;                  // HCI: the btsnoop capture
  std::vector<TwoWireLogLine>* words = nullptr;  // 2-wire: the words both ways
};

std::unique_ptr<HciLink> MakeBoardLink(wire::Protocol protocol, TVaComm& comm,
                                       std::chrono::steady_clock::time_point run_start,
                                       Millis timeout, BoardLinkRecords records,
                                       StopRequest* stop);

// The operator's text for a link's failed port; empty while it works.
std::string LinkFailureText(const HciLink& link);
// A wait on `link` also ends when `other`'s port goes.
void LinkAlsoWatch(HciLink& link, TVaComm& other);

}  // namespace sweep
