// What the SDL back end's keyboard reading shares with the rest of it.
#pragma once

#include <SDL.h>

#include "gfx/platform.h"

// The PC set-1 code of an SDL scancode; 0 for a key without one.
int setOneCodeOf(SDL_Scancode scancode);
// Marks as down the keys whose release is still in SDL's queue, which it leaves there.
void markKeysReleasedLater(KeyStates& keys);
// Takes the next event from SDL's queue, as the window loops do; false when none is taken.
// The release of a key whose press was taken since the last platformReadKeys waits in the
// queue for that read, so that the read sees the key down before a loop takes its release.
bool takeEvent(SDL_Event& event);
// Whether the shown window has the keyboard focus.
bool platformKeyboardFocused();
