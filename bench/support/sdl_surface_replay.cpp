// Turning a recorded frame into SDL surface blits, and making them.
#include "bench/support/sdl_surface_replay.h"

#include <algorithm>

namespace {

SDL_Surface* surfaceFor(SdlSurfaceReplay& replay, const Picture& picture, bool keyed, int weight,
                        bool scaled) {
  auto [entry, made] = replay.surfaces.try_emplace({&picture, keyed, weight, scaled}, nullptr);
  if (!made) {
    return entry->second;
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      const_cast<Pixel*>(picture.pixels.data()), picture.width, picture.height, 32,
      picture.width * 4, SDL_PIXELFORMAT_RGB888);
  if (keyed) {
    // Transparent pixels are exactly those equal to the key.
    SDL_SetColorKey(surface, SDL_TRUE, toPixel(picture.keyColour) & kPixelMask);
  }
  if (weight < 255) {
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceAlphaMod(surface, static_cast<Uint8>(weight));
  } else {
    SDL_SetSurfaceBlendMode(surface, SDL_BLENDMODE_NONE);
  }
  if (keyed && !scaled) {
    SDL_SetSurfaceRLE(surface, 1);
  }
  entry->second = surface;
  return surface;
}

}  // namespace

std::unique_ptr<SdlSurfaceReplay> prepareSdlSurfaceReplay(
    const std::vector<RecordedDraw>& recorded) {
  auto replay = std::make_unique<SdlSurfaceReplay>();
  replay->frame.assign(static_cast<std::size_t>(kScreenWidth) * kScreenHeight, 0);
  replay->target =
      SDL_CreateRGBSurfaceWithFormatFrom(replay->frame.data(), kScreenWidth, kScreenHeight, 32,
                                         kScreenWidth * 4, SDL_PIXELFORMAT_RGB888);
  for (const RecordedDraw& draw : recorded) {
    if (draw.kind == RecordedDrawKind::clear) {
      replay->draws.push_back({nullptr, {}, {0, 0, kScreenWidth, kScreenHeight}, false, draw.fill});
      continue;
    }
    const Picture& picture = *draw.picture;
    if (draw.weight <= 0 &&
        !(draw.kind == RecordedDrawKind::sprite && draw.blend != SpriteBlend::faded)) {
      continue;  // shows nothing
    }
    SdlDraw made;
    made.area = {draw.area.x, draw.area.y, draw.area.w, draw.area.h};
    if (draw.kind == RecordedDrawKind::sprite) {
      const bool keyed = draw.blend != SpriteBlend::opaque;
      const int weight = draw.blend == SpriteBlend::faded ? std::min(draw.weight, 255) : 255;
      made.source = surfaceFor(*replay, picture, keyed, weight, false);
      made.part = {draw.part.x, draw.part.y, draw.part.w, draw.part.h};
    } else {
      made.scaled = draw.area.w != picture.width || draw.area.h != picture.height;
      made.source = surfaceFor(*replay, picture, true, std::min(draw.weight, 255), made.scaled);
      made.part = {0, 0, picture.width, picture.height};
    }
    replay->draws.push_back(made);
  }
  // The first blit of each surface encodes it (RLE) and maps it to the target: done here.
  replayWithSdlSurfaces(*replay);
  return replay;
}

void replayWithSdlSurfaces(SdlSurfaceReplay& replay) {
  for (const SdlDraw& draw : replay.draws) {
    SDL_Rect area = draw.area;  // SDL clips it in place
    if (draw.source == nullptr) {
      SDL_FillRect(replay.target, &area, draw.fill);
    } else if (draw.scaled) {
      SDL_Rect part = draw.part;
      SDL_BlitScaled(draw.source, &part, replay.target, &area);
    } else {
      SDL_Rect part = draw.part;
      SDL_BlitSurface(draw.source, &part, replay.target, &area);
    }
  }
}

void releaseSdlSurfaceReplay(SdlSurfaceReplay& replay) {
  for (auto& [use, surface] : replay.surfaces) {
    SDL_FreeSurface(surface);
  }
  replay.surfaces.clear();
  if (replay.target != nullptr) {
    SDL_FreeSurface(replay.target);
    replay.target = nullptr;
  }
}
