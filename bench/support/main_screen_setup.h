// The main screen as the shell has it when its loop begins, on the headless back end:
// every sprite-bank builder run, the effects and texts at their start values, and the
// page typewriter's delay already passed, so that it draws in every frame.
#pragma once

void openMainScreen();
