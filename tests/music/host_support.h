// What the host's tests share: the stand-in functions reached the way a mapped module's
// imports reach them (through the library table, by name, as ms_abi function pointers),
// and a bounded wait for what another thread does.
#pragma once

#include <chrono>
#include <thread>

#include "music/host_libraries.h"

template <typename Function>
Function hostFunction(const char* library, const char* name) {
  void* handle = loadHostLibrary(library);
  auto* function = reinterpret_cast<Function>(findHostFunction(handle, name));
  freeHostLibrary(handle);
  return function;
}

// Polls until the condition holds or five seconds have passed; the condition's last value.
bool waitUntil(const auto& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!condition() && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return condition();
}
