// MOVE, MOVEA and MOVEQ: the data movement instructions with two effective addresses.
#include "replay/m68k_internal.h"

namespace m68k {

namespace {

// A group-0 frame's PC when the destination write of a MOVE faults.
template <int Dst>
constexpr int32_t moveWriteLag() {
  return (Dst == kIndirect || Dst == kPostInc) ? 0 : -2;
}

// A long write that faults shows the flags as far as they were worked out. After a
// memory source: N and Z of the high word, V and C cleared. After a register source:
// nothing yet for (An) and (An)+, N and Z with an extension word, V and C cleared as
// well with an absolute address.
template <int Src, int Dst>
void setPartialLongFlags(Cpu& cpu, uint32_t value) {
  constexpr bool memorySource = Src >= kIndirect && Src <= kPcIndex;
  if constexpr (!memorySource && (Dst == kIndirect || Dst == kPostInc)) return;
  uint16_t cleared = kFlagN | kFlagZ;
  if constexpr (memorySource || Dst == kAbsShort || Dst == kAbsLong) cleared |= kFlagV | kFlagC;
  // With (An), (An)+, and (xxx).l after a memory source, the low word has been tested at
  // that point, else the high word.
  constexpr bool lowWord = Dst == kIndirect || Dst == kPostInc || (memorySource && Dst == kAbsLong);
  uint16_t word = static_cast<uint16_t>(lowWord ? value : value >> 16);
  uint16_t sr = cpu.sr & ~cleared;
  if (word & 0x8000) sr |= kFlagN;
  if (word == 0) sr |= kFlagZ;
  cpu.sr = sr;
}

template <int Src, int Dst, int Size>
void opMove(Cpu& cpu) {
  enterHandler(cpu);
  uint32_t value = readOperand<Src, Size>(cpu, cpu.ir & 7);
  if (cpu.fault) return;
  int reg = (cpu.ir >> 9) & 7;

  if constexpr (Dst == kDataReg) {
    setLogicFlags<Size>(cpu, value);
    setDataReg<Size>(cpu, reg, value);
    prefetchNext(cpu);
  } else if constexpr (Dst == kAddrReg) {
    cpu.a[reg] = static_cast<uint32_t>(signExtend<Size>(value));
    prefetchNext(cpu);
  } else if constexpr (Dst == kPreDec && Size == 4) {
    // Low word first; An moves only once the first write has gone through.
    // The next opcode is fetched first but reaches IR only after the writes.
    uint32_t address = cpu.a[reg] - 4;
    setLogicFlags<4>(cpu, value);
    uint16_t opcode = cpu.ir;
    prefetchNext(cpu);
    if (cpu.fault) return;
    uint16_t next = cpu.ir;
    cpu.ir = opcode;
    cpu.faultPcOffset = moveWriteLag<Dst>();
    writeWord(cpu, address + 2, static_cast<uint16_t>(value));
    if (cpu.fault) return;
    cpu.a[reg] = address;
    writeWord(cpu, address, static_cast<uint16_t>(value >> 16));
    cpu.ir = next;
  } else if constexpr (Dst == kPreDec) {
    uint32_t address = effectiveAddress<Dst, Size, false>(cpu, reg);
    setLogicFlags<Size>(cpu, value);
    prefetchNext(cpu);
    if (cpu.fault) return;
    cpu.faultPcOffset = moveWriteLag<Dst>();
    writeSized<Size>(cpu, address, value);
  } else if constexpr (Dst == kAbsLong && Src >= kIndirect && Src <= kPcIndex) {
    // After a memory source the address's low word is fetched only after the write.
    uint32_t high = fetchWord(cpu);
    if (cpu.fault) return;
    uint32_t address = (high << 16) | cpu.irc;
    if constexpr (Size == 4) setPartialLongFlags<Src, Dst>(cpu, value);
    else setLogicFlags<Size>(cpu, value);
    cpu.faultPcOffset = moveWriteLag<Dst>();
    writeSized<Size>(cpu, address, value);
    if (cpu.fault) return;
    setLogicFlags<Size>(cpu, value);
    fetchWord(cpu);
    if (cpu.fault) return;
    prefetchNext(cpu);
  } else if constexpr (Dst <= kAbsLong) {
    // (An)+ steps only once the write has gone through.
    uint32_t address = effectiveAddress<Dst == kPostInc ? kIndirect : Dst, Size, false>(cpu, reg);
    if (cpu.fault) return;
    if constexpr (Size == 4) setPartialLongFlags<Src, Dst>(cpu, value);
    else setLogicFlags<Size>(cpu, value);
    cpu.faultPcOffset = moveWriteLag<Dst>();
    writeSized<Size>(cpu, address, value);
    if (cpu.fault) return;
    if constexpr (Dst == kPostInc) cpu.a[reg] += stepFor<Size>(reg);
    setLogicFlags<Size>(cpu, value);
    prefetchNext(cpu);
  }
}

void opMoveq(Cpu& cpu) {
  enterHandler(cpu);
  uint32_t value = static_cast<uint32_t>(static_cast<int8_t>(cpu.ir & 0xFF));
  cpu.d[(cpu.ir >> 9) & 7] = value;
  setLogicFlags<4>(cpu, value);
  prefetchNext(cpu);
}

template <int Src, int Size>
struct MoveRow {
  static constexpr Handler handlers[kModeCount] = {
      opMove<Src, 0, Size>, opMove<Src, 1, Size>, opMove<Src, 2, Size>,
      opMove<Src, 3, Size>, opMove<Src, 4, Size>, opMove<Src, 5, Size>,
      opMove<Src, 6, Size>, opMove<Src, 7, Size>, opMove<Src, 8, Size>,
      opMove<Src, 9, Size>, opMove<Src, 10, Size>, opMove<Src, 11, Size>};
};

template <int Size>
const Handler* moveRow(int src) {
  static constexpr const Handler* rows[kModeCount] = {
      MoveRow<0, Size>::handlers, MoveRow<1, Size>::handlers, MoveRow<2, Size>::handlers,
      MoveRow<3, Size>::handlers, MoveRow<4, Size>::handlers, MoveRow<5, Size>::handlers,
      MoveRow<6, Size>::handlers, MoveRow<7, Size>::handlers, MoveRow<8, Size>::handlers,
      MoveRow<9, Size>::handlers, MoveRow<10, Size>::handlers, MoveRow<11, Size>::handlers};
  return rows[src];
}

}  // namespace

void installMove(Handler* table) {
  for (int op = 0x1000; op < 0x4000; ++op) {
    int sizeField = op >> 12;
    int size = sizeField == 1 ? 1 : sizeField == 3 ? 2 : 4;
    int src = modeOf((op >> 3) & 7, op & 7);
    int dst = modeOf((op >> 6) & 7, (op >> 9) & 7);
    if (src < 0 || dst < 0 || !isAlterableMode(dst)) continue;
    if (size == 1 && (src == kAddrReg || dst == kAddrReg)) continue;
    const Handler* row = size == 1 ? moveRow<1>(src) : size == 2 ? moveRow<2>(src) : moveRow<4>(src);
    table[op] = row[dst];
  }
  for (int op = 0x7000; op < 0x8000; ++op)
    if (!(op & 0x100)) table[op] = opMoveq;
}

}  // namespace m68k
