// The cancellation's checks and hand-offs over the invoice editor's environment on a new
// installation's database: the report goes out only after the commit, the list is refreshed
// when it no longer matches the database, a report without a final status needs a yes, and a
// refused deposit invoice is told.

#include "invoice/register/invoicestorno.h"

#include "invoice/editor/invoiceeditor.h"
#include "invoice/editor/invoicereporting.h"
#include "tests/invoice/editor/invoiceeditortesting.h"

#include "foundation/db/connection.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records the hand-off and what another workstation sees at that moment.
class RecordingReporting : public InvoiceReportingHandler
{
public:
    // The callback counts the cancelling invoices another connection can read. It is stored here
    // and run only inside InvoiceClosed, so the count describes the moment of the hand-off.
    explicit RecordingReporting(std::function<int()> committedCopies)
        : m_committedCopies(std::move(committedCopies))
    {}
    QString InvoiceStatusText(int) const override { return {}; }
    bool Reported(int) const override { return false; }
    void InvoiceClosed(int InvoiceID, int ReferenceID, bool Correcting) override
    {
        closed.append({InvoiceID, ReferenceID, Correcting});
        // Has to be read during the call: a count taken after CreateStornoInvoice returned would
        // be 1 even if the report had started before the commit.
        copiesSeenByOthers = m_committedCopies();
    }

    struct Call
    {
        int invoiceId, referenceId;
        bool correcting;
    };
    QList<Call> closed;
    // -1 means no hand-off took place, which differs from 0, a hand-off made while the copy was
    // still invisible to others.
    int copiesSeenByOthers = -1;

private:
    std::function<int()> m_committedCopies;
};

// Each test starts with one closed invoice, 9001, of type 0 with a single line, and changes that
// row to reach the state it needs. Dialogs are scripted by the base fixture, and the services are
// replaced by the recorder and a refresh counter.
class InvoiceStornoFlow : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // inserts below would run on a half-built environment.
        if (HasFatalFailure())
            return;
        // The lowest ids are looked up so that the rows don't depend on which ids the installation
        // gives.
        const int currency = db().scalar(u"SELECT MIN(ID) FROM CURRENCY"_s).toInt();
        const int book = db().scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        db().execute(u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                     "VEVONEV, ROGZDAT, ROGZTIME, EUROSZORZO, SZAMLATIP, VALUTAID, ALAPVALUTAID, "
                     "SEPADDR, QUILMOINNERSTATUS, QUILMOSTATUS) VALUES (9001, ?, 'SZ', 1, 2026, 1, "
                     "'Vevő', '2026-01-05', '2026-01-05 10:00:00', 1, 0, ?, ?, 1, 3, 3)"_s,
                     {book, currency, currency});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                     "VALUES (9002, 9001, 'Munka', 1, 1000, 27)"_s);
        // The copy is counted over a connection of its own, because the editor's connection would
        // also see its own uncommitted rows.
        m_other = openSecondConnection();
        m_reporting = std::make_unique<RecordingReporting>([this] {
            return m_other->scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE REFERENCEID=9001"_s)
                .toInt();
        });
    }
    InvoiceStornoServices services()
    {
        // The cancellation works in the editor's environment. The recorder stays owned by the
        // fixture, and the refresh only counts: it reloads nothing.
        InvoiceStornoServices s{editor().environment()};
        s.reporting = [this] { return m_reporting.get(); };
        s.takesPartInReporting = [](int) { return true; };
        s.refreshList = [this] { ++m_refreshes; };
        return s;
    }
    // Builds what the list shows, independently of the database. Passing a listedType other than
    // the stored SZLAMATIP imitates an outdated list.
    InvoiceStornoRow row(int listedType = 0)
    {
        InvoiceStornoRow r;
        r.id = 9001;
        r.listedType = listedType;
        r.fullNumber = u"SZ000001/2026"_s;
        r.issued = QDate(2026, 1, 5);
        return r;
    }
    QStringList informations() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            if (shown.kind == u"Information"_s)
                texts.append(shown.text);
        return texts;
    }

    // Members are destroyed in reverse order, so the recorder, whose callback uses this
    // connection, goes before it.
    std::unique_ptr<Connection> m_other;
    std::unique_ptr<RecordingReporting> m_reporting;
    int m_refreshes = 0;
};

TEST_F(InvoiceStornoFlow, TheReportGoesOutOnlyAfterTheCommitAsAModification)
{
    InvoiceStorno storno(services());
    const InvoiceStornoResult result = storno.CreateStornoInvoice(row(), u"Hibás"_s);
    ASSERT_TRUE(result.cancelled) << result.error.toStdString();
    // Fatal, since the next lines index the first entry.
    ASSERT_EQ(m_reporting->closed.size(), 1);
    EXPECT_EQ(m_reporting->closed[0].invoiceId, result.stored.copyId);
    EXPECT_EQ(m_reporting->closed[0].referenceId, 9001);
    EXPECT_TRUE(m_reporting->closed[0].correcting);
    // Another workstation already saw the cancelling invoice when the report started.
    EXPECT_EQ(m_reporting->copiesSeenByOthers, 1);
    EXPECT_EQ(
        db().scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID=?"_s, {result.stored.copyId})
            .toInt(),
        1);

    // Cancelled meanwhile: told, nothing stored, nothing reported.
    const InvoiceStornoResult again = storno.CreateStornoInvoice(row(), u"Hibás"_s);
    // The row passed in still says type 0, so the refusal can't come from what the list shows.
    EXPECT_FALSE(again.cancelled);
    EXPECT_TRUE(informations().contains(InvoiceStorno::alreadyCancelledText()));
    EXPECT_EQ(m_reporting->closed.size(), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE REFERENCEID=9001"_s).toInt(), 1);
}

// The cancellation's report is announced by what the authority has of the original: only an
// invoice it received is said to have been sent.
TEST_F(InvoiceStornoFlow, TheReportNoticeSaysWhetherTheOriginalReachedTheAuthority)
{
    // Inner is bound to QUILMOINNERSTATUS and authority to QUILMOSTATUS; an empty QVariant stores
    // NULL. In these cases the notice says "sent" exactly where the authority status is 3, whether
    // the inner one is 3 or 4.
    const struct
    {
        const char *name;
        QVariant inner, authority;
        bool sent;
    } cases[] = {
        {"received", 3, 3, true},
        {"received with warnings", 4, 3, true},
        {"waiting", 1, QVariant(), false},
        {"failed to send", 2, QVariant(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy of the case before; together with the type set back to 0 below, this
        // lets the same invoice be cancelled again.
        db().execute(u"DELETE FROM SZLAKIF WHERE REFERENCEID=9001"_s);
        db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=0, QUILMOINNERSTATUS=?, QUILMOSTATUS=? "
                     "WHERE ID=9001"_s,
                     {c.inner, c.authority});
        // Notices pile up over the cases. Without clearing them, the second "received" case would
        // find the sent text twice and fail the exact count of one.
        m_dialogs.shown.clear();
        InvoiceStorno storno(services());
        const InvoiceStornoResult result = storno.CreateStornoInvoice(row(), u"Hibás"_s);
        ASSERT_TRUE(result.cancelled) << result.error.toStdString();
        const QStringList shown = informations();
        const bool saysSent =
            shown.filter(u"Az eredeti számla el lett küldve a NAV-hoz"_s).size() == 1;
        const bool saysNotYet =
            shown.filter(u"Az eredeti számla még nincs lejelentve a NAV-hoz"_s).size() == 1;
        // Both texts are checked in each case, so giving both notices or neither fails too.
        EXPECT_EQ(saysSent, c.sent) << shown.join(u" | "_s).toStdString();
        EXPECT_EQ(saysNotYet, !c.sent) << shown.join(u" | "_s).toStdString();
    }
}

TEST_F(InvoiceStornoFlow, AListThatNoLongerMatchesIsRefreshedAndAnOpenReportNeedsAYes)
{
    InvoiceStorno storno(services());
    // The list still shows a normal invoice that another workstation cancelled.
    db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=9001"_s);
    // The row says 0 and the database 2, so the start is refused and the list refreshed.
    EXPECT_FALSE(storno.mayStart(row(0)));
    EXPECT_EQ(m_refreshes, 1);
    // The list shows it cancelled as well.
    EXPECT_FALSE(storno.mayStart(row(2)));
    // Here list and database agree on type 2, yet the refused start refreshes the list as well,
    // which takes the counter from 1 to 2.
    EXPECT_EQ(m_refreshes, 2);
    EXPECT_TRUE(informations().last().startsWith(u"A művelet nem folytatható"_s));

    // Sent without an answer of the authority yet: a no stops, a yes goes on.
    db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=0, QUILMOSTATUS=NULL WHERE ID=9001"_s);
    // Type 0 matches the row again, and the inner status is still the 3 from SetUp, so only the
    // missing authority status is left to ask about. The answers serve the two calls in order: no,
    // then yes.
    m_dialogs.confirmationAnswers = {crNo, crYes};
    EXPECT_FALSE(storno.mayStart(row(0)));
    EXPECT_TRUE(m_dialogs.requests.last().text.contains(u"mielőtt érvénytelenítene!"_s));
    EXPECT_TRUE(storno.mayStart(row(0)));
}

TEST_F(InvoiceStornoFlow, AUsedDepositInvoiceIsToldAndKept)
{
    db().execute(u"UPDATE SZLAKIF SET INVOICECAST=2 WHERE ID=9001"_s);
    db().execute(u"INSERT INTO SZLAKIF (ID, LEZARVA, SZAMLATIP, VALUTAID, ALAPVALUTAID) SELECT "
                 "9003, 1, 0, VALUTAID, ALAPVALUTAID FROM SZLAKIF WHERE ID=9001"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, DEPOSITID) VALUES "
                 "(9004, 9003, -1, 500, 9001)"_s);
    InvoiceStorno storno(services());
    const InvoiceStornoResult result = storno.CreateStornoInvoice(row(), u"x"_s);
    EXPECT_FALSE(result.cancelled);
    EXPECT_FALSE(result.error.isEmpty());
    // The text returned as the error is the very one shown to the user, so a caller that shows it
    // again would repeat it.
    EXPECT_TRUE(informations().contains(result.error));
    // The original keeps type 0 and nothing is handed to reporting, so the refusal leaves no
    // half-done cancellation.
    EXPECT_EQ(db().scalar(u"SELECT SZAMLATIP FROM SZLAKIF WHERE ID=9001"_s).toInt(), 0);
    EXPECT_TRUE(m_reporting->closed.isEmpty());
}

} // namespace
