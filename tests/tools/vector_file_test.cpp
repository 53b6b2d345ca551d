// The 68000 vector file reader: tiny hand-built files, one well formed and one per way a
// block can reach outside the block that holds it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tools/m68k_vectors/vector_file.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kFileMagic = 0x1A3F5D71;
constexpr uint32_t kTestMagic = 0xABC12367;
constexpr uint32_t kNameMagic = 0x89ABCDEF;
constexpr uint32_t kStateMagic = 0x01234567;
constexpr uint32_t kTransactionsMagic = 0x456789AB;

Bytes operator+(Bytes left, const Bytes& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

Bytes u32(uint32_t value) {
  return {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value >> 16),
          static_cast<uint8_t>(value >> 24)};
}

// A block holding `content`, its size word as given or else the true size.
Bytes block(uint32_t magic, const Bytes& content, uint32_t size = 0) {
  return u32(size ? size : static_cast<uint32_t>(8 + content.size())) + u32(magic) + content;
}

Bytes name(const std::string& text) {
  return block(kNameMagic, u32(static_cast<uint32_t>(text.size())) + Bytes(text.begin(), text.end()));
}

// Registers all zero but the PC, then the RAM words.
Bytes state(uint32_t pc, const std::vector<vectors::RamWord>& ram) {
  Bytes content;
  for (int i = 0; i < 18; ++i) content = content + u32(0);
  content = content + u32(pc) + u32(0) + u32(0) + u32(static_cast<uint32_t>(ram.size()));
  for (const auto& word : ram)
    content = content + u32(word.address) + Bytes{uint8_t(word.value), uint8_t(word.value >> 8)};
  return block(kStateMagic, content);
}

// The cycle count, then transaction records the reader skips.
Bytes transactions(uint32_t cycles) {
  return block(kTransactionsMagic, u32(cycles) + u32(1) + Bytes(10, 0xEE));
}

Bytes file(uint32_t count, const Bytes& tests) { return u32(kFileMagic) + u32(count) + tests; }

TEST(VectorFile, ReadsEveryBlockInsideTheBlockThatHoldsIt) {
  const Bytes initial = state(0x1000, {{0x1000, 0x4E71}, {0x1002, 0x4E71}});
  const Bytes final = state(0x1002, {{0x1000, 0x4E71}, {0x1002, 0x4E71}});
  const Bytes well = file(2, block(kTestMagic, name("nop 1") + initial + final + transactions(4)) +
                                 block(kTestMagic, name("nop 2") + initial + final + transactions(8)));
  const auto tests = vectors::parseVectorFile(well);
  ASSERT_TRUE(tests);
  ASSERT_EQ(tests->size(), 2u);
  EXPECT_EQ((*tests)[1].name, "nop 2");
  EXPECT_EQ((*tests)[1].initial.pc, 0x1000u);
  EXPECT_EQ((*tests)[1].final.pc, 0x1002u);
  ASSERT_EQ((*tests)[1].final.ram.size(), 2u);
  EXPECT_EQ((*tests)[1].final.ram[1].address, 0x1002u);
  EXPECT_EQ((*tests)[1].final.ram[1].value, 0x4E71);
  EXPECT_EQ((*tests)[1].cycles, 8u);

  // Three 20-byte tests (at 8, 28 and 48) whose name blocks all reach to one pair of states
  // at 68: read without bounds, each test would take the same RAM words again.
  const Bytes rest = final + transactions(4);
  const Bytes shared = initial + rest;
  Bytes chain;
  for (uint32_t i = 0; i < 3; ++i) {
    chain = chain + u32(20) + u32(kTestMagic) + u32(20 * (3 - i) - 8) + u32(kNameMagic) + u32(0);
  }
  const struct {
    const char* what;
    Bytes bytes;
  } bad[] = {
      {"tests sharing their states", file(3, chain + shared)},
      {"a state past the end of its test", file(1, block(kTestMagic, name("a") + initial) + rest)},
      {"a name past the end of its block",
       file(1, block(kTestMagic, block(kNameMagic, u32(8)) + initial + rest))},
      {"a test past the end of the file", file(1, block(kTestMagic, name("a") + initial + rest, 400))},
  };
  for (const auto& [what, bytes] : bad) EXPECT_FALSE(vectors::parseVectorFile(bytes)) << what;
}

}  // namespace
