// The tune player: maps the replay component from its embedded image, starts a tune of the
// embedded tune file through it, reads voice levels, and unmaps it to stop. When the
// component cannot be mapped or lacks an entry the demo runs on silent, with levels 0.
#include "music/tune_player.h"

#include "app/globals.h"
#include "assets/catalogue.h"
#include "music/module_loader.h"

MappedModule* replayModule = nullptr;
void* playEntry = nullptr;
void* levelEntry = nullptr;

namespace {

using PlayEntry = std::int32_t(__attribute__((ms_abi)) *)(const void* data, std::int32_t size, std::int32_t tune);
using LevelEntry = std::int32_t(__attribute__((ms_abi)) *)(std::int32_t channel);

}  // namespace

void initTunePlayer() {
  replayModule = nullptr;
  playEntry = nullptr;
  levelEntry = nullptr;
}

void startTune() {
  replayModule = mapModule(assets::replayComponentImage());
  playEntry = replayModule ? findExport(replayModule, "playRIZUMusicMem") : nullptr;
  levelEntry = replayModule ? findExport(replayModule, "getRIZUChannelVU") : nullptr;
  if (playEntry == nullptr || levelEntry == nullptr) {
    // Run on silent: nothing plays and every level reads 0.
    playEntry = nullptr;
    levelEntry = nullptr;
    return;
  }
  const auto tune = assets::tuneFile();
  reinterpret_cast<PlayEntry>(playEntry)(tune.data(), static_cast<std::int32_t>(tune.size()), tuneNumber);
}

void stopTune() {
  // The component's detach ends its playback before its memory goes. The entries die
  // with the mapping, so they are cleared rather than left dangling.
  unmapModule(replayModule);
  initTunePlayer();
}

void switchTune() {
  stopTune();
  startTune();
}

std::int32_t channelLevel(std::int32_t channel) {
  if (levelEntry == nullptr) return 0;
  const std::int32_t level = reinterpret_cast<LevelEntry>(levelEntry)(channel);
  return level < 0 ? 0 : (level > 15 ? 15 : level);
}
