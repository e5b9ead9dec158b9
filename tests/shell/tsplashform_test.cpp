#include "tests/support/qstringprinting.h"
#include "shell/tsplashform.h"
#include "foundation/ui/windowdialogservice.h"

#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

#include <functional>
#include <memory>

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

// The start shows the window and paints its steps without an event loop, waiting for nothing: a
// window on the screen has its first painting there before the first step; one the window system
// does not expose costs the start no time.
TEST(TSplashForm, IsOnTheScreenBeforeTheStartPaintsItsFirstStep)
{
    TSplashForm splash;
    ASSERT_TRUE(splash.showOnScreen());
    EXPECT_TRUE(splash.windowHandle()->isExposed());
    splash.AddProgress(1);
    EXPECT_EQ(splash.screen()->grabWindow(splash.winId()).toImage().convertToFormat(
                  QImage::Format_RGB32),
              splash.grab().toImage().convertToFormat(QImage::Format_RGB32));

    TSplashForm hidden;
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_FALSE(hidden.showOnScreen());
    hidden.AddProgress(2);
    EXPECT_EQ(hidden.findChild<QLabel *>(u"LaPercent"_s)->text(), u"2%"_s);
}

// A window that tells or asks something during the start shows above the start-up window: it is
// the start-up window's modal transient, which the window system stacks above it, and the
// start-up window does not keep itself above every other window.
TEST(TSplashForm, AnErrorWindowDuringTheStartIsAboveTheStartUpWindow)
{
    for (const bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade ? "upgrade window" : "start-up window");
        std::unique_ptr<QWidget> start;
        if (upgrade)
            start = std::make_unique<TUpgradeSplashForm>();
        else
            start = std::make_unique<TSplashForm>();
        start->show();
        QApplication::processEvents();
        EXPECT_FALSE(start->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // In the middle of the screen, whatever the desktop does with a window of its kind.
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE((start->geometry().center() - middle).manhattanLength(), 2)
            << start->geometry().x() << "," << start->geometry().y();

        WindowDialogService dialogs;
        // The box and its window are gone once the message returns: what the test checks is
        // taken while the box is up.
        bool boxShown = false;
        QWindow *boxTransientParent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        QTimer::singleShot(0, start.get(), [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->windowHandle(), nullptr);
            boxShown = true;
            boxTransientParent = box->windowHandle()->transientParent();
            modality = box->windowModality();
            box->close();
        });
        dialogs.KVShowMessage(u"Korvana Számlázó"_s, u"A telepítési kulcs hiányzik."_s, mtError);

        ASSERT_TRUE(boxShown);
        EXPECT_EQ(boxTransientParent, start->windowHandle());
        EXPECT_EQ(modality, Qt::ApplicationModal);
    }
}

TEST(TUpgradeSplashForm, ShowsTheUpgradeStepWithoutTrailingPoints)
{
    TUpgradeSplashForm splash;
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Adatbázis upgrade..."_s);

    splash.SetLoadInfoText(u"Táblák módosítása"_s, 140);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Táblák módosítása"_s);
    EXPECT_EQ(splash.findChild<QProgressBar *>(u"Gauge"_s)->value(), 100);
}
