// The MC68000 interpreter's interface: the bus the machine provides, the CPU state, and
// the calls that run it. Plain freestanding C++ (no library beyond <stdint.h>/<stddef.h>),
// so the same code builds natively and inside the replay DLL.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace m68k {

// Interrupt acknowledge results besides a vector number.
constexpr int kAutovector = -1;
constexpr int kSpurious = -2;

// Status register bits.
constexpr uint16_t kFlagC = 0x0001;
constexpr uint16_t kFlagV = 0x0002;
constexpr uint16_t kFlagZ = 0x0004;
constexpr uint16_t kFlagN = 0x0008;
constexpr uint16_t kFlagX = 0x0010;
constexpr uint16_t kSupervisor = 0x2000;
constexpr uint16_t kTrace = 0x8000;
constexpr uint16_t kSrMask = 0xA71F;

// Implemented by the machine. Addresses passed are already 24 bits wide; word accesses
// always come at even addresses (the CPU raises address errors itself).
struct Bus {
  void* context;
  uint8_t (*read8)(void* context, uint32_t address);
  uint16_t (*read16)(void* context, uint32_t address);
  void (*write8)(void* context, uint32_t address, uint8_t value);
  void (*write16)(void* context, uint32_t address, uint16_t value);
  // Interrupt acknowledge for `level`: a vector number, kAutovector or kSpurious.
  int (*acknowledge)(void* context, int level);
  // The RESET instruction asserts the reset line to the devices; may be null.
  void (*resetDevices)(void* context);
};

struct Cpu;
using Handler = void (*)(Cpu& cpu);

// The whole CPU state. a[7] is the active stack pointer; the inactive one is kept in usp
// (while in supervisor mode) or ssp (while in user mode): use the accessors below.
struct Cpu {
  uint32_t d[8];
  uint32_t a[8];
  uint32_t usp, ssp;
  uint16_t sr;
  uint32_t pc;  // address of the next word to prefetch (the executing opcode's + 4)
  uint16_t ir;  // the opcode being executed
  uint16_t irc; // the word after it, already fetched
  int ipl;      // interrupt level the devices present, 0..7
  bool halted;  // double fault: only a reset restarts the CPU
  bool stopped; // STOP: idle until an interrupt above the mask
  bool fault;   // the current instruction was aborted by a bus or address error
  bool busErrorPending;
  bool traceActive;  // trace was on at the start of the current instruction
  bool inGroup0;     // a bus or address error is being stacked: another one halts
  bool inException;  // processing an exception (the status word's I/N bit)
  bool exceptionTaken;  // the current instruction raised an exception (no trace after it)
  bool nmiTaken;        // level 7 is edge-triggered: taken once per rise
  uint32_t instructionAddress;  // address of the executing opcode
  int32_t faultPcOffset;        // a group-0 frame's PC, relative to pc at the fault
  uint64_t cycles;   // total clock cycles run
  Bus bus;
};

void init(Cpu& cpu, const Bus& bus);
void reset(Cpu& cpu);
int execute(Cpu& cpu, int cycles);
// Runs exactly one instruction (with any exception it raises, and a pending interrupt or
// trace taken before it); returns the cycles used.
int step(Cpu& cpu);
// Runs the opcode in IR alone: no interrupt or trace check around it (test vectors).
int runInstruction(Cpu& cpu);
void setInterruptLevel(Cpu& cpu, int level);
void signalBusError(Cpu& cpu);
bool isHalted(const Cpu& cpu);
bool isStopped(const Cpu& cpu);
uint64_t totalCycles(const Cpu& cpu);

// Writes SR, switching stacks when S changes.
void setSr(Cpu& cpu, uint16_t sr);
uint32_t userStackPointer(const Cpu& cpu);
uint32_t supervisorStackPointer(const Cpu& cpu);
void setUserStackPointer(Cpu& cpu, uint32_t value);
void setSupervisorStackPointer(Cpu& cpu, uint32_t value);
// Starts execution at `pc`: fills the prefetch queue from the bus (8 cycles), as a jump does.
void jumpTo(Cpu& cpu, uint32_t pc);

}  // namespace m68k
