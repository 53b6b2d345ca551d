#include "replay/m68k_internal.h"
namespace m68k {
void installSystem(Handler*) {}
void installMultiply(Handler*) {}
void installMoveMultiple(Handler*) {}
}
