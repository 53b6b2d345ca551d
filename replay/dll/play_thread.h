// The component's play thread: plays one subtune in real time into waveOut buffers
// until told to stop, and publishes the voice levels of what is heard now.
#pragma once

#include <stdint.h>

namespace component {

// Starts playing `tune` of the file on a new thread (stopping any tune that plays);
// false when the file is refused or the thread cannot start.
bool startPlayThread(const uint8_t* data, uint32_t size, int32_t tune);
// Stops the sound and ends the thread; returns once it has ended. Harmless when idle.
void stopPlayThread();
// Stops, and returns the thread's memory and event (the component's detach).
void releasePlayThread();
// The level 0-15 of voice 0-2 as heard now; 0 for other channels and when idle.
int32_t heardLevel(int32_t channel);

}  // namespace component
