// Renders a tracker module to a WAV file with the module player's settings, for
// listening to the module and measuring its levels offline.
// Usage: render_module <module> <out.wav> [seconds]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "gfx/module_render.h"

namespace {

constexpr int kRate = 44100;
constexpr int kFrameBytes = 4;

void writeLittle(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void writeWavHeader(std::ofstream& out, std::uint32_t dataBytes) {
  out.write("RIFF", 4);
  writeLittle(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  writeLittle(out, 16, 4);
  writeLittle(out, 1, 2);
  writeLittle(out, 2, 2);
  writeLittle(out, kRate, 4);
  writeLittle(out, kRate * kFrameBytes, 4);
  writeLittle(out, kFrameBytes, 2);
  writeLittle(out, 16, 2);
  out.write("data", 4);
  writeLittle(out, dataBytes, 4);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <module> <out.wav> [seconds]\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 100;

  applyModuleSettings();
  const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
  const std::vector<std::int16_t> sound =
      renderModuleOffline({data, bytes.size()}, static_cast<std::uint32_t>(seconds) * kRate);
  if (sound.empty()) {
    std::fprintf(stderr, "%s: not a module\n", argv[1]);
    return 1;
  }
  const auto done = static_cast<std::uint32_t>(sound.size() * sizeof(std::int16_t));
  std::ofstream out(argv[2], std::ios::binary);
  writeWavHeader(out, done);
  out.write(reinterpret_cast<const char*>(sound.data()), done);
  std::printf("%u bytes of sound (%.1f s)\n", done, done / double(kRate * kFrameBytes));
  return 0;
}
