// The tune player (to be filled in): silent until the replay component lands.
#include "music/tune_player.h"

void startTune() {}
void stopTune() {}
void switchTune() {}
std::int32_t channelLevel(std::int32_t) { return 0; }
