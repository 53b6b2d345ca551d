// Bounds-checked parsing of the test vector format (little-endian blocks, each opened
// by its size and a magic word). Every block lies inside the one that holds it and the
// reader only moves forward, so a file's bytes are read once and what it yields stays
// in proportion to its size.
#include "tools/m68k_vectors/vector_file.h"

namespace vectors {

namespace {

constexpr uint32_t kFileMagic = 0x1A3F5D71;
constexpr uint32_t kTestMagic = 0xABC12367;
constexpr uint32_t kNameMagic = 0x89ABCDEF;
constexpr uint32_t kStateMagic = 0x01234567;
constexpr uint32_t kTransactionsMagic = 0x456789AB;
constexpr uint32_t kMaxRamWords = 1u << 20;
constexpr size_t kRamWordSize = 6;

// Reads up to `end`: the end of the innermost open block (the whole file at first).
struct Reader {
  std::span<const uint8_t> bytes;
  size_t at = 0;
  size_t end = bytes.size();
  bool ok = true;

  size_t left() const { return end - at; }
  bool has(size_t count) {
    if (!ok || left() < count) ok = false;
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
  // Opens a block: checks its magic and that it fits in the enclosing block, which it
  // then stands for until close(). Returns the enclosing block's end, for close().
  size_t open(uint32_t magic) {
    const size_t outer = end;
    const size_t begin = at;
    const uint32_t size = u32();
    if (u32() != magic || size < 8 || outer - begin < size) ok = false;
    if (ok) end = begin + size;
    return outer;
  }
  // Skips what is left of the open block and goes back to the enclosing one.
  void close(size_t outer) {
    if (!ok) return;
    at = end;
    end = outer;
  }
};

void readState(Reader& reader, State& state) {
  const size_t outer = reader.open(kStateMagic);
  for (uint32_t& value : state.d) value = reader.u32();
  for (uint32_t& value : state.a) value = reader.u32();
  state.usp = reader.u32();
  state.ssp = reader.u32();
  state.sr = reader.u32();
  state.pc = reader.u32();
  state.prefetch[0] = reader.u32();
  state.prefetch[1] = reader.u32();
  const uint32_t count = reader.u32();
  if (count > kMaxRamWords || count > reader.left() / kRamWordSize) reader.ok = false;
  if (reader.ok) state.ram.reserve(count);
  for (uint32_t i = 0; i < count && reader.ok; ++i) {
    uint32_t address = reader.u32();
    uint16_t value = reader.u16();
    state.ram.push_back({address, value});
  }
  reader.close(outer);
}

}  // namespace

std::optional<std::vector<Test>> parseVectorFile(std::span<const uint8_t> bytes) {
  Reader reader{bytes};
  if (reader.u32() != kFileMagic) return std::nullopt;
  uint32_t count = reader.u32();
  std::vector<Test> tests;
  for (uint32_t i = 0; i < count && reader.ok; ++i) {
    Test test{};
    const size_t fileEnd = reader.open(kTestMagic);
    size_t testEnd = reader.open(kNameMagic);
    uint32_t length = reader.u32();
    if (reader.has(length)) test.name.assign(reinterpret_cast<const char*>(&bytes[reader.at]), length);
    reader.close(testEnd);
    readState(reader, test.initial);
    readState(reader, test.final);
    testEnd = reader.open(kTransactionsMagic);
    test.cycles = reader.u32();
    reader.close(testEnd);
    reader.close(fileEnd);
    tests.push_back(std::move(test));
  }
  if (!reader.ok) return std::nullopt;
  return tests;
}

}  // namespace vectors
