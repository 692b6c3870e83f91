#!/usr/bin/env python3
"""How long the game takes to end after one SIGTERM during its start-up, by hand.

    bench/exit_time.py [game folder] [runs] [moments...]

Starts the game (build/release/game by default) on its own Xvfb display of
1920 x 1080 with SDL's dummy audio, `runs` times (15 by default) for each
moment and each window mode, with a fresh user folder holding a profile
without players (windowed, or full screen). At each moment after the start
(seconds; 0.1 0.3 0.6 1.0 1.5 2.0 3.0 by default) one SIGTERM is sent, and
the time until the process has ended is taken. Prints, per mode and moment,
the least, median and greatest time, and how many runs took over 2 s or did
not end at all within 10 s (those are killed), with the machine's load
average after the row: other work on the machine shows in the figures.
Needs Xvfb.
"""
import os
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import time

DISPLAY = ":74"
USER_FOLDER = ("Quillmoor", "Tarnwick", "Ambervale", "profile")


def profile(windowed):
    """A profile without players: tag 9, no users, none active, the window mode."""
    return struct.pack("<II40sIIff", 9, 0, b"", windowed, 1, 0.7, 0.5)


def one_run(folder, env, windowed, moment):
    user = tempfile.mkdtemp(prefix="exit_time_")
    try:
        path = os.path.join(user, *USER_FOLDER)
        os.makedirs(path)
        with open(os.path.join(path, "profile.dat"), "wb") as f:
            f.write(profile(windowed))
        game = subprocess.Popen(["./ambervale"], cwd=folder, env=dict(env, XDG_DATA_HOME=user),
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(moment)
        if game.poll() is not None:
            return None
        sent = time.monotonic()
        game.send_signal(signal.SIGTERM)
        try:
            game.wait(10)
        except subprocess.TimeoutExpired:
            game.kill()
            game.wait()
            return float("inf")
        return time.monotonic() - sent
    finally:
        shutil.rmtree(user, ignore_errors=True)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "release", "game")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 15
    moments = [float(m) for m in sys.argv[3:]] or [0.1, 0.3, 0.6, 1.0, 1.5, 2.0, 3.0]
    if not os.path.exists(os.path.join(folder, "ambervale")):
        sys.exit(f"no game in {folder}: build it with `cmake --build --preset release`")
    env = dict(os.environ, DISPLAY=DISPLAY, SDL_AUDIODRIVER="dummy")
    # Ended from outside, it still takes its display down.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(2)
        print(f"{'mode':<12}{'SIGTERM at':>11}{'least':>8}{'median':>8}{'most':>8}{'> 2 s':>7}{'hung':>6}{'load':>7}")
        for name, windowed in (("windowed", 1), ("full screen", 0)):
            for moment in moments:
                times = [t for t in (one_run(folder, env, windowed, moment) for _ in range(runs)) if t is not None]
                ended = [t for t in times if t != float("inf")]
                if not ended:
                    print(f"{name:<12}{moment:>10.1f}s   none ended")
                    continue
                print(f"{name:<12}{moment:>10.1f}s{min(ended):>8.2f}{statistics.median(ended):>8.2f}"
                      f"{max(ended):>8.2f}{sum(t > 2.0 for t in times):>7}{len(times) - len(ended):>6}"
                      f"{os.getloadavg()[0]:>7.1f}", flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
