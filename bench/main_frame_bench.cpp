// The cost of one main-screen frame: every effect composed on the headless back buffer
// with the embedded pictures and texts, followed by the clear that ends each frame; and
// each effect alone, to show where the frame's time goes.
#include <benchmark/benchmark.h>

#include "app/globals.h"
#include "effects/backdrop.h"
#include "effects/extra_line.h"
#include "effects/guest_line.h"
#include "effects/main_screen_frame.h"
#include "effects/name_scroller.h"
#include "effects/page_typewriter.h"
#include "gfx/bank/sprite_bank.h"
#include "gfx/headless/headless_control.h"
#include "tests/support/main_screen_texts.h"

namespace {

constexpr std::uint32_t kPageDelayPassed = 3001;

struct Part {
  const char* name;
  void (*draw)();
};

constexpr Part kParts[] = {
    {"mainScreenFrame", drawMainScreenFrame},
    {"backdrop", drawBackdrop},
    {"pageTypewriter", drawPageTypewriter},
    {"nameScrollerAndRoleLine", [] { drawNameScroller(); drawRoleLine(); }},
    {"extraLine", drawExtraLine},
    {"guestLine", drawGuestLine},
    {"clearOnly", [] {}}, // what every line above includes
};

// The services and the main screen's objects as the shell leaves them for the main loop.
void openMainScreen() {
  headlessStartServices();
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

void runPart(benchmark::State& state, void (*draw)()) {
  openMainScreen();
  for (auto _ : state) {
    draw();
    clearBackBuffer(0);
  }
  releaseServices();
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  for (const Part& part : kParts) {
    benchmark::RegisterBenchmark(part.name, runPart, part.draw)
        ->Unit(benchmark::kMicrosecond)
        ->Repetitions(5)
        ->ReportAggregatesOnly(true);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
