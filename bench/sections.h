#pragma once
// The benchmark's sections; each adds its figures to the report.

#include <cstddef>
#include <string>

namespace bench {

class Report;

void RunStartupSection(Report& report, int runs);
void RunThroughputSection(Report& report, std::size_t flood_bytes);
void RunResponsivenessSection(Report& report, const std::string& self, double seconds);
void RunQuietLineSection(Report& report, const std::string& self, double seconds);
void RunLogSection(Report& report, std::size_t max_lines);
void RunTimerSection(Report& report, int bursts, int probes);
void RunCopySection(Report& report, std::size_t lines);
void RunSaveCaptureSection(Report& report, std::size_t packets);
void RunReaderSection(Report& report, std::size_t lines);
void RunBridgeSection(Report& report, int commands);

// Child mode: the device side of a flood (bytes_per_second 0: as fast as the
// pty takes them). Prints its pty's path, starts after the first byte read.
int RunWriterChild(long bytes_per_second);

}  // namespace bench
