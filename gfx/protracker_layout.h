// Reads the layout of a four-channel ProTracker module from untrusted bytes, so that the
// module player hands the module library only images whose parts all lie inside them.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

struct ProTrackerLayout {
  int songLength;            // positions in the order table, 1-128
  int patterns;              // highest order entry + 1
  std::uint32_t sampleBytes; // sum of the 31 sample lengths
  std::uint32_t moduleBytes; // header, patterns and samples: the module proper
};

// The layout, or nothing when the bytes are not a whole four-channel module ("M.K.",
// "M!K!", "4CHN" or "FLT4"): a short header, a song length outside 1-128, patterns or
// samples reaching past the end, or a sample loop reaching past its sample. Bytes after
// the module proper are allowed and ignored.
std::optional<ProTrackerLayout> readProTrackerLayout(std::span<const std::uint8_t> bytes);
