// Runs the registered benchmarks with the usual console report, then prints ratios of
// their medians measured in that same run, each against its goal.
#pragma once

#include <string>
#include <vector>

struct BenchRatio {
  std::string label;        // what is compared, as the line says it
  std::string numerator;    // benchmark names, as registered
  std::string denominator;  // empty: divide by denominatorValue (seconds or counter units)
  std::string counter;      // a user counter to compare; empty compares real time
  double goal = 1.0;        // met when the ratio is at or below it; 0 for none
  double denominatorValue = 0;
};

// Takes the benchmark library's own arguments; returns the process exit code.
int runBenchmarksWithRatios(int argc, char** argv, const std::vector<BenchRatio>& ratios);
