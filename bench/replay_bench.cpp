// Seconds of tune rendered per second of one core, for every shared sample tune (first
// subtune) and the demo's own tune file: the whole machine (CPU, MFP, sound chip and
// band-limited output). The goal is 500 or more.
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

constexpr int32_t kSeconds = 20;

void renderTune(benchmark::State& state, std::vector<uint8_t> file) {
  auto player = std::make_unique<sndh::Player>();
  std::vector<int16_t> frames(2 * 44100 * kSeconds);
  for (auto _ : state) {
    if (sndh::startPlayer(*player, file.data(), static_cast<uint32_t>(file.size()), 1) != sndh::kPlaying) {
      state.SkipWithError(sndh::playerErrorText(*player));
      return;
    }
    sndh::renderPlayer(*player, frames.data(), 44100 * kSeconds);
    benchmark::DoNotOptimize(frames.data());
  }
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
