// The logo fades: two logos, each faded in by alpha steps of 6 and out by 6 or 5.
#include "intro/logo_fades.h"

#include <cstdint>
#include <span>

#include "assets/catalogue.h"
#include "gfx/services.h"

namespace {

constexpr SpriteNo kCaption = 5001;
constexpr SpriteNo kCredit = 5002;
constexpr int kCaptionX = 80;
constexpr int kCreditX = 228;
constexpr int kLogoY = 96;
constexpr std::int32_t kOpaque = 255;

void showFadeFrame(SpriteNo logo, int x, std::int32_t alpha) {
  beginQuads();
  drawQuad(logo, x, kLogoY, alpha);
  endQuads();
  presentFrame();
  clearBackBuffer(0);
}

// From alpha 0 up, one frame per step, until the alpha reaches opaque.
void fadeIn(SpriteNo logo, int x, int step) {
  std::int32_t alpha = 0;
  do {
    showFadeFrame(logo, x, alpha);
    alpha += step;
  } while (alpha < kOpaque);
}

// From opaque down, one frame per step, until the alpha reaches 0.
void fadeOut(SpriteNo logo, int x, int step) {
  std::int32_t alpha = kOpaque;
  do {
    showFadeFrame(logo, x, alpha);
    alpha -= step;
  } while (alpha > 0);
}

void makeLogo(SpriteNo logo, std::span<const std::uint8_t> picture) {
  spriteFromBmp(logo, picture, quadCapable);
  newQuad(logo, logo);
}

}  // namespace

void runLogoFades() {
  makeLogo(kCaption, assets::welcomeCaptionPicture());
  makeLogo(kCredit, assets::coderCreditPicture());
  if (pumpWindowEvents() != 0) return;
  fadeIn(kCaption, kCaptionX, 6);
  fadeOut(kCaption, kCaptionX, 6);
  fadeIn(kCredit, kCreditX, 6);
  fadeOut(kCredit, kCreditX, 5);
  freeSprite(kCaption);
  freeSprite(kCredit);
  freeQuad(kCaption);
  freeQuad(kCredit);
}
