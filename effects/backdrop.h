// The parallax backdrop: a fixed sky, a landscape of rocks and three grass strips that
// drift right, each lower strip faster. Drawn first in every main-screen frame.
#pragma once

#include <cstdint>

// Horizontal offsets in pixels, 0 to 639.
extern std::int32_t landscapeX;
extern std::int32_t grass1X;
extern std::int32_t grass2X;
extern std::int32_t grass3X;

void initBackdrop();
// Advances the four offsets, then draws the sky, the landscape and the grass strips.
void drawBackdrop();
