// Plays one tune of the embedded tune file through the replay component, which it maps
// afresh from its embedded image for every start.
#pragma once

#include <cstdint>

void startTune();  // plays tuneNumber
void stopTune();
void switchTune(); // stopTune, then startTune
std::int32_t channelLevel(std::int32_t channel); // 0 to 15
