"""The sounds of the location scene itself: the three tools at work and a
press that finds nothing. The scene's effects ("dust_portion", "hummer",
"glint") are in data/menu/effects/scene.xml and use the pictures of
data/img/fx/.

  data/sound/quest/q_brush.ogg   the brush: two soft bristle strokes
  data/sound/quest/q_hammer.ogg  the hammer: a knock with a short metal ring
  data/sound/quest/q_spade.ogg   the spade: a thump and a gritty scrape of earth
  data/sound/quest/q_loose.ogg   a press on nothing: a dull low tock
"""

import numpy as np

from kit import sound
from kit.synth import envelope, noise, normalise, smooth, times, tone


def stroke(seconds, seed, bright):
    """One brush stroke: noise that swells and fades, thinned to a hiss."""
    t = times(seconds)
    hiss = noise(seconds, seed) - smooth(noise(seconds, seed), bright)
    swell = np.sin(np.pi * np.clip(t / seconds, 0, 1)) ** 1.5
    return hiss * swell


@sound("data/sound/quest/q_brush.ogg")
def brush():
    seconds = 0.5
    out = np.zeros(len(times(seconds)))
    for start, length, seed in ((0.0, 0.2, 3), (0.22, 0.24, 4)):
        s = stroke(length, seed, 12)
        i = int(start * 44100)
        out[i:i + len(s)] += s
    return normalise(out, 0.5)


@sound("data/sound/quest/q_hammer.ogg")
def hammer():
    seconds = 0.55
    knock = smooth(noise(seconds, 21), 5) * envelope(seconds, 0.0005, 0.012)
    thud = np.sin(2 * np.pi * 140 * times(seconds)) * envelope(seconds, 0.001, 0.04)
    ring = tone(1870, seconds, ((1, 1.0), (1.52, 0.5), (2.71, 0.3)), 0.001, 0.09)
    return normalise(knock * 1.2 + thud * 0.6 + ring * 0.45, 0.8)


@sound("data/sound/quest/q_spade.ogg")
def spade():
    seconds = 0.5
    t = times(seconds)
    thump = np.sin(2 * np.pi * (90 - 40 * t) * t) * envelope(seconds, 0.002, 0.05)
    grit = smooth(noise(seconds, 31), 4) * (0.5 + 0.5 * (noise(seconds, 32) > 0.6))
    scrape = grit * np.clip((t - 0.04) / 0.05, 0, 1) * np.exp(-np.maximum(0, t - 0.1) / 0.12)
    return normalise(thump + scrape * 0.7, 0.75)


@sound("data/sound/quest/q_loose.ogg")
def press_on_nothing():
    seconds = 0.25
    t = times(seconds)
    body = np.sin(2 * np.pi * (230 - 260 * t) * t) * envelope(seconds, 0.002, 0.05)
    tap = smooth(noise(seconds, 41), 20) * envelope(seconds, 0.001, 0.01)
    return normalise(body + tap * 0.5, 0.5)
