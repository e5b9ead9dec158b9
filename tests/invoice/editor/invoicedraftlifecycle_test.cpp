// The draft's life on the invoice page's controllers: new, leftover, damaged, discarded.

#include "invoiceeditortesting.h"

#include "data/users/users.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoiceDraftTest : public InvoiceEditorTest
{
protected:
    // The lowest id stands for the default book, because a new installation's database starts with
    // a single one. A second book a test adds must get a higher id, as 9901 does.
    int bookId() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }
};

TEST_F(InvoiceDraftTest, NewStartsADraftFromTheDefaultBookWithItsExpectedNumberAndDefaults)
{
    // No WHERE is needed while there is one book. Prefix, number and copies get values of their
    // own, so the columns checked below can be traced back to the book.
    form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='NV', NUMBER=40, COPIES=3"_s);

    ASSERT_TRUE(editor().lifecycle().newInvoice());

    EXPECT_EQ(draftCount(), 1);
    // The row is read back from the table and not from the open dataset, so the checks cover what
    // was stored. The toInt and toString indexes below follow the order of this column list.
    Cursor row = form().DataBase.openCursor(
        u"SELECT USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, INVOICECAST, LEZARVA, PELDANYSZAM, "
        "FIZMOD, FIZETVE, PAYTYPE, ROGZDAT FROM SZLAKIF_TMP"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toInt(0), 0);
    EXPECT_EQ(row.toInt(1), bookId());
    EXPECT_EQ(row.toString(2), u"NV"_s);
    EXPECT_EQ(row.toInt(3), 40);
    EXPECT_EQ(row.toInt(4), thisYear());
    EXPECT_EQ(row.toInt(5), 1);
    EXPECT_EQ(row.toInt(6), 0);
    EXPECT_EQ(row.toInt(7), 3);
    EXPECT_EQ(row.toString(8), u"Készpénz"_s); // the default pay mode, paid at once
    EXPECT_EQ(row.toInt(9), 1);
    EXPECT_EQ(row.toInt(10), 1);
    EXPECT_EQ(row.toDateTime(11).date(), QDate::currentDate());
    // The number is padded to six digits between prefix and year, so book number 40 with prefix NV
    // shows as NV000040/ and the year.
    EXPECT_EQ(m_view.numbers.value(0).trimmed(), u"NV000040/%1"_s.arg(thisYear()));
    EXPECT_TRUE(m_view.draftButtons.value(0));
    EXPECT_TRUE(m_view.fieldsEnabled);
    EXPECT_EQ(m_view.due.value(0), QDate::currentDate());
}

TEST_F(InvoiceDraftTest, NewIsRefusedWithoutTheRightOrADefaultBookAndWritesNothing)
{
    struct Case
    {
        const char *name;
        bool supervisor;
        QString access; // flag 9 is the invoice right
        bool books;
        QString expectedBalloon;
        QString expectedMessage;
    };
    // All flags but the one at index 9 are granted, so a refusal can come from that flag alone.
    QString withoutRight(64, u'1');
    withoutRight[9] = u'0';
    const Case cases[] = {
        {"no right", false, withoutRight, true, u"Nincs jogosultsága ehhez a funkcióhoz!"_s, {}},
        {"supervisor needs no flag", true, withoutRight, true, {}, {}},
        {"no book", true, QString(64, u'1'), false, {}, u"No valid invoice book!"_s},
    };
    // The cases share one database and run in this order. "no book" has to stay last, because its
    // change to the books is not undone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_user.UserId = 1;
        m_user.Supervisor = c.supervisor;
        m_user.Access = c.access;
        // The book is made inactive, no longer the default and of another year, so nothing is left
        // for a new invoice to take.
        if (!c.books)
            form().DataBase.execute(u"UPDATE INVOICEBOOKS SET ISACTIVE=0, ISDEFAULT=0, SUFFIX=1990"_s);
        m_view.balloons.clear();
        m_dialogs.shown.clear();
        const bool opened = editor().lifecycle().newInvoice();
        // A case without an expected balloon and message is one that must open a draft; here that
        // is the supervisor who lacks the flag.
        EXPECT_EQ(opened, c.expectedBalloon.isEmpty() && c.expectedMessage.isEmpty());
        if (!c.expectedBalloon.isEmpty()) {
            ASSERT_EQ(m_view.balloons.size(), 1);
            EXPECT_EQ(m_view.balloons.first().control, u"BuNewSzamla"_s);
            EXPECT_EQ(m_view.balloons.first().text, c.expectedBalloon);
        }
        if (!c.expectedMessage.isEmpty()) {
            EXPECT_TRUE(m_dialogs.texts().contains(c.expectedMessage));
        }
        // A refusal must leave the table empty as well as return false, otherwise the next start
        // would find a leftover.
        EXPECT_EQ(draftCount(), opened ? 1 : 0);
        // The draft of a successful case is removed at once, since the next case counts from zero.
        if (opened)
            editor().lifecycle().getCancelSzamla();
    }
}

TEST_F(InvoiceDraftTest, ALeftoverDraftIsReopenedWithTodaysIssueDateAndNewAddsNoSecondHeader)
{
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    const int draft = form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    // An old issue date makes the change to today visible; a fresh draft already carries today's
    // date.
    form().DataBase.execute(u"UPDATE SZLAKIF_TMP SET ROGZDAT='2020.01.02'"_s);
    // The program ends without closing: the next start finds the row.
    form().SzlakitT_TMP_EnvFee.close();
    form().SzlakitT_TMP.close();
    form().SzlakifT_TMP.close();

    EXPECT_EQ(editor().lifecycle().findOpenInvoices(false),
              InvoiceDraftLifecycle::LeftoverResult::Reopened);
    // The same id shows that the stored row was taken up again and not replaced by a new one.
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger(), draft);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT ROGZDAT FROM SZLAKIF_TMP"_s).toDateTime().date(),
              QDate::currentDate());

    // Closed once more, so that newInvoice meets the draft only as a row in the table and has to
    // find it itself.
    form().SzlakitT_TMP_EnvFee.close();
    form().SzlakitT_TMP.close();
    form().SzlakifT_TMP.close();
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    EXPECT_EQ(draftCount(), 1);
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger(), draft);
}

TEST_F(InvoiceDraftTest, ADraftRefusesTheCancellingCommandOfTheRegister)
{
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    // With true the call refuses and reports the open draft, where false reopens it as in the
    // leftover test above.
    EXPECT_EQ(editor().lifecycle().findOpenInvoices(true),
              InvoiceDraftLifecycle::LeftoverResult::Refused);
    EXPECT_TRUE(m_dialogs.texts().contains(u"Lezáratlan számla van!"_s));
}

TEST_F(InvoiceDraftTest, TwoDraftsAreDamageThatYesEmptiesAndNoLeavesWithNewDisabled)
{
    struct Case
    {
        const char *name;
        int answer;
        int draftsLeft;
        bool newDisabled;
    };
    const Case cases[] = {{"yes", crYes, 0, false}, {"no", crNo, 2, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from exactly its own two rows, whatever the case before it left behind.
        form().DataBase.execute(u"DELETE FROM SZLAKIF_TMP"_s);
        // Two headers of user 0, the one logged in, make the damage, as a user has at most one
        // invoice draft. The second argument fills both currency columns, because %2 stands twice
        // in the text.
        for (int id : {9701, 9702})
            form().DataBase.execute(
                u"INSERT INTO SZLAKIF_TMP (ID, USERID, INVOICECAST, VALUTAID, ALAPVALUTAID) "
                  "VALUES (%1, 0, 1, %2, %2)"_s.arg(id).arg(forintId()));
        // The recording view keeps the last hint, so it is emptied here; a hint left from an
        // earlier case would look like a disabled button.
        m_view.newButtonDisabledHint.clear();
        m_dialogs.confirmationAnswers = {c.answer};
        EXPECT_EQ(editor().lifecycle().findOpenInvoices(false),
                  InvoiceDraftLifecycle::LeftoverResult::Damaged);
        // The text is WrongDatabaseWarning from SetUp with its %s replaced by SzamlaCaption.
        EXPECT_EQ(m_dialogs.texts().last(), u"Az adatbázis sérült (Számla)"_s);
        EXPECT_EQ(draftCount(), c.draftsLeft);
        EXPECT_EQ(!m_view.newButtonDisabledHint.isEmpty(), c.newDisabled);
    }
}

TEST_F(InvoiceDraftTest, DiscardingLeavesNoDraftRowAndClearsTheConversionLinks)
{
    // Both links start nonzero, so the zeros checked at the end cannot be mere defaults.
    config().SetSzlevToSzlaID(55);
    config().SetAjanlToSzlaID(66);
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    const int draft = form().SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    // This line belongs to the draft through SZAMLAAZO, so the later count of 0 shows that lines
    // go together with their header.
    form().DataBase.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO) VALUES (9801, ?)"_s, {draft});
    // Answering no comes first: the call returns false and the same draft is still there for the
    // second try.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(editor().lifecycle().cancelInvoice());
    EXPECT_EQ(draftCount(), 1);

    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(editor().lifecycle().cancelInvoice());
    EXPECT_EQ(draftCount(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), 0);
    EXPECT_FALSE(form().SzlakifT_TMP.isActive());
    EXPECT_FALSE(m_view.draftButtons.value(0));
    EXPECT_TRUE(m_view.numbers.value(0).trimmed().isEmpty());
    EXPECT_EQ(config().GetSzlevToSzlaID(), 0);
    EXPECT_EQ(config().GetAjanlToSzlaID(), 0);
}

TEST_F(InvoiceDraftTest, ABookChangeRenumbersTheDraftAndClearsStaleSupplierAddressParts)
{
    insertBook(u"INVOICEBOOKS"_s, 9901, u"second"_s, u"S2"_s, 70, thisYear(),
               {{u"COPIES"_s, 4}, {u"CURRENCYID"_s, forintId()}});
    // The house number is set only while the draft is created and emptied before the book changes.
    // The draft therefore holds a stale "12" that the change has to remove.
    config().SetSzallito_Hazszam(u"12"_s);
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"PROVIDER_HOUSENR"_s).asString(), u"12"_s);
    config().SetSzallito_Hazszam(QString());

    const QList<InvoiceHeader::BookItem> menu = editor().header().bookMenu(0);
    ASSERT_EQ(menu.size(), 2);
    EXPECT_TRUE(menu.at(0).checked);
    // The caption joins the book's name, its next number in brackets and its currency: prefix S2
    // and number 70 give S2000070.
    EXPECT_EQ(menu.at(1).caption, u"second     (S2000070/%1) - HUF"_s.arg(thisYear()));

    ASSERT_TRUE(editor().header().changeBook(0, 9901));
    Cursor row = form().DataBase.openCursor(
        u"SELECT INVOICEBOOKID, ELOTAG, SORSZAM, PELDANYSZAM, PROVIDER_HOUSENR FROM SZLAKIF_TMP"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toInt(0), 9901);
    EXPECT_EQ(row.toString(1), u"S2"_s);
    EXPECT_EQ(row.toInt(2), 70);
    EXPECT_EQ(row.toInt(3), 4);
    // The emptied setting arrives as NULL; a change that copied only filled settings would leave
    // "12" here.
    EXPECT_TRUE(row.isNull(4));
    EXPECT_EQ(m_view.numbers.value(0).trimmed(), u"S2000070/%1"_s.arg(thisYear()));
}

TEST_F(InvoiceDraftTest, TheCancelLinkOfTheDataModuleDiscardsTheInvoiceDraftOnly)
{
    // No draft is open yet, so this call only has to return without trouble. The calls below show
    // that the type decides: a quotation leaves the invoice draft, an invoice removes it.
    editor().CancelOpenDraft(ctDelivery);
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    editor().CancelOpenDraft(ctQuotation);
    EXPECT_EQ(draftCount(), 1);
    editor().CancelOpenDraft(ctInvoice);
    EXPECT_EQ(draftCount(), 0);
}

} // namespace
