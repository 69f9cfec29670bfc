#!/usr/bin/env python3
"""Keeps the table of interface texts and makes its C++ sources.

The table, interface_texts.tsv beside this script, has one row per read of the
language file, in reading order: section, key, variable, built-in default.
A variable read twice (first from an older, then from a newer section) has
two rows; its default is the one of its first row. In a default, "\\r\\n"
stands for a line break and "\\t" for a tab.

    make_interface_texts.py [--keys LIST.md] [--gather DOC.md ...]

--keys    rebuilds the rows from a Markdown list whose bullets read
          "- `SECTION` (count): `KEY`, `KEY`, ...", keeping known defaults.
--gather  fills every empty default with the first quoted text that a
          document gives beside the key (`KEY` ("text"), `KEY`, "text",
          `KEY` | "text", "text" (key `KEY`) ...). Fixed rows are never
          changed.

Then it writes engine/foundation/InterfaceTextsList.h (declarations),
engine/foundation/InterfaceTextsTable.cpp (definitions and the table). Every
variable has a built-in default; a row without one is refused.
"""
import argparse
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join(HERE, "interface_texts.tsv")
HEADER = os.path.join(ROOT, "engine", "foundation", "InterfaceTextsList.h")
SOURCE = os.path.join(ROOT, "engine", "foundation", "InterfaceTextsTable.cpp")

# A later key that fills the variable of an earlier one.
SAME_VARIABLE = {
    "CAPTION_WIZARD_PAGE_PARAMS": "CAPTION_WIZARD_EMPTY_PAGE_4",
    "CAPTION_WIZARD_PAGE_PREVIEW": "CAPTION_WIZARD_EMPTY_PAGE_5",
}

# Defaults the program relies on; gathering never replaces them.
FIXED = {
    "MSG_ERR_BAD_WIPECRAFTER_PATH": "Cannot find Vistaloom 3D components.\r\nTry reinstalling the software.",
    "CAPTION_NEWS2_CLOSE": "Close",
    "CAPTION_NEWS2_CAPTION": "VEY Software News",
    "CAPTION_NEWS2_CHECKBOX": "Learn about new releases and special offers",
    "CAPTION_COLOR_DIALOG_1": "Добавить в набор",
    "CAPTION_COLOR_DIALOG_2": "Определить цвет с помощью пипетки",
    "CAPTION_COLOR_DIALOG_3": "Основные цвета:",
    "CAPTION_COLOR_DIALOG_4": "Дополнительные цвета:",
    "CAPTION_COLOR_DIALOG_5": "Выбор цвета",
    "CAPTION_COLOR_DIALOG_6": "Красный:",
    "CAPTION_COLOR_DIALOG_7": "Зеленый:",
    "CAPTION_COLOR_DIALOG_8": "Синий:",
    "CAPTION_COLOR_DIALOG_9": "Hex:",
    "CAPTION_OK": "OK",
    "CAPTION_CLOSE": "Закрыть",
    "CAPTION_CANCEL": "Отмена",
    "CAPTION_NEXT": "Далее",
    "CAPTION_DEFAULT_FILENAME": "Проект 1",
}


def unescape(text):
    return text.replace("\\r", "\r").replace("\\n", "\n").replace("\\t", "\t").replace("\\\\", "\\")


def escape(text):
    return text.replace("\\", "\\\\").replace("\r", "\\r").replace("\n", "\\n").replace("\t", "\\t")


def read_table():
    rows = []
    if not os.path.exists(TABLE):
        return rows
    with open(TABLE, encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            section, key, variable, default = (line.split("\t") + ["", "", "", ""])[:4]
            rows.append([section, key, variable, unescape(default)])
    return rows


def write_table(rows):
    with open(TABLE, "w", encoding="utf-8") as f:
        f.write("# section\tkey\tvariable\tdefault (see make_interface_texts.py)\n")
        for section, key, variable, default in rows:
            f.write("\t".join([section, key, variable, escape(default)]) + "\n")


def rows_from_key_list(path, known):
    rows = []
    bullet = re.compile(r"^- `(VERSION\w+)` \((\d+)\): (.*)$")
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = bullet.match(line.strip())
            if not m:
                continue
            keys = re.findall(r"`([A-Z][A-Z0-9_]*)`", m.group(3))
            if len(keys) != int(m.group(2)):
                sys.exit("%s: %d keys listed, %s announced" % (m.group(1), len(keys), m.group(2)))
            for key in keys:
                variable = SAME_VARIABLE.get(key, key)
                rows.append([m.group(1), key, variable, known.get(variable, "")])
    return rows


QUOTE = r'"(?P<text>(?:[^"\\]|\\.)*)"'
AFTER_KEY = re.compile(
    r"`(?P<key>[A-Z][A-Z0-9_]+)`\)?\s*(?:[,:|(]\s*)*(?:section `[^`]*`,\s*)?(?:default\s+)?" + QUOTE)
BEFORE_KEY = re.compile(QUOTE + r"\s*\((?:key\s+)?`(?P<key>[A-Z][A-Z0-9_]+)`")
# A table row naming key and section in quotes: | "KEY" | "SECTION" | "text" |
QUOTED_ROW = re.compile(r'\| "(?P<key>[A-Z][A-Z0-9_]+)" \| "VERSION\w+" \| ' + QUOTE)


def gather(docs, wanted):
    found = {}
    for doc in docs:
        with open(doc, encoding="utf-8") as f:
            for line in f:
                for rx in (AFTER_KEY, BEFORE_KEY, QUOTED_ROW):
                    for m in rx.finditer(line):
                        key = m.group("key")
                        text = m.group("text")
                        if key in wanted and key not in found and text.strip() and text not in wanted:
                            found[key] = text.replace("\\r\\n", "\r\n")
    return found


def cpp_string(text):
    out = []
    for ch in text:
        if ch == "\\":
            out.append("\\\\")
        elif ch == '"':
            out.append('\\"')
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\t":
            out.append("\\t")
        else:
            out.append(ch)
    return "QStringLiteral(\"" + "".join(out) + "\")"


def write_sources(rows):
    variables = []
    defaults = {}
    for section, key, variable, default in rows:
        if variable not in defaults:
            variables.append(variable)
            defaults[variable] = default
    banner = "// Made by tools/MakeInterfaceTexts/make_interface_texts.py from interface_texts.tsv; do not edit.\n"
    with open(HEADER, "w", encoding="utf-8") as f:
        f.write("#pragma once\n" + banner)
        f.write("// Every interface text read from the language file, named after its key.\n\n")
        f.write("#include <QString>\n\n")
        for v in variables:
            f.write("extern QString %s;\n" % v)
    with open(SOURCE, "w", encoding="utf-8") as f:
        f.write(banner)
        f.write('#include "InterfaceTexts.h"\n\n')
        for v in variables:
            f.write("QString %s = %s;\n" % (v, cpp_string(defaults[v])) if defaults[v] else "QString %s;\n" % v)
        f.write("\nconst TInterfaceTextRead InterfaceTextReads[%d] = {\n" % len(rows))
        for section, key, variable, default in rows:
            f.write('    {"%s", "%s", &%s},\n' % (section, key, variable))
        f.write("};\n")
    return len(variables)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--keys")
    parser.add_argument("--gather", nargs="*", default=[])
    args = parser.parse_args()
    rows = read_table()
    known = {r[2]: r[3] for r in rows if r[3]}
    known.update(FIXED)
    if args.keys:
        rows = rows_from_key_list(args.keys, known)
    for r in rows:
        if r[2] in FIXED:
            r[3] = FIXED[r[2]]
    if args.gather:
        wanted = {r[1] for r in rows if not r[3]}
        found = gather(args.gather, wanted)
        first = {}
        for r in rows:
            first.setdefault(r[2], r)
        for r in rows:
            if not first[r[2]][3] and r[1] in found:
                first[r[2]][3] = found[r[1]]
        for r in rows:
            r[3] = first[r[2]][3]
    empty = sorted({r[2] for r in rows if not r[3]})
    if empty:
        sys.exit("no built-in default: " + ", ".join(empty))
    write_table(rows)
    count = write_sources(rows)
    print("%d reads into %d variables" % (len(rows), count))


if __name__ == "__main__":
    main()
