// Writes the frames the capture tool records as PNG files.
#pragma once

#include <cstdint>
#include <string>

// Writes a frame of 0x00RRGGBB pixels as an RGB PNG; false on failure.
bool writeFramePng(const std::string& path, const std::uint32_t* pixels, int width, int height);
