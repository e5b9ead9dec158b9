"""check-area-cycles on small checkouts made for each case: a cycle of work areas, long or short,
fails with the includes of its back edge; one-way includes pass; a shell header below the shell
and a source over 800 lines fail."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CHECK = os.path.join(REPOSITORY, "scripts", "check-area-cycles")


class Checkout(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.root)

    def write(self, path, *includes, lines=3):
        full = os.path.join(self.root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w", encoding="utf-8") as f:
            f.writelines(f'#include "{include}"\n' for include in includes)
            f.writelines("int x;\n" for _ in range(lines))

    def check(self):
        result = subprocess.run([sys.executable, CHECK, self.root], capture_output=True,
                                text=True)
        return result.returncode, result.stdout + result.stderr

    def test_one_way_includes_pass(self):
        self.write("invoice/editor/a.cpp", "documents/editor/b.h", "webshop/wsdataform.h")
        self.write("documents/editor/b.h", "webshop/wsdataform.h")
        self.write("tests/documents/t.cpp", "invoice/editor/a.h", "shell/tmainform.h")
        code, output = self.check()
        self.assertEqual(code, 0, output)
        self.assertIn("no cycle", output)

    def test_cases_that_fail(self):
        cases = [
            ("a pair", [("invoice/editor/a.cpp", ["documents/editor/b.h"]),
                        ("documents/conv/c.cpp", ["invoice/editor/a.h"])],
             ["documents/conv/c.cpp:1", "cycle"]),
            ("a cycle round three areas", [
                ("webshop/ui/s.h", ["printing/engine/r.h"]),
                ("printing/labels/e.cpp", ["masterdata/products/e.h"]),
                ("masterdata/products/p.cpp", ["webshop/wsdataform.h"])],
             ["masterdata", "printing", "webshop", "cycle"]),
            ("a shell header", [("stock/ui/f.cpp", ["shell/tmainform.h"])],
             ["stock/ui/f.cpp:1"]),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                shutil.rmtree(self.root)
                os.makedirs(self.root)
                for path, includes in files:
                    self.write(path, *includes)
                code, output = self.check()
                self.assertEqual(code, 1, output)
                for text in expected:
                    self.assertIn(text, output)

    def test_a_source_over_800_lines_fails(self):
        self.write("tests/stock/long_test.cpp", lines=801)
        self.write("stock/short.cpp", lines=800)
        code, output = self.check()
        self.assertEqual(code, 1, output)
        self.assertIn("tests/stock/long_test.cpp (801)", output)
        self.assertNotIn("short.cpp", output)


if __name__ == "__main__":
    unittest.main()
