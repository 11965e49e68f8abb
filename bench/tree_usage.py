#!/usr/bin/python3
"""Runs a command and prints "wall CPU peak-kB" for its whole process tree.

Wall seconds; CPU seconds, user and system, of the command and of every process it waited for (all their threads);
and the peak of the tree's memory: the resident anonymous memory of the command and all its descendants, summed at
each sample, every 10 ms (the heaps and pictures; libraries, shared, are left out). /usr/bin/time's %M gives the largest single
process's peak instead, which misses a converter and its engine holding memory at the same time.

Usage: tree_usage.py -o FILE COMMAND [ARGUMENT...]: the figures go to FILE, as /usr/bin/time -o writes them; the
exit status is the command's.
"""
import os
import sys
import time

SAMPLE_SECONDS = 0.01


def children(pid):
    found = []
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            with open(f"/proc/{pid}/task/{task}/children") as listed:
                found += [int(child) for child in listed.read().split()]
    except OSError:
        pass  # ended meanwhile
    return found


PAGE_KB = os.sysconf("SC_PAGE_SIZE") // 1024


# Resident anonymous memory, from counters the kernel keeps: resident less shared (file-backed and shmem) pages.
# Libraries' pages are left out, which would count once per process; reading the counters takes no lock the measured
# process needs, as walking its page tables for Pss does (that slowed a trace by a third).
def anonymous_kb(pid):
    try:
        with open(f"/proc/{pid}/statm") as statm:
            fields = statm.read().split()
        return (int(fields[1]) - int(fields[2])) * PAGE_KB
    except (OSError, ValueError, IndexError):
        return 0  # ended meanwhile


def tree_kb(root):
    total, waiting = 0, [root]
    while waiting:
        pid = waiting.pop()
        total += anonymous_kb(pid)
        waiting += children(pid)
    return total


def main():
    if len(sys.argv) < 4 or sys.argv[1] != "-o":
        sys.exit(__doc__)
    figures, command = sys.argv[2], sys.argv[3:]
    start = time.monotonic()
    pid = os.fork()
    if pid == 0:
        try:
            os.execvp(command[0], command)
        finally:
            os._exit(127)
    peak = 0
    while True:
        ended, status, usage = os.wait4(pid, os.WNOHANG)
        if ended == pid:
            break
        peak = max(peak, tree_kb(pid))
        time.sleep(SAMPLE_SECONDS)
    wall = time.monotonic() - start
    with open(figures, "w") as out:
        print(f"{wall:.3f} {usage.ru_utime + usage.ru_stime:.3f} {peak}", file=out)
    sys.exit(os.waitstatus_to_exitcode(status))


main()
