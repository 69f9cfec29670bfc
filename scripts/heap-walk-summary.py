#!/usr/bin/env python3
"""What holds the main heap's resident pages, from the walks the memory probe
writes with WC_BENCH_HEAPWALK=1 (bench/support/PrivateMemory.h).

    heap-walk-summary.py MOMENT.walk            # one moment
    heap-walk-summary.py EARLIER.walk LATER.walk  # and the blocks that grew

For one moment: the resident pages by how much of them live blocks fill, and
the kinds of blocks found on pages holding 256 bytes or less of live blocks
(each such block keeps a whole page resident). A block's kind is its size
and, for each of its first words, the symbol it points into, or whether it
is a small number (n), zero (0), a heap address (H), another address (P) or
anything else (x). With two walks, the kinds whose count grew most.
"""
import collections
import sys

PAGE = 4096
SPARSE = 256


def load(path):
    heap = (0, 0)
    resident, used = set(), []
    with open(path) as walk:
        for line in walk:
            fields = line.split()
            if fields[0] == "H":
                heap = (int(fields[1], 16), int(fields[2], 16))
            elif fields[0] == "R":
                resident.add(int(fields[1], 16))
            elif fields[0] == "U":
                used.append((int(fields[1], 16), int(fields[2], 16), fields[3:]))
    return heap, resident, used


def kind(heap, size, words):
    def word_kind(word):
        value, _, name = word.partition(":")
        value = int(value, 16)
        if name:
            return name[-40:]
        if value == 0:
            return "0"
        if value < 65536:
            return "n"
        if heap[0] <= value < heap[1]:
            return "H"
        if 0x7F0000000000 <= value < 0x800000000000:
            return "P"
        return "x"

    return (size, tuple(word_kind(w) for w in words))


def summary(path):
    heap, resident, used = load(path)
    live = collections.Counter()
    on_page = collections.defaultdict(list)
    for address, size, words in used:
        page = address & ~(PAGE - 1)
        while page < address + size:
            live[page] += min(address + size, page + PAGE) - max(address, page)
            on_page[page].append((size, words))
            page += PAGE
    print("heap %.1f MB, resident %.1f MB, in live blocks %.1f MB" % (
        (heap[1] - heap[0]) / 1e6, len(resident) * PAGE / 1e6, sum(s for _, s, _ in used) / 1e6))
    tenths = collections.Counter(min(live[p] * 10 // PAGE, 9) for p in resident)
    print("resident pages by the tenth live blocks fill:", sorted(tenths.items()))
    sparse = [p for p in resident if 0 < live[p] <= SPARSE]
    print("pages holding %d bytes or less of live blocks: %d (%.1f MB)" % (SPARSE, len(sparse), len(sparse) * PAGE / 1e6))
    kinds = collections.Counter(kind(heap, size, words) for p in sparse for size, words in on_page[p])
    for found, count in kinds.most_common(25):
        print("  %5d  %s" % (count, found))


def growth(earlier, later):
    counts = []
    for path in (earlier, later):
        heap, _, used = load(path)
        counts.append(collections.Counter(kind(heap, size, words) for _, size, words in used))
    grown = sorted(((counts[1][k] - counts[0][k], k) for k in counts[1]), reverse=True)
    print("blocks in use: %d, then %d" % (sum(counts[0].values()), sum(counts[1].values())))
    for count, found in grown[:25]:
        if count > 0:
            print("  %+5d  %s" % (count, found))


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    summary(sys.argv[-1])
    if len(sys.argv) == 3:
        growth(sys.argv[1], sys.argv[2])
