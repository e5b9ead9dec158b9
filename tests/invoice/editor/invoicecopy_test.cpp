// An issued invoice copied into a new invoice draft, plain or correcting: what is copied, what
// is negated, what starts anew, and when the copy is refused.

#include "webshopeditortesting.h"

#include "invoice/editor/invoiceclosetransaction.h"
#include "invoice/editor/invoicecopy.h"
#include "invoice/editor/invoicenumbering.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/testrows.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Checks what InvoiceCopy does with a stored invoice when it makes a plain copy, a correction or a
// delivery note from it. A test stores rows in SZLAKIF and SZLAKIT with the add helpers, queues
// the dialog answers, runs the copier on the shared editor, then reads the draft back from the
// _TMP tables by SQL. The view, dialog and user doubles of the fixture record what was shown and
// decide what is allowed. A draft blocks the next invoice copy, so a test that copies twice has to
// close or discard the first draft in between, both its open datasets and its rows.
class InvoiceCopyTest : public WebshopEditorTest
{
protected:
    void SetUp() override
    {
        // Names this ancestor's SetUp directly, so an override between it and this class does not
        // run. The webshop and the editor are created at the end of this method instead, once the
        // language items are in place.
        InvoiceEditorTest::SetUp();
        // A fatal assertion in the called SetUp only leaves that function, so the failure has to
        // be looked up here before anything is built on a half-made fixture.
        if (HasFatalFailure())
            return;
        // Appends to the items already there instead of replacing them. The tests compare the
        // dialogs with these very texts, so changing a text here means changing the expectation
        // too.
        m_language.setItems(m_language.Items() + QStringList{
            u"Warn_OpenSzamla=Lezáratlan számla!"_s,
            u"DepositedInvoiceModifyWarning=Előleget is tartalmaz!"_s,
            u"CreateSzlaToSzlaComfirm=Új számla ebből?"_s,
            u"CreateHelyesbitoszamlaConfirm=Helyesbítő számla ebből?"_s,
            u"MegrSzamCaption=Megrendelés szám"_s,
            u"InformationCaption=Információ"_s,
            u"WarOpenSzle=Szállítólevél nincs lezárva!"_s,
            u"ValidCertificateBookNotExistsWarning=Nincs szállítólevél tömb!"_s,
            u"CreateszlevComfirmAjanlat=Szállítólevél készítése?"_s,
        });
        makeWebshopAndEditor();
    }

    Connection &db() { return form().DataBase; }
    // Takes the lowest ID for the book of the fixture. A test that adds another book relies on
    // GetNewID giving it a higher ID, otherwise this would return the added one.
    int bookId() { return scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s); }
    int currency() { return scalar(u"SELECT MIN(ID) FROM CURRENCY"_s); }

    void insertRow(const QString &table, const QVariantMap &values)
    {
        TestRows::insert(db(), table, values);
    }
    int addCustomer(const QString &name)
    {
        const int id = form().GetNewID();
        insertRow(u"CUSTOMER"_s, {{u"ID"_s, id}, {u"NAME"_s, name}, {u"ACTIVEITEM"_s, 1},
                                  {u"CITY"_s, u"Szeged"_s}, {u"PAYMENTID"_s, 0},
                                  {u"PAYMENTDEADLINE"_s, 0}});
        return id;
    }
    // The price goes into PRODUCT and the name, for the hu locale, into PRODUCTDESCRIPTION. The
    // tax is fixed at 27, so a line stored with another rate shows whether the copy took the
    // product's rate or kept its own.
    int addProduct(const QString &name, double price)
    {
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, "
                     "ACTIVEITEM, QUANTITY, TAX, TAXID, QU) VALUES (?, ?, 0, 0, 0, 1, 0, 27, 0, "
                     "'db')"_s,
                     {id, price});
        db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', "
                     "?)"_s,
                     {id, name});
        // The rows were inserted by SQL behind the open dataset, which has to be refreshed to see
        // them.
        if (m_ws->ProductT().isActive())
            m_ws->ProductT().refresh();
        return id;
    }
    // An issued invoice of the book as the close stores it; `more` overrides or adds columns.
    int addInvoice(int customerId, int serial, const QVariantMap &more = {})
    {
        const int id = form().GetNewID();
        // Several defaults differ on purpose-relevant points from what a draft should get: 9
        // copies against the book's 2, and an old customer name against the one in CUSTOMER. With
        // the two QUILMO values 5 and 2 a correction goes through on a single yes; the unreported
        // case overrides them with 1 and 0.
        QVariantMap values{
            {u"ID"_s, id}, {u"USERID"_s, 0}, {u"INVOICEBOOKID"_s, bookId()},
            {u"ELOTAG"_s, u"SZ"_s}, {u"SORSZAM"_s, serial}, {u"UTOTAG"_s, thisYear()},
            {u"LEZARVA"_s, 1}, {u"INVOICECAST"_s, 1}, {u"SZAMLATIP"_s, 0},
            {u"VEVOAZO"_s, customerId}, {u"VEVONEV"_s, u"Régi név Kft."_s},
            {u"FIZMOD"_s, u"Átutalás"_s}, {u"FIZETVE"_s, 0},
            {u"ROGZDAT"_s, QDate(thisYear(), 1, 2)}, {u"TELJDAT"_s, QDate(thisYear(), 1, 1)},
            {u"FIZHATIDO"_s, QDate(thisYear(), 1, 10)}, {u"VALUTAID"_s, currency()},
            {u"ALAPVALUTAID"_s, currency()}, {u"EUROSZORZO"_s, 1}, {u"PELDANYSZAM"_s, 9},
            {u"ENVFEE_ENABLED"_s, 0}, {u"QUILMOINNERSTATUS"_s, 5}, {u"QUILMOSTATUS"_s, 2}};
        // Inserting an existing key replaces its value, so a test can override a default, even
        // with a null QVariant, as well as add a column.
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        insertRow(u"SZLAKIF"_s, values);
        return id;
    }
    // A product ID of 0 makes a free-text line, and -1 together with a DEPOSITID makes a deposit
    // settlement. ROWNR is 1 unless overridden, so an invoice with several lines has to number the
    // later ones itself where their order matters.
    int addLine(int invoiceId, int productId, const QString &name, double quantity, double price,
                const QVariantMap &more = {})
    {
        const int id = form().GetNewID();
        QVariantMap values{{u"ID"_s, id},          {u"SZAMLAAZO"_s, invoiceId},
                           {u"CIKKAZO"_s, productId}, {u"CIKKNEV"_s, name},
                           {u"MENNYISEG"_s, quantity}, {u"EGYSEGAR"_s, price},
                           {u"AFA"_s, 27},          {u"AFAAZO"_s, 0},
                           {u"ME"_s, u"db"_s},      {u"DEPOSITID"_s, 0},
                           {u"ROWNR"_s, 1}};
        for (auto it = more.cbegin(); it != more.cend(); ++it)
            values.insert(it.key(), it.value());
        insertRow(u"SZLAKIT"_s, values);
        return id;
    }
    // The draft's lines as "name|quantity|price|row", in row order.
    QStringList draftLines()
    {
        QStringList rows;
        // The ID breaks ties between equal row numbers, which keeps the list comparable. Doubles
        // are written without trailing zeros, so a quantity of 3 reads "3" and a line reads
        // "Csavar|3|100|1".
        Cursor lines = db().openCursor(u"SELECT CIKKNEV, MENNYISEG, EGYSEGAR, ROWNR FROM "
                                       "SZLAKIT_TMP ORDER BY ROWNR, ID"_s);
        while (lines.next())
            rows.append(u"%1|%2|%3|%4"_s.arg(lines.toString(0)).arg(lines.toDouble(1))
                            .arg(lines.toDouble(2)).arg(lines.toInt(3)));
        return rows;
    }
    QVariant draftValue(const QString &column)
    {
        // A column name cannot be bound as a parameter, so it is put into the statement text.
        // There is no WHERE, so the answer is meaningful only while one draft header exists.
        return db().scalar(u"SELECT %1 FROM SZLAKIF_TMP"_s.arg(column));
    }
    // The page forgets the draft, as after a close or a restart.
    void releaseDrafts()
    {
        // Closes the fee rows, then the lines, then the header, that is, details before their
        // master. Only the datasets are closed: the rows stay in the _TMP tables, which the test
        // of the leftover draft builds on.
        form().SzlakitT_TMP_EnvFee.close();
        form().SzlakitT_TMP.close();
        form().SzlakifT_TMP.close();
    }
    InvoiceCloseStored closeDraft()
    {
        // The transaction gets just the connection and this ID, so it works from the stored draft
        // rows and not from the datasets, which are closed before it runs.
        const int draft = draftValue(u"ID"_s).toInt();
        releaseDrafts();
        InvoiceCloseSetup setup;
        return InvoiceCloseTransaction(db()).close(draft, setup);
    }
    // Queues exactly one yes, enough for a copy that asks one question. Tests that expect a second
    // question, about changed prices or a missing final status, set the answers themselves and
    // call InvoiceCopy directly.
    bool copy(int invoiceId, bool correcting)
    {
        m_dialogs.confirmationAnswers = {crYes};
        InvoiceCopy copier(editor());
        return correcting ? copier.correctInvoice(invoiceId) : copier.copyToNewInvoice(invoiceId);
    }
};

TEST_F(InvoiceCopyTest, APlainCopyTakesCustomerAndLinesAndStartsEverythingElseAnew)
{
    const int customer = addCustomer(u"Új név Kft."_s);
    const int product = addProduct(u"Csavar"_s, 100);
    // The fields that must not reach the draft get values other than zero or null here, otherwise
    // their reset could not be told from a column that was empty all along.
    const int invoice = addInvoice(
        customer, 12,
        {{u"RENDELESSZAM"_s, u"R-77"_s}, {u"MEGJEGYZES"_s, u"Kérjük hivatkozzon"_s},
         {u"NYOMTATVA"_s, 1}, {u"ORDERID"_s, 5}, {u"SENTIMPERATIVE"_s, 1},
         {u"INVOICEFROMTHIS"_s, 1}, {u"QUILMOSOLVEDBYUSER"_s, 1}, {u"ROGZTIME"_s, QDate(thisYear(), 1, 2)},
         {u"RETENTIONDATE"_s, QDate(thisYear(), 3, 1)}, {u"RETENTION_W_AMOUNT"_s, 10},
         {u"RETENTION_P_AMOUNT"_s, 20}, {u"REFERENCEID"_s, 3}, {u"BASEINVOICEID"_s, 3},
         {u"MODKESZLET"_s, 1}, {u"HUFMULTIPLIER"_s, 7}});
    addLine(invoice, product, u"Csavar"_s, 3, 100, {{u"ROWNR"_s, 1}, {u"MEGJEGYZES"_s, u"M6"_s}});
    addLine(invoice, 0, u"Szerelés"_s, 1, 5000, {{u"ROWNR"_s, 2}});
    // An invoice with INVOICECAST 2 is a deposit invoice. The settlement line below points to it
    // through DEPOSITID and is the one line the draft must lack.
    const int deposit = addInvoice(customer, 5, {{u"INVOICECAST"_s, 2}});
    addLine(invoice, -1, u"Előleg levonás"_s, -1, 1000, {{u"ROWNR"_s, 3}, {u"DEPOSITID"_s, deposit}});
    const int storedLines = scalar(u"SELECT COUNT(*) FROM SZLAKIT"_s);

    ASSERT_TRUE(copy(invoice, false));

    EXPECT_EQ(m_dialogs.shown.last().text, u"Új számla ebből?"_s);
    EXPECT_EQ(draftCount(), 1);
    // The deposit settlement stays behind; quantities, prices, notes and row numbers come along.
    EXPECT_EQ(draftLines(), (QStringList{u"Csavar|3|100|1"_s, u"Szerelés|1|5000|2"_s}));
    EXPECT_EQ(db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIT_TMP WHERE ROWNR=1"_s).toString(), u"M6"_s);
    // The checks below address the columns by position, and two loops cover whole ranges. A column
    // inserted in the middle shifts every later index, so new ones are best added at the end.
    Cursor draft = db().openCursor(
        u"SELECT USERID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, ROGZDAT, TELJDAT, SZAMLATIP, "
        "LEZARVA, NYOMTATVA, ORDERID, SENTIMPERATIVE, INVOICEFROMTHIS, PAYTYPE, ROGZTIME, "
        "RETENTIONDATE, QUILMOINNERSTATUS, QUILMOSTATUS, QUILMOSOLVEDBYUSER, RETENTION_W_AMOUNT, "
        "RETENTION_P_AMOUNT, REFERENCEID, BASEINVOICEID, RENDELESSZAM, MEGJEGYZES, PELDANYSZAM, "
        "VEVONEV, VEVOVAROS, FIZMOD, FIZHATIDO, EXPORTSZAMLA, HUFMULTIPLIER, MODKESZLET FROM "
        "SZLAKIF_TMP"_s);
    ASSERT_TRUE(draft.next());
    const QDate today = QDate::currentDate();
    EXPECT_EQ(draft.toInt(0), 0);
    EXPECT_EQ(draft.toInt(1), bookId());
    EXPECT_EQ(draft.toString(2), u"SZ"_s);
    EXPECT_EQ(draft.toInt(3), 13); // the next number of the book
    EXPECT_EQ(draft.toInt(4), thisYear());
    EXPECT_EQ(draft.toDateTime(5).date(), today);
    EXPECT_EQ(draft.toDateTime(6).date(), today);
    // Positions 7 to 13 run from SZAMLATIP to PAYTYPE. NYOMTATVA, ORDERID, SENTIMPERATIVE and
    // INVOICEFROMTHIS were set on the source, as was LEZARVA, and all have to be zero on the
    // draft.
    for (int zero = 7; zero <= 13; ++zero)
        EXPECT_EQ(draft.toInt(zero), 0) << zero;
    // Positions 14 to 18 run from ROGZTIME to QUILMOSOLVEDBYUSER. These must be null and not
    // merely zero, so isNull is asked instead of comparing a converted value.
    for (int empty = 14; empty <= 18; ++empty)
        EXPECT_TRUE(draft.isNull(empty)) << empty;
    EXPECT_EQ(draft.toDouble(19), 0);
    EXPECT_EQ(draft.toDouble(20), 0);
    EXPECT_TRUE(draft.isNull(21));
    EXPECT_TRUE(draft.isNull(22));
    EXPECT_EQ(draft.toString(23), u"R-77"_s);
    EXPECT_EQ(draft.toString(24), u"Kérjük hivatkozzon"_s);
    EXPECT_EQ(draft.toInt(25), 2); // the book's copies
    // The customer as the master data holds it now.
    EXPECT_EQ(draft.toString(26), u"Új név Kft."_s);
    EXPECT_EQ(draft.toString(27), u"Szeged"_s);
    EXPECT_EQ(draft.toString(28), u"Átutalás"_s);
    // The source was due on 10 January. The draft is compared with the date the view shows, which
    // ties the stored value to the displayed one.
    EXPECT_EQ(draft.toDateTime(29).date(), m_view.due.value(0));
    EXPECT_EQ(draft.toInt(30), 0); // unset on the source, the setting is off
    // The source carried 7, so a match with the form's current factor proves that the value was
    // set anew.
    EXPECT_EQ(draft.toDouble(31), form().GetHUFFactor());
    EXPECT_EQ(draft.toInt(32), 0);

    // The editor shows the open draft; the stored invoice is as it was.
    EXPECT_TRUE(m_view.draftButtons.value(0));
    EXPECT_TRUE(m_view.fieldsEnabled);
    EXPECT_EQ(m_view.numbers.value(0).trimmed(), u"SZ000013/%1"_s.arg(thisYear()));
    EXPECT_EQ(m_view.issue.value(0), today);
    // The copy may write to the _TMP tables only: the stored line count, taken before the copy,
    // and the closed flag of the source must be unchanged.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT"_s), storedLines);
    EXPECT_EQ(scalar(u"SELECT LEZARVA FROM SZLAKIF WHERE ID=%1"_s.arg(invoice)), 1);
    EXPECT_TRUE(form().KitoltSemafor);
}

TEST_F(InvoiceCopyTest, ACopyTakesTheIssuersAddressOfNowWithNoPartOfTheOldOne)
{
    // Issued at the old address, in a VAT group; the firm has moved since and left the group.
    const int invoice = addInvoice(
        addCustomer(u"Vevő Bt."_s), 12,
        {{u"SZALLITOCIM"_s, u"Fő"_s}, {u"PROVIDER_ADDRESSTYPE"_s, u"utca"_s},
         {u"PROVIDER_HOUSENR"_s, u"3"_s}, {u"PROVIDER_FLOOR"_s, u"2"_s},
         {u"PROVIDER_DOORNR"_s, u"5"_s}, {u"PROVIDER_GROUPMEMBERTAXNUMBER"_s, u"24681357213"_s}});
    addLine(invoice, 0, u"Szerelés"_s, 1, 5000);
    // Set after the invoice was stored, so the two addresses differ. The new one gets no floor or
    // door here, which is the point: a copy that overwrote only the filled parts would leave "2"
    // and "5" from the old address beside the new street.
    config().SetSzallito_cim(u"Kossuth"_s);
    config().SetSzallito_KozterJelleg(u"tér"_s);
    config().SetSzallito_Hazszam(u"1"_s);

    ASSERT_TRUE(copy(invoice, false));

    // COALESCE lets the group tax number be either null or empty. Floor and door are read as they
    // are, because they have to be null.
    Cursor draft = db().openCursor(
        u"SELECT SZALLITOCIM, PROVIDER_ADDRESSTYPE, PROVIDER_HOUSENR, PROVIDER_FLOOR, "
        "PROVIDER_DOORNR, COALESCE(PROVIDER_GROUPMEMBERTAXNUMBER, '') FROM SZLAKIF_TMP"_s);
    ASSERT_TRUE(draft.next());
    EXPECT_EQ(draft.toString(0), u"Kossuth"_s);
    EXPECT_EQ(draft.toString(1), u"tér"_s);
    EXPECT_EQ(draft.toString(2), u"1"_s);
    EXPECT_TRUE(draft.isNull(3)) << draft.toString(3).toStdString();
    EXPECT_TRUE(draft.isNull(4)) << draft.toString(4).toStdString();
    EXPECT_EQ(draft.toString(5), QString());
}

TEST_F(InvoiceCopyTest, ACorrectionNegatesTheLinesAndACorrectionOfItKeepsTheFirstAsItsBase)
{
    const int customer = addCustomer(u"Vevő Bt."_s);
    const int product = addProduct(u"Festék"_s, 100);
    const QDate fulfilment(thisYear(), 1, 1);
    const int invoice = addInvoice(customer, 12,
                                   {{u"RENDELESSZAM"_s, u"R-77"_s}, {u"MEGJEGYZES"_s, u"Első"_s}});
    addLine(invoice, product, u"Festék"_s, 3, 100);
    addLine(invoice, 0, u"Fuvar"_s, 1, 2500, {{u"ROWNR"_s, 2}});

    ASSERT_TRUE(copy(invoice, true));

    EXPECT_EQ(m_dialogs.shown.last().text, u"Helyesbítő számla ebből?"_s);
    // Only the quantity changes sign: 3 at 100 becomes -3 at 100. Price, name and row number stay,
    // so the line total turns negative.
    EXPECT_EQ(draftLines(), (QStringList{u"Festék|-3|100|1"_s, u"Fuvar|-1|2500|2"_s}));
    EXPECT_EQ(draftValue(u"SZAMLATIP"_s).toInt(), 4);
    EXPECT_EQ(draftValue(u"REFERENCEID"_s).toInt(), invoice);
    EXPECT_EQ(draftValue(u"BASEINVOICEID"_s).toInt(), invoice);
    const QString firstNumber = u"SZ000012/%1"_s.arg(thisYear());
    // The order number field of a correction holds the number of the invoice it corrects. The
    // order number that stood there, R-77, moves to the front of the note under its caption, so it
    // is not lost.
    EXPECT_EQ(draftValue(u"RENDELESSZAM"_s).toString(), firstNumber);
    EXPECT_EQ(draftValue(u"MEGJEGYZES"_s).toString(), u"Megrendelés szám: R-77\r\nElső"_s);
    // The fulfilment date stays that of the corrected invoice, unlike in a plain copy, while the
    // issue date is today.
    EXPECT_EQ(draftValue(u"TELJDAT"_s).toDateTime().date(), fulfilment);
    EXPECT_EQ(draftValue(u"ROGZDAT"_s).toDateTime().date(), QDate::currentDate());
    EXPECT_EQ(m_view.fulfilment.value(0), fulfilment);

    // The correction is issued, and then corrected in turn.
    const InvoiceCloseStored first = closeDraft();
    ASSERT_TRUE(first.correcting);
    EXPECT_EQ(first.referenceId, invoice);
    // Without a final status the correction would ask one more question, and copy() has only one
    // yes queued.
    db().execute(u"UPDATE SZLAKIF SET QUILMOSTATUS=2 WHERE ID=?"_s, {first.invoiceId}); // reported
    ASSERT_TRUE(copy(first.invoiceId, true));

    // Negating the stored -3 gives 3 again, so the second correction undoes the first one.
    EXPECT_EQ(draftLines(), (QStringList{u"Festék|3|100|1"_s, u"Fuvar|1|2500|2"_s}));
    // The two links part from the second correction on: REFERENCEID names the invoice corrected
    // directly, here the first correction, while BASEINVOICEID stays on the invoice the chain
    // began with.
    EXPECT_EQ(draftValue(u"REFERENCEID"_s).toInt(), first.invoiceId);
    EXPECT_EQ(draftValue(u"BASEINVOICEID"_s).toInt(), invoice);
    EXPECT_EQ(draftValue(u"RENDELESSZAM"_s).toString(),
              InvoiceNumbering::numberText(first.number));
    // The first correction's order number was the corrected invoice's number.
    EXPECT_EQ(draftValue(u"MEGJEGYZES"_s).toString(),
              u"Megrendelés szám: %1\r\nMegrendelés szám: R-77\r\nElső"_s.arg(firstNumber));
    // A plain copy of a correction is an ordinary invoice.
    releaseDrafts();
    // Closing the datasets leaves the draft rows in place, and those alone would stop the copy, so
    // the tables are emptied as well.
    form().EmptyTmpTables(1);
    ASSERT_TRUE(copy(first.invoiceId, false));
    EXPECT_EQ(draftValue(u"SZAMLATIP"_s).toInt(), 0);
    EXPECT_TRUE(draftValue(u"REFERENCEID"_s).isNull());
    EXPECT_TRUE(draftValue(u"BASEINVOICEID"_s).isNull());
    // A plain copy does not touch the sign, so the lines of a correction arrive with the negative
    // quantities they were stored with.
    EXPECT_EQ(draftLines(), (QStringList{u"Festék|-3|100|1"_s, u"Fuvar|-1|2500|2"_s}));
}

TEST_F(InvoiceCopyTest, ALongNoteIsCutToWhatTheHeaderHoldsInsteadOfFailingTheCopy)
{
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12,
                                   {{u"RENDELESSZAM"_s, u"R-1"_s},
                                    {u"MEGJEGYZES"_s, QString(250, u'x')}});
    addLine(invoice, 0, u"Munka"_s, 1, 100);

    ASSERT_TRUE(copy(invoice, true));

    // The order number line takes 23 characters with its line break, and with the 250 of the note
    // that makes 273. The result is cut to 254 at its end, so the order number survives and 231 of
    // the x characters remain.
    const QString note = draftValue(u"MEGJEGYZES"_s).toString();
    EXPECT_EQ(note.size(), 254);
    EXPECT_TRUE(note.startsWith(u"Megrendelés szám: R-1\r\nxxx"_s));
}

TEST_F(InvoiceCopyTest, AStoredLineTheEntryChecksWouldRefuseIsCopiedAndNegatedAsItIs)
{
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12);
    // The null QVariant overrides the default unit, so the line is stored without one. An issued
    // invoice has to be correctable as it stands, hence neither a refusal nor a balloon is
    // accepted below.
    addLine(invoice, 0, u"Régi sor"_s, 2, 100, {{u"ME"_s, QVariant()}});

    ASSERT_TRUE(copy(invoice, true));

    EXPECT_EQ(draftLines(), QStringList{u"Régi sor|-2|100|1"_s});
    EXPECT_TRUE(m_view.balloons.isEmpty());
    EXPECT_TRUE(form().KitoltSemafor);
}

TEST_F(InvoiceCopyTest, RefusalsCopyNothing)
{
    const int customer = addCustomer(u"Vevő"_s);
    const int invoice = addInvoice(customer, 12);
    addLine(invoice, 0, u"Munka"_s, 1, 100);
    const int deposit = addInvoice(customer, 5, {{u"INVOICECAST"_s, 2}});
    const int settling = addInvoice(customer, 13);
    addLine(settling, 0, u"Munka"_s, 1, 100);
    addLine(settling, -1, u"Előleg"_s, -1, 50, {{u"DEPOSITID"_s, deposit}});
    const int unreported = addInvoice(customer, 14, {{u"QUILMOSTATUS"_s, 0},
                                                     {u"QUILMOINNERSTATUS"_s, 1}});
    QString withoutRight(64, u'1');
    // The character at index 9, counted from zero, is the right to make a correction. All the
    // others stay granted, so the refusal can come from this one alone.
    withoutRight[9] = u'0';

    // One refusal with its circumstances. The message is compared as the beginning of the last
    // dialog, the balloon as a whole. With both left empty the copy has to be refused without
    // showing any dialog, as for a deposit invoice.
    struct Case
    {
        const char *name;
        int invoice;
        bool correcting;
        QList<int> answers;
        bool draftOpen = false;
        QString access = QString(64, u'1');
        QString message = {};
        QString balloon = {};
    };
    const Case cases[] = {
        // Told where the invoice is chosen, nothing asked.
        {"no invoice chosen",
         0,
         false,
         {crYes},
         false,
         QString(64, u'1'),
         u"Nincs kiválasztott kiállított számla"_s},
        {"a deposit invoice", deposit, false, {crYes}},
        {"the user says no",
         invoice,
         false,
         {crNo},
         false,
         QString(64, u'1'),
         u"Új számla ebből?"_s},
        {"no right",
         invoice,
         true,
         {crYes},
         false,
         withoutRight,
         {},
         u"Nincs jogosultsága ehhez a funkcióhoz!"_s},
        {"a deposit settlement is only cancelled",
         settling,
         true,
         {crYes},
         false,
         QString(64, u'1'),
         u"Előleget is tartalmaz!"_s},
        {"an unreported invoice, the user stops",
         unreported,
         true,
         {crNo},
         false,
         QString(64, u'1'),
         u"Az adott számlának még nincs végleges státusza"_s},
        {"a draft is open: plain",
         invoice,
         false,
         {crYes},
         true,
         QString(64, u'1'),
         u"Lezáratlan számla!"_s},
        {"a draft is open: correction",
         invoice,
         true,
         {crYes},
         true,
         QString(64, u'1'),
         u"Lezáratlan számla!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a draft, neither rows nor open datasets, because what one case
        // leaves behind would refuse the next one for the wrong reason.
        form().EmptyTmpTables(1);
        releaseDrafts();
        if (c.draftOpen) {
            ASSERT_TRUE(editor().lifecycle().newInvoice());
        }
        // Counts are compared before and after instead of with zero, since the cases with an open
        // draft start with one header already there.
        const int draftsBefore = draftCount();
        const int linesBefore = scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s);
        // The limited user is set only after the draft has been opened, so the access string bears
        // on the copy alone.
        m_user.UserId = 1;
        m_user.Supervisor = false;
        m_user.Access = c.access;
        m_view.balloons.clear();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = {c.answers.cbegin(), c.answers.cend()};
        InvoiceCopy copier(editor());
        EXPECT_FALSE(c.correcting ? copier.correctInvoice(c.invoice)
                                  : copier.copyToNewInvoice(c.invoice));
        EXPECT_EQ(draftCount(), draftsBefore);
        EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), linesBefore);
        if (c.message.isEmpty() && c.balloon.isEmpty()) {
            EXPECT_TRUE(m_dialogs.shown.isEmpty()); // not even asked
        }
        if (!c.message.isEmpty()) {
            ASSERT_FALSE(m_dialogs.shown.isEmpty());
            // Looks at the last dialog, since a refusal may follow the question that was answered
            // with yes. The beginning is enough because some messages go on after the part given
            // in the case.
            EXPECT_TRUE(m_dialogs.shown.last().text.startsWith(c.message))
                << m_dialogs.shown.last().text.toStdString();
        }
        if (!c.balloon.isEmpty()) {
            ASSERT_EQ(m_view.balloons.size(), 1);
            EXPECT_EQ(m_view.balloons.first().control, u"BuHelyesbitoszamla"_s);
            EXPECT_EQ(m_view.balloons.first().text, c.balloon);
        }
        // Puts the supervisor back, so that preparing the next case and the correction after the
        // loop do not run with restricted rights.
        m_user.UserId = 0;
        m_user.Supervisor = true;
        m_user.Access = GetAccountStringSuperVisor();
    }
    // The unreported invoice is corrected once the user goes on.
    form().EmptyTmpTables(1);
    releaseDrafts();
    // Two answers: one to go on although the status is not final, one for the correction itself.
    m_dialogs.confirmationAnswers = {crYes, crYes};
    EXPECT_TRUE(InvoiceCopy(editor()).correctInvoice(unreported));
    EXPECT_EQ(draftValue(u"REFERENCEID"_s).toInt(), unreported);
}

TEST_F(InvoiceCopyTest, ADraftLeftOverFromAnEarlierRunStopsTheCopy)
{
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12);
    addLine(invoice, 0, u"Munka"_s, 1, 100);
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    // With the datasets closed the page knows of no draft, yet its header row is still in
    // SZLAKIF_TMP. The refusal therefore has to come from the table, not from the state of the
    // page.
    releaseDrafts(); // the row is there, the page has not opened it

    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(InvoiceCopy(editor()).copyToNewInvoice(invoice));
    EXPECT_EQ(draftCount(), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), 0);
}

TEST_F(InvoiceCopyTest, DeletedCustomerAndProductLeaveTheCopiedDataAsTheInvoiceHadThem)
{
    config().SetProductDataRefreshOnCopy(true);
    const int customer = addCustomer(u"Megszűnt Kft."_s);
    const int gone = addProduct(u"Kifutott"_s, 100);
    // The product is now called and priced differently from its line, "Új ár" at 120 against "Régi
    // ár" at 80, so the draft shows whether the line followed the product.
    const int kept = addProduct(u"Új ár"_s, 120);
    const int invoice = addInvoice(customer, 12, {{u"VEVONEV"_s, u"Megszűnt Kft."_s},
                                                  {u"VEVOVAROS"_s, u"Pécs"_s}});
    // The rate of 5 differs from the 27 that addProduct stores, so a rate of 5 on the draft can
    // only come from the invoice line.
    addLine(invoice, gone, u"Kifutott"_s, 2, 100, {{u"AFA"_s, 5}});
    addLine(invoice, kept, u"Régi ár"_s, 1, 80, {{u"ROWNR"_s, 2}});
    db().execute(u"DELETE FROM CUSTOMER WHERE ID=?"_s, {customer});
    db().execute(u"DELETE FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s, {gone});
    db().execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {gone});
    m_ws->ProductT().refresh();

    // Yes to the copy and to the product's current price.
    m_dialogs.confirmationAnswers = {crYes, crYes};
    ASSERT_TRUE(InvoiceCopy(editor()).copyToNewInvoice(invoice));

    EXPECT_EQ(draftValue(u"VEVONEV"_s).toString(), u"Megszűnt Kft."_s);
    EXPECT_EQ(draftValue(u"VEVOVAROS"_s).toString(), u"Pécs"_s);
    // The draft keeps the ID of the customer although its row is gone, along with the name and
    // city stored on the invoice.
    EXPECT_EQ(draftValue(u"VEVOAZO"_s).toInt(), customer);
    // The deleted product's line as stored; the other follows its product.
    EXPECT_EQ(draftLines(), (QStringList{u"Kifutott|2|100|1"_s, u"Új ár|1|120|2"_s}));
    EXPECT_EQ(db().scalar(u"SELECT AFA FROM SZLAKIT_TMP WHERE CIKKAZO=?"_s, {gone}).toDouble(), 5);
}

// The copy takes the products' data again: a line whose product costs something else now is
// named with both prices, and only a yes takes the new one.
TEST_F(InvoiceCopyTest, ACopyNamesTheLinesWhosePriceTheProductListChangesAndKeepsTheInvoicedOnesUnlessTold)
{
    config().SetProductDataRefreshOnCopy(true);
    const int cable = addProduct(u"Kábel"_s, 45000);
    const int plug = addProduct(u"Tipli"_s, 50);
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12);
    // Three kinds of line: the cable costs 45000 now but was invoiced at 42000, the plug costs the
    // same 50 as before, and the assembly has no product. Only the first may be named in the
    // question.
    addLine(invoice, cable, u"Kábel"_s, 2, 42000);
    addLine(invoice, plug, u"Tipli"_s, 10, 50, {{u"ROWNR"_s, 2}});
    addLine(invoice, 0, u"Szerelés"_s, 1, 5000, {{u"ROWNR"_s, 3}});
    // Removes the draft between two copies. The datasets are closed first, then the lines go
    // before their header; a row left behind would refuse the next round.
    const auto discardDraft = [this] {
        releaseDrafts();
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    };

    // The net sum is given in digits only, the last two being decimals. With yes it is 2 × 45000 +
    // 10 × 50 + 5000 = 95500, with no it is 2 × 42000 + 5500 = 89500. Closing the question has to
    // count as no.
    const struct
    {
        int answer;
        double cablePrice;
        QString net;
    } cases[] = {
        {crYes, 45000, u"9550000"_s},
        {crNo, 42000, u"8950000"_s},
        {crCancel, 42000, u"8950000"_s}, // the question closed
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.answer);
        m_dialogs.requests.clear();
        m_dialogs.confirmationAnswers = {crYes, c.answer};
        ASSERT_TRUE(InvoiceCopy(editor()).copyToNewInvoice(invoice));
        // The first request is the copy confirmation and the second the price question, in the
        // order of the queued answers.
        ASSERT_EQ(m_dialogs.requests.size(), 2);
        const ConfirmationRequest &asked = m_dialogs.requests.last();
        EXPECT_EQ(asked.focusedButton, 2);
        EXPECT_TRUE(asked.text.contains(u"\n1. Kábel: a számlán 42000, most 45000\n"_s))
            << asked.text.toStdString();
        EXPECT_FALSE(asked.text.contains(u"Tipli"_s));
        EXPECT_FALSE(asked.text.contains(u"Szerelés"_s));
        EXPECT_EQ(draftLines(), (QStringList{u"Kábel|2|%1|1"_s.arg(c.cablePrice),
                                             u"Tipli|10|50|2"_s, u"Szerelés|1|5000|3"_s}));
        ASSERT_EQ(m_view.sums[0].size(), 3);
        QString netDigits = m_view.sums[0][0];
        // Drops separators and the currency text, so the comparison does not depend on how the sum
        // is formatted.
        netDigits.removeIf([](QChar ch) { return !ch.isDigit(); });
        EXPECT_EQ(netDigits, c.net) << m_view.sums[0][0].toStdString();
        discardDraft();
    }

    // Prices as invoiced: nothing to ask.
    db().execute(u"UPDATE PRODUCT SET LISTPRICE=42000 WHERE ID=?"_s, {cable});
    m_ws->ProductT().refresh();
    m_dialogs.requests.clear();
    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(InvoiceCopy(editor()).copyToNewInvoice(invoice));
    EXPECT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(draftLines().value(0), u"Kábel|2|42000|1"_s);
}

TEST_F(InvoiceCopyTest, AnInvoiceOfABookNoLongerUsableIsRenumberedInTheDefaultBook)
{
    const int oldBook = form().GetNewID();
    // The book is still active but carries the suffix of last year. Its prefix, number and copies
    // differ from those of the default book, so each value on the draft shows which book it came
    // from.
    insertRow(u"INVOICEBOOKS"_s, {{u"ID"_s, oldBook}, {u"NAME"_s, u"Tavalyi"_s},
                                   {u"PREFIX"_s, u"OLD"_s}, {u"NUMBER"_s, 90},
                                   {u"SUFFIX"_s, thisYear() - 1}, {u"ISACTIVE"_s, 1},
                                   {u"ISDEFAULT"_s, 0}, {u"CURRENCYID"_s, currency()},
                                   {u"COPIES"_s, 1}});
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 90,
                                   {{u"INVOICEBOOKID"_s, oldBook}, {u"ELOTAG"_s, u"OLD"_s},
                                    {u"UTOTAG"_s, thisYear() - 1}});
    addLine(invoice, 0, u"Munka"_s, 1, 100);

    ASSERT_TRUE(copy(invoice, true));

    EXPECT_EQ(draftValue(u"INVOICEBOOKID"_s).toInt(), bookId());
    EXPECT_EQ(draftValue(u"ELOTAG"_s).toString(), u"SZ"_s);
    // The default book has no invoice in this test, so there is no last number to go on from, as
    // there was with 12 and 13 in the first test. The old book's 90 must not matter either.
    EXPECT_EQ(draftValue(u"SORSZAM"_s).toInt(), 40);
    EXPECT_EQ(draftValue(u"UTOTAG"_s).toInt(), thisYear());
    EXPECT_EQ(draftValue(u"PELDANYSZAM"_s).toInt(), 2);
    // The reference to the corrected invoice keeps its original number, although the correction
    // itself is numbered in another book.
    EXPECT_EQ(draftValue(u"RENDELESSZAM"_s).toString(), u"OLD000090/%1"_s.arg(thisYear() - 1));
}

TEST_F(InvoiceCopyTest, FeeRowsComeAlongAndACloseOfTheCopyStoresTheSamePrices)
{
    config().SetEnvFeeHandleEnabled(true);
    // With the refresh off, the fee rows are taken over from the invoice as stored, which is what
    // leads to the hint checked below.
    config().SetEnvFeeDataRefreshAfterCertCopy(false);
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12, {{u"ENVFEE_ENABLED"_s, 1}});
    // Stored with the per-unit fee of 2 kg × 5 inside the price.
    const int line = addLine(invoice, 0, u"Doboz"_s, 4, 1010);
    insertRow(u"SZLAKIT_ENVFEE"_s, {{u"SZLAKITID"_s, line}, {u"ENVFEEID"_s, 7},
                                    {u"QUANTITY"_s, 2}, {u"CHARGES"_s, 5}, {u"NAME"_s, u"Díj"_s}});

    ASSERT_TRUE(copy(invoice, false));

    // The stored price of 1010 is split on the draft: the fee of 2 × 5 = 10 goes to ENVFEEPRICE
    // and 1000 remains as the unit price.
    EXPECT_EQ(draftLines(), QStringList{u"Doboz|4|1000|1"_s});
    EXPECT_EQ(db().scalar(u"SELECT ENVFEEPRICE FROM SZLAKIT_TMP"_s).toDouble(), 10);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE CHARGES=5"_s), 1);
    EXPECT_EQ(draftValue(u"ENVFEE_ENABLED"_s).toInt(), 1);
    // The fee data were taken over as they were: the user is told to look at them.
    ASSERT_EQ(m_view.balloons.size(), 1);
    EXPECT_EQ(m_view.balloons.first().control, u"DbgInvoiceItem"_s);
    EXPECT_EQ(m_view.balloons.first().text, InvoiceCopy::feeHintText());

    // The close adds the fee to the price again, 1000 + 10 = 1010. If the copy had left the fee
    // inside the price, it would be charged twice here.
    const InvoiceCloseStored stored = closeDraft();
    EXPECT_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {stored.invoiceId})
                  .toDouble(),
              1010);
}

TEST_F(InvoiceCopyTest, ADeliveryNoteTakesTheChargedPricesInTheBookOfTheInvoicesCurrency)
{
    config().SetEnvFeeHandleEnabled(true);
    // Leaves the book added below as the only one, so the number, prefix and copies expected on
    // the note can come from nowhere else.
    db().execute(u"DELETE FROM DELIVERYBOOKS"_s);
    const int deliveryBook = form().GetNewID();
    insertBook(u"DELIVERYBOOKS"_s, deliveryBook, u"Szállítók"_s, u"SL"_s, 50, thisYear(),
               {{u"ISDEFAULT"_s, 1}, {u"ISACTIVE"_s, 1}, {u"CURRENCYID"_s, currency()},
                {u"COPIES"_s, 3}});
    const int customer = addCustomer(u"Új név Kft."_s);
    const int invoice = addInvoice(customer, 12, {{u"ENVFEE_ENABLED"_s, 1},
                                                  {u"NYOMTATVA"_s, 1}, {u"INVOICEFROMTHIS"_s, 1}});
    const int line = addLine(invoice, 0, u"Doboz"_s, 4, 1010);
    insertRow(u"SZLAKIT_ENVFEE"_s, {{u"SZLAKITID"_s, line}, {u"ENVFEEID"_s, 7},
                                    {u"QUANTITY"_s, 2}, {u"CHARGES"_s, 5}, {u"NAME"_s, u"Díj"_s}});
    addLine(invoice, 0, u"Munka"_s, 1, 300, {{u"ROWNR"_s, 2}});
    // An open invoice draft does not stop a delivery note.
    ASSERT_TRUE(editor().lifecycle().newInvoice());

    m_dialogs.confirmationAnswers = {crYes};
    ASSERT_TRUE(InvoiceCopy(editor()).toDeliveryNote(invoice));

    Cursor note = db().openCursor(
        u"SELECT USERID, DELIVERYBOOKID, ELOTAG, SORSZAM, UTOTAG, PELDANYSZAM, ROGZDAT, TELJDAT, "
        "LEZARVA, INVOICEFROMTHIS, VEVONEV, ID FROM SZLEVF_TMP"_s);
    ASSERT_TRUE(note.next());
    EXPECT_EQ(note.toInt(0), 0);
    EXPECT_EQ(note.toInt(1), deliveryBook);
    EXPECT_EQ(note.toString(2), u"SL"_s);
    EXPECT_EQ(note.toInt(3), 50); // the counter of a book without notes
    EXPECT_EQ(note.toInt(4), thisYear());
    EXPECT_EQ(note.toInt(5), 3);
    EXPECT_EQ(note.toDateTime(6).date(), QDate::currentDate());
    EXPECT_EQ(note.toDateTime(7).date(), QDate::currentDate());
    EXPECT_EQ(note.toInt(8), 0);
    EXPECT_EQ(note.toInt(9), 0);
    EXPECT_EQ(note.toString(10), u"Új név Kft."_s);
    QStringList noteLines;
    Cursor rows = db().openCursor(u"SELECT CIKKNEV, MENNYISEG, EGYSEGAR FROM SZLEVT_TMP WHERE "
                                  "SZAMLAAZO=? ORDER BY ID"_s,
                                  {note.toInt(11)});
    while (rows.next())
        noteLines.append(u"%1|%2|%3"_s.arg(rows.toString(0)).arg(rows.toDouble(1))
                             .arg(rows.toDouble(2)));
    // The fee stays inside the price the invoice charged.
    EXPECT_EQ(noteLines, (QStringList{u"Doboz|4|1010"_s, u"Munka|1|300"_s}));
    // The configuration keeps the ID of the invoice the note was made from.
    EXPECT_EQ(config().GetSzlaToSzlevID(), invoice);
    EXPECT_EQ(draftCount(), 1); // the invoice draft is untouched
    EXPECT_TRUE(form().KitoltSemafor);

    // A second note waits until this one is closed.
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(InvoiceCopy(editor()).toDeliveryNote(invoice));
    EXPECT_EQ(m_dialogs.shown.last().text, u"Szállítólevél nincs lezárva!"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 1);

    // Without a delivery-note book nothing happens.
    form().EmptyTmpTables(3);
    form().SzlevtT_TMP.close();
    form().SzlevfT_TMP.close();
    // Takes away everything that could make the book eligible: it is inactive, not the default and
    // carries the suffix of a past year.
    db().execute(u"UPDATE DELIVERYBOOKS SET ISACTIVE=0, ISDEFAULT=0, SUFFIX=1990"_s);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(InvoiceCopy(editor()).toDeliveryNote(invoice));
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nincs szállítólevél tömb!"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLEVF_TMP"_s), 0);
}

TEST_F(InvoiceCopyTest, ACorrectionReloadsTheFeesFromTheProductsWhenTheSettingAsks)
{
    config().SetEnvFeeHandleEnabled(true);
    // With the setting on, the fee rows of the invoice are dropped and read from the product
    // again. The product has none here, so the old 10 leaves the price, 1010 - 10 = 1000, and no
    // fee takes its place.
    config().SetEnvFeeDataRefreshAfterCertCopy(true);
    const int product = addProduct(u"Doboz"_s, 1000); // no fee data any more
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12, {{u"ENVFEE_ENABLED"_s, 1}});
    const int line = addLine(invoice, product, u"Doboz"_s, 4, 1010);
    insertRow(u"SZLAKIT_ENVFEE"_s, {{u"SZLAKITID"_s, line}, {u"ENVFEEID"_s, 7},
                                    {u"QUANTITY"_s, 2}, {u"CHARGES"_s, 5}, {u"NAME"_s, u"Díj"_s}});

    ASSERT_TRUE(copy(invoice, true));

    // The price without the old fee, the fee as the product has it now: none.
    EXPECT_EQ(draftLines(), QStringList{u"Doboz|-4|1000|1"_s});
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s), 0);
    EXPECT_EQ(db().scalar(u"SELECT ENVFEEPRICE FROM SZLAKIT_TMP"_s).toDouble(), 0);
    EXPECT_TRUE(m_view.balloons.isEmpty()); // nothing was taken over unchecked
}

TEST_F(InvoiceCopyTest, ABookOfItsOwnCurrencyTakesTheCopyIntoThatCurrency)
{
    const int euro = form().GetNewID();
    insertCurrency(euro, u"Euró"_s, u"EUR"_s, 0.0025, QString(), u"EUR"_s);
    // The book is tied to the forint while the invoice below is in euro, so a plain copy has to
    // convert its prices.
    db().execute(u"UPDATE INVOICEBOOKS SET CURRENCYID=?"_s, {forintId()});
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12,
                                   {{u"VALUTAID"_s, euro}, {u"EUROSZORZO"_s, 0.0025}});
    addLine(invoice, 0, u"Munka"_s, 2, 10);

    ASSERT_TRUE(copy(invoice, false));

    EXPECT_EQ(draftValue(u"VALUTAID"_s).toInt(), forintId());
    EXPECT_NEAR(draftValue(u"EUROSZORZO"_s).toDouble(), factorOf(u"HUF"_s), 1e-9);
    // The price is divided by the invoice's own rate and multiplied by the forint's: 10 / 0.0025 =
    // 4000, times the forint factor. The comparison has a tolerance because the rates are
    // floating-point numbers.
    EXPECT_NEAR(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(),
                10 / 0.0025 * factorOf(u"HUF"_s), 1e-6);
}

// A correction corrects the invoice in its own currency and at its own rate, whatever the book's.
TEST_F(InvoiceCopyTest, ACorrectionKeepsTheCorrectedInvoicesCurrencyAndRate)
{
    const int euro = form().GetNewID();
    insertCurrency(euro, u"Euró"_s, u"EUR"_s, 0.0025, QString(), u"EUR"_s);
    // The same set-up as in the plain copy before, so the different outcome is due to the
    // correction alone.
    db().execute(u"UPDATE INVOICEBOOKS SET CURRENCYID=?"_s, {forintId()});
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12,
                                   {{u"VALUTAID"_s, euro}, {u"EUROSZORZO"_s, 0.0025}});
    addLine(invoice, 0, u"Munka"_s, 2, 10);

    ASSERT_TRUE(copy(invoice, true));

    EXPECT_EQ(draftValue(u"VALUTAID"_s).toInt(), euro);
    // The rate is that of the corrected invoice, and the price stays 10, so the correction offsets
    // exactly the amount that was invoiced.
    EXPECT_NEAR(draftValue(u"EUROSZORZO"_s).toDouble(), 0.0025, 1e-12);
    EXPECT_EQ(draftLines(), QStringList{u"Munka|-2|10|1"_s});
}

TEST_F(InvoiceCopyTest, FindsAStoredInvoiceByItsFullNumber)
{
    const int invoice = addInvoice(addCustomer(u"Vevő"_s), 12);
    InvoiceCopy copier(editor());
    EXPECT_EQ(copier.findInvoiceByNumber(u"SZ000012/%1"_s.arg(thisYear())), invoice);
    // Surrounding spaces and the case of the prefix do not matter, nor do the leading zeros, as
    // the shorter SZ12 below shows. The suffix is required: without it nothing is found and the
    // result is 0.
    EXPECT_EQ(copier.findInvoiceByNumber(u" sz000012/%1 "_s.arg(thisYear())), invoice);
    EXPECT_EQ(copier.findInvoiceByNumber(u"SZ000013/%1"_s.arg(thisYear())), 0);
    EXPECT_EQ(copier.findInvoiceByNumber(u"SZ000012"_s), 0);
    EXPECT_EQ(copier.findInvoiceByNumber(u"SZ12/%1"_s.arg(thisYear())), invoice);
    // A prefix that ends in a digit.
    const int digitPrefix = addInvoice(addCustomer(u"Vevő"_s), 12, {{u"ELOTAG"_s, u"A1"_s}});
    // Taking all the digits before the slash as the number would read prefix A and number 1000012.
    // The lookup has to find A1 and 12 instead.
    EXPECT_EQ(copier.findInvoiceByNumber(u"A1000012/%1"_s.arg(thisYear())), digitPrefix);
    addInvoice(addCustomer(u"Előleges"_s), 30, {{u"INVOICECAST"_s, 2}});
    // The number exists but belongs to a deposit invoice, which cannot be copied, so the search
    // answers 0 as for an unknown number.
    EXPECT_EQ(copier.findInvoiceByNumber(u"SZ000030/%1"_s.arg(thisYear())), 0);
    EXPECT_EQ(copier.findInvoiceByNumber(u"'; DROP TABLE SZLAKIF; --"_s), 0);
}

} // namespace
