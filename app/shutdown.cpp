// Ends the demo from any part.
#include <cstdlib>

#include "app/globals.h"

void shutdown() {
  std::exit(0);
}
