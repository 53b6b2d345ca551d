// What the command-line tools share: strict numbers, bounded file reads, checked WAV writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "tools/support/arguments.h"
#include "tools/support/tool_files.h"

namespace {

TEST(ToolArguments, TakeOnlyWholeNumbersInRange) {
  EXPECT_EQ(parseWholeNumber("7", 1, 10), 7);
  EXPECT_EQ(parseWholeNumber("-3", -5, 10), -3);
  for (const char* bad : {"", "1abc", "abc", "11", "0", "4294967297", "99999999999999999999", "1 ", " 1", "+1"}) {
    EXPECT_FALSE(parseWholeNumber(bad, 1, 10)) << bad;
  }
  EXPECT_EQ(parseSeconds("2.5", 3600), 2.5);
  for (const char* bad : {"", "nan", "inf", "0", "-1", "3601", "1junk", " 2"}) {
    EXPECT_FALSE(parseSeconds(bad, 3600)) << bad;
  }
}

TEST(ToolFiles, ReadsWholeFilesAndRefusesWhatIsNotOne) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tool_support_read.bin";
  std::ofstream(path, std::ios::binary) << "twelve bytes";
  EXPECT_EQ(readWholeFile(path.string(), 12).bytes.size(), 12u);
  const FileBytes tooLarge = readWholeFile(path.string(), 11);
  EXPECT_TRUE(tooLarge.bytes.empty());
  EXPECT_NE(tooLarge.error.find("larger than 11 bytes"), std::string::npos) << tooLarge.error;
  std::filesystem::remove(path);

  EXPECT_FALSE(readWholeFile(std::filesystem::temp_directory_path().string(), 100).error.empty());
  EXPECT_FALSE(readWholeFile("/dev/zero", 1 << 20).error.empty()); // endless: stops at the limit
  EXPECT_FALSE(readWholeFile("/nonexistent/file", 100).error.empty());
}

TEST(ToolFiles, WritesAStereoWavAndReportsAFullDisk) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "tool_support_write.wav";
  const std::int16_t samples[] = {1, -2, 0x1234, -32768};
  ASSERT_EQ(writeStereoWav(path.string(), samples, 4), "");
  const FileBytes wav = readWholeFile(path.string(), 1000);
  std::filesystem::remove(path);
  ASSERT_EQ(wav.bytes.size(), 44u + 8u);
  const std::uint8_t riffSize[] = {44, 0, 0, 0};   // 36 + 8 data bytes
  const std::uint8_t rate[] = {0x44, 0xAC, 0, 0}; // 44100
  const std::uint8_t data[] = {1, 0, 0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80};
  EXPECT_TRUE(std::equal(riffSize, riffSize + 4, wav.bytes.begin() + 4));
  EXPECT_EQ(wav.bytes[22], 2);  // channels
  EXPECT_TRUE(std::equal(rate, rate + 4, wav.bytes.begin() + 24));
  EXPECT_TRUE(std::equal(data, data + 8, wav.bytes.begin() + 44));

  // A short file stays in the buffer until the close, where the full disk shows.
  EXPECT_NE(writeStereoWav("/dev/full", samples, 4), "");
  EXPECT_NE(writeStereoWav("/nonexistent/x.wav", samples, 4), "");
}

}  // namespace
