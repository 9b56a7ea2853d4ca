#pragma once
// The benchmark's sections; each prints its own figures.

#include <cstddef>

namespace bench {

void RunFloodSection(std::size_t flood_bytes);
void RunQuietLineSection(double seconds);
void RunLogSection(std::size_t max_lines);
void RunCopySection(std::size_t lines);
void RunStartupSection(const char* self_path, int runs);
void RunTimerSection(int probes);

// Child modes for the start-up measurement: show a window, print the
// monotonic time of its first paint, exit.
int RunStartupChild(int argc, char** argv, bool minimal);

}  // namespace bench
