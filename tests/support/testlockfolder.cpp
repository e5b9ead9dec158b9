// Linked into every test program. Its embedded engine keeps its lock files for the whole run in a
// new folder of the run's temporary folder (TMPDIR), not in the build: the databases the tests
// open live in temporary folders that are gone before the program ends, and a process a test
// starts inherits the folder with the rest of the environment. The folder is removed when the
// program ends. A FIREBIRD_LOCK set from outside is kept.

#include <QByteArray>
#include <QtGlobal>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

struct TestLockFolder
{
    TestLockFolder()
    {
        if (!qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            return;
        QByteArray base = qgetenv("TMPDIR");
        if (base.isEmpty())
            base = "/tmp";
        QByteArray pattern = base + "/ledgora-firebird-lock-XXXXXX";
        if (!::mkdtemp(pattern.data()))
            return; // the engine's own default then
        made = pattern;
        qputenv("FIREBIRD_LOCK", made);
    }
    ~TestLockFolder()
    {
        if (made.isEmpty())
            return;
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(made.toStdString()), ignored);
    }

    QByteArray made;
};

const TestLockFolder testLockFolder;

} // namespace
