// Writes what the capture tool records: frames as PNG files, sound as WAV files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes a frame of 0x00RRGGBB pixels as an RGB PNG; false on failure.
bool writeFramePng(const std::string& path, const std::uint32_t* pixels, int width, int height);

// Writes 16-bit stereo samples at 44100 Hz as a WAV file; false on failure.
bool writeStereoWav(const std::string& path, const std::vector<std::int16_t>& samples);
