// The boot screen's objects: its picture (sprite 997) and the two 16x2 bars that flicker
// over it, dark blue (998) and the picture's grey (999), each with its quad.
#include "assets/catalogue.h"
#include "gfx/bank/sprite_bank.h"

namespace {

constexpr int kBarWidth = 16;
constexpr int kBarHeight = 2;

void fillBar(SpriteNo bar, Colour colour) {
  beginDraw(spriteTarget(bar));
  fillRect(0, 0, kBarWidth, kBarHeight, colour);
  endDraw();
}

}  // namespace

void buildBootSprites() {
  spriteFromBmp(bootPictureSprite, assets::bootScreenPicture(), quadCapable);
  newSprite(greyBarQuad, kBarWidth, kBarHeight, quadCapable);
  newSprite(blueBarQuad, kBarWidth, kBarHeight, quadCapable);
  fillBar(blueBarQuad, rgb(0, 0, 96));
  fillBar(greyBarQuad, rgb(240, 240, 240));
  newQuad(blueBarQuad, blueBarQuad);
  newQuad(greyBarQuad, greyBarQuad);
}
