// The YM2149: generators advanced from event to event (an edge of a tone, a shift of the
// noise register, a step of the envelope), the mixer and levels, the register file.
#include "replay/ym2149.h"

#include "replay/freestanding.h"

namespace ym {

// Measured levels of a Mega ST (normalised to 1 at level 15) at the odd steps; the even
// steps lie between their neighbours on the same curve.
const int32_t levelCurve[32] = {
    0,   0,   25,  50,  63,  80,   98,   120,  147,  180,  208,  240,  294,  360,  416,  480,
    575, 690, 810, 950, 1149, 1390, 1629, 1910, 2341, 2870, 3418, 4070, 5136, 6480, 8050, 10000};

namespace {

constexpr uint8_t kRegisterMasks[16] = {0xFF, 0x0F, 0xFF, 0x0F, 0xFF, 0x0F, 0x1F, 0xFF,
                                        0x1F, 0x1F, 0x1F, 0xFF, 0xFF, 0x0F, 0xFF, 0xFF};
constexpr uint64_t kNever = ~0ull;
// The generators stepped by runUntil: three tones, the noise and the envelope.
constexpr int32_t kGenerators = 5;
constexpr int32_t kNoise = 3;
constexpr int32_t kEnvelope = 4;
constexpr uint32_t kNoiseBatch = 14; // noise shifts taken at once (the register is 17 bits)
constexpr uint64_t kDigiWindow = kTickRate / 50; // a level written this recently still sounds
constexpr float kUnitsToSample = 1.0f;
// A tone this short (125 kHz / period >= 25 kHz) lies wholly in the output filter's stop band
// (84 dB down and more): what is heard is its mean, half the level, and its edges (up to
// 250 000 a second, as when samples play through enabled tones of period 0) are not stepped.
constexpr uint32_t kInaudibleTonePeriod = 5;

// Envelope segments: what the 32 steps of a segment do.
enum Segment : uint8_t { kUp, kDown, kHoldLow, kHoldHigh };

// Per shape (R13): the first ramp, then the two segments that follow in turn for ever.
constexpr Segment kShapes[16][3] = {
    {kDown, kHoldLow, kHoldLow}, {kDown, kHoldLow, kHoldLow}, {kDown, kHoldLow, kHoldLow},
    {kDown, kHoldLow, kHoldLow}, {kUp, kHoldLow, kHoldLow},   {kUp, kHoldLow, kHoldLow},
    {kUp, kHoldLow, kHoldLow},   {kUp, kHoldLow, kHoldLow},   {kDown, kDown, kDown},
    {kDown, kHoldLow, kHoldLow}, {kDown, kUp, kDown},         {kDown, kHoldHigh, kHoldHigh},
    {kUp, kUp, kUp},             {kUp, kHoldHigh, kHoldHigh}, {kUp, kDown, kUp},
    {kUp, kHoldLow, kHoldLow}};

uint32_t tonePeriod(const Chip& chip, int32_t voice) {
  const uint32_t period = chip.registers[2 * voice] | (chip.registers[2 * voice + 1] << 8);
  return period == 0 ? 1 : period;
}

// The noise register shifts once per noise period: 16 clocks, two ticks, a unit.
uint32_t noisePeriod(const Chip& chip) {
  const uint32_t period = chip.registers[6];
  return 2 * (period == 0 ? 1 : period);
}

uint32_t envelopePeriod(const Chip& chip) {
  const uint32_t period = chip.registers[11] | (chip.registers[12] << 8);
  return period == 0 ? 1 : period;
}

Segment envelopeSegmentKind(const Chip& chip) {
  return kShapes[chip.registers[13]][chip.envelopeSegment];
}

bool envelopeHolding(const Chip& chip) {
  const Segment kind = envelopeSegmentKind(chip);
  return kind == kHoldLow || kind == kHoldHigh;
}

void updateEnvelopeLevel(Chip& chip) {
  switch (envelopeSegmentKind(chip)) {
    case kUp: chip.envelopeLevel = chip.envelopeStep; break;
    case kDown: chip.envelopeLevel = static_cast<uint8_t>(31 - chip.envelopeStep); break;
    case kHoldLow: chip.envelopeLevel = 0; break;
    case kHoldHigh: chip.envelopeLevel = 31; break;
  }
}

// Advances the envelope by `steps` steps.
void stepEnvelope(Chip& chip, uint64_t steps) {
  while (steps > 0 && !envelopeHolding(chip)) {
    if (chip.envelopeSegment != 0) steps %= 64; // segments 1 and 2 repeat every 64 steps
    const uint64_t room = 32u - chip.envelopeStep;
    if (steps < room) {
      chip.envelopeStep = static_cast<uint8_t>(chip.envelopeStep + steps);
      break;
    }
    steps -= room;
    chip.envelopeStep = 0;
    chip.envelopeSegment = chip.envelopeSegment == 2 ? 1 : chip.envelopeSegment + 1;
  }
  updateEnvelopeLevel(chip);
}

// Shifts the noise register `shifts` times (1 to kNoiseBatch) at once: each shift feeds
// bit 0 XOR bit 3 in at bit 16, so the next 14 bits to enter are known from the register.
void shiftNoise(Chip& chip, uint32_t shifts) {
  const uint32_t shift = chip.noiseShift;
  const uint32_t entering = (shift ^ (shift >> 3)) & ((1u << shifts) - 1);
  chip.noiseShift = (shift >> shifts) | (entering << (17 - shifts));
  chip.noiseHigh = static_cast<uint8_t>(chip.noiseShift & 1);
}

// Advances a counter that fires every `period` ticks by `ticks`; returns how often it fired.
uint64_t advanceCounter(uint32_t& count, uint32_t period, uint64_t ticks) {
  if (count >= period) count = period - 1; // the period shrank below the count: fire next tick
  const uint64_t total = count + ticks;
  if (total < period) {
    count = static_cast<uint32_t>(total);
    return 0;
  }
  const uint64_t rest = total - period;
  count = static_cast<uint32_t>(rest % period);
  return 1 + rest / period;
}

uint32_t ticksToFire(uint32_t count, uint32_t period) {
  return count >= period ? 1 : period - count;
}

bool toneEnabled(const Chip& chip, int32_t voice) {
  return (chip.registers[7] & (1 << voice)) == 0;
}

bool noiseEnabled(const Chip& chip, int32_t voice) {
  return (chip.registers[7] & (8 << voice)) == 0;
}

bool voiceAudible(const Chip& chip, int32_t voice) {
  return (chip.registers[8 + voice] & 0x1F) != 0;
}

VoiceSetup voiceSetup(const Chip& chip) {
  VoiceSetup setup;
  for (int32_t voice = 0; voice < kVoices; ++voice) {
    setup.toneOff[voice] = !toneEnabled(chip, voice);
    setup.toneInaudible[voice] = toneEnabled(chip, voice) && tonePeriod(chip, voice) <= kInaudibleTonePeriod;
    setup.noiseOff[voice] = !noiseEnabled(chip, voice);
    setup.followsEnvelope[voice] = (chip.registers[8 + voice] & 0x10) != 0;
    setup.fixedLevel[voice] = levelCurve[2 * (chip.registers[8 + voice] & 0x0F) + 1];
  }
  return setup;
}

int32_t mixedOutput(const Chip& chip, const VoiceSetup& setup) {
  int32_t halves = 0;
  for (int32_t voice = 0; voice < kVoices; ++voice) {
    const int32_t tone = setup.toneInaudible[voice] ? 1 : 2 * (chip.toneHigh[voice] | setup.toneOff[voice]);
    const int32_t noise = chip.noiseHigh | setup.noiseOff[voice];
    const int32_t level = setup.followsEnvelope[voice] ? levelCurve[chip.envelopeLevel] : setup.fixedLevel[voice];
    halves += tone * noise * level;
  }
  return halves / 2;
}

// Makes `output` the mixed output from chip tick `tick` on, as a band-limited step.
void changeOutput(Chip& chip, uint64_t tick, int32_t output) {
  if (output == chip.output) return;
  const uint64_t position = tick * blep::kSampleRate;
  const uint64_t sample = position / kTickRate;
  const uint64_t fraction = (position % kTickRate) * blep::kPhases / kTickRate;
  blep::addStep(chip.synth, static_cast<int64_t>(sample), static_cast<int32_t>(fraction),
                output - chip.output);
  chip.output = output;
}

// Adds the change of the mixed output, if any, as a step at the current time.
void emitOutput(Chip& chip, const VoiceSetup& setup) {
  changeOutput(chip, chip.tick, mixedOutput(chip, setup));
}

// Runs the noise alone up to tick `until` (nothing else changes before it): each shift that
// flips its output bit switches the output between the two values it can take now.
// The shifts are taken up to kNoiseBatch at a time: the output bits they bring are bits 1
// to kNoiseBatch of the register, so the flips are found without stepping through them.
void runNoise(Chip& chip, const VoiceSetup& setup, uint64_t& next, uint32_t period, uint64_t until) {
  if (next > until) return;
  const uint8_t saved = chip.noiseHigh;
  chip.noiseHigh = 1;
  const int32_t high = mixedOutput(chip, setup);
  chip.noiseHigh = 0;
  const int32_t low = mixedOutput(chip, setup);
  chip.noiseHigh = saved;
  while (next <= until) {
    const uint64_t due = (until - next) / period + 1;
    const uint32_t shifts = due < kNoiseBatch ? static_cast<uint32_t>(due) : kNoiseBatch;
    // Bit k: the output bit after k shifts (bit 0 the one sounding now).
    const uint32_t outputs = (chip.noiseShift & ~1u) | chip.noiseHigh;
    uint32_t flips = (outputs ^ (outputs >> 1)) & ((1u << shifts) - 1);
    for (; flips != 0; flips &= flips - 1) {
      const uint32_t k = static_cast<uint32_t>(__builtin_ctz(flips)) + 1;
      changeOutput(chip, next + (k - 1) * uint64_t{period}, (outputs >> k) & 1 ? high : low);
    }
    shiftNoise(chip, shifts);
    next += shifts * uint64_t{period};
  }
}

bool noiseMatters(const Chip& chip) {
  for (int32_t voice = 0; voice < kVoices; ++voice) {
    if (noiseEnabled(chip, voice) && voiceAudible(chip, voice)) return true;
  }
  return false;
}

bool envelopeMatters(const Chip& chip) {
  for (int32_t voice = 0; voice < kVoices; ++voice) {
    if (chip.registers[8 + voice] & 0x10) return true;
  }
  return false;
}

}  // namespace

void initChip(Chip& chip) {
  fillBytes(&chip, 0, sizeof chip);
  chip.noiseShift = 1;
  blep::initSynth(chip.synth);
  updateEnvelopeLevel(chip);
  chip.setup = voiceSetup(chip);
  chip.output = mixedOutput(chip, chip.setup);
}

void runUntil(Chip& chip, uint64_t tick) {
  if (tick <= chip.tick) return;
  // Generators that can change the output are stepped from event to event, each by the
  // time of its next event; the others are brought up to date once at the end.
  // Registers do not change in between.
  const uint64_t begin = chip.tick;
  const VoiceSetup& setup = chip.setup;
  uint32_t periods[kGenerators];
  uint32_t* counts[kGenerators] = {&chip.toneCount[0], &chip.toneCount[1], &chip.toneCount[2], &chip.noiseCount,
                                   &chip.envelopeCount};
  bool live[kGenerators];
  uint64_t next[kGenerators];
  for (int32_t voice = 0; voice < kVoices; ++voice) {
    periods[voice] = tonePeriod(chip, voice);
    live[voice] = toneEnabled(chip, voice) && voiceAudible(chip, voice) && !setup.toneInaudible[voice];
  }
  periods[kNoise] = noisePeriod(chip);
  periods[kEnvelope] = envelopePeriod(chip);
  live[kNoise] = noiseMatters(chip);
  const bool envelopeFollowed = envelopeMatters(chip);
  live[kEnvelope] = envelopeFollowed && !envelopeHolding(chip);
  for (int32_t g = 0; g < kGenerators; ++g) {
    next[g] = live[g] ? begin + ticksToFire(*counts[g], periods[g]) : kNever;
  }

  for (;;) {
    uint64_t now = kNever;
    for (int32_t g = 0; g < kGenerators; ++g) {
      if (g != kNoise) now = next[g] < now ? next[g] : now;
    }
    // The noise, often the busiest generator, runs on its own up to the next other event.
    if (live[kNoise]) runNoise(chip, setup, next[kNoise], periods[kNoise], now < tick ? now : tick);
    if (now > tick) break;
    chip.tick = now;
    bool changed = false;
    for (int32_t voice = 0; voice < kVoices; ++voice) {
      if (next[voice] != now) continue;
      chip.toneHigh[voice] ^= 1;
      next[voice] = now + periods[voice];
      changed = true;
    }
    if (next[kEnvelope] == now) {
      stepEnvelope(chip, 1);
      next[kEnvelope] = envelopeHolding(chip) ? kNever : now + periods[kEnvelope];
      changed = true;
    }
    if (changed) emitOutput(chip, setup);
  }
  chip.tick = tick;

  // Counters: the live ones from their next event, the others advanced in one go.
  const uint64_t elapsed = tick - begin;
  for (int32_t g = 0; g < kGenerators; ++g) {
    if (live[g]) {
      if (next[g] != kNever) *counts[g] = periods[g] - static_cast<uint32_t>(next[g] - tick);
      continue;
    }
    const uint64_t fired = advanceCounter(*counts[g], periods[g], elapsed);
    if (g < kVoices) chip.toneHigh[g] = static_cast<uint8_t>(chip.toneHigh[g] ^ (fired & 1));
    if (g == kEnvelope && envelopeFollowed == false && fired) stepEnvelope(chip, fired);
  }
}

void selectRegister(Chip& chip, uint8_t value) {
  chip.selected = value & 0x0F;
}

uint8_t readSelected(const Chip& chip) {
  return chip.registers[chip.selected];
}

void writeSelected(Chip& chip, uint8_t value) {
  setRegister(chip, chip.selected, value);
}

void setRegister(Chip& chip, uint32_t index, uint8_t value) {
  if (index >= 16) return;
  chip.registers[index] = value & kRegisterMasks[index];
  if (index == 13) {
    chip.envelopeSegment = 0;
    chip.envelopeStep = 0;
    chip.envelopeCount = 0;
    updateEnvelopeLevel(chip);
  }
  if (index >= 8 && index <= 10) chip.lastLevelWrite[index - 8] = chip.tick;
  if (index <= 10) chip.setup = voiceSetup(chip); // tone periods, mixer and levels
  if (index <= 10 || index == 13) emitOutput(chip, chip.setup);
}

int32_t voiceLevel(const Chip& chip, int32_t voice) {
  if (voice < 0 || voice >= kVoices || !voiceAudible(chip, voice)) return 0;
  const bool constant = !toneEnabled(chip, voice) && !noiseEnabled(chip, voice);
  const bool recentlyWritten = chip.tick - chip.lastLevelWrite[voice] < kDigiWindow;
  if (constant && !recentlyWritten) return 0; // a level held still is a silent DC offset
  if (chip.registers[8 + voice] & 0x10) return chip.envelopeLevel / 2;
  return chip.registers[8 + voice] & 0x0F;
}

int64_t completedSamples(uint64_t tick) {
  return static_cast<int64_t>(tick * blep::kSampleRate / kTickRate) - blep::kHalfWidth;
}

uint64_t tickForSamples(int64_t samples) {
  const uint64_t position = static_cast<uint64_t>(samples + blep::kHalfWidth) * kTickRate;
  return (position + blep::kSampleRate - 1) / blep::kSampleRate;
}

int32_t takeSamples(Chip& chip, int16_t* frames, int32_t count) {
  const int64_t position = static_cast<int64_t>(chip.tick * blep::kSampleRate / kTickRate);
  return blep::takeSamples(chip.synth, position, kUnitsToSample, frames, count);
}

}  // namespace ym
