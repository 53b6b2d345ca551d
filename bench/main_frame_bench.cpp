// The cost of one main-screen frame: every effect composed on the headless back buffer
// with the embedded pictures and texts, followed by the clear that ends each frame.
#include <benchmark/benchmark.h>

#include "app/globals.h"
#include "effects/main_screen_frame.h"
#include "gfx/bank/sprite_bank.h"
#include "gfx/headless/headless_control.h"
#include "tests/support/main_screen_texts.h"

namespace {

constexpr std::uint32_t kPageDelayPassed = 3001;

void openMainScreen() {
  headlessReset();
  initServices();
  examineDesktops();
  initDisplay();
  initQuads();
  initKeyboard();
  openMainWindow(1, 0, 0, 640, 480, "", kWindowBorderless | kWindowCentred);
  openScreenInWindow(windowHandle(1), 0, 0, 640, 480, 0, 0, 0);
  buildScenerySprites();
  buildRoleFont();
  buildPageStrips();
  buildExtraFont();
  buildGuestFont();
  if (!startWithCatalogueTexts()) {
    startMainScreenEffects();
  }
  loopStartTime = tickCount() - kPageDelayPassed; // the typewriter runs in every frame
}

void mainScreenFrame(benchmark::State& state) {
  openMainScreen();
  for (auto _ : state) {
    drawMainScreenFrame();
    clearBackBuffer(0);
  }
  releaseServices();
}

}  // namespace

BENCHMARK(mainScreenFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
