// Bounds-checked parsing of the test vector format (little-endian blocks, each opened
// by its size and a magic word).
#include "tools/m68k_vectors/vector_file.h"

namespace vectors {

namespace {

constexpr uint32_t kFileMagic = 0x1A3F5D71;
constexpr uint32_t kTestMagic = 0xABC12367;
constexpr uint32_t kNameMagic = 0x89ABCDEF;
constexpr uint32_t kStateMagic = 0x01234567;
constexpr uint32_t kTransactionsMagic = 0x456789AB;
constexpr uint32_t kMaxRamWords = 1u << 20;

struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  bool ok = true;

  bool has(size_t count) {
    if (!ok || bytes.size() - at < count) ok = false;
    return ok;
  }
  uint32_t u32() {
    if (!has(4)) return 0;
    uint32_t value = bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                     (static_cast<uint32_t>(bytes[at + 3]) << 24);
    at += 4;
    return value;
  }
  uint16_t u16() {
    if (!has(2)) return 0;
    uint16_t value = static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
    at += 2;
    return value;
  }
  // Opens a block: checks its magic and returns where it ends.
  size_t block(uint32_t magic) {
    size_t begin = at;
    uint32_t size = u32();
    if (u32() != magic || size < 8 || bytes.size() - begin < size) ok = false;
    return ok ? begin + size : at;
  }
};

void readState(Reader& reader, State& state) {
  size_t end = reader.block(kStateMagic);
  for (uint32_t& value : state.d) value = reader.u32();
  for (uint32_t& value : state.a) value = reader.u32();
  state.usp = reader.u32();
  state.ssp = reader.u32();
  state.sr = reader.u32();
  state.pc = reader.u32();
  state.prefetch[0] = reader.u32();
  state.prefetch[1] = reader.u32();
  uint32_t count = reader.u32();
  if (count > kMaxRamWords) reader.ok = false;
  for (uint32_t i = 0; i < count && reader.ok; ++i) {
    uint32_t address = reader.u32();
    uint16_t value = reader.u16();
    state.ram.push_back({address, value});
  }
  if (reader.ok) reader.at = end;
}

}  // namespace

std::optional<std::vector<Test>> parseVectorFile(std::span<const uint8_t> bytes) {
  Reader reader{bytes};
  if (reader.u32() != kFileMagic) return std::nullopt;
  uint32_t count = reader.u32();
  std::vector<Test> tests;
  for (uint32_t i = 0; i < count && reader.ok; ++i) {
    Test test{};
    size_t testEnd = reader.block(kTestMagic);
    size_t nameEnd = reader.block(kNameMagic);
    uint32_t length = reader.u32();
    if (reader.has(length)) test.name.assign(reinterpret_cast<const char*>(&bytes[reader.at]), length);
    reader.at = nameEnd;
    readState(reader, test.initial);
    readState(reader, test.final);
    reader.block(kTransactionsMagic);
    test.cycles = reader.u32();
    if (reader.ok) reader.at = testEnd;
    tests.push_back(std::move(test));
  }
  if (!reader.ok) return std::nullopt;
  return tests;
}

}  // namespace vectors
