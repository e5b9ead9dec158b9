// The reporting windows offscreen: the notice's delayed close, the status details' layout rules
// and copied text, and the list of older invoices.

#include "reporting/quilmohandler.h"
#include "reporting/ui/tpossibleaffectedbyquilmoinvoiceslistform.h"
#include "reporting/ui/tquilmoinformationform.h"
#include "reporting/ui/tquilmostatusdisplayform.h"
#include "tests/support/schemadatabase.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/uienvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// The timer's handler is called by hand, so the countdown is checked without waiting for real
// seconds.
TEST(QuilmoInformationForm, CloseUnlocksAfterTheDelay)
{
    TQuilmoInformationForm form;
    form.Prepare(u"Cím"_s, u"Szöveg"_s, 3, u"  "_s);
    // A caption of blanks counts as no caption, and the function button stays hidden.
    EXPECT_TRUE(form.BuFunction->isHidden());
    EXPECT_FALSE(form.BuClose->isEnabled());
    form.done(QDialog::Rejected); // refused while locked
    EXPECT_TRUE(form.DelayTimer->isActive());
    QStringList captions;
    // A delay of 3 takes four ticks: the first three show 3, 2 and 1 with the button still locked,
    // the fourth drops the number and unlocks it. The sign added to each caption records whether
    // the button was enabled at that tick.
    for (int tick = 0; tick < 4; ++tick) {
        form.DelayTimerTimer();
        captions << form.BuClose->text() + (form.BuClose->isEnabled() ? u"+"_s : u"-"_s);
    }
    EXPECT_EQ(captions, (QStringList{u"Bezárás (3)-"_s, u"Bezárás (2)-"_s, u"Bezárás (1)-"_s,
                                     u"Bezárás+"_s}));

    // Zero delay does not open the button at once. It starts locked and the first tick frees it.
    TQuilmoInformationForm immediate;
    immediate.Prepare(u"Cím"_s, u"Szöveg"_s, 0, u"Adatok beállítása"_s);
    EXPECT_FALSE(immediate.BuFunction->isHidden());
    EXPECT_FALSE(immediate.BuClose->isEnabled());
    immediate.DelayTimerTimer();
    EXPECT_TRUE(immediate.BuClose->isEnabled());
}

TEST(QuilmoInformationForm, FunctionButtonAnswersYes)
{
    TQuilmoInformationForm form;
    // Queued before the call because ShowQuilmoInformation blocks until the window is answered;
    // the click runs once its event loop starts. It is accepted although the delay of 5 has not
    // run out, so the lock covers closing and not this button.
    QTimer::singleShot(0, &form, [&form] { form.BuFunction->click(); });
    EXPECT_TRUE(form.ShowQuilmoInformation(u"Cím"_s, u"Szöveg"_s, 5, u"Adatok beállítása"_s));
}

class QuilmoWindowsTest : public SchemaDatabaseTest
{
protected:
    // The windows read their texts from the main window's language: here one that answers the
    // key of the suggestion after an aborted report.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        m_texts.setKorvLanguage(&m_language);
        m_language.setvalue(u"QuilmoSolutionAbortedText"_s,
                            u"Javasoljuk, hogy helyesbítse vagy érvénytelenítse a programban a "
                            "számlát a fent jelzett hibák javításával."_s);
        // The provider is reached through the shared environment, so it must be in place before a
        // test builds a window.
        uiEnvironment().mainProvider = &m_texts;
    }
    void TearDown() override
    {
        // The environment outlives the fixture. Without this reset it would keep pointing at
        // m_texts after that member is destroyed.
        uiEnvironment().mainProvider = nullptr;
        SchemaDatabaseTest::TearDown();
    }

    // Declared before m_texts, which is given its address, and so destroyed after it.
    TKorvLanguage m_language;
    TKorvProvider m_texts;
};

TEST_F(QuilmoWindowsTest, StatusDetailsFollowTheStatusAndTheMessage)
{
    TQuilmoHandler handler(db(), folder());
    TQuilmoStatusDisplayForm form(handler);
    form.Prepare(u"A000001/2026:\rSikeresen lejelentve a NAV felé"_s, QString(), 6, 0);
    // Taken as the baseline for the second Prepare, so the check below does not depend on the
    // absolute height of the window.
    const int plainHeight = form.height();
    EXPECT_TRUE(form.BuTransactionID->isHidden());
    EXPECT_TRUE(form.BuCopy->isHidden());
    EXPECT_TRUE(form.LaHelp->isHidden());
    EXPECT_EQ(form.ImHead->text(), u"done"_s);

    // The same form is prepared again, so what the first call hid has to be shown again. The
    // message has four lines separated by carriage returns, and the window must grow to hold them.
    form.Prepare(u"A000001/2026:\rMegszakítva a NAV által"_s, u"egy\rkettő\rhárom\rnégy"_s, 7, 0);
    EXPECT_EQ(form.height(), plainHeight + 54);
    EXPECT_FALSE(form.BuTransactionID->isHidden());
    EXPECT_FALSE(form.BuCopy->isHidden());
    EXPECT_TRUE(form.LaSolution->text().startsWith(u"Javasoljuk"_s));
    QString copied;
    // Replaces the clipboard hook, so the copied text can be read without touching the system
    // clipboard.
    form.copyToClipboard = [&](const QString &text) { copied = text; };
    form.BuCopy->click();
    EXPECT_TRUE(copied.startsWith(u"A000001/2026:\rMegszakítva a NAV által\n\r\nTechnikai"_s));
    // The message went under the technical heading. The business heading is still written, with
    // nothing after it.
    EXPECT_TRUE(copied.endsWith(u"Üzleti üzenetek:"_s));
}

TEST_F(QuilmoWindowsTest, OlderInvoicesAreMarkedForReportingOrSolved)
{
    // The currency's id is looked up in the schema's own data instead of assuming a number for it.
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE = 'HUF'"_s).toInt();
    for (int id = 1; id <= 3; ++id)
        db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, ROGZDAT, VEVOAZO) "
                     "VALUES (?, ?, ?, ?, 0)"_s,
                     {id, huf, huf, QDate(2024, 5, id)});
    TQuilmoHandler handler(db(), folder());
    TPossibleAffectedByQuilmoInvoicesListForm form;
    // An empty list of invoices makes the call return false.
    EXPECT_FALSE(form.DisplayAffectedInvoices(handler, {}));
    form.Prepare(handler, handler.CheckOldInvoicesWhichPossibleAffectedByQuilmo(
                              QuilmoThirdMilestoneDate));
    ASSERT_EQ(form.ClbInvoices->count(), 3); // no data module: the customer type is unknown
    form.ClbInvoices->item(0)->setCheckState(Qt::Checked);
    form.MarkSolved();
    EXPECT_EQ(form.ClbInvoices->count(), 2);
    EXPECT_FALSE(form.MarkingHappened()); // solving is no marking
    // Solving removed invoice 1 from the list, so row 0 is now invoice 2. That is why the database
    // checks below expect the mark on ID 2 and the solved flag on ID 1.
    form.ClbInvoices->item(0)->setCheckState(Qt::Checked);
    form.MarkForReporting();
    EXPECT_TRUE(form.MarkingHappened());
    EXPECT_EQ(form.ClbInvoices->count(), 1);
    EXPECT_EQ(db().scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID = 2"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT QUILMOSOLVEDBYUSER FROM SZLAKIF WHERE ID = 1"_s).toInt(), 1);
}
