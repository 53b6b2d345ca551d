// Files the command-line tools read and write, with errors reported as text for the user.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileBytes {
  std::vector<std::uint8_t> bytes;
  std::string error; // empty when the whole file was read
};

// Reads a whole file of at most `limit` bytes. A larger file, a directory or a read error
// gives an error instead of the bytes, so that an endless input cannot fill the memory.
FileBytes readWholeFile(const std::string& path, std::size_t limit);

// Writes `count` 16-bit samples, left and right in turn, as a 44100 Hz stereo WAV file.
// Returns an empty string, or what went wrong (a failed write or close included).
std::string writeStereoWav(const std::string& path, const std::int16_t* samples, std::size_t count);
