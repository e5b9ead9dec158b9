#include "tests/support/qstringprinting.h"
#include "shell/tsplashform.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include <functional>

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

// The start-up runs before the event loop: each new position or status line must be on the
// window at once, every part of it as a fresh painting of the window would show it.
TEST(TSplashForm, ShowsEachChangeOnTheWindowAtOnceWithoutTheEventLoop)
{
    TSplashForm splash;
    splash.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto onScreen = [&splash] {
        return splash.screen()->grabWindow(splash.winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
    };
    const auto painted = [&splash] {
        return splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_EQ(onScreen(), painted());

    const struct
    {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"a position", [&] { splash.AddProgress(3); }},
        {"a status line", [&] { splash.SetLoadInfoText(u"Adatbázis megnyitás"_s); }},
        {"a longer status line", [&] { splash.SetLoadInfoText(u"Betöltés kész, kezdőoldal indítása"_s); }},
        {"a shorter status line", [&] { splash.SetLoadInfoText(u"Adatok"_s); }},
        {"the last position", [&] { splash.AddProgress(100); }},
    };
    for (const auto &step : steps) {
        const QImage before = onScreen();
        step.change();
        const QImage after = onScreen();
        EXPECT_NE(after, before) << step.step;
        EXPECT_EQ(after, painted()) << step.step;
    }
}

// The start shows the window and paints its steps without an event loop: the window must be on
// the screen, its first painting there, before the first step; a window system that does not
// expose it holds the start only for the limit.
TEST(TSplashForm, IsOnTheScreenBeforeTheStartPaintsItsFirstStep)
{
    TSplashForm splash;
    ASSERT_TRUE(splash.showOnScreen(std::chrono::seconds(30)));
    EXPECT_TRUE(splash.windowHandle()->isExposed());
    splash.AddProgress(1);
    EXPECT_EQ(splash.screen()->grabWindow(splash.winId()).toImage().convertToFormat(
                  QImage::Format_RGB32),
              splash.grab().toImage().convertToFormat(QImage::Format_RGB32));

    TSplashForm hidden;
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_FALSE(hidden.showOnScreen(std::chrono::milliseconds(50)));
}

TEST(TUpgradeSplashForm, ShowsTheUpgradeStepWithoutTrailingPoints)
{
    TUpgradeSplashForm splash;
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Adatbázis upgrade..."_s);

    splash.SetLoadInfoText(u"Táblák módosítása"_s, 140);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Táblák módosítása"_s);
    EXPECT_EQ(splash.findChild<QProgressBar *>(u"Gauge"_s)->value(), 100);
}
