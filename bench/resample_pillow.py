#!/usr/bin/python3
"""Times Pillow's resize with the HAMMING filter on the pictures bench_resample uses.

Prints one line per case, "Pillow/<mode>/<w>x<h> <median milliseconds>", or JSON with --json.
Run with Debian's interpreter (/usr/bin/python3), which sees python3-pil.
"""
import json
import statistics
import sys
import timeit

from PIL import Image

SOURCE = 500
SIZES = (150, 1024, 499)


def make_picture(mode):
    channels = len(mode)
    data = bytearray(SOURCE * SOURCE * channels)
    i = 0
    for y in range(SOURCE):
        for x in range(SOURCE):
            for c in range(channels):
                data[i] = ((x * 31 + y * 17 + c * 71) ^ (x * y >> 3)) & 255
                i += 1
    return Image.frombytes(mode, (SOURCE, SOURCE), bytes(data))


def time_case(picture, size, repetitions=5):
    resize = lambda: picture.resize((size, size), Image.HAMMING)
    loops, _ = timeit.Timer(resize).autorange()
    runs = timeit.Timer(resize).repeat(repeat=repetitions, number=loops)
    return statistics.median(runs) / loops * 1000.0


def main():
    results = {}
    for mode in ("RGB", "RGBA"):
        picture = make_picture(mode)
        for size in SIZES:
            results[f"Pillow/{mode}/{size}x{size}"] = time_case(picture, size)
    if "--json" in sys.argv[1:]:
        json.dump(results, sys.stdout, indent=1)
        print()
    else:
        for name, ms in results.items():
            print(f"{name} {ms:.3f}")


if __name__ == "__main__":
    main()
