#include "data/datamodule/databaseoutage.h"

#include "foundation/db/dberror.h"
#include "foundation/translation/tkorvprovider.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each refusal the server gives is said in the program's words, never in the engine's English:
// the engine's own text stands only where nothing else tells what happened.
TEST(DatabaseOutageTest, ARefusalIsSaidInTheProgramsWords)
{
    const struct
    {
        int code;
        const char *engineText;
        QString words;
    } cases[] = {
        {335544472, "Your user name and password are not defined.",
         u"nem fogadja el a bejelentkezést"_s},
        {335545064, "Incompatible wire encryption levels requested on client and server",
         u"(WireCrypt)"_s},
        {335544744, "Maximum user count exceeded", u"túl sok a kapcsolat"_s},
        // A server being stopped fails its own part of the login for a moment.
        {335545106, "Error occurred during login, please check server firebird.log for details",
         u"a bejelentkezés a szerveren hibába ütközött; ha a szerver éppen leáll, ez átmeneti"_s},
    };
    const TKorvProvider texts;
    for (const auto &refusal : cases) {
        SCOPED_TRACE(refusal.code);
        const DbError error(refusal.code, -902, QString::fromUtf8(refusal.engineText));
        ASSERT_EQ(DatabaseOutage::kindOf(error), DatabaseOutage::Kind::Refused);
        const QString reason = DatabaseOutage::reason(DatabaseOutage::kindOf(error), error, texts);
        EXPECT_TRUE(reason.startsWith(u"Az adatbázis-szerver most nem fogad kapcsolatot ("_s))
            << reason.toStdString();
        EXPECT_TRUE(reason.contains(refusal.words)) << reason.toStdString();
        EXPECT_FALSE(reason.contains(QString::fromUtf8(refusal.engineText)))
            << reason.toStdString();
    }

    // Another refusal is quoted, as the server gave it: its first line.
    const DbError other(335544352, -551, u"no permission for CONNECT access to DATABASE\nX"_s);
    EXPECT_EQ(DatabaseOutage::reason(DatabaseOutage::kindOf(other), other, texts),
              u"Az adatbázis-szerver most nem fogad kapcsolatot (a szerver válasza: no permission "
              "for CONNECT access to DATABASE)."_s);
}
