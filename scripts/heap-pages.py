#!/usr/bin/env python3
"""Which allocations newly hold heap pages between two moments of a memory
probe run, from a raw heaptrack record of it.

    WC_BENCH_HEAP_MARKS=1 heaptrack -r -o RUN build/tests-bin/LiveProgramProbe memory-sessions OUT kinds 3
    heap-pages.py RUN.raw.zst A B build/tests-bin/LiveProgramProbe [FRAMES]

With WC_BENCH_HEAP_MARKS=1 the probe allocates and frees a block of 0x7654321
bytes at every moment it measures (bench/support/PrivateMemory.h): mark 0 is
the list before the first session, mark k the list after session k. For marks
A and B: the heap pages (below the mapped libraries) touched by live blocks at
B and not at A, those touched at A and not at B, and per place of allocation
(its first FRAMES frames, 8 by default) the pages it holds at B less those it
held at A, each page shared among the blocks on it. A page held by a single
small block that outlives a session is a page the allocator's trim cannot
give back.
"""
import bisect
import collections
import subprocess
import sys

MARK = "7654321"
PAGE_SHIFT = 12
MAPPED_FROM = 0x700000000000


def pages(live):
    held = collections.defaultdict(list)
    for address, (size, trace) in live.items():
        if address >= MAPPED_FROM:
            continue
        for page in range((address - 16) >> PAGE_SHIFT, ((address + size - 1) >> PAGE_SHIFT) + 1):
            start, end = max(address, page << PAGE_SHIFT), min(address + size, (page + 1) << PAGE_SHIFT)
            held[page].append((max(0, end - start), trace))
    return held


def read(path, first, second):
    record = subprocess.Popen(["zstdcat", path], stdout=subprocess.PIPE, text=True, bufsize=1 << 20)
    live, traces, modules, moments, mark = {}, [(0, 0)], [], {}, 0
    for line in record.stdout:
        kind = line[0]
        if kind == "+":
            _, size, trace, address = line.split()
            if size == MARK:
                if mark in (first, second):
                    moments[mark] = pages(live)
                if mark == second:
                    break
                mark += 1
                continue
            live[int(address, 16)] = (int(size, 16), int(trace, 16))
        elif kind == "-":
            live.pop(int(line[2:], 16), None)
        elif kind == "t":
            _, ip, parent = line.split()
            traces.append((int(ip, 16), int(parent, 16)))
        elif kind == "m":
            fields = line.split()
            if len(fields) > 3 and fields[2] != "-":
                base, segments = int(fields[3], 16), fields[4:]
                for i in range(0, len(segments) - 1, 2):
                    start = base + int(segments[i], 16)
                    modules.append((start, start + int(segments[i + 1], 16), fields[2], base))
    record.kill()
    if first not in moments or second not in moments:
        sys.exit(f"marks {first} and {second} not both in the record (found {mark})")
    return moments[first], moments[second], traces, sorted(modules)


def main():
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    path, first, second, program = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    frames = int(sys.argv[5]) if len(sys.argv) > 5 else 8
    before, after, traces, modules = read(path, first, second)
    starts = [m[0] for m in modules]

    def where(ip):
        i = bisect.bisect_right(starts, ip) - 1
        if i >= 0 and modules[i][0] <= ip < modules[i][1]:
            return modules[i][2], ip - modules[i][3]
        return None, ip

    share = collections.Counter()
    for page in set(after) - set(before):
        for _, trace in after[page]:
            share[trace] += 1.0 / len(after[page])
    for page in set(before) - set(after):
        for _, trace in before[page]:
            share[trace] -= 1.0 / len(before[page])
    chains, wanted = {}, collections.defaultdict(set)
    for trace in share:
        chain, t = [], trace
        while t and len(chain) < frames:
            ip, t = traces[t]
            chain.append(where(ip))
        chains[trace] = chain
        for module, offset in chain:
            if module:
                wanted[module].add(offset)
    names = {}
    for module, offsets in wanted.items():
        binary = program if module == "x" else module
        offsets = sorted(offsets)
        out = subprocess.run(["addr2line", "-f", "-C", "-e", binary] + [hex(o - 1) for o in offsets],
                             capture_output=True, text=True).stdout.splitlines()
        for i, offset in enumerate(offsets):
            names[(module, offset)] = out[2 * i] if 2 * i < len(out) else "?"
    by_place = collections.Counter()
    for trace, pages_held in share.items():
        place = " < ".join(names.get(frame, "?")[:60] for frame in chains[trace])
        by_place[place] += pages_held
    newly = set(after) - set(before)
    sparse = sum(1 for page in newly if sum(used for used, _ in after[page]) <= 512)
    print(f"pages newly held {len(newly)} (of them 512 bytes or less of blocks: {sparse}), "
          f"let go {len(set(before) - set(after))}")
    for place, held in sorted(by_place.items(), key=lambda item: -abs(item[1]))[:40]:
        print(f"{held:8.1f}  {place}")


if __name__ == "__main__":
    main()
