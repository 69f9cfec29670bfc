#!/usr/bin/env python3
"""Lists compile commands that would keep a second clone off the compiler cache.

ccache makes paths under the checkout relative (CCACHE_BASEDIR) only where an
option is a path: -I, -include, the source and the output. A path inside any
other option, typically -DNAME="/abs/path", stays in the hash, and that unit
misses the cache in every other clone. Such folders belong in the one small
unit that holds them (tests/support/BuildFolders.cpp, read through
wctest::programDir(), sourceDir(), testsBinDir() and wcfuzz::ProgramDir()).

    scripts/check-cache-paths.py SOURCE_DIR BUILD_DIR   (exit 1 when any)
"""
import json
import os
import shlex
import sys

# The unit that holds the folders: it includes nothing, so its miss costs little.
ALLOWED = {"tests/support/BuildFolders.cpp"}
PATH_OPTIONS = ("-I", "-isystem", "-iquote", "-include", "-o", "-c", "-MF", "-MT", "-MQ")


def offending(command, roots):
    args = shlex.split(command)
    found = []
    for i, arg in enumerate(args):
        if not any(root in arg for root in roots):
            continue
        if any(arg.startswith(root) for root in roots):
            continue  # a plain path argument: made relative by ccache
        if arg.startswith(("-I", "-iquote", "-isystem")) or (i > 0 and args[i - 1] in PATH_OPTIONS):
            continue
        found.append(arg)
    return found


def main():
    if len(sys.argv) != 3:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    source, build = (os.path.realpath(p) for p in sys.argv[1:])
    roots = {source, build}
    with open(os.path.join(build, "compile_commands.json")) as f:
        commands = json.load(f)
    bad = 0
    for entry in commands:
        unit = os.path.relpath(os.path.realpath(entry["file"]), source)
        if unit in ALLOWED:
            continue
        for arg in offending(entry.get("command") or shlex.join(entry["arguments"]), roots):
            print(f"{unit}: {arg}")
            bad += 1
    if bad:
        print(f"{bad} absolute path(s) in options ccache cannot make relative", file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
