// One main-screen-like frame composed on the software canvas: about 150 draws of
// synthetic sprites and quads (full-width opaque and keyed quads, small quads, keyed
// 64x48 cells, small keyed glyphs, one faded 640x26 strip), then the clear.
#include <benchmark/benchmark.h>

#include "gfx/headless/headless_control.h"
#include "gfx/services.h"

namespace {

constexpr Colour kWhite = 0xFFFFFF;

// A w x h sprite with a pattern of colours; every third pixel of each row is black (the key)
// when holed, so keyed draws take the mixed-row path.
SpriteNo patternSprite(int w, int h, bool holed, int flags) {
  const SpriteNo sprite = newSprite(-1, w, h, flags);
  beginDraw(spriteTarget(sprite));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const bool hole = holed && (x + y) % 3 == 0;
      plotPixel(x, y, hole ? 0 : rgb(x & 255, y & 255, (x + y) | 1));
    }
  }
  endDraw();
  return sprite;
}

struct FrameObjects {
  SpriteNo sky, landscape, grass[3], small, cell, glyph, strip;
};

FrameObjects makeFrameObjects() {
  FrameObjects objects{};
  objects.sky = patternSprite(640, 400, false, kQuadCapable);
  objects.landscape = patternSprite(640, 400, true, kQuadCapable);
  setKeyColour(objects.landscape, kWhite);
  setKeyColour(objects.landscape, 0);
  for (SpriteNo& grass : objects.grass) {
    grass = patternSprite(640, 80, true, kQuadCapable);
  }
  objects.small = patternSprite(16, 16, true, kQuadCapable);
  objects.cell = patternSprite(64, 48, true, kQuadCapable);
  objects.glyph = patternSprite(16, 16, true, kPlainSprite);
  objects.strip = patternSprite(640, 26, true, kPlainSprite);
  newQuad(101, objects.sky);
  newQuad(102, objects.landscape);
  for (int i = 0; i < 3; ++i) {
    newQuad(103 + i, objects.grass[i]);
  }
  newQuad(110, objects.small);
  setQuadSize(110, 24, 24);
  return objects;
}

void composeFrame(const FrameObjects& objects, int frame) {
  const int scroll = frame % 640;
  beginQuads();
  drawQuad(101, 0, 40);
  drawQuad(102, -scroll / 2, 40);
  for (int i = 0; i < 3; ++i) {
    drawQuad(103 + i, -scroll * (i + 1) % 640, 360 + 20 * i);
  }
  for (int i = 0; i < 42; ++i) {
    drawQuad(110, (i % 14) * 44 + 10, 60 + (i / 14) * 30, 200);
  }
  endQuads();
  for (int i = 0; i < 12; ++i) {
    setKeyColour(objects.cell, 0); // unchanged: costs only the comparison
    drawSpriteKeyed(objects.cell, i * 64 - scroll % 64, 420);
  }
  for (int i = 0; i < 90; ++i) {
    drawSpriteKeyed(objects.glyph, (i % 45) * 16 - scroll % 16, i < 45 ? 300 : 330);
  }
  drawSpriteFaded(objects.strip, 0, 250, 160);
}

void composeOneFrame(benchmark::State& state) {
  headlessStartServices(static_cast<int>(state.range(0)));
  const FrameObjects objects = makeFrameObjects();
  int frame = 0;
  for (auto _ : state) {
    composeFrame(objects, frame++);
    clearBackBuffer(0);
    benchmark::ClobberMemory();
  }
  state.SetLabel("150 draws + clear, depth " + std::to_string(state.range(0)));
}

}  // namespace

BENCHMARK(composeOneFrame)
    ->Arg(24)
    ->Arg(16)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
