// Slices the menu page image into the 126 strips 0-125 that the typewriter uncovers,
// each 640x16 with the page's magenta background as its key.
#include "gfx/bank/sprite_bank.h"

namespace {

constexpr SpriteNo kStripImage = 1;
constexpr int kStripCount = 126;
constexpr int kStripWidth = 640;
constexpr int kStripHeight = 16;

}  // namespace

void buildPageStrips() {
  for (SpriteNo n = 0; n < kStripCount; ++n) {
    newSprite(n, kStripWidth, kStripHeight, quadCapable);
    setKeyColour(n, rgb(255, 0, 255));
    beginDraw(spriteTarget(n));
    cutImage(pageImage, kStripImage, 0, kStripHeight * n, kStripWidth, kStripHeight);
    blitImage(imageHandle(kStripImage), 0, 0);
    endDraw();
  }
}
