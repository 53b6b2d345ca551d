// The module player (to be filled in): does nothing yet.
#include "gfx/module_player.h"

void initModulePlayer() {}
int moduleFromMemory(std::int32_t, const void*, std::uint32_t) { return 0; }
void startModule(std::int32_t) {}
void stopModule(std::int32_t) {}
void releaseModules() {}
