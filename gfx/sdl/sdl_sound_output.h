// What the SDL platform itself asks of the SDL sound output.
#pragma once

// Closes every output still open, under the outputs' guard: players' threads may still be
// feeding them when the process ends, and SDL_Quit would free their devices under them.
// Their later calls find no output and do nothing.
void closeEverySoundOutput();
