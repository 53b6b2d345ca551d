#include "replay/m68k_internal.h"
namespace m68k {
void installMoveMultiple(Handler*) {}
}
