// Runs the 68000 interpreter on arbitrary memory: the input is a 64 KiB image (mirrored
// over the address space) whose first word pair is the reset stack and PC. Faults must
// stay 68000 exceptions and every run must end within its cycle budget.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "replay/m68k_cpu.h"

namespace {

constexpr uint32_t kMemorySize = 1u << 16;

uint8_t memory[kMemorySize];

uint8_t read8(void*, uint32_t address) { return memory[address % kMemorySize]; }
uint16_t read16(void*, uint32_t address) {
  return static_cast<uint16_t>(memory[address % kMemorySize] << 8 | memory[(address + 1) % kMemorySize]);
}
void write8(void*, uint32_t address, uint8_t value) { memory[address % kMemorySize] = value; }
void write16(void*, uint32_t address, uint16_t value) {
  write8(nullptr, address, static_cast<uint8_t>(value >> 8));
  write8(nullptr, address + 1, static_cast<uint8_t>(value));
}
// Odd levels answer with a vector number taken from memory, even ones autovector.
// Bytes 8..15 of the input choose the interrupt level of each of the eight slices.
int acknowledge(void*, int level) { return (level & 1) ? memory[level] : m68k::kAutovector; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::memset(memory, 0, sizeof memory);
  std::memcpy(memory, data, size < kMemorySize ? size : kMemorySize);
  m68k::Bus bus{nullptr, read8, read16, write8, write16, acknowledge, nullptr};
  static m68k::Cpu cpu;
  m68k::init(cpu, bus);
  m68k::reset(cpu);
  constexpr int kBudget = 20000;
  for (int slice = 0; slice < 8 && !m68k::isHalted(cpu); ++slice) {
    size_t at = 8 + static_cast<size_t>(slice);
    m68k::setInterruptLevel(cpu, at < size ? data[at] & 7 : 0);
    int used = m68k::execute(cpu, kBudget / 8);
    if (used < kBudget / 8 && !m68k::isHalted(cpu)) __builtin_trap();
  }
  return 0;
}
