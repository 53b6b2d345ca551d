// Running the CPU: initial state, the RESET exception, the instruction loop with its
// interrupt and trace checks, and the register accessors the machine uses.
#include "replay/m68k_internal.h"

namespace m68k {

// Built once by init() from the installers' constant tables.
Handler decodeTable[65536];

namespace {

bool decodeTableBuilt = false;

void buildDecodeTable() {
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
  installMoveMultiple(decodeTable);
  decodeTableBuilt = true;
}

// Interrupt processing: internal clocks and the acknowledge cycle, then the usual frame
// with the mask raised to the level taken.
void takeInterrupt(Cpu& cpu, int level) {
  // Return to the opcode in IR, or after a STOP to the opcode after its immediate.
  uint32_t returnPc = cpu.stopped ? cpu.pc : cpu.pc - 4;
  cpu.stopped = false;
  idle(cpu, 6);
  int vector = cpu.bus.acknowledge ? cpu.bus.acknowledge(cpu.bus.context, level) : kAutovector;
  if (vector == kAutovector) vector = kVectorAutovectorBase + level;
  else if (vector == kSpurious) vector = kVectorSpurious;
  else if (vector < 0 || vector > 255) vector = kVectorUninitialised;
  idle(cpu, 8);
  cpu.fault = false;
  cpu.pc = returnPc;
  raiseException(cpu, vector, level);
}

void takeTrace(Cpu& cpu) {
  idle(cpu, 4);
  cpu.pc -= 4;
  raiseException(cpu, kVectorTrace);
}

}  // namespace

void init(Cpu& cpu, const Bus& bus) {
  if (!decodeTableBuilt) buildDecodeTable();
  Cpu zero{};
  cpu = zero;
  cpu.bus = bus;
  cpu.sr = kSupervisor | 0x0700;
}

void reset(Cpu& cpu) {
  cpu.halted = false;
  cpu.stopped = false;
  cpu.fault = false;
  cpu.busErrorPending = false;
  cpu.inGroup0 = false;
  cpu.inException = false;
  cpu.sr = kSupervisor | 0x0700;
  idle(cpu, 16);
  cpu.a[7] = readLong(cpu, 0);
  uint32_t pc = readLong(cpu, 4);
  jumpTo(cpu, pc);
  cpu.fault = false;
}

int runInstruction(Cpu& cpu) {
  uint64_t start = cpu.cycles;
  cpu.fault = false;
  cpu.instructionAddress = cpu.pc - 4;
  cpu.faultPcOffset = -2;
  cpu.exceptionTaken = false;
  decodeTable[cpu.ir](cpu);
  return static_cast<int>(cpu.cycles - start);
}

int step(Cpu& cpu) {
  uint64_t start = cpu.cycles;
  if (cpu.halted) return 0;
  int mask = (cpu.sr >> 8) & 7;
  if (cpu.ipl > mask || cpu.ipl == 7) {
    if (cpu.ipl != 7 || !cpu.nmiTaken) {
      cpu.nmiTaken = cpu.ipl == 7;
      takeInterrupt(cpu, cpu.ipl);
      return static_cast<int>(cpu.cycles - start);
    }
  }
  if (cpu.stopped) {
    idle(cpu, 4);
    return static_cast<int>(cpu.cycles - start);
  }
  cpu.traceActive = (cpu.sr & kTrace) != 0;
  runInstruction(cpu);
  if (cpu.traceActive && !cpu.fault && !cpu.exceptionTaken && !cpu.halted) takeTrace(cpu);
  return static_cast<int>(cpu.cycles - start);
}

int execute(Cpu& cpu, int cycles) {
  uint64_t start = cpu.cycles;
  uint64_t end = start + static_cast<uint64_t>(cycles > 0 ? cycles : 0);
  while (cpu.cycles < end && !cpu.halted) {
    if (cpu.stopped && cpu.ipl <= ((cpu.sr >> 8) & 7) && cpu.ipl != 7) {
      cpu.cycles = end;  // idle until an interrupt
      break;
    }
    step(cpu);
  }
  return static_cast<int>(cpu.cycles - start);
}

void setInterruptLevel(Cpu& cpu, int level) {
  cpu.ipl = level < 0 ? 0 : level > 7 ? 7 : level;
  if (cpu.ipl != 7) cpu.nmiTaken = false;
}

void signalBusError(Cpu& cpu) { cpu.busErrorPending = true; }

bool isHalted(const Cpu& cpu) { return cpu.halted; }
bool isStopped(const Cpu& cpu) { return cpu.stopped; }
uint64_t totalCycles(const Cpu& cpu) { return cpu.cycles; }

void setSr(Cpu& cpu, uint16_t sr) {
  sr &= kSrMask;
  bool wasSupervisor = cpu.sr & kSupervisor;
  bool supervisor = sr & kSupervisor;
  if (wasSupervisor != supervisor) {
    if (wasSupervisor) {
      cpu.ssp = cpu.a[7];
      cpu.a[7] = cpu.usp;
    } else {
      cpu.usp = cpu.a[7];
      cpu.a[7] = cpu.ssp;
    }
  }
  cpu.sr = sr;
}

uint32_t userStackPointer(const Cpu& cpu) { return isSupervisor(cpu) ? cpu.usp : cpu.a[7]; }
uint32_t supervisorStackPointer(const Cpu& cpu) { return isSupervisor(cpu) ? cpu.a[7] : cpu.ssp; }

void setUserStackPointer(Cpu& cpu, uint32_t value) {
  if (isSupervisor(cpu)) cpu.usp = value;
  else cpu.a[7] = value;
}

void setSupervisorStackPointer(Cpu& cpu, uint32_t value) {
  if (isSupervisor(cpu)) cpu.a[7] = value;
  else cpu.ssp = value;
}

void jumpTo(Cpu& cpu, uint32_t pc) {
  cpu.pc = pc;
  fillPrefetch(cpu);
}

}  // namespace m68k
