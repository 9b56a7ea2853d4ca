#pragma once
// Small measuring helpers shared by the benchmark sections.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d);
double Millis(Clock::duration d);

// Resident set size of this process, in bytes.
std::size_t ResidentBytes();
// User plus system CPU time of this process so far, in seconds.
double CpuSeconds();
// CPU time of the calling thread only, in seconds.
double ThreadCpuSeconds();

double Median(std::vector<double> values);
double Max(const std::vector<double>& values);
// Nearest-rank percentile (0 < p <= 100); 0 for no values.
double Percentile(std::vector<double> values, double p);
// Bytes the heap hands out right now (malloc's own count).
std::size_t HeapInUse();

std::string Mb(double bytes);

}  // namespace bench
