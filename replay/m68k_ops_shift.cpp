// Shifts and rotates: ASL, ASR, LSL, LSR, ROXL, ROXR, ROL, ROR on a data register (by an
// immediate count or a register) and on a memory word (by one).
#include "replay/m68k_internal.h"

namespace m68k {

namespace {

enum ShiftKind : int { kArithmetic = 0, kLogical = 1, kRotateExtend = 2, kRotate = 3 };

// Shifts `value` by `count` and sets the flags; the count may exceed the operand size.
template <int Kind, bool Left, int Size>
M68K_INLINE uint32_t shift(Cpu& cpu, uint32_t value, int count) {
  constexpr uint32_t mask = sizeMask<Size>();
  constexpr uint32_t msb = signBit<Size>();
  value &= mask;
  uint16_t sr = cpu.sr & ~(kFlagN | kFlagZ | kFlagV | kFlagC);
  bool carry = false, overflow = false;
  bool x = cpu.sr & kFlagX;
  for (int i = 0; i < count; ++i) {
    uint32_t before = value;
    if constexpr (Left) {
      carry = value & msb;
      value = (value << 1) & mask;
      if constexpr (Kind == kRotate) value |= carry ? 1 : 0;
      if constexpr (Kind == kRotateExtend) value |= x ? 1 : 0;
      if constexpr (Kind == kArithmetic) overflow |= ((before ^ value) & msb) != 0;
    } else {
      carry = value & 1;
      value >>= 1;
      if constexpr (Kind == kArithmetic) value |= before & msb;
      if constexpr (Kind == kRotate) value |= carry ? msb : 0;
      if constexpr (Kind == kRotateExtend) value |= x ? msb : 0;
    }
    if constexpr (Kind == kRotateExtend) x = carry;
  }
  if (count > 0) {
    if (carry) sr |= kFlagC;
    if constexpr (Kind != kRotate) sr = static_cast<uint16_t>((sr & ~kFlagX) | (carry ? kFlagX : 0));
  } else if constexpr (Kind == kRotateExtend) {
    if (x) sr |= kFlagC;
  }
  if (overflow) sr |= kFlagV;
  if (value & msb) sr |= kFlagN;
  if (value == 0) sr |= kFlagZ;
  cpu.sr = sr;
  return value;
}

// 6 + 2n clocks (8 + 2n for long).
template <int Kind, bool Left, int Size, bool CountInRegister>
void opShiftRegister(Cpu& cpu) {
  enterHandler(cpu);
  int reg = cpu.ir & 7;
  int field = (cpu.ir >> 9) & 7;
  int count = CountInRegister ? static_cast<int>(cpu.d[field] & 63) : (field == 0 ? 8 : field);
  setDataReg<Size>(cpu, reg, shift<Kind, Left, Size>(cpu, cpu.d[reg], count));
  prefetchNext(cpu);
  idle(cpu, (Size == 4 ? 4 : 2) + 2 * count);
}

template <int Kind, bool Left, int M>
void opShiftMemory(Cpu& cpu) {
  enterHandler(cpu);
  if constexpr (isMemoryAlterable(M)) {
    uint32_t address = effectiveAddress<M, 2>(cpu, cpu.ir & 7);
    if (cpu.fault) return;
    cpu.faultPcOffset = readLag<M, 2>();
    uint32_t value = readWord(cpu, address);
    if (cpu.fault) return;
    uint32_t result = shift<Kind, Left, 2>(cpu, value, 1);
    prefetchNext(cpu);
    if (cpu.fault) return;
    writeWord(cpu, address, static_cast<uint16_t>(result));
  }
}

template <int Kind, bool Left>
void installKind(Handler* table) {
  static constexpr Handler registerForms[2][3] = {
      {opShiftRegister<Kind, Left, 1, false>, opShiftRegister<Kind, Left, 2, false>,
       opShiftRegister<Kind, Left, 4, false>},
      {opShiftRegister<Kind, Left, 1, true>, opShiftRegister<Kind, Left, 2, true>,
       opShiftRegister<Kind, Left, 4, true>}};
  static constexpr Handler memoryForms[kModeCount] = M68K_MODES_LAST(opShiftMemory, Kind, Left);
  for (int field = 0; field < 8; ++field)
    for (int size = 0; size < 3; ++size)
      for (int byRegister = 0; byRegister < 2; ++byRegister)
        for (int reg = 0; reg < 8; ++reg) {
          int op = 0xE000 | (field << 9) | (Left ? 0x100 : 0) | (size << 6) | (byRegister << 5) | (Kind << 3) | reg;
          table[op] = registerForms[byRegister][size];
        }
  for (int ea = 0; ea < 64; ++ea) {
    int m = modeOf(ea >> 3, ea & 7);
    if (isMemoryAlterable(m)) table[0xE0C0 | (Kind << 9) | (Left ? 0x100 : 0) | ea] = memoryForms[m];
  }
}

}  // namespace

void installShift(Handler* table) {
  installKind<kArithmetic, false>(table);
  installKind<kArithmetic, true>(table);
  installKind<kLogical, false>(table);
  installKind<kLogical, true>(table);
  installKind<kRotateExtend, false>(table);
  installKind<kRotateExtend, true>(table);
  installKind<kRotate, false>(table);
  installKind<kRotate, true>(table);
}

}  // namespace m68k
