#!/usr/bin/env python3
"""Previews a tune of the tune file without a 68000: a tick-by-tick model of the replay
routine's data format (the same steps as replay.s) feeding a plain sound-chip synthesis.
For composing and checking scores; the real playback is the replay component's.

    preview.py TUNE SECONDS OUT.wav [--file tuneFile.sndh] [--registers]

Needs numpy (Debian python3-numpy). --registers prints each tick's register values.
"""

import argparse
import os
import struct
import sys
import wave

import numpy as np

import compose

# Constants

RATE = 44100
LEVELS = [0, .005, .008, .012, .018, .024, .036, .048, .069, .095, .139, .191, .287, .407, .648, 1.0]
V_FIELDS = ("pat seq seqpos wait ins per tgt slide pspeed note trans dur active vpos apos npos "
            "vibtick vibphase chord cphase atten level trigger period number").split()
SINE = [0, 25, 49, 71, 90, 106, 117, 125, 127, 125, 117, 106, 90, 71, 49, 25]
SINE += [-v for v in SINE]


# Internal helpers

def sbyte(v):
    v &= 0xFF
    return v - 256 if v >= 128 else v


def sword(v):
    v &= 0xFFFF
    return v - 65536 if v >= 32768 else v


class Model:
    """The routine's state and its play step, over the data blob."""

    def __init__(self, blob, tune):
        self.blob = blob
        self.loops = 0
        self.env_period = 0
        self.voices = [dict.fromkeys(V_FIELDS, 0) for _ in range(3)]
        index = tune - 1 if 1 <= tune <= 10 else 0
        header = self.word(2 * index)
        for n, v in enumerate(self.voices):
            v["seq"] = self.word(header + 2 * n)
            v["number"] = n
            self.load_pattern(v)
            v["wait"] = 1
            v["dur"] = 1
            self.set_instrument(v, 0)

    def word(self, at):
        return struct.unpack_from(">H", self.blob, at)[0]

    def byte(self, at):
        return self.blob[at]

    def load_pattern(self, v):
        pos = v["seqpos"]
        target = self.word(v["seq"] + pos)
        if target == 0xFFFF:
            pos = self.word(v["seq"] + pos + 2)
            v["seqpos"] = pos
            if v["number"] == 0:
                self.loops += 1
            target = self.word(v["seq"] + pos)
            if target == 0xFFFF:
                v["pat"] = None
                return
        v["pat"] = target
        v["trans"] = self.byte(v["seq"] + pos + 2)

    def set_instrument(self, v, number):
        table = self.word(20)
        v["ins"] = self.word(table + 2 * number)

    def events(self, v):
        at = v["pat"]
        for _ in range(64):
            if at is None:
                break
            b = self.byte(at)
            at += 1
            if b >= 0x80:
                v["dur"] = (b & 0x7F) + 1
                continue
            if b < compose.EV_REST:
                v["note"] = (b + v["trans"]) & 0xFF
                v.update(active=1, vpos=0, apos=0, npos=0, vibtick=0, vibphase=0, slide=0, pspeed=0, trigger=1)
            elif b == compose.EV_REST:
                v["active"] = 0
            elif b == compose.EV_TIE:
                pass
            elif b == compose.EV_INSTR:
                self.set_instrument(v, self.byte(at))
                at += 1
                continue
            elif b == compose.EV_PORTA:
                v["note"] = (self.byte(at) + v["trans"]) & 0xFF
                v["tgt"] = self.note_period(v["note"])
                v["pspeed"] = self.byte(at + 1)
                at += 2
            elif b == compose.EV_END:
                v["seqpos"] += 4
                self.load_pattern(v)
                at = v["pat"]
                continue
            elif b == compose.EV_CHORD:
                v["chord"], v["cphase"] = self.byte(at), 0
                at += 1
                continue
            elif b == compose.EV_ATTEN:
                v["atten"] = self.byte(at)
                at += 1
                continue
            elif b == compose.EV_LEGATO:
                v["note"] = (self.byte(at) + v["trans"]) & 0xFF
                v["pspeed"] = 0
                at += 1
            else:
                break
            v["pat"] = at
            v["wait"] = v["dur"]
            return
        v["active"] = 0
        v["wait"] = 0x7FFF

    @staticmethod
    def note_period(note):
        return compose.period_of(min(max(sbyte(note), 0), compose.NOTE_COUNT - 1))

    def step_table(self, v, field, slot):
        table = self.word(v["ins"] + slot)
        pos = v[field]
        value = self.byte(table + pos)
        if value == compose.ESCAPE:
            pos = self.byte(table + pos + 1)
            value = self.byte(table + pos)
        v[field] = (pos + 1) & 0xFF
        return value

    def chord_offset(self, v):
        if not v["chord"]:
            return 0
        phase = v["cphase"]
        offset = 0 if phase == 0 else (v["chord"] >> 4 if phase == 1 else v["chord"] & 15)
        v["cphase"] = (phase + 1) % 3
        return offset

    def tick(self, v, state):
        v["wait"] -= 1
        if v["wait"] <= 0:
            self.events(v)
        if not v["active"]:
            v["level"] = 0
            return
        ins = v["ins"]
        vol = self.step_table(v, "vpos", 0)
        arp = self.step_table(v, "apos", 2)
        noise = self.step_table(v, "npos", 4)
        arp = sbyte(arp + self.chord_offset(v))
        period = self.note_period(v["note"] + arp)
        if v["pspeed"]:
            p, t = v["per"], v["tgt"]
            p = max(p - v["pspeed"], t) if p > t else min(p + v["pspeed"], t)
            v["per"] = period = p
        else:
            v["per"] = period
        v["slide"] = max(-4095, min(4095, v["slide"] + sword(self.word(ins + 6))))
        period += v["slide"]
        depth = self.byte(ins + 10)
        if depth:
            if v["vibtick"] < self.byte(ins + 8):
                v["vibtick"] += 1
            else:
                v["vibphase"] = (v["vibphase"] + self.byte(ins + 9)) & 0xFF
                period += (SINE[v["vibphase"] & 31] * depth * period) >> 14
        v["period"] = period = max(1, min(0xFFF, period))
        if vol & 0x10:
            v["level"] = 0x10
            self.env_period = period >> self.byte(ins + 11)
            if v["trigger"]:
                state["shape"] = self.byte(ins + 12)
                v["trigger"] = 0
        else:
            v["level"] = max(0, (vol & 15) - v["atten"])
        n = v["number"]
        if not noise & 0x20:
            state["mixer"] &= ~(1 << n)
        if not noise & 0x40:
            state["mixer"] &= ~(8 << n)
            state["noise"] = noise & 0x1F

    def play(self):
        """One tick: the register values (periods, noise, mixer, levels, envelope, shape)."""
        state = {"mixer": 0x3F, "noise": getattr(self, "noise", 0), "shape": None}
        for v in self.voices:
            self.tick(v, state)
        self.noise = state["noise"]
        return ([v["period"] for v in self.voices], state["noise"], state["mixer"] | 0xC0,
                [v["level"] for v in self.voices], self.env_period, state["shape"])


def envelope_steps(shape, steps):
    """Envelope level 0..31 at each step count since the last restart."""
    cont, att, alt, hold = shape >> 3 & 1, shape >> 2 & 1, shape >> 1 & 1, shape & 1
    cycle, pos = steps // 32, steps % 32
    up = np.where(alt & (cycle % 2 == 1), 1 - att, att) if alt and not hold else np.full(steps.shape, att)
    level = np.where(up == 1, pos, 31 - pos)
    if not cont:
        after = 0
    elif hold:
        after = 31 if att ^ alt else 0
    else:
        return level
    return np.where(cycle > 0, after, level)


def render(frames):
    """A plain synthesis of the register frames: square tones, the noise register's
    17-bit shift register, the envelope and the measured level curve."""
    per_tick = RATE // compose.TICK_RATE
    out = np.zeros(per_tick * len(frames))
    phase = [0.0, 0.0, 0.0]
    lfsr, noise_phase, noise_bit = 1, 0.0, 1
    env_shape, env_pos = 0, 0.0
    levels = np.array(LEVELS)
    env_levels = np.array([LEVELS[i // 2] for i in range(32)])
    for f, (periods, noise, mixer, vol, env_period, shape) in enumerate(frames):
        t = np.arange(per_tick)
        if shape is not None:
            env_shape, env_pos = shape, 0.0
        env_rate = compose.CLOCK / (8 * max(1, env_period)) / RATE
        env_index = envelope_steps(env_shape, (env_pos + env_rate * t).astype(np.int64))
        env = env_levels[env_index]
        env_pos += env_rate * per_tick
        noise_rate = compose.CLOCK / (16 * max(1, noise)) / RATE
        noise_samples = np.empty(per_tick)
        for i in range(per_tick):
            noise_phase += noise_rate
            while noise_phase >= 1:
                noise_phase -= 1
                bit = (lfsr ^ (lfsr >> 3)) & 1
                lfsr = (lfsr >> 1) | (bit << 16)
                noise_bit = lfsr & 1
            noise_samples[i] = noise_bit
        for n in range(3):
            freq = compose.CLOCK / (16 * max(1, periods[n]))
            square = (((phase[n] + freq * t / RATE) % 1.0) < 0.5).astype(float)
            phase[n] = (phase[n] + freq * per_tick / RATE) % 1.0
            tone = square if not mixer & (1 << n) else np.ones(per_tick)
            noisy = noise_samples if not mixer & (8 << n) else np.ones(per_tick)
            gain = env if vol[n] & 0x10 else np.full(per_tick, levels[vol[n] & 15])
            out[f * per_tick:(f + 1) * per_tick] += tone * noisy * gain
    out -= np.convolve(out, np.ones(441) / 441, mode="same")
    return out / 3.0


# Functions

def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("tune", type=int)
    parser.add_argument("seconds", type=float)
    parser.add_argument("out")
    parser.add_argument("--file", default=os.path.join(compose.HERE, "..", "..", "assets", "data", "tuneFile.sndh"))
    parser.add_argument("--registers", action="store_true")
    args = parser.parse_args()
    with open(args.file, "rb") as f:
        content = f.read()
    code, symbols = compose.assemble_routine()
    model = Model(content[compose.HEADER_LENGTH + symbols["tunedata"]:], args.tune)
    frames = []
    loops_at = []
    for i in range(int(args.seconds * compose.TICK_RATE)):
        frames.append(model.play())
        if len(loops_at) < model.loops:
            loops_at.append(i)
        if args.registers:
            print(i, frames[-1])
    pcm = np.clip(render(frames) * 32767, -32768, 32767).astype("<i2")
    with wave.open(args.out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(pcm.tobytes())
    print(f"loop points reached at ticks {loops_at}", file=sys.stderr)


if __name__ == "__main__":
    main()
