"""Front-end sounds and the menu music, synthesised."""

import numpy as np

from kit import sound
from kit.synth import Track, envelope, noise, normalise, note, pad, pluck, smooth, times, tone


@sound("data/sound/i_btn_press.ogg")
def button_press():
    """A short wooden knock: a filtered noise tap over a falling tone."""
    seconds = 0.16
    tap = smooth(noise(seconds, seed=7), 6) * envelope(seconds, 0.001, 0.012)
    t = times(seconds)
    body = np.sin(2 * np.pi * (520 - 900 * t) * t) * envelope(seconds, 0.002, 0.045)
    ring = tone(1240, seconds, ((1, 0.3), (2.7, 0.1)), 0.001, 0.03)
    return normalise(tap * 0.9 + body * 0.8 + ring, 0.8)


@sound("data/sound/music/m_menu.ogg", channels=2, quality=0.3)
def menu_music():
    """A calm loop for the menus: a slow chord pad with a plucked
    arpeggio over it in A minor, 32 bars at 80 beats a minute (48 s); the
    tail wraps round to the start so the loop has no seam."""
    beat = 60.0 / 80.0
    bar = 4 * beat
    chords = [("A3", "C4", "E4"), ("F3", "A3", "C4"), ("C3", "E3", "G3"), ("G3", "B3", "D4"),
              ("A3", "C4", "E4"), ("D3", "F3", "A3"), ("E3", "G#3", "B3"), ("A3", "C4", "E4")]
    bars = 16
    track = Track(bars * bar)
    melody = ["E5", "D5", "C5", "B4", "C5", "A4", "B4", "E5", "A5", "G5", "E5", "D5", "C5", "D5", "B4", "A4"]
    for i in range(bars):
        chord = chords[i % len(chords)]
        start = i * bar
        freqs = [note(n) for n in chord]
        track.place(pad([f / 2 for f in freqs] + freqs, bar + 1.2, attack=0.8, release=1.0), start, 0.35,
                    wrap=True)
        pattern = [0, 1, 2, 1, 2, 1, 0, 1]
        for j, k in enumerate(pattern):
            f = freqs[k] * 2
            track.place(pluck(f, 1.6, 0.5, 0.5), start + j * beat / 2, 0.16, pan=-0.35 + 0.1 * k, wrap=True)
        if i % 2 == 1:
            m = melody[(i // 2) % len(melody)]
            track.place(pluck(note(m), 2.4, 0.35, 0.9), start + 2 * beat, 0.22, pan=0.3, wrap=True)
        track.place(tone(freqs[0] / 2, bar, ((1, 1.0), (2, 0.3)), 0.02, 1.2), start, 0.28, wrap=True)
    track.echo(beat * 0.75, 0.3, 3)
    return track.mixed(0.8)

