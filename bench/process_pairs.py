#!/usr/bin/python3
"""Times two commands as whole processes in alternating pairs.

usage: process_pairs.py [--pairs N] [--name A --name B] -- COMMAND A... -- COMMAND B...

Both commands run once first (files into the page cache, storage made), then N pairs; the
side that runs first changes from pair to pair (A B, B A, A B, ...), so that neither always
meets a warm or a cold machine. Each run is waited for with wait4, whose resource usage
covers every thread of the process and every process it waited for: the CPU time is user +
system of all of them. The wall time runs from just before the process is made to just after
it has been reaped. A run that fails stops the whole measurement.

Prints every pair, then per figure the median, the quartiles and the extremes, with the
ratios A / B taken pair by pair.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def run(cmd):
    """wall ms, CPU ms, page faults, peak resident KiB of one run of cmd."""
    start = time.perf_counter()
    child = subprocess.Popen(cmd, env=ENV, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(child.pid, 0)
    wall = (time.perf_counter() - start) * 1000.0
    child.returncode = os.waitstatus_to_exitcode(status)  # reaped here, not by Popen
    if child.returncode != 0:
        sys.exit(f"process_pairs: {cmd[0]} ended with {child.returncode}")
    cpu = (usage.ru_utime + usage.ru_stime) * 1000.0
    return wall, cpu, usage.ru_minflt + usage.ru_majflt, usage.ru_maxrss


def spread(values, digits=2):
    """median [first quartile - third quartile] (min - max)"""
    q1, q2, q3 = statistics.quantiles(values, n=4, method="inclusive")
    f = f".{digits}f"
    return (f"{q2:8{f}}  [{q1:{f}} - {q3:{f}}]  ({min(values):{f}} - {max(values):{f}})")


def split_commands(rest):
    if rest[:1] == ["--"]:
        rest = rest[1:]
    if "--" not in rest:
        sys.exit("process_pairs: give two commands: -- A ... -- B ...")
    cut = rest.index("--")
    return rest[:cut], rest[cut + 1:]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pairs", type=int, default=25)
    parser.add_argument("--name", action="append")
    options, rest = parser.parse_known_args()
    first, second = split_commands(rest)
    names = options.name if options.name and len(options.name) == 2 else ["A", "B"]
    a, b = names
    if options.pairs < 1:
        sys.exit("process_pairs: at least one pair")

    run(first), run(second)
    samples = {a: [], b: []}
    print(f"{'pair':>4} {a + ' ms':>9} {b + ' ms':>9} {'ratio':>6} "
          f"{a + ' cpu':>9} {b + ' cpu':>9} {'ratio':>6} {a + ' flt':>8} {b + ' flt':>8}")
    for i in range(options.pairs):
        if i % 2 == 0:
            x, y = run(first), run(second)
        else:
            y, x = run(second), run(first)
        samples[a].append(x), samples[b].append(y)
        print(f"{i + 1:>4} {x[0]:>9.2f} {y[0]:>9.2f} {x[0] / y[0]:>6.2f} "
              f"{x[1]:>9.2f} {y[1]:>9.2f} {x[1] / y[1]:>6.2f} {x[2]:>8} {y[2]:>8}")

    def column(name, k):
        return [s[k] for s in samples[name]]

    def ratios(k):
        return [x[k] / y[k] for x, y in zip(samples[a], samples[b])]

    print(f"\n{options.pairs} pairs, alternating; median [quartiles] (extremes)")
    print(f"wall ms      {a:<5}{spread(column(a, 0))}")
    print(f"wall ms      {b:<5}{spread(column(b, 0))}")
    print(f"wall ratio   {'':<5}{spread(ratios(0))}")
    print(f"CPU ms       {a:<5}{spread(column(a, 1))}")
    print(f"CPU ms       {b:<5}{spread(column(b, 1))}")
    print(f"CPU ratio    {'':<5}{spread(ratios(1))}")
    print(f"faults       {a:<5}{spread(column(a, 2), 0)}")
    print(f"faults       {b:<5}{spread(column(b, 2), 0)}")
    print(f"peak KiB     {a:<5}{spread(column(a, 3), 0)}")
    print(f"peak KiB     {b:<5}{spread(column(b, 3), 0)}")


if __name__ == "__main__":
    main()
