// Seconds of tune rendered per second of one core, for every shared sample tune (first
// subtune) and the demo's own tune file: the whole machine (CPU, MFP, sound chip and
// band-limited output), over the first three minutes, about a tune's length: many tunes open
// lightly and play samples only later. The goal is 500 or more. Beside it, the share of the emulated
// 68000's time the tune keeps it busy (not idle after STOP): what the render speed mostly
// follows.
#include "replay/band_limited_steps.h"
#include "replay/sndh_player.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "assets/catalogue.h"

namespace {

constexpr int32_t kSeconds = 180;

void renderTune(benchmark::State& state, std::vector<uint8_t> file) {
  auto player = std::make_unique<sndh::Player>();
  std::vector<int16_t> frames(2 * blep::kSampleRate * kSeconds);
  double busy = 0;
  for (auto _ : state) {
    state.PauseTiming(); // a tune starts once; what counts is the rendering
    if (sndh::startPlayer(*player, file.data(), static_cast<uint32_t>(file.size()), 1) != sndh::kPlaying) {
      state.SkipWithError(sndh::playerErrorText(*player));
      return;
    }
    const m68k::Cpu& cpu = player->machine.cpu;
    const uint64_t cycles = cpu.cycles;
    const uint64_t stopped = cpu.stoppedCycles;
    state.ResumeTiming();
    sndh::renderPlayer(*player, frames.data(), blep::kSampleRate * kSeconds);
    benchmark::DoNotOptimize(frames.data());
    busy = 100.0 * (1.0 - double(cpu.stoppedCycles - stopped) / double(cpu.cycles - cycles));
  }
  state.counters["cpu_busy_percent"] = busy;
  state.counters["realtime"] =
      benchmark::Counter(double(kSeconds) * double(state.iterations()), benchmark::Counter::kIsRate);
}

std::vector<uint8_t> readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void registerTunes() {
  const auto own = assets::tuneFile();
  if (!own.empty()) {
    benchmark::RegisterBenchmark("tuneFile", renderTune, std::vector<uint8_t>(own.begin(), own.end()))
        ->Unit(benchmark::kMillisecond);
  }
  const std::filesystem::path samples = std::filesystem::path(BRINEMARK_SHARED_DIR) / "sndh-samples";
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(samples, error)) {
    if (entry.path().extension() == ".sndh") paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end());
  for (const auto& path : paths) {
    benchmark::RegisterBenchmark(path.stem().string().c_str(), renderTune, readFile(path))
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  registerTunes();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
