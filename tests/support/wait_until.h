// A bounded wait for what another thread does, for tests and benchmarks.
#pragma once

#include <chrono>
#include <thread>

// Polls until the condition holds or `timeout` has passed; the condition's last value.
inline bool waitUntil(const auto& condition, std::chrono::milliseconds timeout = std::chrono::seconds(5),
                      std::chrono::microseconds poll = std::chrono::milliseconds(1)) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(poll);
  }
  return condition();
}
