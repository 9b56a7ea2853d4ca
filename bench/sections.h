#pragma once
// The benchmark's sections; each adds its figures to the report.

#include <cstddef>
#include <cstdint>
#include <string>

namespace bench {

class Report;

void RunStartupSection(Report& report, int runs);
void RunThroughputSection(Report& report, std::size_t flood_bytes);
void RunResponsivenessSection(Report& report, const std::string& self, double seconds);
void RunQuietLineSection(Report& report, const std::string& self, double seconds, int rounds);
void RunLogSection(Report& report, std::size_t max_lines);
void RunTimerSection(Report& report, int bursts, int probes);
void RunCopySection(Report& report, std::size_t lines);
// `self`: this program, run again as a process of its own to record the
// packets for the memory figure.
void RunSaveCaptureSection(Report& report, std::size_t packets, const std::string& self);
void RunReaderSection(Report& report, std::size_t lines);
void RunBridgeSection(Report& report, int commands);
// `sweeps` 40-channel receiver sweeps in the window's sweep window.
void RunSweepSection(Report& report, int sweeps);
// The bytes of 8 hours at 115200 baud; a tenth of them when `quick`.
void RunMemorySection(Report& report, bool quick);

// Child mode: the device side of a flood (bytes_per_second 0: as fast as the
// pty takes them). Prints its pty's path, starts after the first byte read.
int RunWriterChild(long bytes_per_second);
// Child mode: a window that records `packets` vendor events; prints its
// resident bytes and the seconds its recorder took.
int RunRecordChild(std::size_t packets);

}  // namespace bench
