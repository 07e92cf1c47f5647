#!/usr/bin/env python3
"""The game in a window opens pages twenty times through a stub opener on PATH and shows the
leaderboard ten times, and is never left with a defunct child: each opener runs detached
(not as the game's child), and no child of the game is a zombie while it runs. Run under a virtual display:
    xvfb-run -a openers.py DUOSCOPE SCRIPT WORK_DIR"""
import os
import shutil
import subprocess
import sys
import time

OPENED = 20


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append((int(entry), fields[0]))
    return found


def main():
    game, script, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    stubs = os.path.join(work, "bin")
    os.makedirs(stubs, exist_ok=True)
    calls = os.path.join(work, "opened.txt")
    stub = os.path.join(stubs, "xdg-open")
    with open(stub, "w") as f:
        f.write(f'#!/bin/sh\necho "$PPID $*" >> "{calls}"\n')
    os.chmod(stub, 0o755)
    env = dict(os.environ, PATH=stubs + os.pathsep + os.environ["PATH"])
    env.pop("SDL_VIDEODRIVER", None)
    proc = subprocess.Popen([game, "--storage", os.path.join(work, "storage"), "--script", script,
                             "--server", "http://127.0.0.1:1/duoscope/",
                             "--web-root", "http://127.0.0.1:1/"], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    deadline = time.monotonic() + 60
    lines = []
    log = os.path.join(work, "storage", "host-commands.log")
    boards = 0
    while (len(lines) < OPENED or boards < 10) and proc.poll() is None and time.monotonic() < deadline:
        time.sleep(0.05)  # polls the stub's record; the game's pace is its own
        if os.path.exists(calls):
            with open(calls) as f:
                lines = f.read().splitlines()
        if os.path.exists(log):
            with open(log) as f:
                boards = f.read().count("@cmd@ show_leaderboard")
    zombies = [c for c in children_of(proc.pid) if c[1] == "Z"] if proc.poll() is None else None
    err = proc.communicate(timeout=120)[1]
    problems = []
    if proc.returncode != 0:
        problems.append(f"the game failed ({proc.returncode}): {err}")
    if len(lines) != OPENED:
        problems.append(f"{len(lines)} pages opened, not {OPENED}: {lines}")
    if zombies is None:
        problems.append("the game ended before its children could be looked at")
    elif zombies:
        problems.append(f"defunct children of the game: {zombies}")
    parents = {line.split()[0] for line in lines}
    if str(proc.pid) in parents:
        problems.append("an opener ran as the game's own child")
    if boards != 10:
        problems.append(f"the leaderboard was shown {boards} times, not 10")
    if sum("faq.php?" in line for line in lines) != 10:
        problems.append(f"the FAQ was not opened ten times: {lines}")
    for p in problems:
        print("Openers: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
