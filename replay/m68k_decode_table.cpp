// The decode table: one handler per 16-bit opcode, filled in by each instruction group's
// installer from its constant tables; every opcode left over is an illegal instruction.
#include "replay/m68k_internal.h"

namespace m68k {

Handler decodeTable[65536];

namespace {

bool decodeTableBuilt = false;

}  // namespace

void buildDecodeTable() {
  if (decodeTableBuilt) return;
  for (Handler& handler : decodeTable) handler = illegalInstruction;
  installMove(decodeTable);
  installArithmetic(decodeTable);
  installLogic(decodeTable);
  installShift(decodeTable);
  installBit(decodeTable);
  installBcd(decodeTable);
  installBranch(decodeTable);
  installSystem(decodeTable);
  installMultiply(decodeTable);
  installMoveMultiple(decodeTable);  // after installBit: MOVEP shares its opcodes' space
  decodeTableBuilt = true;
}

}  // namespace m68k
