"""Sound helpers for the sound recipes: tones, plucks, pads, noise bursts
and a stereo mixing track. Samples are numpy float arrays in -1..1 at RATE
frames per second; random noise takes a seed, so every build is the same."""

import math

import numpy as np

RATE = 44100

_NOTES = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}


def note(name):
    """The frequency of a note name such as "A4", "C#5" or "Bb3"."""
    letter, rest = name[0].upper(), name[1:]
    shift = 0
    while rest and rest[0] in "#b":
        shift += 1 if rest[0] == "#" else -1
        rest = rest[1:]
    semitones = _NOTES[letter] + shift + (int(rest) - 4) * 12
    return 440.0 * 2 ** (semitones / 12.0)


def times(seconds, rate=RATE):
    return np.arange(int(round(seconds * rate))) / rate


def envelope(seconds, attack=0.005, decay=0.3, release=0.02, rate=RATE):
    """Fast rise, exponential fall with the time constant decay, and a short
    fade at the end so no sound stops with a click."""
    t = times(seconds, rate)
    env = np.minimum(1.0, t / max(attack, 1e-6)) * np.exp(-np.maximum(0.0, t - attack) / decay)
    tail = np.clip((seconds - t) / max(release, 1e-6), 0.0, 1.0)
    return env * tail


def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, decay=0.3, rate=RATE):
    """Additive tone: partials are (multiple of freq, level)."""
    t = times(seconds, rate)
    s = sum(level * np.sin(2 * math.pi * freq * k * t) for k, level in partials)
    return s * envelope(seconds, attack, decay, rate=rate)


def pluck(freq, seconds, brightness=0.6, decay=0.8, rate=RATE):
    """A plucked string: harmonics that fade faster the higher they are."""
    t = times(seconds, rate)
    s = np.zeros_like(t)
    for k in range(1, 9):
        level = brightness ** (k - 1) / k
        s += level * np.sin(2 * math.pi * freq * k * t + k * 0.7) * np.exp(-t * k / (decay * 1.5))
    return s * envelope(seconds, 0.002, decay * 3, 0.05, rate)


def pad(freqs, seconds, attack=1.5, release=1.5, vibrato=0.15, rate=RATE):
    """A soft held chord with a slow swell and a gentle shimmer."""
    t = times(seconds, rate)
    s = np.zeros_like(t)
    for i, f in enumerate(freqs):
        wobble = vibrato * np.sin(2 * math.pi * (0.3 + 0.07 * i) * t)
        phase = 2 * math.pi * f * t + wobble
        s += np.sin(phase) + 0.25 * np.sin(2 * phase) + 0.1 * np.sin(3 * phase)
    s /= max(1, len(freqs))
    rise = np.clip(t / attack, 0, 1)
    fall = np.clip((seconds - t) / release, 0, 1)
    return s * rise * fall


def noise(seconds, seed, rate=RATE):
    return np.random.default_rng(seed).uniform(-1.0, 1.0, int(round(seconds * rate)))


def smooth(samples, width):
    """A moving average over width samples: a cheap low-pass filter."""
    width = max(1, int(width))
    kernel = np.ones(width) / width
    return np.convolve(samples, kernel, mode="same")


def normalise(samples, peak=0.9):
    top = float(np.max(np.abs(samples))) if len(samples) else 0.0
    return samples * (peak / top) if top > 0 else samples


class Track:
    """A stereo mix: place sounds at times with a gain and a pan (-1 left .. 1 right)."""

    def __init__(self, seconds, rate=RATE):
        self.rate = rate
        self.data = np.zeros((int(round(seconds * rate)), 2))

    def place(self, sound, at, gain=1.0, pan=0.0, wrap=False):
        start = int(round(at * self.rate))
        left, right = math.cos((pan + 1) * math.pi / 4), math.sin((pan + 1) * math.pi / 4)
        n = len(sound)
        if wrap:  # what runs past the end comes back at the start: a seamless loop
            idx = (start + np.arange(n)) % len(self.data)
            np.add.at(self.data[:, 0], idx, sound * gain * left)
            np.add.at(self.data[:, 1], idx, sound * gain * right)
            return
        end = min(len(self.data), start + n)
        if end > start:
            self.data[start:end, 0] += sound[: end - start] * gain * left
            self.data[start:end, 1] += sound[: end - start] * gain * right

    def echo(self, delay, feedback=0.35, repeats=3):
        """Repeats that cross from side to side; they run round the end of
        the track, as a loop's would."""
        out = self.data.copy()
        d = int(round(delay * self.rate))
        for i in range(1, repeats + 1):
            gain = feedback ** i
            out[:, 0] += np.roll(self.data[:, 1], d * i) * gain
            out[:, 1] += np.roll(self.data[:, 0], d * i) * gain
        self.data = out

    def mixed(self, peak=0.85):
        return normalise(self.data, peak)
