// The start-up sequence and the main loop.
#include "app/shell.h"

#include "app/globals.h"

void runDemo() {
  initShellGlobals();
  shutdown();
}
