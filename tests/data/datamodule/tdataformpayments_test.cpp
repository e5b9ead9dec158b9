// Payments of documents: the paid state, instalments of invoices and quotations, the cash-in
// voucher paying an invoice, the reminders sent and the reverse-charge check.

#include "tests/data/datamodule/bookstesting.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

#include "foundation/dataset/provider.h"

#include <QSet>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the payment tests. Rows go in through the inherited insertDocument() or plain SQL,
// the call under test runs on form(), and the outcome is read back through another getter of the
// form or straight from the table.
class Payments : public BooksDataModuleTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion in the base SetUp() returns from that function alone, so the check
        // after it has to stop this one from working on a half-prepared fixture.
        BooksDataModuleTest::SetUp();
        if (HasFatalFailure())
            return;
        // Appended to the present items instead of replacing them, so captions set up earlier stay
        // available. ReminderHistoryNamesTheChannel expects these two words in its text.
        m_language.setItems(m_language.Items() +
                            QStringList{u"EmailCaption=E-mail"_s, u"PmailCaption=Posta"_s});
    }
    // The id is passed twice, as the row's key and as its serial number, so invoice 10 gets the
    // number SZ000010/2024 that the cheque test expects. Entries in more set further columns of
    // the row.
    void insertInvoice(int id, const QString &table = u"SZLAKIF"_s, const QVariantMap &more = {})
    {
        insertDocument(table, u"INVOICEBOOKID"_s, id, 1, u"SZ"_s, id, 2024, more);
    }
    // Reads one value directly from the database, so a test can check what was stored without
    // relying on the form's own getters.
    QVariant valueOf(const QString &sql, const QVariantList &params = {})
    {
        return db().scalar(sql, params);
    }
};

TEST_F(Payments, AnInvoiceWithoutInstalmentsHasNoPayments)
{
    insertInvoice(10);
    // With no instalment rows the sum is a plain 0.0 and the two voucher texts are empty, while
    // the last cash-in number is a dash. Callers that test for "nothing found" need to know the
    // difference.
    EXPECT_EQ(form().GetPayedSumForInvoice(10), 0.0);
    EXPECT_EQ(form().GetVoucherDataForInvoice(10), QString());
    EXPECT_EQ(form().GetNewestPayVoucherDataByInvoiceID(10), QString());
    EXPECT_EQ(form().GetLastIncomingCertNumberForInvoice(10), u"-"_s);
}

TEST_F(Payments, InvoiceInstalmentsKeepTwoDecimalsAndReferencesWithQuotes)
{
    insertInvoice(10);
    insertInvoice(11);
    // Opened before the rows are added, so that the record count at the end of the test shows
    // whether an already open dataset picks them up.
    form().Instalment_InvoiceT.open();
    form().AddNewInvoiceInstalmentRecord(10, u"OTP 'átutalás' 7"_s, 1234.567,
                                         QDateTime(QDate(2024, 3, 5), QTime(10, 0)));
    // Put into the SQL text unescaped, this reference would close the string literal and comment
    // out the rest of the statement. It has to come back character for character as ordinary data.
    form().AddNewInvoiceInstalmentRecord(10, u"x', 0, 0, 0); --"_s, 100,
                                         QDateTime(QDate(2024, 4, 1), QTime(9, 30)));
    form().AddNewInvoiceInstalmentRecord(11, u"other"_s, 5, QDateTime::currentDateTime());

    EXPECT_EQ(valueOf(u"SELECT COUNT(*) FROM INSTALMENT_INVOICE WHERE INVOICEID=10"_s).toInt(), 2);
    // The date limit picks the payment of 5 March and leaves out the one of 1 April. Its amount
    // went in as 1234.567 and is stored as 1234.57.
    EXPECT_DOUBLE_EQ(valueOf(u"SELECT PAYVALUE FROM INSTALMENT_INVOICE WHERE INVOICEID=10 AND "
                             "PAYDATE<'2024.03.06'"_s)
                         .toDouble(),
                     1234.57);
    // The sum is built from the rounded amounts, 1234.57 + 100 = 1334.57. The 5 paid on invoice 11
    // stays out.
    EXPECT_DOUBLE_EQ(form().GetPayedSumForInvoice(10), 1334.57);
    EXPECT_EQ(form().GetNewestPayVoucherDataByInvoiceID(10), u"x', 0, 0, 0); --"_s);
    // This getter is not held to an order when an invoice has several payments, so either
    // reference passes. Code that needs the latest one should use
    // GetNewestPayVoucherDataByInvoiceID().
    const QString first = form().GetVoucherDataForInvoice(10);
    EXPECT_TRUE(first == u"OTP 'átutalás' 7"_s || first == u"x', 0, 0, 0); --"_s);
    // The open instalment dataset shows the new rows.
    EXPECT_EQ(form().Instalment_InvoiceT.recordCount(), 3);
}

TEST_F(Payments, OnePaymentForSeveralQuotationsStoresARowForEach)
{
    // The ids come as one comma-separated text. The amount is not divided among them: each of the
    // three quotations gets a row with the full 2500.5.
    form().AddNewQuotationInstalmentRecordByIDs(u"5,7,9"_s, forintId(), u"Pénztár 'B'"_s, 2500.5);
    Cursor rows = db().openCursor(u"SELECT QUOTATIONID, PAYVALUE, CURRENCYID, VOUCHERDATA, "
                                  "RECORDDATE, ID FROM INSTALMENT_QUOTATION ORDER BY ID"_s);
    QList<int> quotations;
    QSet<qint64> ids;
    while (rows.next()) {
        quotations.append(int(rows.toInt(0)));
        EXPECT_DOUBLE_EQ(rows.toDouble(1), 2500.5);
        EXPECT_EQ(rows.toInt(2), forintId());
        EXPECT_EQ(rows.toString(3), u"Pénztár 'B'"_s);
        EXPECT_EQ(rows.toDateTime(4).date(), QDate::currentDate());
        // A set drops duplicates, so three entries after the loop prove that the three rows
        // received different ids.
        ids.insert(rows.toInt(5));
    }
    EXPECT_EQ(quotations, (QList<int>{5, 7, 9}));
    EXPECT_EQ(ids.size(), 3);
    EXPECT_EQ(form().GetInstalmentCountOfQuotation(7), 1);
    // Quotation 8 lies between the listed 7 and 9 and must stay without payments, since the list
    // names single ids and not a range.
    EXPECT_EQ(form().GetInstalmentCountOfQuotation(8), 0);
    // An empty reference is accepted. The new amount adds to the earlier one: 2500.5 + 0.25 =
    // 2500.75.
    form().AddNewQuotationInstalmentRecord(7, forintId(), QString(), 0.25);
    EXPECT_DOUBLE_EQ(form().GetSumPaidForQuotation(7), 2500.75);
    EXPECT_EQ(form().GetSumPaidForQuotation(8), 0.0);
}

TEST_F(Payments, PaidStateIsSetAndClearedAndTableNamesMustBePlain)
{
    insertInvoice(10);
    insertDocument(u"AJANLF"_s, u"QUOTATIONBOOKID"_s, 20, 1, u"AJ"_s, 1, 2024);
    form().SetFizetve(u"SZLAKIF"_s, 10, QDate(2024, 6, 30), true);
    EXPECT_EQ(valueOf(u"SELECT FIZETVE FROM SZLAKIF WHERE ID=10"_s).toInt(), 1);
    EXPECT_EQ(valueOf(u"SELECT FIZETVEDATUM FROM SZLAKIF WHERE ID=10"_s).toDateTime().date(),
              QDate(2024, 6, 30));
    form().SetFizetveDatum(u"SZLAKIF"_s, 10, QDate(2024, 7, 1));
    EXPECT_EQ(valueOf(u"SELECT FIZETVEDATUM FROM SZLAKIF WHERE ID=10"_s).toDateTime().date(),
              QDate(2024, 7, 1));
    // Clearing the paid state also empties the date column. The date passed along with false is
    // not stored.
    form().SetFizetve(u"SZLAKIF"_s, 10, QDate(2024, 6, 30), false);
    EXPECT_EQ(valueOf(u"SELECT FIZETVE FROM SZLAKIF WHERE ID=10"_s).toInt(), 0);
    EXPECT_TRUE(valueOf(u"SELECT FIZETVEDATUM FROM SZLAKIF WHERE ID=10"_s).isNull());

    form().SetFizetve(u"AJANLF"_s, 20, QDate(2024, 1, 2), true);
    EXPECT_EQ(valueOf(u"SELECT FIZETVE FROM AJANLF WHERE ID=20"_s).toInt(), 1);

    // The table name becomes part of the statement itself and cannot be bound as a parameter, so
    // anything but a plain name has to be refused with an exception.
    EXPECT_THROW(form().SetFizetve(u"SZLAKIF SET FIZETVE=1 --"_s, 10, QDate(), true),
                 std::invalid_argument);
    // The state was 0 before the refused call, and the refused text would have set it to 1. Still
    // finding 0 shows that nothing was executed.
    EXPECT_EQ(valueOf(u"SELECT FIZETVE FROM SZLAKIF WHERE ID=10"_s).toInt(), 0);
}

TEST_F(Payments, LastCashInVoucherOfAnInvoiceIsTheNewest)
{
    insertInvoice(10);
    insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, 301, 0, u"PB"_s, 41, 2024,
                   {{u"SZAMLAAZO"_s, 10}, {u"BEFIZDATUM"_s, QDateTime(QDate(2024, 2, 1), {})}});
    insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, 302, 0, u"PB"_s, 42, 2024,
                   {{u"SZAMLAAZO"_s, 10}, {u"BEFIZDATUM"_s, QDateTime(QDate(2024, 3, 1), {})}});
    // This voucher has the latest date and the highest number of the three but belongs to invoice
    // 11. It would be returned if the search did not filter by invoice.
    insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, 303, 0, u"PB"_s, 43, 2024,
                   {{u"SZAMLAAZO"_s, 11}, {u"BEFIZDATUM"_s, QDateTime(QDate(2024, 4, 1), {})}});
    EXPECT_EQ(form().GetLastIncomingCertNumberForInvoice(10), u"PB000042/2024"_s);
}

TEST_F(Payments, ReminderHistoryNamesTheChannel)
{
    // The windows' short date as the reminder history shows it.
    struct DottedDates : FakeNeighbours
    {
        // A fixed format keeps the expected texts independent of the regional settings of the
        // machine running the tests.
        QString ShortDateText(const QDate &Date) const override
        {
            return Date.toString(u"yyyy.MM.dd"_s);
        }
    } windows;
    // The form keeps working with a local object from here on, so the pointer has to be reset
    // before the test body ends and destroys it.
    form().setMasterDataNeighbours(&windows);
    const QString insert = u"INSERT INTO SENTIMPERATIVES (ID, VOUCHERID, CUSTOMERID, SENTDATE, "
                           "IMPERATIVETYPE, NOTE) VALUES (?, ?, ?, ?, ?, ?)"_s;
    // The first two rows are inserted against their date order, 2 May before 1 May, so the sorted
    // result cannot come from the insertion order.
    db().execute(insert, {1, 10, 3, QDateTime(QDate(2024, 5, 2), {}), 2, u"második"_s});
    db().execute(insert, {2, 10, 3, QDateTime(QDate(2024, 5, 1), {}), 1, u"első"_s});
    db().execute(insert, {3, 10, 3, QDateTime(QDate(2024, 5, 3), {}), 0, QString()});
    db().execute(insert, {4, 10, 3, QDateTime(QDate(2024, 5, 4), {}), 7, u"x"_s});
    db().execute(insert, {5, 11, 4, QDateTime(QDate(2024, 5, 5), {}), 1, u"más"_s});

    // Type 1 is shown as E-mail, type 2 as Posta and type 0 as question marks, while the unknown
    // type 7 gets no bracket at all. The escaped question marks keep the sequence from being read
    // as a trigraph by compilers that support them.
    EXPECT_EQ(form().GetSentImperativeDataForInvoice(10),
              u"2024.05.01 (E-mail)\r2024.05.02 (Posta)\r2024.05.03 (?\?\?)\r2024.05.04\r"_s);
    // The history by customer adds the note after the channel, which the history by invoice leaves
    // out. In both, each entry ends with a carriage return and not a line feed.
    EXPECT_EQ(form().GetImperativeDataForCustomer(4), u"2024.05.05 (E-mail),  más\r"_s);
    EXPECT_EQ(form().GetSentImperativeDataForInvoice(99), QString());
    form().setMasterDataNeighbours(nullptr);
}

TEST_F(Payments, ReminderCountsMoveByTheChange)
{
    insertInvoice(10, u"SZLAKIF"_s, {{u"SENTIMPERATIVE"_s, 1}});
    insertDocument(u"AJANLF"_s, u"QUOTATIONBOOKID"_s, 20, 1, u"AJ"_s, 1, 2024,
                   {{u"SENTIMPERATIVE"_s, 0}});
    // The second argument is a change and not a new total: the invoice starts at 1 and ends at 1 +
    // 2 = 3. The quotation goes 0, 1, 0, so a negative change takes a reminder back.
    form().SetImperativeCountToInvoice(10, 2);
    form().SetImperativeCountToProforma(20, 1);
    form().SetImperativeCountToProforma(20, -1);
    EXPECT_EQ(valueOf(u"SELECT SENTIMPERATIVE FROM SZLAKIF WHERE ID=10"_s).toInt(), 3);
    EXPECT_EQ(valueOf(u"SELECT SENTIMPERATIVE FROM AJANLF WHERE ID=20"_s).toInt(), 0);
}

TEST_F(Payments, ReverseChargeDocumentsAndDocumentDates)
{
    insertInvoice(10);
    insertInvoice(11);
    insertInvoice(12, u"SZLAKIF_TMP"_s);
    // The placeholder %1 takes the table name alone, so the same statement serves the final and
    // the temporary line table. The values are bound.
    const QString line = u"INSERT INTO %1 (ID, SZAMLAAZO, AFAAZO) VALUES (?, ?, ?)"_s;
    db().execute(line.arg(u"SZLAKIT"_s), {1, 10, 5});
    // Invoice 10 has one ordinary line and one with AFAAZO -100. A single such line is enough to
    // make the whole document count as reverse charge.
    db().execute(line.arg(u"SZLAKIT"_s), {2, 10, -100});
    db().execute(line.arg(u"SZLAKIT"_s), {3, 11, 5});
    db().execute(line.arg(u"SZLAKIT_TMP"_s), {4, 12, -100});
    EXPECT_TRUE(form().IsConverseVatPaidCertificate(ctInvoice, 10, false));
    EXPECT_FALSE(form().IsConverseVatPaidCertificate(ctInvoice, 11, false));
    // The last argument chooses the table. The lines of document 12 are in SZLAKIT_TMP, so the
    // same id gives false with the final table and true with the temporary one.
    EXPECT_FALSE(form().IsConverseVatPaidCertificate(ctInvoice, 12, false));
    EXPECT_TRUE(form().IsConverseVatPaidCertificate(ctInvoice, 12, true));
    // Id 10 would give true as an invoice. The document type is therefore looked at before the
    // lines can matter.
    EXPECT_FALSE(form().IsConverseVatPaidCertificate(ctChestIn, 10, false));

    insertDocument(u"SZLEVF"_s, u"DELIVERYBOOKID"_s, 30, 1, u"SL"_s, 1, 2024,
                   {{u"ROGZDAT"_s, QDateTime(QDate(2024, 8, 9), {})}});
    const TDateTime date = form().GetCertificateDateById(ctDelivery, 30);
    EXPECT_EQ(DateTimeValue::toDateTime(date).date(), QDate(2024, 8, 9));
    // Zero stands for "no date". It is returned for a delivery note that does not exist and also
    // for the type ctInvoice, although invoice 10 is in the table.
    EXPECT_EQ(form().GetCertificateDateById(ctDelivery, 31), 0);
    EXPECT_EQ(form().GetCertificateDateById(ctInvoice, 10), 0);
}

// The texts of the registers and the postal cheque, which need the windows' formats.
class PaymentTexts : public Payments
{
protected:
    void SetUp() override
    {
        Payments::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems(m_language.Items() +
                            QStringList{u"VoucherDataShortCaption=Bizonylat"_s,
                                        u"BefizOsszegCaption=Összeg"_s});
        // One object serves both interfaces, so the date and amount formats in the expected texts
        // come from the same fake.
        form().setMasterDataNeighbours(&m_windows);
        form().setDocumentRounding(&m_windows);
    }
    void TearDown() override
    {
        // Both pointers are cleared before the base TearDown() runs, because m_windows, a member
        // of this derived class, is destroyed before the members of the base classes.
        form().setMasterDataNeighbours(nullptr);
        form().setDocumentRounding(nullptr);
        Payments::TearDown();
    }
    FakeNeighbours m_windows;
};

TEST_F(PaymentTexts, PaymentListCutsOrFillsTheReferenceAndAlignsTheAmount)
{
    insertInvoice(10);
    const QString insert = u"INSERT INTO INSTALMENT_INVOICE (ID, INVOICEID, PAYDATE, PAYVALUE, "
                           "VOUCHERDATA) VALUES (?, ?, ?, ?, ?)"_s;
    db().execute(insert, {1, 10, QDateTime(QDate(2024, 3, 5), {}), 1234.5, u"OTP 'B' 12"_s});
    db().execute(insert, {2, 10, QDateTime(QDate(2024, 4, 1), {}), 100.0,
                          u"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"_s});
    db().execute(insert, {3, 11, QDateTime(QDate(2024, 4, 2), {}), 7.0, u"other"_s});

    // The reference fills exactly 25 characters: "OTP 'B' 12" has 10 and gets 15 dots, while the
    // one with 30 loses its last 5. Amount and symbol are right-aligned together in 20 characters,
    // and the thousands separator is a no-break space.
    EXPECT_EQ(form().GetPayDataForInvoice(10, QString(), u"Ft"_s),
              u"[2024. 03. 05.]  Bizonylat: OTP 'B' 12...............  Összeg: "_s +
                  u"1\u00A0234,50 Ft"_s.rightJustified(20) + u"\r"_s +
                  u"[2024. 04. 01.]  Bizonylat: ABCDEFGHIJKLMNOPQRSTUVWXY  Összeg: "_s +
                  u"100,00 Ft"_s.rightJustified(20) + u"\r"_s);
    // A left symbol is set before the amount with a space, and the empty right symbol leaves no
    // trailing space that would shift the alignment.
    EXPECT_EQ(form().GetPayDataForInvoice(11, u"€"_s, QString()),
              u"[2024. 04. 02.]  Bizonylat: other....................  Összeg: "_s +
                  u"€ 7,00"_s.rightJustified(20) + u"\r"_s);
    EXPECT_EQ(form().GetPayDataForInvoice(12, QString(), u"Ft"_s), QString());
}

TEST_F(PaymentTexts, ChequeCarriesTheRoundedAmountTheCustomerAndTheTemplate)
{
    insertInvoice(10, u"SZLAKIF"_s,
                  {{u"ROUNDTOFIVE"_s, 1},
                   {u"VEVONEV"_s, u"O'Neil Bt."_s},
                   {u"VEVOIRSZ"_s, u"1111"_s},
                   {u"VEVOVAROS"_s, u"Budapest"_s},
                   {u"VEVOCIM"_s, u"Fő"_s},
                   {u"CUSTOMER_ADDRESSTYPE"_s, u"utca"_s},
                   {u"CUSTOMER_HOUSENR"_s, u"12"_s},
                   {u"CUSTOMER_DOORNR"_s, u"3"_s}});
    insertInvoice(11, u"SZLAKIF"_s, {{u"ROUNDTOFIVE"_s, 0}});
    db().execute(u"INSERT INTO CHEQUETEMPLATES (ID, TEMPLATENAME, TOPCORRECTION, LEFTCORRECTION, "
                 "NEEDDUE, DUE, NEEDINFORMATION, INFORMATION, NEEDBANKDATA, BANKACCOUNTNUMBER, "
                 "BANKNAME) VALUES (900, 'Sárga', -3, 4, 1, 'határidő', 0, 'info', 1, "
                 "'11111111-22222222', 'Bank')"_s);
    form().ChequeTemplatesT.close(); // opened at start-up, before the row existed
    form().ChequeTemplatesT.open();
    // GetChequeDataFromInvoice() takes no template id. The template values expected below are
    // those of the row made current here, so the test cannot go on if the row is not found.
    ASSERT_TRUE(form().ChequeTemplatesT.locate(u"ID"_s, 900));

    const TChequeData cheque = form().GetChequeDataFromInvoice(10, 1232);
    // With ROUNDTOFIVE set, the amount goes to the nearest multiple of five, 1232 to 1230.
    EXPECT_EQ(cheque.ChequeValue, 1230);
    EXPECT_EQ(cheque.VoucherNumber, u"SZ000010/2024"_s);
    EXPECT_EQ(cheque.CustomerName, u"O'Neil Bt."_s);
    EXPECT_EQ(cheque.CustomerZip, u"1111"_s);
    EXPECT_EQ(cheque.CustomerCity, u"Budapest"_s);
    EXPECT_EQ(cheque.CustomerAddress, u"Fő"_s);
    EXPECT_EQ(cheque.CustomerAddressType, u"utca"_s);
    EXPECT_EQ(cheque.CustomerHouseNr, u"12"_s);
    EXPECT_EQ(cheque.CustomerDoorNr, u"3"_s);
    EXPECT_EQ(cheque.CustomerFloor, QString());
    EXPECT_EQ(cheque.TopCorrection, -3);
    EXPECT_EQ(cheque.LeftCorrection, 4);
    EXPECT_TRUE(cheque.NeedBankData);
    EXPECT_EQ(cheque.BankAccountNumber, u"11111111-22222222"_s);
    EXPECT_EQ(cheque.BankName, u"Bank"_s);
    EXPECT_TRUE(cheque.NeedDue);
    EXPECT_EQ(cheque.Due, u"határidő"_s);
    // The Need flag does not blank its text: the information is still handed over, and whoever
    // prints the cheque has to look at the flag.
    EXPECT_FALSE(cheque.NeedInformation);
    EXPECT_EQ(cheque.Information, u"info"_s);

    // Without ROUNDTOFIVE the amount is rounded to a whole number, and the half goes up: 1232.5
    // gives 1233.
    EXPECT_EQ(form().GetChequeDataFromInvoice(11, 1232.5).ChequeValue, 1233);
    // An unknown invoice is no error. The amount is still rounded, 10.4 to 10, and the voucher
    // number stays empty.
    const TChequeData missing = form().GetChequeDataFromInvoice(99, 10.4);
    EXPECT_EQ(missing.ChequeValue, 10);
    EXPECT_EQ(missing.VoucherNumber, QString());
}

TEST_F(PaymentTexts, RetentionTextEndsWithTheRemainderOrThePaidNote)
{
    m_language.setItems(m_language.Items() +
                        QStringList{u"RetentionGoodPerformanceCaption=Jóteljesítési"_s,
                                    u"RetentionWarrantyCaption=Jótállási"_s,
                                    u"PayRemainderCaption=Hátralék"_s});
    insertInvoice(10, u"SZLAKIF"_s,
                  {{u"RETENTIONDATE"_s, QDateTime(QDate(2025, 6, 30), {})},
                   {u"RETENTION_W_AMOUNT"_s, 50.0},
                   {u"RETENTION_P_AMOUNT"_s, 100.0}});
    form().AddNewInvoiceInstalmentRecord(10, u"a"_s, 1000, QDateTime::currentDateTime());
    const QString head = u"Jóteljesítési: 100,00 Ft\rJótállási: 50,00 Ft  (2025. 06. 30.)\r\r"_s;

    // With true as the last argument the remainder is the one passed in. The 1000 already paid
    // does not change the 250 shown.
    EXPECT_EQ(form().GetRetentionDataForInvoice(10, QString(), u"Ft"_s, 250, true),
              head + u"Hátralék: 250,00 Ft\r"_s);
    EXPECT_EQ(form().GetRetentionDataForInvoice(10, QString(), u"Ft"_s, 0, true),
              head + u"A számla ki lett egyenlítve\r"_s);

    // From the invoice list's row: 900 gross + 100 retention - 1000 paid leaves nothing.
    auto showList = [&](double gross) {
        DataSet &list = form().SzlalistQ;
        // The list is closed before its command is replaced and reopened afterwards, so the
        // current row comes from the new query.
        list.close();
        // The cast is to a reference, so a provider of another kind throws std::bad_cast here
        // instead of leaving a null pointer to be used.
        dynamic_cast<QueryProvider &>(*list.provider())
            .setCommandText(u"SELECT ID, CAST(%1 AS DOUBLE PRECISION) SUMBRUTTO, "
                            "RETENTION_P_AMOUNT FROM SZLAKIF WHERE ID=10"_s.arg(gross));
        list.open();
    };
    showList(900);
    EXPECT_EQ(form().GetRetentionDataForInvoice(10, QString(), u"Ft"_s, 0, false),
              head + u"A számla ki lett egyenlítve\r"_s);
    showList(1200.5);
    // The 0 passed in is ignored when the last argument is false: 1200.5 + 100 - 1000 = 300.5
    // comes from the list row and the payments. The warranty retention of 50 is printed in the
    // head but not added.
    EXPECT_EQ(form().GetRetentionDataForInvoice(10, QString(), u"Ft"_s, 0, false),
              head + u"Hátralék: 300,50 Ft\r"_s);
}

TEST_F(PaymentTexts, ReminderLetterOfTheReceivablesRowOrTheSample)
{
    DataSet &list = form().IncomingListT;
    list.close();
    // The fields are added just once, and while the dataset is closed. If CUSTOMERID is already
    // there, the structure is taken as complete.
    if (!list.findField(u"CUSTOMERID"_s)) {
        list.addField(u"CERTID"_s, FieldType::Integer);
        list.addField(u"CERTBOOKID"_s, FieldType::Integer);
        list.addField(u"FULLSORSZAM"_s, FieldType::String, 24);
        list.addField(u"NEV"_s, FieldType::String, 100);
        list.addField(u"FIZHATIDO"_s, FieldType::Date);
        list.addField(u"CUSTOMERID"_s, FieldType::Integer);
        list.addField(u"DAY"_s, FieldType::Integer);
        list.addField(u"SUMBRUTTO"_s, FieldType::Float);
        list.addField(u"CURRENCYID"_s, FieldType::Integer);
    }
    list.open();

    // No row: the sample letter.
    const TImperativeData sample = form().GetImperativeDataFromCurrentCreditRecord();
    EXPECT_EQ(sample.CustomerID, 0);
    EXPECT_EQ(sample.CustomerName, u"*NEV*"_s);
    EXPECT_EQ(sample.ContactName, u"*KAPCSOLATTARTO*"_s);
    EXPECT_EQ(sample.Address, u"*CIM*"_s);
    EXPECT_EQ(sample.PayDueDate, u"*LEJART(DATUM)*"_s);
    EXPECT_EQ(sample.ExpiredDay, u"*LEJART(NAP)*"_s);
    EXPECT_EQ(sample.Debit, u"0"_s);
    EXPECT_EQ(sample.RightSymbol, u"*PENZNEM*"_s);
    EXPECT_EQ(sample.CurrencyCode, u"HUF"_s);
    EXPECT_EQ(sample.VoucherType, 0);
    EXPECT_TRUE(sample.Email.isEmpty());

    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, u"e"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, EMAIL, CONTACT) VALUES "
                 "(70, 'O''Hara Kft.', '1111', 'Budapest', 'Fő utca 1.', 'a@b.hu', "
                 "'Kiss Pál')"_s);
    list.append();
    list.fieldByName(u"CERTID"_s).setAsInteger(10);
    list.fieldByName(u"CERTBOOKID"_s).setAsInteger(3);
    list.fieldByName(u"FULLSORSZAM"_s).setAsString(u"SZ000010/2024"_s);
    list.fieldByName(u"NEV"_s).setAsString(u"O'Hara Kft."_s);
    list.fieldByName(u"FIZHATIDO"_s).setAsDateTime(QDateTime(QDate(2024, 5, 6), {}));
    list.fieldByName(u"CUSTOMERID"_s).setAsInteger(70);
    list.fieldByName(u"DAY"_s).setAsInteger(12);
    list.fieldByName(u"SUMBRUTTO"_s).setAsFloat(1234.5);
    list.fieldByName(u"CURRENCYID"_s).setAsInteger(900);
    // The posted row stays the current one, and the letter below is made from it.
    list.post();

    const TImperativeData letter = form().GetImperativeDataFromCurrentCreditRecord();
    // The list row has no e-mail or contact field. They come from the CUSTOMER record found
    // through CUSTOMERID, as the currency's names and symbols come through CURRENCYID.
    EXPECT_EQ(letter.Email, u"a@b.hu"_s);
    EXPECT_EQ(letter.CustomerID, 70);
    EXPECT_EQ(letter.CustomerName, u"O'Hara Kft."_s);
    EXPECT_EQ(letter.ContactName, u"Kiss Pál"_s);
    EXPECT_EQ(letter.Address, form().GetAddressByCustomerID(70));
    // Guards the comparison above, which would also hold if both addresses were empty.
    EXPECT_TRUE(letter.Address.contains(u"Budapest"_s));
    EXPECT_EQ(letter.VoucherID, 10);
    EXPECT_EQ(letter.VoucherBookID, 3);
    EXPECT_EQ(letter.VoucherType, 1);
    EXPECT_EQ(letter.VoucherNumber, u"SZ000010/2024"_s);
    EXPECT_EQ(letter.PayDueDate, u"2024. 05. 06."_s);
    EXPECT_EQ(letter.ExpiredDay, u"12"_s);
    EXPECT_EQ(letter.Debit, list.fieldByName(u"SUMBRUTTO"_s).displayText());
    EXPECT_EQ(letter.LeftSymbol, u"€"_s);
    EXPECT_EQ(letter.RightSymbol, u"e"_s);
    EXPECT_EQ(letter.CurrencyName, u"Euró"_s);
    EXPECT_EQ(letter.CurrencyCode, u"EUR"_s);
    EXPECT_TRUE(letter.BccAddress.isEmpty());
}

TEST_F(Payments, AReferenceLongerThanItsColumnIsCutNotLost)
{
    const QString exact = u"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP 0123456'8"_s; // 32 characters
    // The length is counted in characters. The accented letters take two bytes each in UTF-8, so a
    // cut made by bytes would shorten this text although it fits.
    ASSERT_EQ(exact.size(), 32);
    const QString longer = exact + u" és még valami"_s;
    struct Case
    {
        const char *what;
        QString typed;
        QString stored;
    };
    const Case cases[] = {{"fits", exact, exact}, {"too long", longer, exact}};
    int document = 100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own document, 101 and 102, so the sums stay at 10 and 20 and do not
        // add up over the loop.
        ++document;
        insertInvoice(document);
        form().AddNewInvoiceInstalmentRecord(document, c.typed, 10, QDateTime::currentDateTime());
        EXPECT_EQ(form().GetVoucherDataForInvoice(document), c.stored);
        // The sum shows that the payment itself was stored even when its reference had to be cut.
        EXPECT_DOUBLE_EQ(form().GetPayedSumForInvoice(document), 10.0);

        form().AddNewQuotationInstalmentRecord(document, forintId(), c.typed, 20);
        EXPECT_EQ(valueOf(u"SELECT VOUCHERDATA FROM INSTALMENT_QUOTATION WHERE QUOTATIONID=?"_s,
                          {document})
                      .toString(),
                  c.stored);
        EXPECT_DOUBLE_EQ(form().GetSumPaidForQuotation(document), 20.0);
    }
}

TEST_F(PaymentTexts, QuotationPaymentListShowsEachPaymentInItsOwnCurrency)
{
    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, u"e"_s);
    const QString insert = u"INSERT INTO INSTALMENT_QUOTATION (ID, QUOTATIONID, RECORDDATE, "
                           "PAYVALUE, CURRENCYID, VOUCHERDATA) VALUES (?, ?, ?, ?, ?, ?)"_s;
    db().execute(insert, {1, 20, QDateTime(QDate(2024, 3, 5), QTime(14, 30)), 1234.56, forintId(),
                          u"Pénztár 'B' 12"_s});
    db().execute(insert, {2, 20, QDateTime(QDate(2024, 4, 1), {}), 7.5, 900,
                          u"ABCDEFGHIJKLMNOPQRSTUVWXYZ01234"_s});
    db().execute(insert, {3, 21, QDateTime(QDate(2024, 4, 2), {}), 1.0, 900, u"other"_s});

    // The quotation rounding of the windows shows one decimal, a euro payment its cents; the
    // symbol arguments are unused.
    EXPECT_EQ(form().GetPayDataForQuotation(20, u"X"_s, u"Y"_s),
              u"[2024. 03. 05.]  "_s + u"Pénztár 'B' 12"_s.leftJustified(30) + u"  Összeg: "_s +
                  u"1\u00A0234,6 Ft"_s.rightJustified(15) + u"\r"_s +
                  u"[2024. 04. 01.]  ABCDEFGHIJKLMNOPQRSTUVWXYZ0123  Összeg: "_s +
                  u"€ 7,50 e"_s.rightJustified(15) + u"\r"_s);
    EXPECT_EQ(form().GetPayDataForQuotation(22, QString(), QString()), QString());
}

TEST_F(PaymentTexts, ProformaLetterOfTheQuotationListRowOrTheSample)
{
    DataSet &list = form().QuotationCreditListQ;
    auto showList = [&list](const QString &customer) {
        list.close();
        // The query reads constants from RDB$DATABASE, Firebird's system table with a single row,
        // so the list holds exactly one row without any quotation being inserted.
        dynamic_cast<QueryProvider &>(*list.provider())
            .setCommandText(
                u"SELECT %1 VEVOAZO, 'O''Hara Kft.' VEVONEV, 20 ID, 'AJ000001/2024' "
                "FULLCERTNUMBER, CAST('2024.05.06' AS DATE) FIZHATIDO, 12 EXPIREDDAY, "
                "CAST(1000.5 AS DOUBLE PRECISION) SUMBRUTTO, '€' LEFTSYMBOL, 'e' RIGHTSYMBOL, "
                "900 VALUTAID FROM RDB$DATABASE"_s.arg(customer));
        list.open();
    };
    list.close();
    const TProformaData closed = form().GetProformaDataFromCurrentCreditRecord();
    EXPECT_EQ(closed.CustomerName, u"*NEV*"_s);

    // An open list whose row has customer id 0 also gives the sample. The name and the id 20 in
    // that row are not used, as the checks for *NEV* and voucher id 0 show.
    showList(u"0"_s);
    const TProformaData sample = form().GetProformaDataFromCurrentCreditRecord();
    EXPECT_EQ(sample.CustomerID, 0);
    EXPECT_EQ(sample.CustomerName, u"*NEV*"_s);
    EXPECT_EQ(sample.ContactName, u"*KAPCSOLATTARTO*"_s);
    EXPECT_EQ(sample.Address, u"*CIM*"_s);
    EXPECT_EQ(sample.PayDueDate, u"*LEJART(DATUM)*"_s);
    EXPECT_EQ(sample.ExpiredDay, u"*LEJART(NAP)*"_s);
    EXPECT_EQ(sample.Debit, u"0"_s);
    EXPECT_EQ(sample.TotalPrice, u"0"_s);
    EXPECT_EQ(sample.RightSymbol, u"*PENZNEM*"_s);
    EXPECT_EQ(sample.CurrencyCode, u"HUF"_s);
    EXPECT_EQ(sample.VoucherID, 0);
    EXPECT_TRUE(sample.Email.isEmpty());

    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, u"e"_s);
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, EMAIL, CONTACT) VALUES "
                 "(70, 'O''Hara Kft.', '1111', 'Budapest', 'Fő utca 1.', 'a@b.hu', "
                 "'Kiss Pál')"_s);
    form().AddNewQuotationInstalmentRecord(20, 900, u"első"_s, 250);
    form().AddNewQuotationInstalmentRecord(20, 900, u"második"_s, 100);
    // A payment of another quotation. Were it counted, the debt below would not be 1000.5 - 250 -
    // 100 = 650.5.
    form().AddNewQuotationInstalmentRecord(21, 900, u"másik ajánlat"_s, 999);
    showList(u"70"_s);
    const TProformaData letter = form().GetProformaDataFromCurrentCreditRecord();
    EXPECT_EQ(letter.Email, u"a@b.hu"_s);
    EXPECT_EQ(letter.CustomerID, 70);
    EXPECT_EQ(letter.CustomerName, u"O'Hara Kft."_s);
    EXPECT_EQ(letter.ContactName, u"Kiss Pál"_s);
    EXPECT_EQ(letter.Address, form().GetAddressByCustomerID(70));
    EXPECT_EQ(letter.VoucherID, 20);
    EXPECT_EQ(letter.VoucherType, 1);
    EXPECT_EQ(letter.VoucherNumber, u"AJ000001/2024"_s);
    EXPECT_EQ(letter.PayDueDate, u"2024. 05. 06."_s);
    EXPECT_EQ(letter.ExpiredDay, u"12"_s);
    // 1000.5 less 350 paid, in the quotation format but never below the euro's cents.
    EXPECT_EQ(letter.Debit, u"650,50"_s);
    // The total remains the full gross amount of the row, and payments reduce Debit alone.
    EXPECT_EQ(letter.TotalPrice, list.fieldByName(u"SUMBRUTTO"_s).displayText());
    EXPECT_EQ(letter.LeftSymbol, u"€"_s);
    EXPECT_EQ(letter.RightSymbol, u"e"_s);
    EXPECT_EQ(letter.CurrencyCode, u"EUR"_s);
    // The currency name is not filled in here, unlike in the reminder letter, which takes it from
    // the currency record.
    EXPECT_TRUE(letter.CurrencyName.isEmpty());
    EXPECT_TRUE(letter.BccAddress.isEmpty());
}

} // namespace
