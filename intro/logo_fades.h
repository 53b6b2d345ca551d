// The logo fades: the welcome caption and then the coder's credit fade in and out on
// black.
#pragma once

// Shows the four fades (180 frames) and frees both logos; a window event pending at the
// start skips the part, leaving the logos made.
void runLogoFades();
