#include "foundation/db/embeddedengine.h"

#include "tests/support/qstringprinting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(EmbeddedEngine, LocalProvidersAreTheConfiguredButTheServersOne)
{
    struct Row
    {
        QString configured;
        QString local; // empty: the configuration is left as it is
    };
    const Row rows[] = {
        {u"Remote, Engine12, Loopback"_s, u"Engine12, Loopback"_s}, // the client's default
        {u"Remote,Engine12,Loopback"_s, u"Engine12, Loopback"_s},
        {u"  Loopback;\tremote  Engine12 "_s, u"Loopback, Engine12"_s}, // order kept, any case
        {u"Remote, Loopback"_s, u"Loopback"_s}, // a local server only: still no engine here
        {u"Engine12, Loopback"_s, u""_s},       // nothing to take out
        {u"Remote"_s, u""_s},                   // nothing left: the attach fails as configured
        {u""_s, u""_s},
        {u"RemoteX, Engine12"_s, u""_s}, // another plugin of a similar name stays
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.configured.toStdString());
        EXPECT_EQ(EmbeddedEngine::localProviders(row.configured), row.local);
    }
}
