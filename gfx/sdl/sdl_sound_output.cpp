// The SDL sound output: one audio device per output, fed with SDL_QueueAudio. Players
// call these from their own threads, so the table of outputs is guarded.
#include <SDL.h>

#include <cstring>
#include <mutex>
#include <set>

#include "gfx/sound_output.h"
#include "gfx/sdl/sdl_sound_output.h"

namespace {

constexpr Uint16 kDeviceBufferFrames = 1024;

std::mutex outputMutex;
std::set<SDL_AudioDeviceID> openOutputs;

// Sound normally starts with the services; an output opened before them starts it here.
bool audioReady() {
  if (SDL_WasInit(SDL_INIT_AUDIO) != 0) {
    return true;
  }
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1"); // as the platform does: signals stay the system's
  return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}

}  // namespace

int openSoundOutput(const char* deviceName) {
  const std::lock_guard lock(outputMutex);
  if (!audioReady()) {
    return 0;
  }
  SDL_AudioSpec wanted;
  SDL_zero(wanted);
  wanted.freq = kSoundRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kSoundChannels;
  wanted.samples = kDeviceBufferFrames;
  // The disk driver names its file after the device, so each player gets its own file;
  // every other driver plays on the default device.
  const char* driver = SDL_GetCurrentAudioDriver();
  const bool diskDriver = driver && std::strcmp(driver, "disk") == 0;
  const SDL_AudioDeviceID device =
      SDL_OpenAudioDevice(diskDriver ? deviceName : nullptr, 0, &wanted, nullptr, 0);
  if (device == 0) {
    return 0;
  }
  openOutputs.insert(device);
  SDL_PauseAudioDevice(device, 0);
  return static_cast<int>(device);
}

void queueSound(int output, const void* bytes, std::uint32_t count) {
  const std::lock_guard lock(outputMutex);
  const auto device = static_cast<SDL_AudioDeviceID>(output);
  if (openOutputs.count(device) != 0 && bytes) {
    SDL_QueueAudio(device, bytes, count - count % kSoundFrameBytes);
  }
}

std::uint32_t queuedSoundBytes(int output) {
  const std::lock_guard lock(outputMutex);
  const auto device = static_cast<SDL_AudioDeviceID>(output);
  return openOutputs.count(device) != 0 ? SDL_GetQueuedAudioSize(device) : 0;
}

void clearQueuedSound(int output) {
  const std::lock_guard lock(outputMutex);
  const auto device = static_cast<SDL_AudioDeviceID>(output);
  if (openOutputs.count(device) != 0) {
    SDL_ClearQueuedAudio(device);
  }
}

void closeSoundOutput(int output) {
  const std::lock_guard lock(outputMutex);
  const auto device = static_cast<SDL_AudioDeviceID>(output);
  if (openOutputs.erase(device) != 0) {
    SDL_CloseAudioDevice(device);
  }
}

void closeEverySoundOutput() {
  const std::lock_guard lock(outputMutex);
  for (const SDL_AudioDeviceID device : openOutputs) {
    SDL_CloseAudioDevice(device);
  }
  openOutputs.clear();
}
