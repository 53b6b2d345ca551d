// For tests that check that a player's thread has ended: the process's thread count.
#pragma once

#include <dirent.h>

#include <chrono>
#include <thread>

inline int threadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (const dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.' ? 1 : 0;
    closedir(tasks);
  }
  return count;
}

// The count once it has come down to `expected` (or after a second): a joined thread's
// entry can outlive the join by a moment while the kernel reaps it.
inline int settledThreadCount(int expected) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  int count = threadCount();
  while (count > expected && std::chrono::steady_clock::now() < giveUp) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    count = threadCount();
  }
  return count;
}
