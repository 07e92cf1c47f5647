#!/usr/bin/python3
"""C2PassScale against Pillow on the same pictures, like with like, in alternating turns.

usage: resample_pillow.py BENCH_RESAMPLE [PAIRS]   (resample_compare.sh runs it)

Our resampler is a Hamming-windowed sinc of half-width 0.5 source pixels at scale 1 (a
support of one pixel), widened by the reduction factor; Pillow's BOX filter has the same
half-width, 0.5, widened the same way, so BOX is the like-for-like comparison. Pillow's
HAMMING filter is twice as wide (half-width 1.0: about twice the taps) and is printed for
reference only. Both sides resample 8-bit pixels with integer weights and neither
premultiplies: Pillow's own Image.resize premultiplies RGBA by its alpha first (work ours
does not do), so Pillow's core resize is timed directly, for RGB and RGBA alike.

Our side runs in `bench_resample --serve`, a process of its own kept for the whole run. Each
pair times every side over the same number of runs, in an order that turns from pair to pair
(ours first, then Pillow's BOX first, then HAMMING first), wall time and CPU time; the ratios
are Pillow's time over ours, pair by pair (above 1: ours is faster). Run with Debian's
interpreter (/usr/bin/python3), which sees python3-pil.
"""
import statistics
import subprocess
import sys
import time

from PIL import Image

CASES = ((500, 150), (1024, 256), (499, 37))
MODES = ("RGB", "RGBA")
RUNS = 20


def make_picture(mode, side):
    """The deterministic picture bench_resample makes."""
    channels = len(mode)
    data = bytearray(side * side * channels)
    i = 0
    for y in range(side):
        for x in range(side):
            for c in range(channels):
                data[i] = ((x * 31 + y * 17 + c * 71) ^ (x * y >> 3)) & 255
                i += 1
    return Image.frombytes(mode, (side, side), bytes(data))


def time_pillow(picture, target, resample):
    core, size, box = picture.im, (target, target), (0, 0) + picture.size
    cpu, start = time.process_time(), time.perf_counter()
    for _ in range(RUNS):
        core.resize(size, resample, box)
    return (time.perf_counter() - start) * 1000.0, (time.process_time() - cpu) * 1000.0


def time_ours(server, mode, source, target):
    server.stdin.write(f"{len(mode)} {source} {target} {RUNS}\n")
    server.stdin.flush()
    wall, cpu = server.stdout.readline().split()
    return float(wall), float(cpu)


def spread(values):
    q1, q2, q3 = statistics.quantiles(values, n=4, method="inclusive")
    return f"{q2:6.2f} [{q1:.2f} - {q3:.2f}] ({min(values):.2f} - {max(values):.2f})"


def measure_case(server, mode, source, target, pairs):
    picture = make_picture(mode, source)
    sides = {
        "ours": lambda: time_ours(server, mode, source, target),
        "box": lambda: time_pillow(picture, target, Image.BOX),
        "hamming": lambda: time_pillow(picture, target, Image.HAMMING),
    }
    order = list(sides)
    for side in order:
        sides[side]()  # warm
    samples = {side: [] for side in order}
    for pair in range(pairs):
        turn = order[pair % 3:] + order[:pair % 3]
        for side in turn:
            samples[side].append(sides[side]())
    return samples


def report(case, samples):
    ours = samples["ours"]
    per_run = [wall / RUNS for wall, _ in ours]
    print(f"{case:<14} ours {statistics.median(per_run):6.3f} ms a run")
    for side, label in (("box", "BOX (like for like)"), ("hamming", "HAMMING (2x wider)")):
        wall = [p[0] / o[0] for p, o in zip(samples[side], ours)]
        cpu = [p[1] / o[1] for p, o in zip(samples[side], ours)]
        pillow = statistics.median(p[0] for p in samples[side]) / RUNS
        print(f"{'':<14} Pillow {label:<20} {pillow:6.3f} ms a run, "
              f"wall ratio {spread(wall)}, CPU ratio {spread(cpu)}")


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    pairs = int(sys.argv[2]) if len(sys.argv) > 2 else 25
    server = subprocess.Popen([sys.argv[1], "--serve"], stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, text=True)
    print("filters: ours Hamming-windowed sinc, half-width 0.5 source pixel at scale 1; "
          "Pillow BOX half-width 0.5 (the same); Pillow HAMMING half-width 1.0")
    print(f"{pairs} pairs of {RUNS} runs a side, turning order; ratios Pillow / ours: "
          "median [quartiles] (extremes)")
    for mode in MODES:
        for source, target in CASES:
            report(f"{mode} {source}->{target}",
                   measure_case(server, mode, source, target, pairs))
    server.stdin.close()
    server.wait()


if __name__ == "__main__":
    main()
