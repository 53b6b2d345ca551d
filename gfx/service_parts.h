// The start values of each part of the services, set by initServices and its siblings.
#pragma once

void initFramePacing();
void initSprites();
void initQuadRegistry();
void initImages();
void initDrawing();
void initRandom();
