// Linked into every test program. Its embedded engine keeps its lock files in one folder of the
// build for the whole run: the databases the tests open live in temporary folders that are gone
// before the program ends, and a process a test starts inherits the folder with the rest of the
// environment. A FIREBIRD_LOCK set from outside is kept.

#include <QByteArray>
#include <QtGlobal>

namespace {

struct TestLockFolder
{
    TestLockFolder()
    {
        if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
            qputenv("FIREBIRD_LOCK", QByteArray(LEDGORA_TEST_LOCK_FOLDER));
    }
};

const TestLockFolder testLockFolder;

} // namespace
