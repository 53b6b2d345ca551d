// The picture screen: the winged figure with the bouncing document line under it while
// the tracker module plays, until Space is pressed.
#pragma once

void runModuleScreen();
