#!/usr/bin/env python3
"""The CPU the game takes while the player does nothing, by hand.

    bench/idle_cpu.py [game folder] [seconds]

Starts the game (build/release/game by default) on its own Xvfb display of
1920 x 1080, full screen as on a first start, with a fresh user folder and
SDL's dummy audio. xdotool plays a new player: the splash pictures and the
loading screen are clicked away, the name "Ada" is typed, and the game's
CPU time (user and system, all threads, from /proc) is taken over `seconds`
(30 by default) in the main menu; then Play, the relaxed pace, no tutorial,
the story slides clicked through, and the same over the first location.
The machine's load average is printed beside each figure: other work on
the machine shows in it. Needs Xvfb and xdotool.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

DISPLAY = ":73"
# The game's 1024 x 768 picture scaled to the 1920 x 1080 desktop.
SCALE, LEFT = 1080 / 768, (1920 - 1024 * 1080 / 768) / 2


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "release", "game")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    if not os.path.exists(os.path.join(folder, "ambervale")):
        sys.exit(f"no game in {folder}: build it with `cmake --build --preset release`")
    user = tempfile.mkdtemp(prefix="idle_cpu_")
    env = dict(os.environ, DISPLAY=DISPLAY, XDG_DATA_HOME=user, SDL_AUDIODRIVER="dummy")
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    game = None
    try:
        time.sleep(2)
        game = subprocess.Popen(["./ambervale"], cwd=folder, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

        def xdo(*args):
            subprocess.run(["xdotool", *map(str, args)], env=env, check=False)

        def move(x, y):
            xdo("mousemove", int(LEFT + x * SCALE), int(y * SCALE))

        def click(x, y, wait):
            move(x, y)
            time.sleep(0.1)
            xdo("click", 1)
            time.sleep(wait)

        def measure(name):
            ticks = os.sysconf("SC_CLK_TCK")

            def cpu():
                with open(f"/proc/{game.pid}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
                return int(fields[11]) + int(fields[12])

            load = os.getloadavg()[0]
            t0, c0 = time.time(), cpu()
            time.sleep(seconds)
            t1, c1 = time.time(), cpu()
            print(f"{name:16} {100.0 * (c1 - c0) / ticks / (t1 - t0):5.1f}% of a core over {t1 - t0:.0f} s "
                  f"(load average {load:.1f} -> {os.getloadavg()[0]:.1f})", flush=True)

        time.sleep(6)
        for wait in (2, 2, 4, 6):  # splash pictures, the loading screen
            click(8, 8, wait)
        xdo("search", "--onlyvisible", "--name", ".", "windowfocus")
        click(511, 378, 0.5)  # the name box
        xdo("type", "--delay", "100", "Ada")
        xdo("key", "Return")
        time.sleep(4)
        move(300, 200)
        time.sleep(5)
        measure("main menu")
        click(791, 257, 4)  # Play
        click(511, 463, 3)  # the relaxed pace's Begin
        click(617, 467, 3)  # no tutorial
        for _ in range(12):  # the story slides
            click(512, 300, 2)
        time.sleep(8)
        move(700, 150)
        time.sleep(5)
        measure("location 1")
    finally:
        if game:
            game.terminate()
            try:
                game.wait(10)
            except subprocess.TimeoutExpired:
                game.kill()
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(user, ignore_errors=True)


if __name__ == "__main__":
    main()
