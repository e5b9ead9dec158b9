/*
 * Checks the counting progress window, the busy indicator with its cancellable wait, and the
 * dialog service that drives both. A test starts a form or the service, steps it, and reads the
 * outcome from named child widgets, the window's visibility and the shared busy cursor. What is
 * started has to be stopped to hide the window and restore the cursor, since closing the progress
 * window is refused while it runs. The last test draws each window and fixes its size.
 */
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/screencursor.h"
#include "foundation/ui/tprogressform.h"
#include "foundation/ui/tstaticprogressform.h"
#include "foundation/ui/windowdialogservice.h"

#include "dialogtesting.h"
#include "uitesting.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class ProgressTest : public UiEnvironmentTest
{
protected:
    void TearDown() override
    {
        // Some tests end with a form still running, and a failed assertion leaves a test early;
        // the busy cursor is not held by the fixture, so it is turned off here for the next test.
        setBusyCursor(false);
        UiEnvironmentTest::TearDown();
    }

    static QString count(const TProgressForm &form)
    {
        // The count is read as the panel shows it, in the form "position / maximum".
        return panelCaption(form.findChild<QFrame *>(u"PaStat"_s));
    }

    // Whether a call let the events pending before it through.
    template <typename Call>
    static bool letsPendingEventsThrough(Call call)
    {
        // Events left from earlier are delivered first, so that the queue holds just the probe
        // when the call runs.
        QCoreApplication::processEvents();
        bool delivered = false;
        // A queued connection posts the call even within the same thread, so the flag stays false
        // until something processes events.
        QMetaObject::invokeMethod(
            qApp, [&] { delivered = true; }, Qt::QueuedConnection);
        call();
        // The result is taken before the queue is emptied below, which would set the flag in any
        // case.
        const bool result = delivered;
        QCoreApplication::processEvents(); // the queued call must not outlive this frame
        return result;
    }
};

} // namespace

TEST_F(ProgressTest, InitShowsTheCountAndStepsAdvanceIt)
{
    TProgressForm form;
    form.InitProgress(10, u"Számlák frissítése"_s);

    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.ProgressActive());
    EXPECT_TRUE(busyCursor());
    EXPECT_EQ(form.windowTitle(), u"Számlák frissítése"_s);
    EXPECT_EQ(count(form), u"0 / 10"_s);

    // A step without a text leaves the title alone; one with a text replaces it. Both count.
    form.StepItProgress();
    form.StepItProgress(u"Vevők frissítése"_s);
    EXPECT_EQ(count(form), u"2 / 10"_s);
    EXPECT_EQ(form.windowTitle(), u"Vevők frissítése"_s);
    EXPECT_EQ(form.findChild<QProgressBar *>(u"Progressbar"_s)->value(), 2);

    form.RefreshProgress(12); // the gauge stops at its maximum
    EXPECT_EQ(count(form), u"10 / 10"_s);
}

TEST_F(ProgressTest, StepsLetPendingEventsThroughOnlyAtMultiplesOf300)
{
    struct Row
    {
        int position;
        bool expected;
    };
    // The position before the step decides: at 299 the step arrives at 300 but lets nothing
    // through, while the step from 300 to 301 does.
    const Row rows[] = {{0, true},    {1, false},  {299, false}, {300, true},
                        {301, false}, {600, true}, {899, false}};
    TProgressForm form;
    form.InitProgress(1000, u"Import"_s);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.position);
        // The position is set outside the measured call, so whatever this does with events does
        // not count as the step's doing.
        form.RefreshProgress(row.position);
        EXPECT_EQ(letsPendingEventsThrough([&] { form.StepItProgress(); }), row.expected);
        EXPECT_EQ(form.Position(), row.position + 1);
    }
}

TEST_F(ProgressTest, TheUserCannotCloseARunningProgressWindow)
{
    TProgressForm form;
    form.InitProgress(5, u"Mentés"_s);

    // close() returns false when the window refuses the close event.
    EXPECT_FALSE(form.close());
    form.reject(); // as Escape would
    EXPECT_TRUE(form.isVisible());
    EXPECT_TRUE(form.ProgressActive());

    // Stopping from the program is what ends the run: it hides the window and restores the cursor.
    form.StopProgress();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.ProgressActive());
    EXPECT_FALSE(busyCursor());
    form.StepItProgress(); // stopped: nothing moves
    EXPECT_EQ(count(form), u"0 / 5"_s);
}

TEST_F(ProgressTest, CyclingBarWrapsAtHundredAndStopsTheGaugeFull)
{
    TProgressForm form;
    form.InitProgress(200, u"x"_s);
    form.StartAutoProgress(u"Keresés"_s);
    auto *bar = form.findChild<QProgressBar *>(u"AutoProgressBar"_s);
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isHidden());

    // The bar has the places 0 to 100: 99 steps to 100, which is still shown, and the next step
    // starts again at 0.
    form.DefPercenter(99);
    form.IncPercenter();
    EXPECT_EQ(bar->value(), 100);
    form.IncPercenter();
    EXPECT_EQ(bar->value(), 0);

    form.StopAutoProgress();
    EXPECT_FALSE(form.isVisible());
    // The gauge reads 100 here although InitProgress was given 200.
    EXPECT_EQ(form.findChild<QProgressBar *>(u"Progressbar"_s)->value(), 100);
}

TEST_F(ProgressTest, BusyIndicatorInItsWindowOrInTheMainWindow)
{
    TStaticProgressForm form;
    // With true as the second argument the indicator appears in its own window; with false, as
    // further down, the caption goes to the main window's hint instead.
    form.StartStaticProgress(u"Adatbázis mentése"_s, true, false);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.windowTitle(), u"Adatbázis mentése"_s);
    // isHidden() tells whether the widget itself was hidden, apart from the state of its parents.
    EXPECT_FALSE(form.findChild<QWidget *>(u"PaStaticProgress"_s)->isHidden());
    EXPECT_FALSE(form.findChild<QWidget *>(u"ImDEFAULT"_s)->isHidden());

    // Started again without a stop between: the running window changes its picture and title in
    // place.
    form.StartStaticProgress(u"Lekérdezés a NAV-tól"_s, prtNAV);
    EXPECT_TRUE(form.findChild<QWidget *>(u"ImDEFAULT"_s)->isHidden());
    EXPECT_FALSE(form.findChild<QWidget *>(u"ImNAV"_s)->isHidden());
    EXPECT_EQ(form.windowTitle(), u"Lekérdezés a NAV-tól"_s);

    form.StopStaticprogress();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(busyCursor());
    // The stop leaves the main window's hint hidden too, although this indicator had its own
    // window.
    EXPECT_EQ(shell.busyHint, u"<hidden>"_s);

    form.StartStaticProgress(u"Archiválás"_s, false, false);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(shell.busyHint, u"Archiválás"_s);
    form.StopStaticprogress();
}

TEST_F(ProgressTest, ServiceDrivesTheProgressWindows)
{
    WindowDialogService service;
    service.InitProgress(3, u"Frissítés"_s);
    service.StepItProgress();
    // The service hands out the form it drives, so the step made through the service can be read
    // from that form.
    EXPECT_EQ(count(service.ProgressForm()), u"1 / 3"_s);
    service.StopProgress();
    EXPECT_FALSE(service.ProgressForm().isVisible());

    service.StartStaticProgress(u"Várjon"_s);
    EXPECT_TRUE(service.StaticProgressForm().isVisible());
    service.StopStaticprogress();
    EXPECT_FALSE(service.StaticProgressForm().isVisible());
}

// The wait for another workstation says in the window what it waits for and offers Cancel; a
// wait started afresh is not cancelled, and the plain busy indicator shows neither.
TEST_F(ProgressTest, TheWaitForAnotherWorkstationNamesWhatItWaitsForAndCanBeGivenUp)
{
    WindowDialogService service;
    const QString caption = u"Várakozás a másik munkaállomásra: Számlák tömb..."_s;
    service.StartWaiting(caption);
    TStaticProgressForm &form = service.StaticProgressForm();
    EXPECT_TRUE(form.isVisible());
    auto *label = form.findChild<QLabel *>(u"LaWaiting"_s);
    auto *cancel = form.findChild<QPushButton *>(u"BuCancelWait"_s);
    // Both pointers are used from here to the end of the test, so it stops if either is missing.
    ASSERT_TRUE(label && cancel);
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(label->text(), caption);
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_FALSE(cancel->text().isEmpty());
    EXPECT_FALSE(service.WaitingCancelled());

    // The click is reported through WaitingCancelled(); the waiting code has to ask for it and
    // then call StopWaiting().
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_TRUE(service.WaitingCancelled());
    service.StopWaiting();
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(busyCursor());

    service.StartWaiting(caption);
    // Starting clears the earlier cancel; otherwise a second wait would count as given up from the
    // beginning.
    EXPECT_FALSE(service.WaitingCancelled());
    service.StopWaiting();

    // The same form serves the plain indicator, so the parts of the wait must be hidden again and
    // the size must go back from that of the wait.
    service.StartStaticProgress(u"Várjon"_s);
    EXPECT_TRUE(label->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_EQ(form.size(), QSize(245, 29));
    service.StopStaticprogress();
}

// The service makes no window before one is used: the program makes it before its login window.
TEST_F(ProgressTest, TheServiceMakesEachWindowTheFirstTimeItIsUsed)
{
    // Class names are enough to tell which windows exist. They are sorted because the order of the
    // top-level widgets is not defined, and two lists are compared below.
    const auto windows = [] {
        QStringList names;
        for (QWidget *window : QApplication::topLevelWidgets())
            names << QString::fromUtf8(window->metaObject()->className());
        names.sort();
        return names;
    };
    // Windows that exist already are counted first, so the test does not depend on what ran before
    // it.
    const QStringList before = windows();
    WindowDialogService service;
    EXPECT_EQ(windows(), before);

    service.InitProgress(2, u"Frissítés"_s);
    service.StopProgress();
    EXPECT_EQ(windows().size(), before.size() + 1);
    EXPECT_TRUE(windows().contains(u"TProgressForm"_s));
    // Used again, the same window.
    TProgressForm *first = &service.ProgressForm();
    service.InitProgress(2, u"Frissítés"_s);
    EXPECT_EQ(&service.ProgressForm(), first);
    service.StopProgress();
    // One window more in all: the second use added none, and the busy indicator's window was not
    // made along with it.
    EXPECT_EQ(windows().size(), before.size() + 1);
}

TEST_F(ProgressTest, ScreenshotsOfTheProgressWindows)
{
    TProgressForm progress;
    progress.InitProgress(40, u"Számlák átvétele"_s);
    progress.RefreshProgress(17);
    QImage image = UiTesting::saveScreenshot(progress, u"tprogressform"_s);
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(progress.size(), QSize(370, 40));
    progress.StopProgress();

    TStaticProgressForm busy;
    busy.StartStaticProgress(u"Adatbázis ellenőrzése"_s, true, false);
    image = UiTesting::saveScreenshot(busy, u"tstaticprogressform"_s);
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(busy.size(), QSize(245, 29));
    // The same form is drawn a second time as a wait, so the plain indicator is stopped first.
    busy.StopStaticprogress();

    busy.StartWaiting(u"Várakozás a másik munkaállomásra: SZ000012/2026 bizonylat..."_s);
    image = UiTesting::saveScreenshot(busy, u"tstaticprogressform_waiting"_s);
    EXPECT_FALSE(image.isNull());
    // The wait needs room for its text and the Cancel button, hence the larger window.
    EXPECT_EQ(busy.size(), QSize(360, 110));
    busy.StopWaiting();
}
