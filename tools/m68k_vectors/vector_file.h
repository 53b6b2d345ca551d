// Reader of the binary single-instruction test vector files: each test's name, initial
// and final CPU state with its RAM, and the cycle count of its bus transactions.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vectors {

struct RamWord {
  uint32_t address;
  uint16_t value;
};

struct State {
  uint32_t d[8];
  uint32_t a[7];
  uint32_t usp, ssp, sr, pc;
  uint32_t prefetch[2];
  std::vector<RamWord> ram;
};

struct Test {
  std::string name;
  State initial;
  State final;
  uint32_t cycles;
};

// Parses a whole file; nullopt when it is malformed or truncated.
std::optional<std::vector<Test>> parseVectorFile(std::span<const uint8_t> bytes);

}  // namespace vectors
