// The scroll-line scheme shared by every scrolling text.
#include "effects/scroll_line.h"

#include <algorithm>

#include "gfx/services.h"

std::string takeScrollWindow(const ScrollLine& line) {
  return substring(*line.text, std::max(line.pos, 1), line.windowLength);
}

bool advanceScrollLine(ScrollLine& line) {
  line.x -= line.speed;
  if (line.x == -2 * line.cellWidth) {
    line.x = -line.cellWidth;
    line.pos += 1;
  }
  if (line.limit != kNoLimit && line.pos > line.limit) {
    line.pos = 0;
    return true;
  }
  return false;
}
