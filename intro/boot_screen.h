// The opening boot screen: the boot picture with bars flickering over it for 3.6 seconds.
#pragma once

// Shows the screen until 3600 ms have passed; Escape ends the demo.
void runBootScreen();
// Draws one frame's 60 pairs of bars and the black borders above and below the band.
void scatterBars();
