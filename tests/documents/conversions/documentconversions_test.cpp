// Stored delivery notes and quotations turned into new drafts: what the invoice draft takes and
// names, how several documents merge, what is refused, and the close of the invoice marking the
// right sources.

#include "documentconversionstesting.h"

#include "salesdocs/conversions/conversionsources.h"
#include "salesdocs/conversions/documentconversions.h"
#include "invoice/editor/invoicedraftsources.h"
#include "data/datamodule/tdataform.h"
#include "data/users/accessrights.h"
#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "tests/webshop/webshoptesting.h"
#include "webshop/wsdataform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Follows one note through the whole path: toInvoice copies its head and lines into the draft
// tables and stores the link to the note in the configuration, and closeInvoice uses that link to
// set the note's mark.
TEST_F(DocumentConversionsTest, ANoteBecomesAnInvoiceDraftNamingItAndItsCloseMarksTheNote)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int note = addDocument(u"SZLEVF"_s, customer, 7);
    // After the document's ID come the product key, name, quantity, net unit price and VAT rate.
    // Key 0 makes a free line without a product, and a rate left out arrives in the draft as 27.
    addLine(u"SZLEVT"_s, note, 0, u"Szerelés"_s, 2, 5000);
    addLine(u"SZLEVT"_s, note, 0, u"Kiszállás"_s, 1, 800, 5);
    // The answer has to be in place before the conversion starts, because the question is asked
    // inside the call.
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::DeliveryNote, note));

    // draftLines gives name, quantity, price and VAT rate joined by bars, so one comparison covers
    // the order of the lines as well as their values.
    EXPECT_EQ(draftLines(), (QStringList{u"Szerelés|2|5000|27"_s, u"Kiszállás|1|800|5"_s}));
    // The note's trailing line breaks go, one line break, then the caption and the number.
    EXPECT_EQ(draftValue(u"MEGJEGYZES"_s).toString(),
              u"Raktárból\r\nA számlához tartozó szállítólevél száma: SL000007/%1"_s.arg(thisYear()));
    // The test chooses no invoice book, so the draft is expected in the one with the smallest ID.
    EXPECT_EQ(draftValue(u"INVOICEBOOKID"_s).toInt(), scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s));
    EXPECT_EQ(draftValue(u"LEZARVA"_s).toInt(), 0);
    // Nothing is written to the note before the invoice is closed.
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=%1"_s.arg(note)), 0);

    // An assertion rather than an expectation: the mark and the emptied link below mean something
    // only after a close that succeeded.
    ASSERT_TRUE(closeInvoice());
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM SZLEVF WHERE ID=%1"_s.arg(note)), 1);
    // The close also has to drop the stored link, otherwise the note would stay recorded as the
    // source of a draft that is gone.
    EXPECT_TRUE(config().GetInvoiceDraftSources().isEmpty());
}

TEST_F(DocumentConversionsTest, ANoteAlreadyInvoicedIsConvertedAgainAfterTheWarningInTheQuestion)
{
    // INVOICEFROMTHIS=1 is the mark an invoice's close leaves on a note, so this note looks
    // invoiced from the start.
    const int note = addDocument(u"SZLEVF"_s, addCustomer(u"Vevő Kft."_s), 8,
                                 {{u"INVOICEFROMTHIS"_s, 1}});
    addLine(u"SZLEVT"_s, note, 0, u"Munka"_s, 1, 100);
    m_dialogs.confirmationAnswers = {crNo};

    EXPECT_FALSE(m_conversions->toInvoice(ConversionSource::DeliveryNote, note));

    // The warning and the question arrive as one message. An unmarked note gets the second
    // sentence alone, so the mark is what puts the first one in front.
    EXPECT_EQ(lastMessage(), u"Már készült számla! Számlát készít ebből a szállítólevélből?"_s);
    EXPECT_EQ(draftCount(), 0);
}

// What the draft keeps of its note is what the question was asked over: a note another
// workstation invoices while the question is open is asked about again at the close, naming
// that invoice, and the draft stays.
TEST_F(DocumentConversionsTest, ANoteInvoicedWhileTheQuestionIsOpenIsAskedAboutAtTheClose)
{
    const int note = addDocument(u"SZLEVF"_s, addCustomer(u"Vevő Kft."_s), 9);
    addLine(u"SZLEVT"_s, note, 0, u"Munka"_s, 1, 100);
    // The callback runs between the conversion's reading of the note and the user's answer, which
    // is the moment the other workstation has to act in. Set up before toInvoice, these rows would
    // turn up in the conversion's own question instead.
    m_dialogs.whileNextConfirmationOpen = [&] {
        const int other = form().GetNewID();
        db().execute(u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                     "VALUTAID, ALAPVALUTAID) VALUES (?, 'M', 9, ?, 1, 0, ?, ?)"_s,
                     {other, thisYear(), currency(), currency()});
        // This row ties the other invoice to the note, and it is how the close can name that
        // invoice. The mark on the note alone tells that there is an invoice, not which one.
        db().execute(u"INSERT INTO INVOICESOURCES (INVOICEID, SOURCEKIND, SOURCEID) VALUES "
                     "(?, 1, ?)"_s,
                     {other, note});
        db().execute(u"UPDATE SZLEVF SET INVOICEFROMTHIS=1 WHERE ID=?"_s, {note});
    };
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::DeliveryNote, note));
    // The ID is taken while the draft is still at hand, because the close below is called with it
    // directly.
    const int draft = draftId();
    releaseDrafts();
    // Drops the conversion's own question, so that the single request counted below is the one
    // asked by the close.
    m_dialogs.requests.clear();
    m_dialogs.confirmationAnswers = {crNo};

    // The answer No makes the close report that nothing was closed. Both the draft and the other
    // workstation's invoice must come through this unchanged.
    EXPECT_FALSE(editor().close().CloseInvoice(draft, {}).closed);

    ASSERT_EQ(m_dialogs.requests.size(), 1);
    // Serial 9 with prefix M is shown padded to six digits, M000009 and the year, which proves
    // that the question names the other invoice and not this draft.
    EXPECT_TRUE(m_dialogs.requests.constFirst().text.contains(u"M000009/%1"_s.arg(thisYear())))
        << m_dialogs.requests.constFirst().text.toStdString();
    EXPECT_EQ(draftCount(), 1);
    // The one closed invoice is the row inserted by the callback; the refused close must not add a
    // second.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
}

// Before the question: no usable invoice book, or an invoice draft of the user left over, stops
// a conversion of one document or of a group with its message; another user's draft does not.
TEST_F(DocumentConversionsTest, NoBookOrADraftLeftOverStopsAConversionBeforeTheQuestion)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int first = addDocument(u"SZLEVF"_s, customer, 8);
    const int second = addDocument(u"SZLEVF"_s, customer, 9);
    addLine(u"SZLEVT"_s, first, 0, u"Munka"_s, 1, 100);
    addLine(u"SZLEVT"_s, second, 0, u"Anyag"_s, 2, 50);
    // Puts a bare draft head into the table for the given user. The user running this test has ID
    // 0, so 0 makes a draft of one's own and 5 somebody else's.
    const auto leftOverDraft = [this](int user) {
        db().execute(u"INSERT INTO SZLAKIF_TMP (ID, USERID, VALUTAID, ALAPVALUTAID) "
                     "VALUES (?, ?, ?, ?)"_s,
                     {form().GetNewID(), user, currency(), currency()});
    };
    struct Row
    {
        const char *what;
        std::function<void()> setUp;
        QString message;
    };
    // The order of the rows matters: drafts are deleted after each row, but the invoice books stay
    // switched off, so that row has to come last.
    const Row rows[] = {
        {"another user's draft", [&] { leftOverDraft(5); },
         u"Számlát készít ebből a szállítólevélből?"_s},
        {"the user's draft left over", [&] { leftOverDraft(0); }, u"Lezáratlan számla!"_s},
        {"no usable book",
         [this] { db().execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=0, ISACTIVE=0"_s); },
         u"No valid invoice book!"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        row.setUp();
        // Both entry points run against the same state, since a check made in one of them could be
        // missing from the other.
        for (const bool group : {false, true}) {
            // Without this a message left from the previous pass could satisfy the check although
            // the present call showed nothing.
            m_dialogs.shown.clear();
            // Where the question is reached it is declined, so even the row that is not stopped
            // makes no draft and the state stays the same for the group's pass.
            m_dialogs.confirmationAnswers = {crNo};
            EXPECT_FALSE(group ? m_conversions->groupToInvoice(ConversionSource::DeliveryNote,
                                                               first, u"%1,%2"_s.arg(first)
                                                                          .arg(second))
                               : m_conversions->toInvoice(ConversionSource::DeliveryNote, first));
            // A row message ending in a question mark means that the conversion got as far as
            // asking. A group asks in other words than a single note, so the expected text is
            // swapped for that case alone.
            const QString question = group ? u"Egy számla?"_s : row.message;
            EXPECT_EQ(lastMessage(), row.message.endsWith(u'?') ? question : row.message);
        }
        // Clears the left-over draft so that the next row is stopped by its own cause and not by
        // this one.
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }
    EXPECT_EQ(draftCount(), 0);
}

TEST_F(DocumentConversionsTest, SeveralNotesMergeByProductVatAndPriceAndKeepFreeLinesApart)
{
    config().SetDeliveryToInvoiceContraction(true);
    config().SetDeliveryToInvoiceContractionPriceGroup(true);
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int first = addDocument(u"SZLEVF"_s, customer, 1);
    // The first note keeps the fixture's default date, 2 January, and this one gets 5 January, so
    // the text can show that each number goes with its own note's date.
    const int second = addDocument(u"SZLEVF"_s, customer, 2, {{u"ROGZDAT"_s, QDate(thisYear(), 1, 5)}});
    // Product 501 appears four times, differing in price (100 or 120) and VAT rate (27 or 5), and
    // two free lines stand between them. Each setting below therefore gives a different result
    // from the same lines.
    addLine(u"SZLEVT"_s, first, 501, u"Csavar"_s, 2, 100);
    addLine(u"SZLEVT"_s, first, 0, u"Szerelés"_s, 1, 5000);
    addLine(u"SZLEVT"_s, first, 501, u"Csavar"_s, 1, 120);
    addLine(u"SZLEVT"_s, second, 501, u"Csavar"_s, 3, 100);
    addLine(u"SZLEVT"_s, second, 0, u"Kiszállás"_s, 1, 800);
    addLine(u"SZLEVT"_s, second, 501, u"Csavar"_s, 4, 100, 5);
    const QString ids = u"%1,%2"_s.arg(first).arg(second);

    struct Case
    {
        bool contraction, priceGroup;
        QStringList lines;
    };
    // With both settings on, 2 and 3 pieces at 100 and 27% become 5, while the 120 price and the
    // 5% rate stay apart. Without the price group, 2+1+3 become 6 at price 100, not at the mean of
    // 620/6. Merged lines stand where their key first appeared; without contraction the six lines
    // come ordered by name.
    const QList<Case> cases{
        {true, true,
         {u"Csavar|5|100|27"_s, u"Szerelés|1|5000|27"_s, u"Csavar|1|120|27"_s,
          u"Kiszállás|1|800|27"_s, u"Csavar|4|100|5"_s}},
        {true, false,
         {u"Csavar|6|100|27"_s, u"Szerelés|1|5000|27"_s, u"Kiszállás|1|800|27"_s,
          u"Csavar|4|100|5"_s}},
        {false, false,
         {u"Csavar|2|100|27"_s, u"Csavar|1|120|27"_s, u"Csavar|3|100|27"_s,
          u"Csavar|4|100|5"_s, u"Kiszállás|1|800|27"_s, u"Szerelés|1|5000|27"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(u"contraction %1, price group %2"_s.arg(c.contraction).arg(c.priceGroup).toStdString());
        config().SetDeliveryToInvoiceContraction(c.contraction);
        config().SetDeliveryToInvoiceContractionPriceGroup(c.priceGroup);
        m_dialogs.confirmationAnswers = {crYes};
        // The second note is passed as the current row although the list begins with the first:
        // the current row has to be in the list but does not decide the order.
        ASSERT_TRUE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote, second, ids));
        EXPECT_EQ(draftLines(), c.lines);
        // The text starts with the caption and then gives each number with its date in brackets.
        // Only the start is compared, so text following it does not matter here.
        EXPECT_TRUE(draftValue(u"EGYEBSZOVEG"_s).toString().startsWith(
            u"A számlához tartozó szállítólevél száma: SL000001/%1 (%1.01.02), SL000002/%1 (%1.01.05)"_s
                .arg(thisYear())));
        // The draft has to be discarded before the next case, since a draft left over would stop
        // that conversion before its question.
        editor().lifecycle().getCancelSzamla();
        // Discarding a draft must remove its stored link just as closing it does.
        EXPECT_TRUE(config().GetInvoiceDraftSources().isEmpty());
    }
}

// The free text of a group invoice names every note with its date in the order they were
// chosen, however many there are.
TEST_F(DocumentConversionsTest, AGroupOfManyNotesNamesEachInTheOrderChosen)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    QStringList ids;
    QStringList named;
    // The notes are made and chosen from serial 18 down to 1. Text sorted by number or by date
    // would begin with SL000001 and fail, so the order can come from the choice alone.
    for (int serial = 18; serial >= 1; --serial) {
        const int note = addDocument(u"SZLEVF"_s, customer, serial,
                                     {{u"ROGZDAT"_s, QDate(thisYear(), 2, serial)}});
        addLine(u"SZLEVT"_s, note, 501, u"Csavar"_s, 1, 100);
        ids.append(QString::number(note));
        // Serial 7, for example, gives SL000007, the year, and the date with month 02 and day 07.
        // The day is the serial itself, so a date attached to the wrong note shows up.
        named.append(u"SL%1/%2 (%2.02.%3)"_s.arg(serial, 6, 10, QChar(u'0'))
                         .arg(thisYear())
                         .arg(serial, 2, 10, QChar(u'0')));
    }
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote, ids.first().toInt(),
                                              ids.join(u',')));
    // The line break after the last name belongs to the check: it proves that the list ends there,
    // neither cut short nor run together with the text after it.
    EXPECT_TRUE(draftValue(u"EGYEBSZOVEG"_s).toString().startsWith(
        u"A számlához tartozó szállítólevél száma: "_s + named.join(u", "_s) + u"\r\n"_s))
        << qPrintable(draftValue(u"EGYEBSZOVEG"_s).toString());
}

TEST_F(DocumentConversionsTest, AGroupIsRefusedForTwoCustomersTwoCurrenciesADeletedNoteOrAnotherMaster)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int other = addCustomer(u"Másik Kft."_s);
    const int a = addDocument(u"SZLEVF"_s, customer, 1);
    const int b = addDocument(u"SZLEVF"_s, customer, 2);
    const int otherCustomer = addDocument(u"SZLEVF"_s, other, 3);
    // Both typed notes carry customer key 0, so comparing keys would take them for one customer.
    // The differing names are what must separate them.
    const int typedA = addDocument(u"SZLEVF"_s, 0, 4, {{u"VEVONEV"_s, u"Kovács"_s}});
    const int typedB = addDocument(u"SZLEVF"_s, 0, 5, {{u"VEVONEV"_s, u"Szabó"_s}});
    const int foreign = addDocument(u"SZLEVF"_s, customer, 6, {{u"VALUTAID"_s, otherCurrency()}});
    // SZAMLATIP 3 is what makes a document count as deleted here; its row stays in the table and
    // can still be selected.
    const int deleted = addDocument(u"SZLEVF"_s, customer, 7, {{u"SZAMLATIP"_s, 3}});
    // Were the two currencies the same, the note meant to be foreign would form a valid group and
    // its case would test nothing.
    ASSERT_NE(currency(), otherCurrency());
    struct Case
    {
        int master;
        QList<int> ids;
        QString message;
    };
    // Two cases also fix the order of the checks. The list a and foreign with current row b has
    // mixed currencies too, yet the message about the current row wins. An empty list does not
    // contain its current row either, yet it is reported as nothing selected.
    const QList<Case> cases{
        {a, {a, otherCustomer}, u"Különböző vevők!"_s},
        {typedA, {typedA, typedB}, u"Különböző vevők!"_s},
        {a, {a, foreign}, u"Különböző pénznem!"_s},
        {a, {a, deleted}, u"Törölt bizonylat!"_s},
        {deleted, {deleted}, u"Törölt bizonylat!"_s},
        {b, {a, foreign}, u"Az aktuális sor!"_s},
        {a, {}, u"Nincs kijelölt tétel!"_s},
    };
    for (const Case &c : cases) {
        QStringList ids;
        for (const int id : c.ids)
            ids.append(QString::number(id));
        // Yes is ready in each case, so a false result comes from the refusal and not from a
        // declined question.
        m_dialogs.confirmationAnswers = {crYes};
        EXPECT_FALSE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote, c.master,
                                                   ids.join(u',')));
        EXPECT_EQ(lastMessage(), c.message);
        EXPECT_EQ(draftCount(), 0);
    }
}

// A customer typed on each note is one customer whatever the case and the spaces around the
// name; the invoice's text names every note.
TEST_F(DocumentConversionsTest, NotesOfOneTypedCustomerInAnotherCaseMakeOneGroup)
{
    const int a = addDocument(u"SZLEVF"_s, 0, 1, {{u"VEVONEV"_s, u"Kovacs Bela"_s}});
    // Differs from the first note's name in case and in the spaces on both sides, while the
    // customer key is 0 on both, so the match has to come from the name.
    const int b = addDocument(u"SZLEVF"_s, 0, 2, {{u"VEVONEV"_s, u"  KOVACS BELA "_s}});
    addLine(u"SZLEVT"_s, a, 501, u"Csavar"_s, 2, 100);
    addLine(u"SZLEVT"_s, b, 501, u"Csavar"_s, 3, 100);
    m_dialogs.confirmationAnswers = {crYes};
    // The list is given as b, a, so SL000002 has to come first in the text and SL000001 second.
    ASSERT_TRUE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote, b,
                                              u"%1,%2"_s.arg(b).arg(a)));
    EXPECT_EQ(draftCount(), 1);
    const QString text = draftValue(u"EGYEBSZOVEG"_s).toString();
    EXPECT_TRUE(text.startsWith(u"A számlához tartozó szállítólevél száma: SL000002/%1 ("_s.arg(
        thisYear())))
        << qPrintable(text);
    // The bracket and comma in front tie the second number to the end of the first one's date, so
    // it is found as the next entry of the list and not somewhere else in the text.
    EXPECT_TRUE(text.contains(u"), SL000001/%1 ("_s.arg(thisYear()))) << qPrintable(text);
}

TEST_F(DocumentConversionsTest, AGroupMadeWhileAnInventoryIsOpenSaysSoAfterTheDraft)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int a = addDocument(u"SZLEVF"_s, customer, 1);
    const int b = addDocument(u"SZLEVF"_s, customer, 2);
    addLine(u"SZLEVT"_s, a, 501, u"Csavar"_s, 2, 100);
    addLine(u"SZLEVT"_s, b, 501, u"Csavar"_s, 3, 100);
    // An open inventory matters for invoices that change the stock, so this setting is switched on
    // along with it.
    config().SetSzamla_ModifyKeszlet(true);
    // LEZARVA 0 makes the inventory an open one; setting it to 1 further down is the one change
    // that has to silence the message.
    db().execute(u"INSERT INTO LELTARF (ID, SORSZAM, LEZARVA) VALUES (9100, 1, 0)"_s);
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote, b,
                                              u"%1,%2"_s.arg(a).arg(b)));
    // The count is the close's to guard; the conversion tells the user, as the invoice page does.
    EXPECT_EQ(draftCount(), 1);
    // Being the last message, it came after the group's question, and the draft counted above
    // shows that it informs without stopping anything.
    EXPECT_EQ(lastMessage(), u"A leltár nincs lezárva!"_s);
    // The first draft has to go, or the second conversion would be stopped by it before the
    // inventory is looked at.
    editor().lifecycle().getCancelSzamla();

    // Without an open inventory nothing is said.
    db().execute(u"UPDATE LELTARF SET LEZARVA=1"_s);
    // Leaves only what the second conversion shows, so the earlier inventory message cannot reach
    // the check below.
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote, b,
                                              u"%1,%2"_s.arg(a).arg(b)));
    EXPECT_NE(lastMessage(), u"A leltár nincs lezárva!"_s);
}

TEST_F(DocumentConversionsTest, TheGroupConversionChecksTheRightToMakeInvoices)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int a = addDocument(u"SZLEVF"_s, customer, 1);
    const int b = addDocument(u"SZLEVF"_s, customer, 2);
    // Another user ID without supervisor status, so that the access flags decide.
    m_user.UserId = 3;
    m_user.Supervisor = false;
    // Each right is granted first and then the one for new invoices is taken away, so a refusal
    // can have no other missing right as its cause.
    m_user.Access = QString(AccessFlagCount, u'1');
    m_user.Access[AccessRight::NewInvoice] = u'0';
    m_dialogs.confirmationAnswers = {crYes};

    EXPECT_FALSE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote, a,
                                               u"%1,%2"_s.arg(a).arg(b)));
    ASSERT_EQ(m_balloons.size(), 1);
    // The balloon's text starts with the name of the group conversion's button, which shows that
    // the refusal was raised for that control.
    EXPECT_TRUE(m_balloons.first().startsWith(u"BuDeliveryGroupToInvoice: Nincs jogosultsága"_s));
    EXPECT_EQ(draftCount(), 0);
}

TEST_F(DocumentConversionsTest, APaidInvoiceFromAQuotationBooksItsInstalmentAndMarks)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int quotation = addDocument(u"AJANLF"_s, customer, 3);
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 1000);
    m_dialogs.confirmationAnswers = {crYes};

    // The third argument asks for a paid invoice: the draft is expected to be paid already, with
    // today as the day of payment.
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotation, true));
    EXPECT_EQ(draftValue(u"FIZETVE"_s).toInt(), 1);
    EXPECT_EQ(draftValue(u"FIZETVEDATUM"_s).toDate(), QDate::currentDate());
    EXPECT_EQ(draftValue(u"FIZMOD"_s).toString(), u"Átutalás"_s);
    // Compared at the end because the caption and number are appended to whatever remark the
    // quotation had.
    EXPECT_TRUE(draftValue(u"MEGJEGYZES"_s).toString().endsWith(
        u"A számlához tartozó árajánlat száma: AJ000003/%1"_s.arg(thisYear())));
    ASSERT_TRUE(closeInvoice());

    // For a paid invoice the close sets two marks on the quotation, the one for having been
    // invoiced and the one for having been paid.
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=%1"_s.arg(quotation)), 1);
    EXPECT_EQ(scalar(u"SELECT FIZETVE FROM AJANLF WHERE ID=%1"_s.arg(quotation)), 1);
    // The instalment is the gross total: 1 x 1000 plus 27% VAT makes 1270. The cast lets it be
    // compared as a plain integer.
    EXPECT_EQ(scalar(u"SELECT CAST(PAYVALUE AS INTEGER) FROM INSTALMENT_QUOTATION WHERE "
                     "QUOTATIONID=%1"_s.arg(quotation)),
              1270);
}

TEST_F(DocumentConversionsTest, ADeletedQuotationBecomesNeitherAnInvoiceNorADeliveryNote)
{
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 4,
                                      {{u"SZAMLATIP"_s, 3}});
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 1000);
    // There is a Yes for each of the two calls, so neither can fail because its question was
    // declined.
    m_dialogs.confirmationAnswers = {crYes, crYes};

    EXPECT_FALSE(m_conversions->toInvoice(ConversionSource::Quotation, quotation));
    EXPECT_EQ(lastMessage(), u"Törölt bizonylat!"_s);
    EXPECT_FALSE(m_conversions->toDeliveryNote(ConversionSource::Quotation, quotation));
    EXPECT_EQ(lastMessage(), u"Törölt bizonylat!"_s);
    EXPECT_EQ(draftCount(), 0);
    // Delivery note drafts have a table of their own, which the invoice draft count above does not
    // cover.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
}

TEST_F(DocumentConversionsTest, AQuotationBecomesANewDeliveryNoteDraftThatIsNeitherDeletedNorPrinted)
{
    // The head starts with the very values a new draft must not inherit: printed, a ROGZTIME and
    // an invoiced mark. A field copied without being reset therefore fails below.
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 5,
                                      {{u"NYOMTATVA"_s, 1}, {u"ROGZTIME"_s, QDate(thisYear(), 1, 2)},
                                       {u"INVOICEFROMTHIS"_s, 1}, {u"RENDELESSZAM"_s, u"901"_s}});
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 2, 1000);
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(m_conversions->toDeliveryNote(ConversionSource::Quotation, quotation));

    Cursor head = db().openCursor(u"SELECT SZAMLATIP, NYOMTATVA, ROGZTIME, INVOICEFROMTHIS, "
                                  "LEZARVA, ROGZDAT, RENDELESSZAM FROM SZLEVF_TMP"_s);
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.toInt(0), 0);
    EXPECT_EQ(head.toInt(1), 0);
    EXPECT_TRUE(head.value(2).isNull());
    EXPECT_EQ(head.toInt(3), 0);
    EXPECT_EQ(head.toInt(4), 0);
    // The draft is dated today and does not take over the quotation's date.
    EXPECT_EQ(head.value(5).toDate(), QDate::currentDate());
    EXPECT_EQ(head.toString(6), u"901"_s); // the customer's order number stays
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVT_TMP WHERE CIKKNEV='Tervezés' AND MENNYISEG=2"_s), 1);
    // The quotation is not marked.
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=%1"_s.arg(quotation)), 1);
}

TEST_F(DocumentConversionsTest, TheLinkOfAnotherDraftOrUserIsNotTakenByAClose)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int mine = addDocument(u"AJANLF"_s, customer, 1);
    const int theirs = addDocument(u"AJANLF"_s, customer, 2);
    addLine(u"AJANLT"_s, mine, 0, u"Tervezés"_s, 1, 1000);
    // Another user's conversion of the moment: the old shared hand-over value names theirs.
    config().SetAjanlToSzlaID(0);
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, mine));
    // The link is looked up by draft ID, and that is what lets the close find its own quotation
    // whatever other conversions have stored.
    const InvoiceDraftSources link = InvoiceDraftSources::of(config(), draftId());
    EXPECT_EQ(link.kind, InvoiceDraftSources::Quotations);
    EXPECT_EQ(link.ids, QList<int>{mine});
    // The next ID stands for a draft that was not converted: asking for it must give no sources
    // rather than those of the draft that does have a link.
    EXPECT_EQ(InvoiceDraftSources::of(config(), draftId() + 1).kind, InvoiceDraftSources::None);

    ASSERT_TRUE(closeInvoice());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=%1"_s.arg(mine)), 1);
    // The other quotation has the same customer and was made at the same time, so a close that
    // searched by customer or by the latest quotation would book it wrongly.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=%1"_s.arg(theirs)), 0);
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=%1"_s.arg(theirs)), 0);
}

} // namespace

namespace {

// Two users convert a quotation each at the same time and close their invoices one after the
// other: each close books the instalment and the marks on its own user's quotation.
TEST_F(DocumentConversionsTest, TwoUsersConvertingAtOnceEachCloseMarksItsOwnQuotation)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int annas = addDocument(u"AJANLF"_s, customer, 1);
    const int belas = addDocument(u"AJANLF"_s, customer, 2);
    // The prices differ, so the booked amounts tell the two quotations apart at the end.
    addLine(u"AJANLT"_s, annas, 0, u"Tervezés"_s, 1, 1000);
    addLine(u"AJANLT"_s, belas, 0, u"Kivitelezés"_s, 1, 3000);

    // Anna (this workstation's user) converts hers; her page then shows nothing of Béla's.
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, annas));
    const int annasDraft = draftId();
    releaseDrafts();

    // Béla converts his meanwhile, with his own settings.
    const InstallationKey key = InstallationKey::openOrCreate(folder() + u"/installation.key"_s);
    // The second configuration works on the same database but for user 7. The links are stored per
    // user, so this conversion must not overwrite the one Anna's has just stored.
    TConfig belasConfig(db(), 7, key);
    TLoginedUserData bela;
    bela.UserId = 7;
    bela.UserName = u"bela"_s;
    bela.Access = QString(AccessFlagCount, u'1');
    RecordingInvoiceView belasView;
    // This editor shares the data module, the dialogs and the main window with the first but has
    // its own user, configuration and view. The configuration is handed over by reference, so it
    // is declared before the editor and outlives it.
    InvoiceEditor belasEditor(InvoiceEditorEnvironment{form(), m_ws.get(), m_dialogs, m_provider,
                                                       bela,
                                                       [&belasConfig]() -> TConfig & {
                                                           return belasConfig;
                                                       },
                                                       m_mainWindow, belasView, {}},
                              [] { return pgInvoice; });
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(DocumentConversions(belasEditor, {}).toInvoice(ConversionSource::Quotation, belas));
    // Two drafts are open at this point, so the second is found as the one that is not Anna's.
    const int belasDraft =
        db().scalar(u"SELECT ID FROM SZLAKIF_TMP WHERE ID<>?"_s, {annasDraft}).toInt();
    ASSERT_GT(belasDraft, 0);
    releaseDrafts();
    // Written here through this workstation's data module: the draft is Béla's.
    db().execute(u"UPDATE SZLAKIF_TMP SET USERID=7 WHERE ID=?"_s, {belasDraft});

    // Anna closes first, then Béla.
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(editor().close().CloseInvoice(annasDraft, {}).closed);
    // Checked between the two closes: once both are done, a close that had marked both quotations
    // would look the same as two correct ones.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=%1"_s.arg(belas)), 0);
    EXPECT_EQ(scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=%1"_s.arg(belas)), 0);
    releaseDrafts();
    ASSERT_TRUE(belasEditor.close().CloseInvoice(belasDraft, {}).closed);

    Cursor paid = db().openCursor(u"SELECT QUOTATIONID, CAST(PAYVALUE AS INTEGER) FROM "
                                  "INSTALMENT_QUOTATION ORDER BY QUOTATIONID"_s);
    QStringList rows;
    while (paid.next())
        rows.append(u"%1:%2"_s.arg(paid.toInt(0) == annas ? u"Anna"_s : u"Béla"_s)
                        .arg(paid.toInt(1)));
    // 1000 and 3000 net with 27% VAT make 1270 and 3810. Exactly two rows also show that neither
    // close booked an instalment twice.
    EXPECT_EQ(rows, (QStringList{u"Anna:1270"_s, u"Béla:3810"_s}));
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF WHERE INVOICEFROMTHIS=1"_s), 2);
    EXPECT_TRUE(config().GetInvoiceDraftSources().isEmpty());
    EXPECT_TRUE(belasConfig.GetInvoiceDraftSources().isEmpty());
}

} // namespace

namespace {

TEST_F(DocumentConversionsTest, AQuotationsMarkIsSetAndClearedByHandAfterTheQuestion)
{
    // Adds the texts to the loaded ones instead of replacing them, since other messages in the
    // same calls still need theirs.
    m_language.setItems(m_language.Items() + QStringList{
        u"QuotationDepositMarkAddWarning=Előleg jelölés kézzel!"_s,
        u"QuotationDepositMarkAddConfirmation=Előleg jelölés:"_s,
        u"QuotationDepositMarkRemoveWarning=Előleg jelölés törlése kézzel!"_s,
        u"QuotationDepositMarkRemoveConfirmation=Előleg jelölés törlése:"_s,
    });
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 6);
    // Reads the mark from the database on each call, so the checks see what was stored and not
    // what the method reported.
    const auto mark = [&] {
        return scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=%1"_s.arg(quotation));
    };
    // Nothing to clear: no question, no message.
    EXPECT_FALSE(m_conversions->setQuotationMark(quotation, u"AJ000006/2026"_s, 0, u"M"_s));
    // The stored mark is 0 already, so asking for 0 has to end before the dialog; a question would
    // need an answer, and none has been set up.
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    m_dialogs.confirmationAnswers = {crNo};
    // The value 2 is the deposit's mark, which the warning and question texts set up above belong
    // to.
    EXPECT_FALSE(m_conversions->setQuotationMark(quotation, u"AJ000006/2026"_s, 2, u"M"_s));
    EXPECT_EQ(mark(), 0);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(m_conversions->setQuotationMark(quotation, u"AJ000006/2026"_s, 2, u"M"_s));
    EXPECT_EQ(mark(), 2);
    // The question is put together from its text, the number passed in and a question mark. The
    // number is not read from the quotation, so the fixed year 2026 holds in whichever year the
    // test runs.
    EXPECT_EQ(m_dialogs.requests.last().text, u"Előleg jelölés: AJ000006/2026 ?"_s);
    // Cleared, the deposit's own texts are asked.
    m_dialogs.confirmationAnswers = {crYes};
    // The mark asked for is 0, so the choice of texts has to come from the stored 2 that is being
    // removed.
    EXPECT_TRUE(m_conversions->setQuotationMark(quotation, u"AJ000006/2026"_s, 0, u"M"_s));
    EXPECT_EQ(mark(), 0);
    EXPECT_EQ(m_dialogs.requests.last().text, u"Előleg jelölés törlése: AJ000006/2026 ?"_s);

    // Without the right to make invoices: the balloon, nothing written.
    m_user.UserId = 3;
    m_user.Supervisor = false;
    m_user.Access = QString(AccessFlagCount, u'1');
    m_user.Access[AccessRight::NewInvoice] = u'0';
    // Yes is ready here as well, so the missing right is what must prevent the write.
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(m_conversions->setQuotationMark(quotation, u"AJ000006/2026"_s, 1, u"M"_s));
    EXPECT_EQ(mark(), 0);
    EXPECT_EQ(m_balloons.size(), 1);
}

} // namespace

namespace {

TEST_F(DocumentConversionsTest, ReverseChargeLinesForAReverseChargeCustomerAreHinted)
{
    m_language.setItems(m_language.Items() + QStringList{
        u"DeliveryReverseChargeLinesHint=Fordított áfás tételek!"_s,
    });
    const int customer = addCustomer(u"Építő Kft."_s);
    const int note = addDocument(u"SZLEVF"_s, customer, 3);
    // The rate is 0% throughout the test; the loop changes the VAT key, so what is examined is the
    // key and not the rate.
    addLine(u"SZLEVT"_s, note, 0, u"Bontás"_s, 1, 1000, 0);
    struct Case
    {
        int customerReverseCharge;
        int lineVatKey;
        bool hinted;
    };
    // The hint needs both conditions: a customer with reverse charge and a line with VAT key -100.
    // The last case has such a customer and a 0% line but key 0, and must stay without a hint.
    for (const Case c : {Case{0, -100, false}, Case{1, -100, true}, Case{1, 0, false}}) {
        db().execute(u"UPDATE SZLEVT SET AFAAZO=? WHERE SZAMLAAZO=?"_s, {c.lineVatKey, note});
        db().execute(u"UPDATE CUSTOMER SET CONVERSEVATPAY=? WHERE ID=?"_s,
                     {c.customerReverseCharge, customer});
        // Removes the balloons of the previous case, since a hint left from the second would make
        // the third look hinted.
        m_view.balloons.clear();
        m_dialogs.confirmationAnswers = {crYes};
        // The conversion succeeds in each case: the hint informs and does not refuse.
        ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::DeliveryNote, note));
        // Searches among the balloons instead of counting them, because the conversion may show
        // others beside this one.
        const bool hinted = std::any_of(m_view.balloons.cbegin(), m_view.balloons.cend(),
                                        [](const auto &b) {
                                            return b.control == u"DbchbConverseVatPay"_s &&
                                                   b.text == u"Fordított áfás tételek!"_s;
                                        });
        EXPECT_EQ(hinted, c.hinted) << c.customerReverseCharge << ' ' << c.lineVatKey;
        editor().lifecycle().getCancelSzamla();
    }
}

} // namespace

namespace {

TEST_F(DocumentConversionsTest, AQuotationIsCopiedIntoANewQuotationDraftUnpaidAndUnmarked)
{
    m_language.setItems(m_language.Items() + QStringList{
        u"QuotationToQuotationConfirmation=Új árajánlat?"_s,
    });
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 5,
                                      {{u"FIZETVE"_s, 1}, {u"INVOICEFROMTHIS"_s, 2},
                                       {u"NYOMTATVA"_s, 1}, {u"RENDELESSZAM"_s, u"901"_s}});
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 3, 1000);
    int shown = 0;
    ConversionPages pages;
    // The callback receives the new draft's ID, which is compared below with the row really
    // stored. A page opened from it would otherwise show the wrong draft.
    pages.quotationDraftMade = [&shown](int draft) { shown = draft; };
    DocumentConversions conversions(editor(), pages);
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(conversions.toQuotation(quotation));

    Cursor head = db().openCursor(u"SELECT ID, FIZETVE, INVOICEFROMTHIS, NYOMTATVA, LEZARVA, "
                                  "SORSZAM, RENDELESSZAM FROM AJANLF_TMP"_s);
    ASSERT_TRUE(head.next());
    EXPECT_EQ(head.toInt(0), shown);
    EXPECT_EQ(head.toInt(1), 0);
    EXPECT_EQ(head.toInt(2), 0);
    EXPECT_EQ(head.toInt(3), 0);
    EXPECT_EQ(head.toInt(4), 0);
    // The copy already has a serial number while it is still an open draft.
    EXPECT_GT(head.toInt(5), 0);
    // A webshop order's id would make the draft claim that order: the copy drops it.
    EXPECT_TRUE(head.value(6).isNull());
    EXPECT_EQ(scalar(u"SELECT MENNYISEG FROM AJANLT_TMP WHERE CIKKNEV='Tervezés'"_s), 3);
    // A second copy waits for the open draft.
    m_dialogs.confirmationAnswers = {crYes};
    // Yes is ready again, so the refusal comes from the open quotation draft.
    EXPECT_FALSE(conversions.toQuotation(quotation));
}

} // namespace

namespace {

TEST_F(DocumentConversionsTest, SeveralQuotationsBecomeOneInvoiceWhoseCloseMarksEachOfThem)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    const int first = addDocument(u"AJANLF"_s, customer, 1);
    const int second = addDocument(u"AJANLF"_s, customer, 2);
    // Same customer and same kind, but left out of the list: it shows that the close marks by the
    // stored list and not by customer.
    const int other = addDocument(u"AJANLF"_s, customer, 3);
    addLine(u"AJANLT"_s, first, 0, u"Tervezés"_s, 1, 1000);
    addLine(u"AJANLT"_s, second, 0, u"Kivitelezés"_s, 1, 2000);
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(m_conversions->groupToInvoice(ConversionSource::Quotation, first,
                                              u"%1,%2"_s.arg(first).arg(second)));
    EXPECT_TRUE(draftValue(u"EGYEBSZOVEG"_s).toString().startsWith(
        u"A számlához tartozó árajánlat száma: AJ000001/%1 (%1.01.02), AJ000002/%1 (%1.01.02)"_s
            .arg(thisYear())));
    // The lines are free ones with key 0, so they are not merged and follow the order of the
    // quotations in the list.
    EXPECT_EQ(draftLines(), (QStringList{u"Tervezés|1|1000|27"_s, u"Kivitelezés|1|2000|27"_s}));
    ASSERT_TRUE(closeInvoice());

    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF WHERE INVOICEFROMTHIS=1"_s), 2);
    // A mark that was never set may be NULL, which counts as unmarked here.
    EXPECT_EQ(scalar(u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM AJANLF WHERE ID=%1"_s.arg(other)), 0);
    // Counts distinct quotations, so two instalments booked on the same one would not pass for one
    // on each.
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT QUOTATIONID) FROM INSTALMENT_QUOTATION"_s), 2);
}

} // namespace

namespace {

// A customer with a pay mode and deadline of its own: the draft takes them (its due date the
// deadline after the issue date) and its head reaches the table once, with the header's steps,
// the pay mode's among them.
TEST_F(DocumentConversionsTest, TheCustomersPayModeIsWrittenWithTheHeadersSteps)
{
    const int payMode = form().GetNewID();
    // The pay mode brings a deadline of 30 days while the customer gets 15 below. The two differ
    // so that the due date shows which of them was used.
    db().execute(u"INSERT INTO FIZMOD (ID, FIZMOD, FIZHAT, FIZETVE) VALUES (?, 'Átutalás 30', "
                 "30, 0)"_s,
                 {payMode});
    // The row was inserted by a direct statement, so a dataset that is already open does not have
    // it until it is read again.
    if (form().FizmodT.isActive())
        form().FizmodT.refresh();
    const int customer = addCustomer(u"Vevő Kft."_s);
    db().execute(u"UPDATE CUSTOMER SET PAYMENTID=?, PAYMENTDEADLINE=15 WHERE ID=?"_s,
                 {payMode, customer});
    const int quotation = addDocument(u"AJANLF"_s, customer, 5);
    addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 1000);
    db().execute(u"CREATE TABLE HEAD_WRITES (KIND CHAR(1))"_s);
    db().execute(u"CREATE TRIGGER HEAD_INSERTED FOR SZLAKIF_TMP AFTER INSERT AS BEGIN "
                 "INSERT INTO HEAD_WRITES VALUES ('I'); END"_s);
    db().execute(u"CREATE TRIGGER HEAD_UPDATED FOR SZLAKIF_TMP AFTER UPDATE AS BEGIN "
                 "INSERT INTO HEAD_WRITES VALUES ('U'); END"_s);
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotation));

    const QDate today = QDate::currentDate();
    EXPECT_EQ(draftValue(u"FIZMOD"_s).toString(), u"Átutalás 30"_s);
    EXPECT_EQ(draftValue(u"FIZMODID"_s).toInt(), payMode);
    EXPECT_EQ(draftValue(u"FIZHATIDO"_s).toDateTime().date(), today.addDays(15));
    EXPECT_EQ(draftValue(u"TELJDAT"_s).toDateTime().date(), today);
    EXPECT_EQ(draftValue(u"FIZETVE"_s).toInt(), 0);
    // The due date shown on the page has to agree with the stored one; the two are checked
    // separately because they reach their places by different ways.
    EXPECT_EQ(m_view.dueDate(0), today.addDays(15));
    QString writes;
    Cursor rows = db().openCursor(u"SELECT KIND FROM HEAD_WRITES"_s);
    while (rows.next())
        writes += rows.toString(0);
    EXPECT_EQ(writes, u"I"_s);
}

// The list's conversion button on the next quotation of the same shape, after the first one's
// draft was discarded: every statement comes prepared from the connection.
TEST_F(DocumentConversionsTest, ASecondConversionOfTheSameShapePreparesNoStatement)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    // Both quotations get the same number and kinds of lines, since the promise that nothing new
    // is prepared is made for the same shape only.
    const int quotations[] = {addDocument(u"AJANLF"_s, customer, 1),
                              addDocument(u"AJANLF"_s, customer, 2)};
    for (const int quotation : quotations) {
        addLine(u"AJANLT"_s, quotation, 0, u"Tervezés"_s, 1, 1000);
        addLine(u"AJANLT"_s, quotation, 0, u"Kivitelezés"_s, 2, 2000, 5);
    }
    m_dialogs.confirmationAnswers = {crYes};
    // This first run fills the connection's store of prepared statements, and the discard below
    // belongs to it, so the second run starts from an empty draft table.
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotations[0]));
    releaseDrafts();
    editor().lifecycle().getCancelSzamla();
    ASSERT_EQ(draftCount(), 0);

    // Taken after the last query of the set-up, so that the difference covers the conversion
    // alone.
    const quint64 before = db().preparedStatements();
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotations[1]));
    // Has to come before the checks below, because their own queries could prepare statements and
    // be counted too.
    EXPECT_EQ(db().preparedStatements() - before, 0u);
    EXPECT_EQ(draftLines(), (QStringList{u"Tervezés|1|1000|27"_s, u"Kivitelezés|2|2000|5"_s}));
    // Both quotations have equal lines, so the number is what proves that the reused statements
    // ran with the second one's ID.
    EXPECT_TRUE(draftValue(u"MEGJEGYZES"_s).toString().endsWith(
        u"AJ000002/%1"_s.arg(thisYear())));
}

} // namespace

namespace {

// The lines are copied with their rules held back where one result does for all: the VAT key
// last chosen is stored once (the last line's), the totals are computed once over every line,
// and the draft's fee rows stay open.
TEST_F(DocumentConversionsTest, AConvertedQuotationLeavesTheLastVatKeyTheTotalsAndTheFeeRows)
{
    db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, INFOREIGNSALES) VALUES "
                 "(901, 'Kedvezményes 5', 5, 0)"_s);
    db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, INFOREIGNSALES) VALUES "
                 "(902, 'Különleges 18', 18, 0)"_s);
    // Starts from 0, so the 902 found later can only have been written by the conversion.
    config().SetLastAfaID(0);
    const int quotation = addDocument(u"AJANLF"_s, addCustomer(u"Vevő Kft."_s), 4);
    // Each line is 1000 net (1 x 1000, 2 x 500, 4 x 250) with its own VAT rate and key, so a line
    // missing from the totals or counted at another's rate changes the gross sum.
    const struct
    {
        const char *name;
        int vatKey;
        double vat;
        double quantity;
        double price;
    } lines[] = {{"Tervezés", 0, 27, 1, 1000}, {"Anyag", 901, 5, 2, 500}, {"Szerelés", 902, 18, 4, 250}};
    for (const auto &line : lines)
        insertRow(u"AJANLT"_s, {{u"ID"_s, form().GetNewID()}, {u"SZAMLAAZO"_s, quotation},
                                {u"CIKKAZO"_s, 0}, {u"CIKKNEV"_s, QString::fromUtf8(line.name)},
                                {u"MENNYISEG"_s, line.quantity}, {u"EGYSEGAR"_s, line.price},
                                {u"AFA"_s, line.vat}, {u"AFAAZO"_s, line.vatKey},
                                {u"ME"_s, u"db"_s}, {u"MEGJEGYZES"_s, QString()}});
    m_view.sums.clear();
    m_dialogs.confirmationAnswers = {crYes};

    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotation));

    EXPECT_EQ(draftLines(), (QStringList{u"Tervezés|1|1000|27"_s, u"Anyag|2|500|5"_s,
                                         u"Szerelés|4|250|18"_s}));
    // Three distinct row numbers: lines copied in one go must still each be given a place of their
    // own.
    EXPECT_EQ(scalar(u"SELECT COUNT(DISTINCT ROWNR) FROM SZLAKIT_TMP"_s), 3);
    EXPECT_EQ(config().GetLastAfaID(), 902);
    // The value is also read from the table, since the configuration object could return 902
    // without having stored it.
    EXPECT_EQ(db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='LastAfaID'"_s)
                  .toString(),
              u"902"_s);
    // The totals shown are those of every line: computing them again shows the same.
    const QStringList shown = m_view.sums.value(0);
    ASSERT_EQ(shown.size(), 3);
    // A fresh computation must not change what is shown. If the copy had computed the totals
    // before its last line, the two would differ.
    editor().totals().recompute(0, -1);
    EXPECT_EQ(m_view.sums.value(0), shown);
    // 1270 + 1050 + 1180 makes 3500.
    EXPECT_DOUBLE_EQ(editor().totals().invoiceTotal().SumBrutto, 1000 * 1.27 + 1000 * 1.05 + 1000 * 1.18);
    EXPECT_TRUE(form().SzlakitT_TMP_EnvFee.isActive());
}

// A document's lines are copied in the order they were entered (their ids), also when the
// database keeps them in another order: a line entered later stored first. A second conversion
// of the same kind, with fewer lines, takes only its own.
TEST_F(DocumentConversionsTest, LinesStoredOutOfTheirOrderAreCopiedInTheOrderTheyWereEntered)
{
    const int customer = addCustomer(u"Vevő Kft."_s);
    // The document's lines, stored in the order given by the places of their names.
    const auto addLinesStoredAs = [this](const QString &table, int document,
                                         const QStringList &names, const QList<int> &stored) {
        // The IDs are drawn first, in the order of the names, and the rows are inserted afterwards
        // in another order. That separates the order of entry from the order of storage.
        QList<int> ids;
        for (qsizetype i = 0; i < names.size(); ++i)
            ids.append(form().GetNewID());
        // With the places 3, 0, 2, 1 the fourth name is stored first and the second last. The
        // quantity is the place plus one, so a name that got another line's quantity is noticed
        // too.
        for (const int at : stored)
            insertRow(table, {{u"ID"_s, ids[at]},
                              {u"SZAMLAAZO"_s, document},
                              {u"CIKKAZO"_s, 0},
                              {u"CIKKNEV"_s, names[at]},
                              {u"MENNYISEG"_s, at + 1},
                              {u"EGYSEGAR"_s, 100},
                              {u"AFA"_s, 27},
                              {u"AFAAZO"_s, 0},
                              {u"ME"_s, u"db"_s}});
    };
    // Ordering by the draft's own IDs shows the order in which the copy created the lines,
    // whatever order the table returns them in.
    const auto linesOf = [this](const QString &table) {
        QStringList names;
        Cursor rows =
            db().openCursor(u"SELECT CIKKNEV, MENNYISEG FROM %1 ORDER BY ID"_s.arg(table));
        while (rows.next())
            names.append(u"%1|%2"_s.arg(rows.toString(0)).arg(rows.toDouble(1)));
        return names;
    };
    const QStringList names{u"Első"_s, u"Második"_s, u"Harmadik"_s, u"Negyedik"_s};
    const QStringList entered{u"Első|1"_s, u"Második|2"_s, u"Harmadik|3"_s, u"Negyedik|4"_s};

    const int quotation = addDocument(u"AJANLF"_s, customer, 1);
    addLinesStoredAs(u"AJANLT"_s, quotation, names, {3, 0, 2, 1});
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, quotation));
    EXPECT_EQ(linesOf(u"SZLAKIT_TMP"_s), entered);
    // The draft has to be gone before the next conversion, which would otherwise be stopped by it.
    releaseDrafts();
    editor().lifecycle().getCancelSzamla();
    ASSERT_EQ(draftCount(), 0);

    const int second = addDocument(u"AJANLF"_s, customer, 2);
    // Two lines instead of four: rows kept from the earlier, longer conversion would show up as a
    // third and fourth line.
    addLinesStoredAs(u"AJANLT"_s, second, names.mid(0, 2), {1, 0});
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation, second));
    EXPECT_EQ(linesOf(u"SZLAKIT_TMP"_s), entered.mid(0, 2));
    releaseDrafts();
    editor().lifecycle().getCancelSzamla();
    ASSERT_EQ(draftCount(), 0);

    const int note = addDocument(u"SZLEVF"_s, customer, 3);
    // Delivery notes keep their lines in a table of their own, so their order is tested
    // separately, with yet another order of storage.
    addLinesStoredAs(u"SZLEVT"_s, note, names, {2, 3, 1, 0});
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::DeliveryNote, note));
    EXPECT_EQ(linesOf(u"SZLAKIT_TMP"_s), entered);

    m_dialogs.confirmationAnswers = {crYes};
    // Uses the first quotation again, which its discarded invoice draft left as it was. The
    // invoice draft made from the note is still open and does not stop it, since the target is a
    // delivery note.
    ASSERT_TRUE(m_conversions->toDeliveryNote(ConversionSource::Quotation, quotation));
    EXPECT_EQ(linesOf(u"SZLEVT_TMP"_s), entered);
}

} // namespace
