"""The language-file scripts on real folders: make-language-files assembles what the program
reads, check-language-files finds each kind of fault a translator can make."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(REPOSITORY, "scripts", "lib"))
import languagefiles as lf  # noqa: E402

MAKE = os.path.join(REPOSITORY, "scripts", "make-language-files")
CHECK = os.path.join(REPOSITORY, "scripts", "check-language-files")
FLAGS = os.path.join(REPOSITORY, "scripts", "make-language-flags")
BUILTINS = lf.read_builtins(os.path.join(REPOSITORY, "foundation", "translation"))


def run(script, *args):
    result = subprocess.run([sys.executable, script, *args], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class LanguageFolder(unittest.TestCase):
    """A translations folder with one language whose texts are the built-in ones, marked."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.folder)
        self.sources = os.path.join(self.folder, "translations")
        self.output = os.path.join(self.folder, "Language")
        self.write_sources("hungarian", {})
        run(FLAGS, "--output", self.output)

    def write_sources(self, language, changes, encoding="utf-8"):
        """Sources from the built-in texts; changes maps a key to its new line (None drops it)."""
        folder = os.path.join(self.sources, language)
        os.makedirs(folder, exist_ok=True)
        for part in lf.PARTS:
            lines = []
            for key, text in BUILTINS[part]:
                line = changes.get(key, "%s=%s [hu]" % (key, text) if text else key + "=")
                if line is not None:
                    lines.append(line)
            with open(os.path.join(folder, part + ".txt"), "w", encoding=encoding) as out:
                out.write("\n".join(lines) + "\n")

    def make(self):
        return run(MAKE, "--translations", self.sources, "--output", self.output)

    def check(self):
        return run(CHECK, "--translations", self.sources, "--language-dir", self.output)

    def lng(self):
        with open(lf.lng_path(self.output, "hungarian"), "rb") as source:
            return source.read()

    def test_assembled_file_has_the_format_the_program_reads(self):
        self.assertEqual(self.make()[0], 0)
        data = self.lng()
        self.assertTrue(data.startswith(lf.BOM))
        text = data[len(lf.BOM):].decode("utf-8")
        self.assertNotIn("\n", text.replace("\r\n", ""))
        lines = text.split("\r\n")
        self.assertTrue(lines[0].startswith("Version="))
        self.assertEqual(lines[1], "Language=Magyar")
        self.assertEqual(len(lines), 2 + 1446 + 1)  # the last CR LF ends the last line
        keys = [lf.upper_ascii(line.partition("=")[0]) for line in lines[:-1]]
        # The words asked by their beginning find the lines the built-in table gives them.
        self.assertTrue(lines[lf.first_line_beginning_with(keys, "Receipt")]
                        .startswith("ReceiptCaption="))
        self.assertTrue(lines[lf.first_line_beginning_with(keys, "EditSzlev")]
                        .startswith("EditSzlev=Modify delivery note [hu]"))
        self.assertEqual(self.check(), (0, "hungarian: ok\n"))

    def test_extra_key_stands_before_the_keys_that_begin_with_it(self):
        extra = os.path.join(self.sources, "hungarian", "extra.txt")
        with open(extra, "w", encoding="utf-8") as out:
            out.write("# a block of one area\nUserLogRecord_Log=Napló\nBefizetoCaption=Befizető\n")
        self.assertEqual(self.make()[0], 0)
        lines = self.lng().decode("utf-8-sig").split("\r\n")
        self.assertFalse([line for line in lines if line.startswith("#")])  # comments stay out
        self.assertLess(lines.index("UserLogRecord_Log=Napló"),
                        lines.index("UserLogRecord_Login=User login [hu]"))
        self.assertEqual(lines[-2], "BefizetoCaption=Befizető")
        self.assertEqual(self.check()[0], 0)

    def test_comment_lines_group_the_extra_keys_and_stay_out_of_the_file(self):
        extra = os.path.join(self.sources, "hungarian", "extra.txt")
        with open(extra, "w", encoding="utf-8") as out:
            out.write("# first area\nFirstAreaCaption=Első\n\n# second area\n"
                      "SecondAreaCaption=Második\n")
        self.assertEqual(self.make()[0], 0)
        lines = self.lng().decode("utf-8-sig").split("\r\n")
        self.assertEqual(lines[-3:-1], ["FirstAreaCaption=Első", "SecondAreaCaption=Második"])
        self.assertFalse([line for line in lines if line.startswith("#")])
        self.assertEqual(self.check()[0], 0)

    def test_faults_are_found(self):
        cases = [
            ("a missing key", {"WarningCaption": None}, "WarningCaption: missing"),
            ("a placeholder added", {"ImageSizeCaption": "ImageSizeCaption=%s %dx%d %dx%d"},
             "ImageSizeCaption: placeholders %s %d %d %d"),
            ("a placeholder dropped", {"AtvezetConfirm": "AtvezetConfirm=Áfa %s"},
             "AtvezetConfirm: placeholders %s, the built-in text has %s %s"),
            ("an empty text", {"OKCaption": "OKCaption="}, "OKCaption: empty text"),
        ]
        for name, changes, fault in cases:
            with self.subTest(name):
                self.write_sources("hungarian", changes)
                self.assertEqual(self.make()[0], 0)
                code, output = self.check()
                self.assertEqual(code, 1)
                self.assertIn("hungarian: " + fault, output)

    def test_source_faults_stop_the_make(self):
        cases = [
            ("a line without a key", {"OKCaption": "OKCaption OK"}, "not a Key=Text line"),
            ("a key twice", {"OKCaption": "OKCaption=OK\nokcaption=Rendben"}, "given twice"),
        ]
        for name, changes, fault in cases:
            with self.subTest(name):
                self.write_sources("hungarian", changes)
                code, output = self.make()
                self.assertEqual(code, 1)
                self.assertIn(fault, output)

    def test_source_in_another_encoding_is_refused(self):
        self.write_sources("hungarian", {"OKCaption": "OKCaption=Rendben ő"}, encoding="cp1250")
        code, output = self.make()
        self.assertEqual(code, 1)
        self.assertIn("not UTF-8", output)

    def test_edited_language_file_is_found(self):
        self.assertEqual(self.make()[0], 0)
        path = lf.lng_path(self.output, "hungarian")
        good = self.lng()
        cases = [
            ("the sources changed", good.replace(b"OKCaption=OK [hu]", b"OKCaption=Rendben"),
             "not what the sources give"),
            ("a key renamed", good.replace(b"EditSzlev=", b"EditSzlevX=", 1),
             "EditSzlev: missing"),
            ("bare LF line ends", good.replace(b"\r\n", b"\n"), "a line end other than CR LF"),
            ("no byte-order mark", good[len(lf.BOM):], "no UTF-8 byte-order mark"),
            ("ANSI text", good.replace("[hu]".encode(), "[ő]".encode("cp1250")), "not UTF-8"),
            ("another name", good.replace(b"Language=Magyar", b"Language=Hungarian"),
             'line 2 is not "Language=Magyar"'),
        ]
        for name, data, fault in cases:
            with self.subTest(name):
                with open(path, "wb") as out:
                    out.write(data)
                code, output = self.check()
                self.assertEqual(code, 1)
                self.assertIn(fault, output)

    def test_key_shadowed_by_a_longer_one_is_found(self):
        self.assertEqual(self.make()[0], 0)
        path = lf.lng_path(self.output, "hungarian")
        lines = self.lng().split(b"\r\n")
        first = next(i for i, line in enumerate(lines) if line.startswith(b"EditSzlev="))
        lines[first], lines[first + 1] = lines[first + 1], lines[first]
        with open(path, "wb") as out:
            out.write(b"\r\n".join(lines))
        code, output = self.check()
        self.assertEqual(code, 1)
        self.assertIn("EditSzlev: answered by line", output)

    def test_missing_language_file_and_flag_are_found(self):
        code, output = self.check()
        self.assertEqual(code, 1)
        self.assertIn("KVI_hungarian.lng is missing", output)
        self.assertEqual(self.make()[0], 0)
        os.remove(lf.flg_path(self.output, "hungarian"))
        code, output = self.check()
        self.assertIn("no flag picture KVI_hungarian.flg", output)

    def test_a_required_language_without_sources_is_found(self):
        self.assertEqual(self.make()[0], 0)
        code, output = run(CHECK, "--translations", self.sources, "--language-dir", self.output,
                           "--require", "germany")
        self.assertEqual(code, 1)
        self.assertIn("germany: no translations", output)


if __name__ == "__main__":
    unittest.main()
