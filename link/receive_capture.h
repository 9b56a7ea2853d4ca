#pragma once
// Received bytes are collected into bursts: the first received-data event
// starts Timer1, and its tick evaluates everything received by then, once.

#include <cstdint>
#include <span>

#include "commands/bench.h"
#include "link/device_detection.h"

namespace rf {

inline constexpr const char* kReceivePrefix = "Recv:";
inline constexpr const char* kFrequencyPrefix = "设置载波频点为:";
inline constexpr const char* kFrequencySuffix = "Mhz";

// Received-data event: takes `count` bytes from the port.
void VaComm1RxChar(Bench& bench, int count);

// Tick of Timer1: evaluates the burst, empties the buffer, stops the timer.
void Timer1Timer(Bench& bench);

}  // namespace rf
