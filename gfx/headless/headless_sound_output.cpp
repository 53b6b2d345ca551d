// The headless sound output: each output drains its queue with the headless clock at
// 44100 frames a second and records what it played, per device name, for tests and for
// the capture tool.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "gfx/headless/headless_clock.h"
#include "gfx/headless/headless_control.h"
#include "gfx/sound_output.h"

namespace {

struct HeadlessOutput {
  std::string deviceName;
  std::vector<std::int16_t> queue; // samples not yet played
  std::uint64_t playedFrames = 0;  // frames played since the output opened
  std::uint64_t openedAt = 0;      // nanoseconds on the headless clock
};

std::mutex soundMutex;
std::map<int, HeadlessOutput> outputs;
std::map<std::string, std::vector<std::int16_t>> recordings;
int nextOutput = 1;
bool soundAvailable = true;
bool keepRecordings = true;

// Plays what the clock says has been played since the last look: queued samples first,
// then silence where the queue ran dry.
void drain(HeadlessOutput& output) {
  const std::uint64_t elapsed = headlessClockNow() - output.openedAt;
  const std::uint64_t due = elapsed * kSoundRate / 1'000'000'000ULL;
  if (due <= output.playedFrames) {
    return;
  }
  const std::size_t frames = static_cast<std::size_t>(due - output.playedFrames);
  output.playedFrames = due;
  const std::size_t fromQueue = std::min(frames * kSoundChannels, output.queue.size());
  if (keepRecordings) {
    std::vector<std::int16_t>& recording = recordings[output.deviceName];
    recording.insert(recording.end(), output.queue.begin(),
                     output.queue.begin() + static_cast<std::ptrdiff_t>(fromQueue));
    recording.resize(recording.size() + frames * kSoundChannels - fromQueue, 0);
  }
  output.queue.erase(output.queue.begin(), output.queue.begin() + static_cast<std::ptrdiff_t>(fromQueue));
}

}  // namespace

void resetHeadlessSound() {
  const std::lock_guard lock(soundMutex);
  outputs.clear();
  recordings.clear();
  nextOutput = 1;
  soundAvailable = true;
  keepRecordings = true;
}

void headlessSetSoundRecording(bool keep) {
  const std::lock_guard lock(soundMutex);
  keepRecordings = keep;
}

void headlessSetSoundAvailable(bool available) {
  const std::lock_guard lock(soundMutex);
  soundAvailable = available;
}

std::vector<std::int16_t> headlessSoundRecording(const char* deviceName) {
  const std::lock_guard lock(soundMutex);
  for (auto& [number, output] : outputs) {
    drain(output);
  }
  return recordings[deviceName ? deviceName : ""];
}

bool headlessSoundOutputOpen(const char* deviceName) {
  const std::lock_guard lock(soundMutex);
  const std::string name = deviceName ? deviceName : "";
  return std::any_of(outputs.begin(), outputs.end(),
                     [&name](const auto& entry) { return entry.second.deviceName == name; });
}

int openSoundOutput(const char* deviceName) {
  const std::lock_guard lock(soundMutex);
  if (!soundAvailable) {
    return 0;
  }
  HeadlessOutput output;
  output.deviceName = deviceName ? deviceName : "";
  output.openedAt = headlessClockNow();
  recordings[output.deviceName]; // a device that opened has a recording, if empty
  const int number = nextOutput++;
  outputs.emplace(number, std::move(output));
  return number;
}

void queueSound(int output, const void* bytes, std::uint32_t count) {
  const std::lock_guard lock(soundMutex);
  const auto found = outputs.find(output);
  if (found == outputs.end() || !bytes) {
    return;
  }
  drain(found->second);
  const std::size_t samples = (count / kSoundFrameBytes) * kSoundChannels;
  std::vector<std::int16_t>& queue = found->second.queue;
  const std::size_t end = queue.size();
  queue.resize(end + samples);
  std::memcpy(queue.data() + end, bytes, samples * sizeof(std::int16_t));
}

std::uint32_t queuedSoundBytes(int output) {
  const std::lock_guard lock(soundMutex);
  const auto found = outputs.find(output);
  if (found == outputs.end()) {
    return 0;
  }
  drain(found->second);
  return static_cast<std::uint32_t>(found->second.queue.size() * sizeof(std::int16_t));
}

void clearQueuedSound(int output) {
  const std::lock_guard lock(soundMutex);
  const auto found = outputs.find(output);
  if (found != outputs.end()) {
    drain(found->second); // what the clock says has played stays played
    found->second.queue.clear();
  }
}

void closeSoundOutput(int output) {
  const std::lock_guard lock(soundMutex);
  const auto found = outputs.find(output);
  if (found != outputs.end()) {
    drain(found->second);
    outputs.erase(found);
  }
}
