#include "tests/support/qstringprinting.h"
#include "shell/tsplashform.h"

#include <QLabel>
#include <QProgressBar>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TSplashForm, ShowsThePositionItsPercentAndTheStatusLine)
{
    TSplashForm splash;
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaVersion"_s)->text(), u"Ver. 12.2.00 - Network"_s);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(),
              u"> Ablakok inicializálása ..."_s);

    splash.AddProgress(45);
    splash.AddProgress(30); // a position, not an increment
    EXPECT_EQ(splash.findChild<QProgressBar *>(u"Gauge"_s)->value(), 30);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaPercent"_s)->text(), u"30%"_s);

    splash.AddProgress(250);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaPercent"_s)->text(), u"100%"_s);

    splash.SetLoadInfoText(u"Adatbázis megnyitás"_s);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Adatbázis megnyitás ..."_s);
}

TEST(TUpgradeSplashForm, ShowsTheUpgradeStepWithoutTrailingPoints)
{
    TUpgradeSplashForm splash;
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Adatbázis upgrade..."_s);

    splash.SetLoadInfoText(u"Táblák módosítása"_s, 140);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Táblák módosítása"_s);
    EXPECT_EQ(splash.findChild<QProgressBar *>(u"Gauge"_s)->value(), 100);
}
