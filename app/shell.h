// The shell: the demo's start-up sequence, the start screen's caller and the main loop.
#pragma once

// Runs the whole demo; ends the process through shutdown and never returns.
[[noreturn]] void runDemo();
