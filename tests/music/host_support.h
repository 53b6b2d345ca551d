// Reaches the host's stand-in functions the way a mapped module's imports do: through the
// library table, by name, as ms_abi function pointers.
#pragma once

#include "music/host_libraries.h"

template <typename Function>
Function hostFunction(const char* library, const char* name) {
  void* handle = loadHostLibrary(library);
  auto* function = reinterpret_cast<Function>(findHostFunction(handle, name));
  freeHostLibrary(handle);
  return function;
}
