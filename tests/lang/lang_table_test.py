#!/usr/bin/env python3
"""The language table tool on small tables of its own: what check finds
missing, stale or changed, what complete refuses, how merge takes a
translated column and what the language files hold."""
import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
TOOL = os.path.normpath(os.path.join(HERE, "..", "..", "tools", "Lang", "lang_table.py"))
HEADER = "section\tkey\tru\ten\tfr\tde\tit\tpl\tes\tcs\tnl\tpt\n"


def run(*args):
    done = subprocess.run([sys.executable, TOOL] + list(args), capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


class LangTableTool(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.table = os.path.join(self.dir.name, "texts.tsv")
        # Two window keys, as the extraction tool writes them.
        self.windows = self.path("windows.tsv",
                                 "FormX\tFormX.ButtonOk.Caption\tГотово\n"
                                 "FormX\tFormX.LabelInfo.Caption\tСтрока 1||Строка 2\n")

    def tearDown(self):
        self.dir.cleanup()

    def path(self, name, text=None):
        path = os.path.join(self.dir.name, name)
        if text is not None:
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        return path

    def rows(self):
        with open(self.table, encoding="utf-8") as f:
            return [line.rstrip("\n").split("\t") for line in f][1:]

    def write_rows(self, rows):
        with open(self.table, "w", encoding="utf-8") as f:
            f.write(HEADER + "".join("\t".join(r) + "\n" for r in rows))

    def test_check_finds_missing_stale_and_changed_rows(self):
        code, out = run("--table", self.table, "update", "--windows", self.windows)
        self.assertEqual(code, 0, out)
        code, out = run("--table", self.table, "check", "--windows", self.windows)
        self.assertEqual(code, 0, out)
        rows = self.rows()
        keys = [r[1] for r in rows]
        # The window keys, the interface texts and a key only a call site reads.
        for key in ("FormX.LabelInfo.Caption", "CAPTION_CLOSE", "CAPTION_EMPTY_TEMPLATES"):
            self.assertIn(key, keys)
        self.assertEqual(rows[keys.index("FormX.LabelInfo.Caption")][2], "Строка 1||Строка 2")

        kept = [r for r in rows if r[1] not in ("CAPTION_EMPTY_TEMPLATES", "FormX.ButtonOk.Caption")]
        kept.append(["FormGone", "FormGone.Button.Caption", "Старое"] + [""] * 9)
        kept[0][2] = "Другой текст"
        self.write_rows(kept)
        code, out = run("--table", self.table, "check", "--windows", self.windows)
        self.assertNotEqual(code, 0)
        self.assertIn("missing from the table: [VERSION1400] CAPTION_EMPTY_TEMPLATES", out)
        self.assertIn("missing from the table: [FormX] FormX.ButtonOk.Caption", out)
        self.assertIn("read by nobody: [FormGone] FormGone.Button.Caption", out)
        self.assertIn("built-in text changed: [%s] %s" % (kept[0][0], kept[0][1]), out)
        # A row written twice (two changes adding the same text) is named.
        self.write_rows(kept + [kept[1]])
        code, out = run("--table", self.table, "check", "--windows", self.windows)
        self.assertIn("row repeated: %s:%d: [%s] %s" % (self.table, len(kept) + 2, kept[1][0], kept[1][1]), out)

        # update mends it and keeps the translations of the rows that stay unchanged.
        kept[1][3] = "Kept translation"
        self.write_rows(kept)
        code, out = run("--table", self.table, "update", "--windows", self.windows)
        self.assertEqual(code, 0, out)
        self.assertEqual(run("--table", self.table, "check", "--windows", self.windows)[0], 0)
        self.assertIn("Kept translation", [r[3] for r in self.rows()])

    def test_complete_refuses_empty_cells_and_lost_placeholders(self):
        full = ["Слайд %d из %d", "Slide %d of %d", "Diapo %d sur %d", "Folie %d von %d", "Diapositiva %d di %d",
                "Slajd %d z %d", "Diapositiva %d de %d", "Snímek %d z %d", "Dia %d van %d", "Diapositivo %d de %d"]
        self.write_rows([["V", "K1"] + full])
        code, out = run("--table", self.table, "complete")
        self.assertEqual(code, 0, out)
        broken = list(full)
        broken[3] = "Folie %d"
        broken[9] = ""
        self.write_rows([["V", "K1"] + broken])
        code, out = run("--table", self.table, "complete")
        self.assertNotEqual(code, 0)
        self.assertIn("placeholders of de differ: [V] K1", out)
        self.assertIn("empty pt: [V] K1", out)

    def test_merge_fills_a_column_and_ini_writes_every_language(self):
        self.write_rows([["V1", "A", "Да", "Yes"] + [""] * 8,
                         ["V1", "B", "Строка 1||Строка 2", "Line 1||Line 2"] + [""] * 8,
                         ["Form", "Form.Label.Caption", "Метка", ""] + [""] * 8])
        cols = os.path.join(self.dir.name, "cols")
        os.mkdir(cols)
        self.path("cols/de.tsv", "V1\tA\tJa\nv1\tb\tZeile 1||Zeile 2\nV1\tNOPE\tx\n")
        code, out = run("--table", self.table, "merge", cols)
        self.assertEqual(code, 0, out)
        self.assertIn("2 cells of de, 1 unknown rows", out)
        self.assertEqual([r[5] for r in self.rows()], ["Ja", "Zeile 1||Zeile 2", ""])

        folder = os.path.join(self.dir.name, "Lang")
        code, out = run("--table", self.table, "ini", folder)
        self.assertEqual(code, 0, out)
        self.assertEqual(len(os.listdir(folder)), 10)
        with open(os.path.join(folder, "German.ini"), "rb") as f:
            german = f.read()
        self.assertTrue(german.startswith(b"\xef\xbb\xbf"))
        text = german.decode("utf-8-sig")
        self.assertIn("[V1]\r\nA=Ja\r\nB=Zeile 1||Zeile 2\r\n", text)
        # An empty cell takes English; without English the key is left out.
        with open(os.path.join(folder, "French.ini"), encoding="utf-8-sig") as f:
            french = f.read()
        self.assertIn("A=Yes", french)
        self.assertNotIn("Form.Label.Caption", french)
        with open(os.path.join(folder, "Russian.ini"), encoding="utf-8-sig") as f:
            self.assertIn("Form.Label.Caption=Метка", f.read())


if __name__ == "__main__":
    unittest.main(verbosity=2)
