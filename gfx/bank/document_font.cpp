// The document line's font: quads 4000-4079, 16x16 cells cut from the font picture in
// three passes of 28 cells that start 26 numbers apart, so the last two cells of the
// first two passes are replaced by the first two of the next.
#include "assets/catalogue.h"
#include "gfx/bank/sprite_bank.h"

namespace {

constexpr SpriteNo kFontImage = 4000;
constexpr SpriteNo kCellImage = 4001;
constexpr int kCell = 16;
constexpr int kPasses = 3;
constexpr int kGlyphsPerRow = 26;

}  // namespace

void buildDocumentFont() {
  imageFromBmp(kFontImage, assets::documentFontPicture());
  for (int pass = 0; pass < kPasses; ++pass) {
    // An absent picture has width 0; the first cell is still made, and blank.
    for (int column = 0, x = 0; imageWidth(kFontImage) >= x; ++column, x += kCell) {
      const SpriteNo glyph = documentFontQuad + kGlyphsPerRow * pass + column;
      makeCellSprite(glyph, kFontImage, kCellImage, x, kCell * pass, kCell, kCell, quadCapable);
      newQuad(glyph, glyph);
    }
  }
}
