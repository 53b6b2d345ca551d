// Stand-in sprites and quads for the main-screen effects, made with the services, so that
// each effect's drawing can be checked pixel by pixel without the embedded pictures.
#pragma once

#include "gfx/services.h"

// A w x h sprite of colour `fill` whose column 0 has colour `firstColumn`, with a quad of
// the same number when `withQuad`.
inline SpriteNo makeSolidSprite(SpriteNo number, int w, int h, Colour fill, Colour firstColumn,
                                bool withQuad) {
  newSprite(number, w, h, quadCapable);
  beginDraw(spriteTarget(number));
  fillRect(0, 0, w, h, fill);
  fillRect(0, 0, 1, h, firstColumn);
  endDraw();
  if (withQuad) {
    newQuad(number, number);
  }
  return number;
}
