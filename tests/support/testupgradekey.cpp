// Compiled into every test program that signs or checks program packages: those programs trust
// the test key of the build folder, with which the tests' stand-in publisher signs
// (upgradesigning.h), in place of the publisher's key that the programs themselves hold.

#include "foundation/net/upgradesignature.h"

#include "upgradetestkey.h"

namespace {

struct TestUpgradeKey
{
    TestUpgradeKey()
    {
        UpgradeSignature::trustTestKeyInstead(
            QByteArray::fromHex(LEDGORA_UPGRADE_TEST_PUBLIC_KEY_HEX));
    }
};

const TestUpgradeKey testUpgradeKey;

} // namespace
