#!/usr/bin/python3
"""The timeline of a batch: when each file's decode, preparation, engine and write ran, and how busy the cores were.

Runs a morvide-trace command under strace (only the calls that mark the steps, filtered in the kernel) and reads
the steps off each worker thread's calls: a picture opened starts its decode, the engine's bitmap opened starts the
preparation, the engine's execve and exit bound its run, the result's rename ends the write. Beside it, the machine's
idle time is read from /proc/stat every 10 ms, so that the chart shows where cores stood idle, not only where the
steps say they might.

Usage: bench/batch_timeline.py [--width N] [--from S --to S] -- morvide-trace ARGS...
Prints one row per worker (d decode, p prepare, E engine, w write, . nothing), the cores' use under them (digits:
tenths of all cores busy), each step's median, and how much of the time both, one or no worker had work in hand.
"""

import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

CALL = re.compile(r'^(\d+) +(\d+\.\d+) (?:(\w+)\((.*)|\+\+\+ exited)')
SPAWNED = re.compile(r'^(\d+) +\S+ (?:clone\(.*|<\.\.\. clone resumed>.*)\) = (\d+)$')


def cpu_sampler(samples, stop):
    """(time, busy fraction of all cores) every 10 ms, from /proc/stat's idle and iowait counts."""
    def read():
        with open('/proc/stat') as stat:
            fields = [int(v) for v in stat.readline().split()[1:]]
        return sum(fields), fields[3] + fields[4]
    last = read()
    while not stop.is_set():
        time.sleep(0.01)
        now = read()
        total, idle = now[0] - last[0], now[1] - last[1]
        if total > 0:
            samples.append((time.time(), 1 - idle / total))
        last = now


def steps(trace_file, engine_name):
    """Each file's steps as (worker thread, name, start, end)."""
    with open(trace_file) as lines:
        text = lines.readlines()
    # The worker that started each engine: the thread whose vfork returned the engine's pid.
    parent_of = {int(m[2]): int(m[1]) for m in (SPAWNED.match(line) for line in text) if m}
    open_at = {}  # worker -> (step, start)
    engine_of = {}  # engine pid -> (worker, start)
    spans = []

    def close(worker, end):
        if worker in open_at:
            step, start = open_at.pop(worker)
            spans.append((worker, step, start, end))

    for line in text:
        match = CALL.match(line)
        if not match:
            continue
        tid, when, call, rest = int(match[1]), float(match[2]), match[3], match[4] or ''
        if call == 'openat' and '.png"' in rest and 'O_RDONLY' in rest:
            close(tid, when)
            open_at[tid] = ('decode', when)
        elif call == 'openat' and '.bmp"' in rest and 'O_EXCL' in rest:
            close(tid, when)
            open_at[tid] = ('prepare', when)
        elif call == 'execve' and engine_name in rest:
            worker = parent_of.get(tid)
            if worker is not None:
                close(worker, when)
                engine_of[tid] = (worker, when)
        elif call is None and tid in engine_of:
            worker, start = engine_of.pop(tid)
            spans.append((worker, 'engine', start, when))
            open_at[worker] = ('write', when)
        elif call == 'rename':
            close(tid, when)
    return spans


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--width', type=int, default=100, help='characters of the chart')
    parser.add_argument('--from', dest='begin', type=float, default=0, help='the chart from this second')
    parser.add_argument('--to', type=float, default=None, help='the chart up to this second')
    parser.add_argument('command', nargs='+')
    arguments = parser.parse_args()

    trace_file = tempfile.NamedTemporaryFile(prefix='batch-timeline-', delete=False).name
    samples, stop = [], threading.Event()
    sampler = threading.Thread(target=cpu_sampler, args=(samples, stop))
    sampler.start()
    started = time.time()
    try:
        subprocess.run(['strace', '-f', '--seccomp-bpf', '-ttt', '-e', 'trace=openat,execve,rename,clone', '-o',
                        trace_file] + arguments.command, check=True, stdout=subprocess.DEVNULL)
    finally:
        ended = time.time()
        stop.set()
        sampler.join()
    spans = steps(trace_file, 'RevodurEvozivi')
    os.unlink(trace_file)
    if not spans:
        sys.exit('no steps found: is the command a morvide-trace batch of PNG pictures?')

    origin = min(start for _, _, start, _ in spans)
    finish = max(end for _, _, _, end in spans)
    workers = sorted({w for w, _, _, _ in spans})
    begin = arguments.begin
    end = arguments.to if arguments.to is not None else finish - origin
    slot = (end - begin) / arguments.width
    marks = {'decode': 'd', 'prepare': 'p', 'engine': 'E', 'write': 'w'}
    print(f'{len(workers)} workers, {finish - origin:.2f} s from the first picture opened to the last result '
          f'({ended - started:.2f} s in all, start-up included); one character = {slot * 1000:.0f} ms')
    for worker in workers:
        row = ['.'] * arguments.width
        for w, step, start, stop_time in spans:
            if w != worker:
                continue
            for i in range(arguments.width):
                left = origin + begin + i * slot
                if start < left + slot and stop_time > left:
                    row[i] = marks[step]
        print(f'worker {workers.index(worker) + 1}: ' + ''.join(row))
    use = []
    for i in range(arguments.width):
        left, right = origin + begin + i * slot, origin + begin + (i + 1) * slot
        inside = [busy for when, busy in samples if left <= when < right]
        use.append(str(min(9, int(10 * statistics.mean(inside)))) if inside else ' ')
    print('cores:    ' + ''.join(use))

    for step in marks:
        lengths = [(b - a) * 1000 for _, s, a, b in spans if s == step]
        if lengths:
            print(f'{step:8} median {statistics.median(lengths):7.1f} ms, {sum(lengths) / 1000:6.2f} s in all '
                  f'({len(lengths)} files)')
    # How many workers had a step in hand, over the time from the first picture to the last result.
    events = sorted([(a, 1) for _, _, a, _ in spans] + [(b, -1) for _, _, _, b in spans])
    held = {}
    level, last = 0, origin
    for when, change in events:
        held[level] = held.get(level, 0) + when - last
        level, last = level + change, when
    total = finish - origin
    print('workers with a step in hand: ' + ', '.join(
        f'{n}: {100 * held.get(n, 0) / total:.0f} %' for n in range(len(workers) + 1)))
    inside = [busy for when, busy in samples if origin <= when <= finish]
    if inside:
        print(f'cores busy over that time: {100 * statistics.mean(inside):.0f} % of {os.cpu_count()} '
              f'(strace costs a little; load average {open("/proc/loadavg").read().split()[0]})')


if __name__ == '__main__':
    main()
