// One frame of the main screen, composed in its fixed order on the back buffer. The shell
// then reads the keys, presents the frame and clears the back buffer.
#pragma once

void drawMainScreenFrame();
