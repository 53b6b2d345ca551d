// Rendering tracker modules with the module library, shared by the player and its tools.
#include "gfx/module_render.h"

#include <libmodplug/modplug.h>

#include <algorithm>
#include <cstring>
#include <mutex>

#include "gfx/protracker_layout.h"
#include "gfx/sound_output.h"

namespace {

// The library mixes through global buffers: one caller at a time.
std::mutex libraryLock;

}  // namespace

void applyModuleSettings() {
  const std::lock_guard<std::mutex> hold(libraryLock);
  ModPlug_Settings settings;
  ModPlug_GetSettings(&settings);
  settings.mFlags = MODPLUG_ENABLE_OVERSAMPLING | MODPLUG_ENABLE_NOISE_REDUCTION;
  settings.mChannels = kSoundChannels;
  settings.mBits = 16;
  settings.mFrequency = kSoundRate;
  settings.mResamplingMode = MODPLUG_RESAMPLE_LINEAR;
  settings.mReverbDepth = 0;
  settings.mReverbDelay = 0;
  settings.mBassAmount = 0;
  settings.mBassRange = 0;
  settings.mSurroundDepth = 0;
  settings.mSurroundDelay = 0;
  settings.mLoopCount = -1;
  ModPlug_SetSettings(&settings);
}

_ModPlugFile* loadModuleFile(std::span<const std::uint8_t> bytes) {
  if (bytes.size() > kMaxModuleBytes || !readProTrackerLayout(bytes)) return nullptr;
  const std::lock_guard<std::mutex> hold(libraryLock);
  ModPlugFile* file = ModPlug_Load(bytes.data(), static_cast<int>(bytes.size()));
  if (file != nullptr) ModPlug_SetMasterVolume(file, 512);
  return file;
}

void unloadModuleFile(_ModPlugFile* file) {
  if (file == nullptr) return;
  const std::lock_guard<std::mutex> hold(libraryLock);
  ModPlug_Unload(file);
}

void renderModuleSound(_ModPlugFile* file, void* buffer, std::uint32_t bytes) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  std::uint32_t done = 0;
  bool restarted = false;
  const std::lock_guard<std::mutex> hold(libraryLock);
  while (done < bytes) {
    const int got = ModPlug_Read(file, out + done, static_cast<int>(bytes - done));
    if (got > 0) {
      done += static_cast<std::uint32_t>(got);
      restarted = false;
      continue;
    }
    if (restarted) break;  // nothing to play even from the start
    ModPlug_Seek(file, 0);
    restarted = true;
  }
  std::memset(out + done, 0, bytes - done);
}

std::vector<std::int16_t> renderModuleOffline(std::span<const std::uint8_t> bytes,
                                              std::uint32_t frames) {
  ModPlugFile* file = loadModuleFile(bytes);
  if (file == nullptr) return {};
  std::vector<std::int16_t> sound(static_cast<std::size_t>(frames) * kSoundChannels);
  constexpr std::uint32_t kChunkFrames = 4096;
  for (std::uint32_t frame = 0; frame < frames; frame += kChunkFrames) {
    const std::uint32_t count = std::min(kChunkFrames, frames - frame);
    renderModuleSound(file, sound.data() + static_cast<std::size_t>(frame) * kSoundChannels,
                      count * kSoundFrameBytes);
  }
  unloadModuleFile(file);
  return sound;
}
