/*
 * Starts the application with no invoice book active and checks what the supervisor's answers to
 * the new-year window leave behind. Each test passes a list of steps to startWith, whose timer
 * takes one step for each modal window that appears while the start is still running. The class
 * names noted in m_met show which windows came, and in what order. The database and the
 * configuration are then read to see whether a book was opened or the question silenced.
 */
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "shell/admin/ui/tnewyearform.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A new installation whose invoice books are all inactive: the current year has none.
class NewYearTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so it has to be asked
        // for here before db() is used.
        if (HasFatalFailure())
            return;
        db().execute(u"UPDATE INVOICEBOOKS SET ISACTIVE=0"_s);
    }

    // Starts as the supervisor; each modal window met on the way is handed to the next step, and
    // its class name noted.
    void startWith(QList<std::function<void(QWidget &modal)>> steps)
    {
        QTimer driver;
        driver.setInterval(20);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            // The timer fires again every 20 ms while a window stays open; without the comparison
            // with m_lastModal one window would use up the steps meant for the next.
            if (!modal || steps.isEmpty() || modal == m_lastModal)
                return;
            m_lastModal = modal;
            m_met.append(QString::fromLatin1(modal->metaObject()->className()));
            // Run after this slot: a window the step opens runs its own loop, in which this
            // timer must fire again.
            QTimer::singleShot(0, modal, [modal, step = steps.takeFirst()] { step(*modal); });
        });
        driver.start();
        // The modal windows run their loops inside this call, so the driver and the steps it
        // captures by reference outlive every tick.
        startedAsAdministrator();
        driver.stop();
    }
    int activeBooksOfThisYear()
    {
        return db()
            .scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS WHERE ISACTIVE=1 AND SUFFIX=?"_s,
                    {QDate::currentDate().year()})
            .toInt();
    }
    template<typename T> static T *newYearControl(QWidget &modal, const QString &name)
    {
        T *found = modal.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // Only compared, never dereferenced, so it may outlast the window it points to.
    QWidget *m_lastModal = nullptr;
    QStringList m_met;
};

} // namespace

TEST_F(NewYearTest, TheSupervisorOpensTheYearsInvoiceBookFromTheStartWindow)
{
    startWith({
        [](QWidget &modal) {
            newYearControl<QPushButton>(modal, u"BuNewInvoiceBook"_s)->click();
        },
        [](QWidget &modal) {
            newYearControl<QLineEdit>(modal, u"EdPrefix"_s)->setText(u"UJ"_s);
            newYearControl<QPushButton>(modal, u"BuOK"_s)->click();
        },
    });

    EXPECT_EQ(m_met, (QStringList{u"TNewYearForm"_s, u"TNewInvoiceBookForm"_s}));
    EXPECT_EQ(activeBooksOfThisYear(), 1);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(NewYearTest, DontShowAgainIsKeptAndTheNextStartOpensNoWindow)
{
    startWith({[](QWidget &modal) {
        newYearControl<QCheckBox>(modal, u"CbDontShowAgain"_s)->click();
        newYearControl<QPushButton>(modal, u"BuOK"_s)->click();
    }});
    ASSERT_EQ(m_met, QStringList{u"TNewYearForm"_s});
    EXPECT_TRUE(m_application->MainForm()->config()->GetNewYearConfirm());

    // The second start must rely on what was kept, not on the running application. m_lastModal is
    // cleared too, as a new window could get the address of the old one and be passed over.
    m_application.reset();
    m_met.clear();
    m_lastModal = nullptr;
    // Not expected to run: should a window come after all, it is closed so that the start can end,
    // and m_met tells of it.
    startWith({[](QWidget &modal) { modal.close(); }});

    EXPECT_TRUE(m_met.isEmpty());
    EXPECT_EQ(activeBooksOfThisYear(), 0);
}

TEST_F(NewYearTest, ALoggedInClerkKeepsTheBookClosedAndIsNamedInTheBalloon)
{
    // LOGINTO is filled in, which makes this user count as logged in; the balloon is expected to
    // give both values, as "clerk (KASSZA1)".
    db().execute(u"INSERT INTO USERLIST (ID, USERNAME, SUPERVISOR, ACCESS, LOGINTO) "
                 "VALUES (7, 'clerk', 0, '', 'KASSZA1')"_s);
    QString balloon;
    bool stillOpen = false;
    startWith({[&](QWidget &modal) {
        newYearControl<QPushButton>(modal, u"BuNewInvoiceBook"_s)->click();
        // Message and visibility are read before the step closes the window.
        balloon = m_application->MainForm()->InformationBalloon()->message();
        stillOpen = modal.isVisible();
        modal.close();
    }});

    EXPECT_TRUE(balloon.contains(u"clerk (KASSZA1)"_s)) << balloon.toStdString();
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_met, QStringList{u"TNewYearForm"_s});
    EXPECT_EQ(activeBooksOfThisYear(), 0);
}
