// What the SDL back end's keyboard reading shares with the rest of it.
#pragma once

#include <SDL.h>

// The PC set-1 code of an SDL scancode; 0 for a key without one.
int setOneCodeOf(SDL_Scancode scancode);
// Whether the shown window has the keyboard focus.
bool platformKeyboardFocused();
