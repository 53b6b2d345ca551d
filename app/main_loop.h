// The main loop: one main-screen frame after another until Escape.
#pragma once

// Runs frames until Escape: in full screen tested after every frame; in a window at the
// next window event taken after a frame, frames being drawn only while no event waits.
void runMainLoop();

// One frame: the main screen, the keyboard and the tune key, present, clear.
void drawMainLoopFrame();
