#!/usr/bin/env python3
"""The language table: every key of the language files with its built-in
Russian text and one column per language.

texts.tsv beside this script is the one source of the language files. Its
first line names the columns: section, key, then one column per language
code (see LANGUAGES). A cell holds the text as a language file does: "||"
for a line break, no tab.

    lang_table.py update [--windows DUMP | --extractor EXE]
        Gathers every key the program reads: the windows' keys (the output of
        ExtractLangTexts, run here when --extractor is given), the interface
        texts (tools/MakeInterfaceTexts/interface_texts.tsv) and every other
        GetLangText call site of the sources. Rows keep their translations;
        a key read by nobody any more goes, a new key comes with its Russian.
    lang_table.py check [--windows DUMP | --extractor EXE]
        Fails when a key the program reads is missing from the table, when a
        row is read by nobody, or when a built-in text differs from the table.
    lang_table.py complete
        Fails when a cell is empty or a translation loses or adds a
        placeholder (%d, %s, %1 ...) of the Russian text.
    lang_table.py merge FILE_OR_FOLDER ...
        Takes translated columns: files named <code>.tsv holding
        "section<TAB>key<TAB>text" lines fill that language's column.
    lang_table.py ini FOLDER
        Writes the ten language files <Language>.ini (UTF-8 with byte-order
        mark). An empty cell takes the English text, or is left out.
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
TABLE = os.path.join(HERE, "texts.tsv")
INTERFACE_TEXTS = os.path.join(ROOT, "tools", "MakeInterfaceTexts", "interface_texts.tsv")
SOURCE_FOLDERS = ["app", "editor", "controls", "templates", "timeline", "engine", "document", "online",
                  "platform", "videolib", "content_editors"]

# Column code -> language file name. The order is the table's column order.
LANGUAGES = [
    ("ru", "Russian"),
    ("en", "English"),
    ("fr", "French"),
    ("de", "German"),
    ("it", "Italian"),
    ("pl", "Polish"),
    ("es", "Spanish"),
    ("cs", "Czech"),
    ("nl", "Dutch"),
    ("pt", "Portuguese"),
]
CODES = [code for code, _ in LANGUAGES]
HEADER = ["section", "key"] + CODES


def cell(text):
    """A text as a language file holds it."""
    return text.replace("\r\n", "||").replace("\n", "||").replace("\r", "||").replace("\t", " ")


class Table:
    def __init__(self):
        self.rows = []  # dicts: section, key, and one entry per code
        self.index = {}
        # Lines that repeat an earlier row's section and key: the later one
        # would silently replace the earlier one's translations.
        self.repeated = []

    @staticmethod
    def ident(section, key):
        return (section.lower(), key.lower())

    def add(self, section, key, ru):
        ident = self.ident(section, key)
        if ident in self.index:
            return self.index[ident]
        row = {"section": section, "key": key}
        for code in CODES:
            row[code] = ""
        row["ru"] = ru
        self.index[ident] = row
        self.rows.append(row)
        return row

    def find(self, section, key):
        return self.index.get(self.ident(section, key))


def read_table(path=None):
    path = path or TABLE
    table = Table()
    if not os.path.exists(path):
        return table
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header = lines[0].split("\t")
    if header[:2] != ["section", "key"]:
        sys.exit("%s: the first line must name the columns" % path)
    for number, line in enumerate(lines[1:], 2):
        if not line:
            continue
        cells = line.split("\t")
        if len(cells) > len(header):
            sys.exit("%s:%d: %d cells, %d columns" % (path, number, len(cells), len(header)))
        cells += [""] * (len(header) - len(cells))
        values = dict(zip(header, cells))
        if table.find(values["section"], values["key"]):
            table.repeated.append("%s:%d: [%s] %s" % (path, number, values["section"], values["key"]))
        row = table.add(values["section"], values["key"], values.get("ru", ""))
        for code in CODES:
            row[code] = values.get(code, "")
    return table


def write_table(table, path=None):
    path = path or TABLE
    with open(path + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(HEADER) + "\n")
        for row in table.rows:
            f.write("\t".join(row[c] if c in ("section", "key") else row[c] for c in HEADER) + "\n")
    os.replace(path + ".tmp", path)


# ---------------------------------------------------------------- what the program reads

def interface_text_keys():
    """(section, key, built-in text) of every read of the interface texts."""
    sys.dont_write_bytecode = True  # no cache files in the source tree
    sys.path.insert(0, os.path.dirname(INTERFACE_TEXTS))
    import make_interface_texts

    keys = []
    defaults = {}
    for section, key, variable, default in make_interface_texts.read_table():
        # A variable read twice keeps the default of its first read.
        defaults.setdefault(variable, default)
        keys.append((section, key, cell(defaults[variable]).strip()))
    return keys


WRAP = r'(?:(?:QStringLiteral|QLatin1String|QString::fromUtf8|QString::fromLatin1)\(\s*)?'
# "VERSION<n>", "KEY", "default" as literals (each maybe wrapped), the way
# GetLangText and the helpers around it are called.
CALL_SITE = re.compile(r'"(VERSION\d+)"\s*\)?\s*,\s*' + WRAP + r'"(?!VERSION\d)([A-Z][A-Z0-9_]+)"\s*\)?\s*,\s*' + WRAP +
                       r'"((?:[^"\\]|\\.)*)"', re.S)


def unescape_cpp(text):
    return text.replace("\\r", "\r").replace("\\n", "\n").replace("\\t", "\t").replace('\\"', '"').replace("\\\\", "\\")


def source_call_keys():
    """(section, key, built-in text, file) of every call with a section, a key
    and a default as literals: GetLangText and the helpers that wrap it."""
    keys = []
    for folder in SOURCE_FOLDERS:
        for base, _, files in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(base, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for m in CALL_SITE.finditer(text):
                    keys.append((m.group(1), m.group(2), cell(unescape_cpp(m.group(3))).strip(),
                                 os.path.relpath(path, ROOT)))
    return keys


def window_keys(args):
    """(section, key, built-in text) of every window key with a text."""
    dump = args.windows
    temp = None
    if args.extractor:
        fd, temp = tempfile.mkstemp(suffix=".tsv")
        os.close(fd)
        # A fresh home: the windows show what they are built with, not a
        # user's recent projects or transitions.
        home = tempfile.mkdtemp()
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"),
                   XDG_DATA_HOME=os.path.join(home, "data"), XDG_CACHE_HOME=os.path.join(home, "cache"))
        env.setdefault("QT_QPA_PLATFORM", "offscreen")
        run = subprocess.run([args.extractor, temp], capture_output=True, text=True, env=env)
        shutil.rmtree(home, ignore_errors=True)
        if run.returncode != 0:
            sys.exit("%s failed (%d):\n%s%s" % (args.extractor, run.returncode, run.stdout, run.stderr))
        dump = temp
    keys = []
    if dump:
        with open(dump, encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if line:
                    section, key, text = line.split("\t", 2)
                    keys.append((section, key, text.strip()))
    if temp:
        os.unlink(temp)
    return keys


def program_keys(args):
    """Every key the program reads, in table order, with its built-in text."""
    found = Table()
    for section, key, text in interface_text_keys():
        found.add(section, key, text)
    for section, key, text, _ in source_call_keys():
        found.add(section, key, text)
    windows = window_keys(args)
    for section, key, text in windows:
        found.add(section, key, text)
    return found, bool(windows)


# ---------------------------------------------------------------- commands

def cmd_update(args):
    old = read_table()
    found, _ = program_keys(args)
    new = Table()
    changed = 0
    for row in found.rows:
        kept = old.find(row["section"], row["key"])
        target = new.add(row["section"], row["key"], row["ru"])
        # The translations of a text that changed are translated anew.
        if kept and kept["ru"] == row["ru"]:
            for code in CODES[1:]:
                target[code] = kept[code]
        elif kept:
            changed += 1
    write_table(new)
    gone = [r for r in old.rows if not new.find(r["section"], r["key"])]
    added = [r for r in new.rows if not old.find(r["section"], r["key"])]
    print("%d rows (%d new, %d gone, %d with a changed text)" % (len(new.rows), len(added), len(gone), changed))
    return 0


def cmd_check(args):
    table = read_table()
    found, with_windows = program_keys(args)
    faults = []
    for row in found.rows:
        have = table.find(row["section"], row["key"])
        if not have:
            faults.append("missing from the table: [%s] %s (%s)" % (row["section"], row["key"], row["ru"]))
        elif have["ru"] != row["ru"]:
            faults.append("built-in text changed: [%s] %s: table %r, program %r" %
                          (row["section"], row["key"], have["ru"], row["ru"]))
    if with_windows:
        for row in table.rows:
            if not found.find(row["section"], row["key"]):
                faults.append("read by nobody: [%s] %s" % (row["section"], row["key"]))
    for row in table.rows:
        if not row["ru"]:
            faults.append("no built-in text: [%s] %s" % (row["section"], row["key"]))
    faults += ["row repeated: " + where for where in table.repeated]
    for fault in faults:
        print(fault)
    print("%d rows, %d keys read, %d faults (lang_table.py update mends the first two kinds)" %
          (len(table.rows), len(found.rows), len(faults)))
    return 1 if faults else 0


PLACEHOLDER = re.compile(r"%(?:\d+|[ds])")


def placeholders(text):
    return sorted(PLACEHOLDER.findall(text))


def cmd_complete(args):
    table = read_table()
    faults = []
    empty = {code: 0 for code in CODES}
    for row in table.rows:
        wanted = placeholders(row["ru"])
        for code in CODES:
            text = row[code]
            if not text.strip():
                empty[code] += 1
                faults.append("empty %s: [%s] %s" % (code, row["section"], row["key"]))
            elif placeholders(text) != wanted:
                faults.append("placeholders of %s differ: [%s] %s: %r" % (code, row["section"], row["key"], text))
    for fault in faults[: args.limit]:
        print(fault)
    if len(faults) > args.limit:
        print("... %d more" % (len(faults) - args.limit))
    print("empty cells by language: " + ", ".join("%s %d" % (c, empty[c]) for c in CODES))
    print("%d rows, %d faults" % (len(table.rows), len(faults)))
    return 1 if faults else 0


def cmd_merge(args):
    table = read_table()
    files = []
    for item in args.paths:
        if os.path.isdir(item):
            files += [os.path.join(item, n) for n in sorted(os.listdir(item)) if n.endswith(".tsv")]
        else:
            files.append(item)
    status = 0
    for path in files:
        code = os.path.splitext(os.path.basename(path))[0]
        if code not in CODES or code == "ru":
            print("%s: not a translated language column (%s)" % (path, ", ".join(CODES[1:])))
            status = 1
            continue
        filled = unknown = 0
        with open(path, encoding="utf-8-sig") as f:
            for number, line in enumerate(f, 1):
                line = line.rstrip("\r\n")
                if not line or line.startswith("#") or line.startswith("section\tkey"):
                    continue
                parts = line.split("\t")
                if len(parts) < 3:
                    print("%s:%d: not section<TAB>key<TAB>text" % (path, number))
                    status = 1
                    continue
                row = table.find(parts[0], parts[1])
                if not row:
                    unknown += 1
                    print("%s:%d: no such row [%s] %s" % (path, number, parts[0], parts[1]))
                    continue
                row[code] = cell("\t".join(parts[2:])).strip()
                filled += 1
        print("%s: %d cells of %s, %d unknown rows" % (path, filled, code, unknown))
    write_table(table)
    return status


def cmd_ini(args):
    table = read_table()
    os.makedirs(args.folder, exist_ok=True)
    for code, name in LANGUAGES:
        sections = {}
        order = []
        for row in table.rows:
            text = row[code] or row["en"]
            if not text:
                continue
            if row["section"] not in sections:
                sections[row["section"]] = []
                order.append(row["section"])
            sections[row["section"]].append("%s=%s" % (row["key"], text))
        path = os.path.join(args.folder, name + ".ini")
        with open(path + ".tmp", "w", encoding="utf-8-sig", newline="\r\n") as f:
            f.write("; %s interface texts, written from the language table at build time.\n" % name)
            for section in order:
                f.write("\n[%s]\n" % section)
                f.write("\n".join(sections[section]) + "\n")
        os.replace(path + ".tmp", path)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--table", help="another table than texts.tsv (for tests)")
    sub = parser.add_subparsers(dest="command", required=True)
    for name in ("update", "check"):
        p = sub.add_parser(name)
        p.add_argument("--windows")
        p.add_argument("--extractor")
    p = sub.add_parser("complete")
    p.add_argument("--limit", type=int, default=60)
    p = sub.add_parser("merge")
    p.add_argument("paths", nargs="+")
    p = sub.add_parser("ini")
    p.add_argument("folder")
    args = parser.parse_args()
    if args.table:
        global TABLE
        TABLE = args.table
    return {"update": cmd_update, "check": cmd_check, "complete": cmd_complete, "merge": cmd_merge,
            "ini": cmd_ini}[args.command](args)


if __name__ == "__main__":
    sys.exit(main())
