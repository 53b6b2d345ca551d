// sndh2wav FILE TUNE SECONDS OUT.wav: renders subtune TUNE (1-based) of an SNDH file for
// SECONDS seconds into a 44100 Hz 16-bit stereo WAV file, printing the header's tags.
// sndh2wav --info FILE: prints the header only. Exits non-zero with a message on a bad
// file or a CPU fault.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "replay/sndh_player.h"

namespace {

constexpr const char* kUsage =
    "usage: sndh2wav FILE TUNE SECONDS OUT.wav\n"
    "       sndh2wav --info FILE\n";

std::string text(const std::vector<uint8_t>& file, sndh::Text field) {
  if (field.length == 0) return "";
  return std::string(reinterpret_cast<const char*>(file.data() + field.offset), field.length);
}

void printHeader(const std::vector<uint8_t>& file, const sndh::Header& header) {
  static const char* const kTimers[] = {"timer A", "timer B", "timer C", "timer D", "VBL"};
  std::printf("title:     %s\n", text(file, header.title).c_str());
  std::printf("composer:  %s\n", text(file, header.composer).c_str());
  std::printf("ripper:    %s\n", text(file, header.ripper).c_str());
  std::printf("converter: %s\n", text(file, header.converter).c_str());
  std::printf("year:      %s\n", text(file, header.year).c_str());
  std::printf("flags:     %s\n", text(file, header.flags).c_str());
  std::printf("subtunes:  %d (default %d)\n", header.subtuneCount, header.defaultSubtune);
  std::printf("replay:    %s at %u Hz%s\n", kTimers[header.timer], header.rate,
              header.rateGiven ? "" : " (no rate tag)");
  for (int32_t i = 0; i < header.subtuneCount; ++i) {
    const std::string name = text(file, header.subtuneNames[i]);
    if (!name.empty() || header.seconds[i] != 0) {
      std::printf("  %2d: %s%s%u s\n", i + 1, name.c_str(), name.empty() ? "" : ", ", header.seconds[i]);
    }
  }
}

void putLittle(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string wavHeader(uint32_t frames) {
  const uint32_t dataBytes = frames * 4;
  std::string out = "RIFF";
  putLittle(out, 36 + dataBytes, 4);
  out += "WAVEfmt ";
  putLittle(out, 16, 4);
  putLittle(out, 1, 2);         // PCM
  putLittle(out, 2, 2);         // stereo
  putLittle(out, 44100, 4);
  putLittle(out, 44100 * 4, 4);
  putLittle(out, 4, 2);
  putLittle(out, 16, 2);
  out += "data";
  putLittle(out, dataBytes, 4);
  return out;
}

int fail(const std::string& message) {
  std::fprintf(stderr, "sndh2wav: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const bool info = argc == 3 && std::strcmp(argv[1], "--info") == 0;
  if (!info && argc != 5) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  const char* path = info ? argv[2] : argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail(std::string("cannot read ") + path);
  const std::vector<uint8_t> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (file.size() > sndh::kMaximumSize) return fail(std::string(path) + ": file too large");

  sndh::Header header;
  const sndh::Error error = sndh::parseHeader(file.data(), static_cast<uint32_t>(file.size()), header);
  if (error != sndh::kOk) return fail(std::string(path) + ": " + sndh::errorText(error));
  printHeader(file, header);
  if (info) return 0;

  const int tune = std::atoi(argv[2]);
  const double seconds = std::atof(argv[3]);
  if (seconds <= 0 || seconds > 3600) return fail("SECONDS must be between 0 and 3600");
  auto player = std::make_unique<sndh::Player>();
  const uint32_t frames = static_cast<uint32_t>(seconds * 44100);
  std::vector<int16_t> samples(2 * static_cast<size_t>(frames));
  sndh::startPlayer(*player, file.data(), static_cast<uint32_t>(file.size()), tune);
  if (player->error == sndh::kPlaying) sndh::renderPlayer(*player, samples.data(), static_cast<int32_t>(frames));
  if (player->error != sndh::kPlaying) {
    char where[64];
    std::snprintf(where, sizeof where, " at $%06X (opcode $%04X)", player->machine.faultPc,
                  st::peek16(player->machine, player->machine.faultPc));
    return fail(std::string(path) + ": tune " + argv[2] + ": " + sndh::playerErrorText(*player) + where);
  }
  sndh::stopPlayer(*player);

  std::ofstream out(argv[4], std::ios::binary);
  const std::string head = wavHeader(frames);
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * 2));
  if (!out) return fail(std::string("cannot write ") + argv[4]);
  return 0;
}
