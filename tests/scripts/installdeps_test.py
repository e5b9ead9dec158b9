"""The package check of scripts/install-deps.sh, run as an ordinary user without sudo, with a
stand-in dpkg-query that answers the statuses a test gives: what counts as installed, and the
message that names the missing packages."""

import os
import shutil
import stat
import subprocess
import tempfile
import unittest

REPOSITORY = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCRIPT = os.path.join(REPOSITORY, "scripts", "install-deps.sh")


def packages():
    """The package names the script asks for, read from its list."""
    names = []
    inside = False
    with open(SCRIPT, encoding="utf-8") as script:
        for line in script:
            if line.startswith("PACKAGES=("):
                inside = True
                continue
            if inside and line.startswith(")"):
                break
            if inside and not line.strip().startswith("#"):
                names += line.split()
    return names


class PackageCheck(unittest.TestCase):
    def setUp(self):
        self.bin = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, self.bin)
        # Only what the script's check runs: no sudo, no apt-get.
        for tool in ("bash", "awk", "cat", "env"):
            os.symlink(shutil.which(tool), os.path.join(self.bin, tool))
        self.write_tool("id", 'echo 1000')
        self.names = packages()
        self.assertGreater(len(self.names), 10)

    def write_tool(self, name, body):
        path = os.path.join(self.bin, name)
        with open(path, "w", encoding="utf-8") as tool:
            tool.write("#!" + shutil.which("bash") + "\n" + body + "\n")
        os.chmod(path, stat.S_IRWXU)

    def run_with_statuses(self, statuses):
        """statuses maps a package to its dpkg status words; the others are installed."""
        answer = "\n".join(f"{name} {statuses.get(name, 'install ok installed')}"
                           for name in self.names if statuses.get(name) != "absent")
        answer_file = os.path.join(self.bin, "answer")
        with open(answer_file, "w", encoding="utf-8") as out:
            out.write(answer + "\n")
        self.write_tool("dpkg-query", f'cat "{answer_file}"')
        result = subprocess.run([os.path.join(self.bin, "bash"), SCRIPT], capture_output=True,
                                text=True, env={"PATH": self.bin})
        return result.returncode, result.stdout + result.stderr

    def test_packages_installed_or_waiting_for_their_triggers_count_as_present(self):
        for status in ("install ok installed", "install ok triggers-pending",
                       "install ok triggers-awaited"):
            with self.subTest(status=status):
                code, output = self.run_with_statuses({self.names[0]: status})
                self.assertEqual((code, output), (0, ""))

    def test_one_missing_package_is_named_alone(self):
        code, output = self.run_with_statuses({self.names[3]: "absent"})
        self.assertEqual(code, 1)
        self.assertIn(f"1 Debian package that is not installed ({self.names[3]}).", output)
        self.assertIn("Install it once as root", output)
        self.assertNotIn("...", output)

    def test_a_half_installed_package_and_many_missing_ones(self):
        statuses = {name: "absent" for name in self.names[:6]}
        statuses[self.names[6]] = "install ok half-configured"
        code, output = self.run_with_statuses(statuses)
        self.assertEqual(code, 1)
        self.assertIn("7 Debian packages that are not installed (" + " ".join(self.names[:5])
                      + " ...).", output)
        self.assertIn("Install them once as root", output)


if __name__ == "__main__":
    unittest.main()
