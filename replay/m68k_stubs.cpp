#include "replay/m68k_internal.h"
namespace m68k {
void installShift(Handler*) {}
void installBit(Handler*) {}
void installBcd(Handler*) {}
void installBranch(Handler*) {}
void installSystem(Handler*) {}
void installMultiply(Handler*) {}
void installMoveMultiple(Handler*) {}
}
