// The headless sound output: its queue drains with the headless clock and what it plays
// is recorded per device name.
#include <gtest/gtest.h>

#include <vector>

#include "gfx/headless/headless_control.h"
#include "gfx/sound_output.h"

TEST(HeadlessSound, QueueDrainsWithTheClockAndRecordsInStep) {
  headlessReset();
  const int output = openSoundOutput("player");
  ASSERT_GT(output, 0);
  const std::vector<std::int16_t> sound(2 * 441, 1000); // 10 ms of stereo frames
  queueSound(output, sound.data(), static_cast<std::uint32_t>(sound.size() * 2));
  EXPECT_EQ(queuedSoundBytes(output), 441u * kSoundFrameBytes);
  headlessAdvanceMs(5);
  EXPECT_EQ(queuedSoundBytes(output), 221u * kSoundFrameBytes);
  headlessAdvanceMs(15); // 5 ms of sound left, then 10 ms of silence
  EXPECT_EQ(queuedSoundBytes(output), 0u);
  const std::vector<std::int16_t>& recording = headlessSoundRecording("player");
  ASSERT_EQ(recording.size(), 2u * 882);
  EXPECT_EQ(recording[2 * 440], 1000);
  EXPECT_EQ(recording[2 * 441], 0);
  closeSoundOutput(output);
  EXPECT_EQ(queuedSoundBytes(output), 0u);
  queueSound(output, sound.data(), 4); // a closed output takes nothing
}

TEST(HeadlessSound, OutputsAreKeptApartAndCanBeUnavailable) {
  headlessReset();
  const int first = openSoundOutput("a");
  const int second = openSoundOutput("b");
  EXPECT_NE(first, second);
  const std::int16_t frame[2] = {7, -7};
  queueSound(first, frame, sizeof frame);
  headlessAdvanceMs(1);
  EXPECT_EQ(headlessSoundRecording("a")[0], 7);
  EXPECT_EQ(headlessSoundRecording("b")[0], 0);
  headlessSetSoundAvailable(false);
  EXPECT_EQ(openSoundOutput("c"), 0);
}

TEST(HeadlessSound, ClearingDropsTheQueueAndKeepsTheOutput) {
  headlessReset();
  const int output = openSoundOutput("player");
  const std::vector<std::int16_t> sound(2 * 441, 1000); // 10 ms
  queueSound(output, sound.data(), static_cast<std::uint32_t>(sound.size() * 2));
  headlessAdvanceMs(5);
  clearQueuedSound(output);
  EXPECT_EQ(queuedSoundBytes(output), 0u);
  headlessAdvanceMs(5);
  queueSound(output, sound.data(), 4); // still open: it takes more
  EXPECT_EQ(queuedSoundBytes(output), 4u);
  const std::vector<std::int16_t>& recording = headlessSoundRecording("player");
  ASSERT_EQ(recording.size(), 2u * 441);
  EXPECT_EQ(recording[2 * 219], 1000); // played before the clear (220 frames in 5 ms)
  EXPECT_EQ(recording[2 * 220], 0);    // dropped
}
