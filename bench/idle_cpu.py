#!/usr/bin/env python3
"""The CPU the game takes while the player does nothing, by hand.

    bench/idle_cpu.py [game folder] [seconds] [screens]

Measures the main menu and each of the five locations, each in a game of
its own (build/release/game by default) on an Xvfb display of its own,
1920 x 1080, full screen as on a first start, with SDL's dummy audio. Each
game starts with a stored player standing at the start of a location, as a
player's profile keeps it (no pace or tutorial to ask): the splash pictures
and the loading screen are clicked away; "menu" is measured in the main
menu; a location after Play, once the story slides have run out by
themselves and the location has opened, with whatever shows there (the
owl's balloon where the owl speaks on entering). The cursor rests on the top
frame, over nothing that answers it.

The game's CPU time (user and system, all threads, from /proc) is taken over
`seconds` (30 by default). `screens` picks some, e.g. "menu,2,4" (all by
default). The machine's load average is printed beside each figure: other
work on the machine shows in it. With IDLE_CPU_SHOTS naming a folder, the
screen measured is also written there as <screen>.png (ImageMagick's
`import`). Needs Xvfb and xdotool.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time

# The game's 1024 x 768 picture scaled to the 1920 x 1080 desktop.
SCALE, LEFT = 1080 / 768, (1920 - 1024 * 1080 / 768) / 2
# Where the cursor rests: the top frame, right of the location's title.
REST = (880, 24)


def write_profile(user, location):
    """A profile of one player, "Ada", at the start of `location` (1 to 5):
    the pace chosen (relaxed), no tutorial, full screen (the layout is in
    src/game/base/user_mgr.h)."""
    folder = os.path.join(user, "Quillmoor", "Tarnwick", "Ambervale", "profile")
    os.makedirs(folder)
    name = ("Ada".encode("utf-16-le") + bytes(40))[:40]
    header = struct.pack("<II", 9, 1) + name + struct.pack("<IIff", 0, 1, 0.7, 0.5)
    record = name + struct.pack("<6i", 1, 0, location - 1, 2, 0, 0) + bytes(1024)
    with open(os.path.join(folder, "profile.dat"), "wb") as f:
        f.write(header + record)


def log_has(user, text):
    path = os.path.join(user, "Quillmoor", "Tarnwick", "Ambervale", "logs", "log.txt")
    try:
        with open(path, errors="replace") as f:
            return text in f.read()
    except OSError:
        return False


def measure(folder, screen, seconds):
    """Starts a game, brings it to `screen` ("menu" or a location 1 to 5),
    and prints the CPU it takes there."""
    location = 1 if screen == "menu" else int(screen)
    user = tempfile.mkdtemp(prefix="idle_cpu_")
    write_profile(user, location)
    # Xvfb picks a free display and tells its number.
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", "1", "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    display = ":" + xvfb.stdout.readline().strip()
    env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=user, SDL_AUDIODRIVER="dummy")
    game = None
    try:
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

        def cpu():
            with open(f"/proc/{game.pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return int(fields[11]) + int(fields[12])

        time.sleep(6)
        for wait in (2, 2, 4, 6):  # splash pictures, the loading screen
            click(8, 8, wait)
        # Without a window manager the window may not hold the focus, and an
        # inactive game waits for events without drawing.
        xdo("search", "--onlyvisible", "--name", ".", "windowfocus")
        if screen == "menu":
            move(300, 200)
            time.sleep(5)
        else:
            click(791, 257, 1)  # Play
            move(*REST)
            # The story slides run out by themselves (a click could land in
            # the location); the slide screen goes once the location is in.
            deadline = time.time() + 120
            while not log_has(user, "delete object 'slide_menu'") and time.time() < deadline:
                time.sleep(1)
            if time.time() >= deadline:
                print(f"location {screen}: did not open", flush=True)
                return
            time.sleep(8)  # the frames slide in, the owl speaks
        ticks = os.sysconf("SC_CLK_TCK")
        load = os.getloadavg()[0]
        t0, c0 = time.time(), cpu()
        time.sleep(seconds)
        t1, c1 = time.time(), cpu()
        shots = os.environ.get("IDLE_CPU_SHOTS")
        if shots:
            subprocess.run(["import", "-window", "root", os.path.join(shots, f"{screen}.png")], env=env, check=False)
        name = "main menu" if screen == "menu" else f"location {screen}"
        print(f"{name + ':':12} {100.0 * (c1 - c0) / ticks / (t1 - t0):5.1f}% of a core over {t1 - t0:.0f} s "
              f"(load average {load:.1f} -> {os.getloadavg()[0]:.1f})", flush=True)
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


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "build", "release", "game")
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30.0
    screens = sys.argv[3].split(",") if len(sys.argv) > 3 else ["menu", "1", "2", "3", "4", "5"]
    if not os.path.exists(os.path.join(folder, "ambervale")):
        sys.exit(f"no game in {folder}: build it with `cmake --build --preset release`")
    for screen in screens:
        measure(folder, screen, seconds)


if __name__ == "__main__":
    main()
