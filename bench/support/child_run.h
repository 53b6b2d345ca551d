// Runs a program as a child process and reports its wall time from spawn to exit and its
// peak resident size, for the start-up and memory comparisons.
#pragma once

#include <string>
#include <vector>

struct ChildRun {
  bool ran = false;    // spawned and ended with exit code 0
  double seconds = 0;  // spawn to exit
  long peakKib = 0;    // peak resident set size
};

// Runs program with arguments; environment holds NAME=VALUE settings added to ours.
ChildRun runChild(const std::string& program, const std::vector<std::string>& arguments,
                  const std::vector<std::string>& environment);

// The settings that run an SDL program on the given video driver with dummy audio, with
// `preload` ending it at its first presented frame when not empty.
std::vector<std::string> sdlDriverEnvironment(const std::string& videoDriver,
                                              const std::string& preload);
