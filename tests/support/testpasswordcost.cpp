// Linked into every test program. The tests write and check many login passwords: new ones are
// made with the lowest cost the program takes (PasswordHash::MinIterations) instead of the
// installation's, so that each costs a millisecond; a process a test starts inherits the setting.
// A LEDGORA_PASSWORD_HASH_ITERATIONS set from outside is kept.

#include <QByteArray>
#include <QtGlobal>

namespace {

struct TestPasswordCost
{
    TestPasswordCost()
    {
        if (qEnvironmentVariableIsEmpty("LEDGORA_PASSWORD_HASH_ITERATIONS"))
            qputenv("LEDGORA_PASSWORD_HASH_ITERATIONS", QByteArray("1000"));
    }
};

const TestPasswordCost testPasswordCost;

} // namespace
