// What a process holds, read from /proc/self: for checks and benchmarks that count what
// thousands of starts and stops leave behind.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

// Entries of a folder such as /proc/self/task (threads) or /proc/self/fd (open files).
inline std::size_t entriesIn(const char* directory) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(directory)) ++count;
  return count;
}

// Lines of a file such as /proc/self/maps (one mapping a line).
inline std::size_t linesIn(const char* path) {
  std::ifstream in(path);
  return static_cast<std::size_t>(std::count(std::istreambuf_iterator<char>(in), {}, '\n'));
}

inline std::size_t residentKilobytes() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stoul(line.substr(6));
  }
  return 0;
}

inline int threadCount() { return static_cast<int>(entriesIn("/proc/self/task")); }

// The thread count once it has come down to `expected` (or after a second): a joined
// thread's entry can outlive the join by a moment while the kernel reaps it.
inline int settledThreadCount(int expected) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int count = threadCount();
  while (count > expected && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = threadCount();
  }
  return count;
}
