// Every tune of the embedded tune file played through our ST machine for three minutes:
// no CPU fault, no silence longer than a musical rest, no clipped samples, the loop point
// reached and passed; tune 1's first two voices change level several times a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "assets/catalogue.h"

#if __has_include("replay/st_machine.h")
#include "replay/st_machine.h"
#define TUNE_FILE_MACHINE 1
#endif

namespace {

#if defined(TUNE_FILE_MACHINE)

constexpr std::uint32_t kInitEntry = 0;
constexpr std::uint32_t kPlayEntry = 8;
constexpr std::uint32_t kLoopCounterOffset = 54;  // the routine's loop counter (a word)
constexpr int kTickRate = 50;
constexpr int kSampleRate = 44100;
constexpr int kSeconds = 180;
constexpr int kLongestRestTicks = 2 * kTickRate;
constexpr int kQuietSample = 64;  // below this the output counts as silent

struct Playback {
  st::Fault fault = st::kNoFault;
  std::uint16_t loops = 0;
  int longestSilenceTicks = 0;
  int clippedSamples = 0;
  std::int64_t samples = 0;
  std::vector<std::int32_t> levels[3];  // each voice's level at every tick
};

Playback playTune(std::uint32_t tune, int seconds) {
  const auto file = assets::tuneFile();
  auto machine = std::make_unique<st::Machine>();
  st::initMachine(*machine);
  Playback result;
  if (!st::loadProgram(*machine, file.data(), static_cast<std::uint32_t>(file.size()), st::kProgramAddress)) {
    result.fault = st::kBusError;
    return result;
  }
  st::requestCall(*machine, st::kProgramAddress + kInitEntry, tune);
  st::runUntil(*machine, st::cycleNow(*machine) + st::kCyclesPerVbl);
  std::vector<std::int16_t> frames(2 * kSampleRate / kTickRate + 64);
  int silentTicks = 0;
  for (int tick = 0; tick < seconds * kTickRate && machine->fault == st::kNoFault; ++tick) {
    st::requestCall(*machine, st::kProgramAddress + kPlayEntry, 0);
    st::runUntil(*machine, st::cycleNow(*machine) + st::kCyclesPerVbl);
    bool heard = false;
    for (;;) {
      const int count = ym::takeSamples(machine->chip, frames.data(), static_cast<std::int32_t>(frames.size() / 2));
      for (int i = 0; i < 2 * count; ++i) {
        heard = heard || std::abs(frames[static_cast<std::size_t>(i)]) > kQuietSample;
        result.clippedSamples += frames[static_cast<std::size_t>(i)] == 32767 || frames[static_cast<std::size_t>(i)] == -32768;
      }
      result.samples += count;
      if (count == 0) break;
    }
    silentTicks = heard ? 0 : silentTicks + 1;
    result.longestSilenceTicks = std::max(result.longestSilenceTicks, silentTicks);
    for (int voice = 0; voice < 3; ++voice) {
      result.levels[voice].push_back(ym::voiceLevel(machine->chip, voice));
    }
  }
  result.fault = machine->fault;
  result.loops = st::peek16(*machine, st::kProgramAddress + kLoopCounterOffset);
  return result;
}

int levelChanges(const std::vector<std::int32_t>& levels) {
  int changes = 0;
  for (std::size_t i = 1; i < levels.size(); ++i) changes += levels[i] != levels[i - 1];
  return changes;
}

class TuneFilePlay : public ::testing::TestWithParam<std::uint32_t> {};

TEST_P(TuneFilePlay, PlaysThreeMinutesAndLoops) {
  ASSERT_EQ(assets::tuneFile().size(), 22838u);
  const Playback playback = playTune(GetParam(), kSeconds);
  EXPECT_EQ(playback.fault, st::kNoFault) << st::faultText(playback.fault);
  EXPECT_GE(playback.loops, 1) << "the loop point was never reached";
  EXPECT_LE(playback.longestSilenceTicks, kLongestRestTicks);
  EXPECT_EQ(playback.clippedSamples, 0);
  EXPECT_GT(playback.samples, std::int64_t{kSeconds - 1} * kSampleRate);
}

INSTANTIATE_TEST_SUITE_P(EveryTune, TuneFilePlay, ::testing::Range(1u, 11u));

TEST(TuneFilePlay, FirstTuneMovesTheLevelsOfVoicesZeroAndOne) {
  constexpr int kSpan = 20;
  const Playback playback = playTune(1, kSpan);
  ASSERT_EQ(playback.fault, st::kNoFault);
  for (int voice = 0; voice < 2; ++voice) {
    EXPECT_GE(levelChanges(playback.levels[voice]), 4 * kSpan) << "voice " << voice;
  }
}

#else

TEST(TuneFilePlay, NeedsTheStMachine) {
  GTEST_SKIP() << "the ST machine is not part of this build yet";
}

#endif

}  // namespace
