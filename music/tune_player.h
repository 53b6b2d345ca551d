// Plays one tune of the embedded tune file through the replay component, which it maps
// afresh from its embedded image for every start.
#pragma once

#include <cstdint>

struct MappedModule;

extern MappedModule* replayModule; // the component mapped now, or null
extern void* playEntry;            // its playRIZUMusicMem, or null
extern void* levelEntry;           // its getRIZUChannelVU, or null

void initTunePlayer(); // no component mapped
void startTune();  // plays tuneNumber
void stopTune();
void switchTune(); // stopTune, then startTune
std::int32_t channelLevel(std::int32_t channel); // 0 to 15
