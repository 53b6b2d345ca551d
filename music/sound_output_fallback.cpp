// The sound output for programs that link no platform back end, such as the loader's
// fuzzer: there is never a device. The definitions are weak, so a back end's own take
// their place wherever one is linked.
#include "gfx/sound_output.h"

__attribute__((weak)) int openSoundOutput(const char* /*deviceName*/) { return 0; }

__attribute__((weak)) void queueSound(int /*output*/, const void* /*bytes*/, std::uint32_t /*count*/) {}

__attribute__((weak)) std::uint32_t queuedSoundBytes(int /*output*/) { return 0; }

__attribute__((weak)) void closeSoundOutput(int /*output*/) {}
