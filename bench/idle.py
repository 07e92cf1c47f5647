#!/usr/bin/python3
"""The CPU the game costs while a player leaves it alone, against a bare SDL program.

usage: bench/idle.py [--build DIR] [--pairs N] [--seconds S]

Each run opens a real window on the display (start the benchmark under one, such as
`xvfb-run -a -s "-screen 0 1280x800x24" bench/idle.py`). The game runs a script that leaves
the start scene alone for S seconds, goes to the main menu and leaves it alone for S seconds;
duo_bare_window opens a window, shows one frame and waits on events for S seconds, twice.
Both sides measure the same thing the same way: the user + system time of every thread of
the process over the wait only (getrusage), printed by the game's `idle` script step and by
the bare program alike. The two sides alternate (game first, then bare first, ...), and every
run starts from a fresh storage folder.

Prints every pair, then per scene the median with quartiles and extremes of the percent of
one core, and of the ratio game / bare taken pair by pair.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

LINE = re.compile(r"^idle ([\d.]+) s: cpu ([\d.]+) ms \(([\d.]+) % of one core\), (\d+) frames$")
SCENES = ("start", "menu")


def script(seconds):
    return (f"wait 2s\nidle {seconds}s\n"
            "tap 410 480\nwait 10\nwait 2s\n"  # Play Now, then the splash
            "tap 640 280\nwait 2s\n"  # the free reward's OK: the main menu
            f"idle {seconds}s\n")


def run(cmd, env):
    """The percent of one core and the frames of each idle line, in order."""
    out = subprocess.run(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, check=False)
    if out.returncode != 0:
        sys.exit(f"idle: {cmd[0]} ended with {out.returncode}")
    found = [LINE.match(line) for line in out.stdout.splitlines()]
    lines = [(float(m.group(3)), int(m.group(4))) for m in found if m]
    if len(lines) != len(SCENES):
        sys.exit(f"idle: {cmd[0]} printed {len(lines)} idle lines, not {len(SCENES)}")
    return lines


def spread(values):
    q1, q2, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return f"{q2:7.3f}  [{q1:.3f} - {q3:.3f}]  ({min(values):.3f} - {max(values):.3f})"


def main():
    parser = argparse.ArgumentParser()
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--build", default=os.path.join(here, "..", "build", "release"))
    parser.add_argument("--pairs", type=int, default=5)
    parser.add_argument("--seconds", type=float, default=10.0)
    options = parser.parse_args()
    if not os.environ.get("DISPLAY"):
        sys.exit('idle: no display; run it as xvfb-run -a -s "-screen 0 1280x800x24" ' +
                 " ".join(sys.argv))
    game = os.path.join(options.build, "bin", "duoscope")
    bare = os.path.join(options.build, "bin", "duo_bare_window")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    tmp = tempfile.mkdtemp()
    try:
        script_file = os.path.join(tmp, "idle.script")
        with open(script_file, "w", encoding="utf-8") as f:
            f.write(script(options.seconds))
        results = {"game": [], "bare": []}

        def game_run(i):
            storage = os.path.join(tmp, f"storage-{i}")
            results["game"].append(run([game, "--script", script_file, "--storage", storage], env))
            shutil.rmtree(storage, ignore_errors=True)

        def bare_run(_):
            results["bare"].append(run([bare, "--idle", str(options.seconds)], env))

        for i in range(options.pairs):
            order = (game_run, bare_run) if i % 2 == 0 else (bare_run, game_run)
            for side in order:
                side(i)
            g, b = results["game"][-1], results["bare"][-1]
            print(f"pair {i + 1}: " + ", ".join(
                f"{scene} game {g[k][0]:.3f} % ({g[k][1]} frames) bare {b[k][0]:.3f} %"
                for k, scene in enumerate(SCENES)), flush=True)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    print(f"percent of one core over {options.seconds:g} s idle, "
          "median [quartiles] (extremes):")
    for k, scene in enumerate(SCENES):
        game_pct = [r[k][0] for r in results["game"]]
        bare_pct = [r[k][0] for r in results["bare"]]
        print(f"  {scene:5} game   {spread(game_pct)}")
        print(f"  {scene:5} bare   {spread(bare_pct)}")
        if all(b > 0 for b in bare_pct):
            print(f"  {scene:5} ratio  {spread([g / b for g, b in zip(game_pct, bare_pct)])}")
        else:
            # The bare program's wait can cost less than the kernel's accounting tick.
            print(f"  {scene:5} ratio  undefined: the bare program measured 0 in some pair; "
                  f"game - bare {spread([g - b for g, b in zip(game_pct, bare_pct)])}")


if __name__ == "__main__":
    main()
