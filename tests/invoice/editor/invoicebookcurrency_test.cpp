// The currency of a book: a new invoice or deposit invoice and a book change take the currency of
// the book's bank account, else of the supplier's account, else the book's own.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoicedeposit.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drafts are created and moved between books over real currency, bank account and book rows, and
// the resulting currency, rate, symbol, note and warning are read back. The helpers write the
// accounts and the book first, because the draft takes its currency when it is created or when
// changeBook runs. Kind 0 is the invoice draft and kind 1 the deposit draft, stored with
// INVOICECAST 1 and 2. Values are read both from the editor's head record and from the stored row,
// while warnings come from the balloons the recording view keeps.
class InvoiceBookCurrencyTest : public InvoiceEditorTest
{
protected:
    static constexpr int Euro = 9801;
    static constexpr int EuroAccount = 9811;
    static constexpr int ForintAccount = 9812;
    static constexpr int EuroBook = 9821;

    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so it is asked for
        // here before the database is used.
        if (HasFatalFailure())
            return;
        // The rate is euro per forint: 1 / 0.0025 = 400, the number the note shows, and 40000
        // forint become 100 euro.
        insertCurrency(Euro, u"Euró"_s, u"EUR"_s, 0.0025, u"€"_s, QString());
        // An open currency dataset was filled before the insert and would not hold the euro row
        // without a refresh.
        if (form().CurrencyT.isActive())
            form().CurrencyT.refresh();
        config().SetValutaMegjegyzes(true);
    }

    void addAccount(int id, const QString &number, int currency, bool isDefault)
    {
        // The values are bound in the order of the columns (id, default flag, number, currency),
        // not in the order of the parameters.
        form().DataBase.execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, IBAN, SWIFTCODE, "
                                "DEFAULTRECORD, ACCOUNTNUMBER, CURRENCYID) VALUES (?, 'Bank', "
                                "'HU', 'BANKHUHB', ?, ?, ?)"_s,
                                {id, isDefault ? 1 : 0, number, currency});
    }
    // The default book's currency and bank account (0: none).
    void setDefaultBook(int currency, int account)
    {
        // There is no WHERE, so every book is changed. Call it before a second book is inserted,
        // or that book loses its own currency and account.
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET CURRENCYID=?, BANKDATAID=?"_s,
                                {currency, account});
    }
    QVariant draftValue(int kind, const QString &field)
    {
        return editor().header().header(kind).fieldByName(field).value();
    }
    // Names the controls that carried the other-currency warning, in the order shown. Balloons
    // with another text are left out, and an empty list means no warning.
    QStringList bankBalloons() const
    {
        QStringList controls;
        for (const RecordingInvoiceView::Balloon &balloon : m_view.balloons)
            if (balloon.text == u"Other currency!"_s)
                controls.append(balloon.control);
        return controls;
    }
    // The deposit editor is built on the invoice editor's own header, totals and lifecycle, which
    // is why draftValue(1, ...) sees the draft it makes. The caller owns it.
    std::unique_ptr<InvoiceDeposit> deposit()
    {
        return std::make_unique<InvoiceDeposit>(editor().environment(), editor().header(),
                                                editor().totals(), editor().lifecycle());
    }
};

TEST_F(InvoiceBookCurrencyTest, ANewDraftStartsInTheCurrencyOfItsBook)
{
    // The last two members have defaults, so only the case of a firm without any account has to
    // give them.
    struct Case
    {
        const char *name;
        int bookAccount;    // the book's own bank account
        int defaultAccount; // the firm's default account in the list (0: kept in settings)
        int bookCurrency;
        bool euro;        // the draft starts in euro
        bool bankBalloon; // the supplier's account is of another currency than the draft
        QString settingsAccount = u"12345678-87654321"_s; // the issuer settings' own account
        bool euroListed = true;                           // the firm's euro account is in the list
    };
    // In the first case the book's account 9811 wins although the firm's default is a forint one.
    // In the second the book names no account, so the default account 9812 gives forint although
    // the book itself is in euro. With neither, the book's currency decides.
    const Case cases[] = {
        {"the book's euro account", EuroAccount, ForintAccount, 0, true, false},
        {"the firm's forint account before the book's euro", 0, ForintAccount, Euro, false, false},
        {"the book's euro without a listed account", 0, 0, Euro, true, true},
        {"a forint book", 0, 0, 0, false, false},
        // No account on the invoice at all: none of another currency either.
        {"the book's euro of a firm without any bank account", 0, 0, Euro, true, false, {}, false},
    };
    for (const int editorKind : {0, 1}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (editorKind == 0 ? " invoice" : " deposit"));
            // Accounts left from the previous round would take part in choosing the currency.
            form().DataBase.execute(u"DELETE FROM PROVIDERBANKDATA"_s);
            config().SetSzallito_bankszamla(c.settingsAccount);
            // Inserted as not default, so the euro account counts only where the book names it.
            if (c.euroListed)
                addAccount(EuroAccount, u"11111111-22222222-33333333"_s, Euro, false);
            if (c.defaultAccount)
                addAccount(ForintAccount, u"44444444-55555555"_s, forintId(), true);
            // 0 in the table stands for the forint, whose id is known only at run time.
            setDefaultBook(c.bookCurrency ? c.bookCurrency : forintId(), c.bookAccount);
            m_view.balloons.clear();
            // Made in the invoice rounds too, so that one object serves both the creation and the
            // cancel further down.
            auto depositDrafts = deposit();
            if (editorKind == 0)
                ASSERT_TRUE(editor().lifecycle().newInvoice());
            else
                ASSERT_TRUE(depositDrafts->newDepositInvoice());

            // The default currency goes with rate 1 and no left symbol, the euro with 0.0025 and
            // its sign.
            EXPECT_EQ(draftValue(editorKind, u"VALUTAID"_s).toInt(), c.euro ? Euro : forintId());
            EXPECT_DOUBLE_EQ(draftValue(editorKind, u"EUROSZORZO"_s).toDouble(),
                             c.euro ? 0.0025 : 1);
            EXPECT_EQ(draftValue(editorKind, u"LEFTSYMBOL"_s).toString(),
                      c.euro ? u"€"_s : QString());
            // The note carries the rate of a foreign currency.
            EXPECT_EQ(draftValue(editorKind, u"MEGJEGYZES"_s).toString(),
                      c.euro ? u"1 Euró = 400 Forint"_s : QString());
            // Comparing whole lists also fails on a second warning or on one at the other editor's
            // control.
            EXPECT_EQ(bankBalloons(),
                      c.bankBalloon
                          ? QStringList{editorKind == 0 ? u"DBEszallitobankszamla"_s
                                                        : u"DbeSupplierBankAccNumb_DepInv"_s}
                          : QStringList());
            // The row as stored.
            EXPECT_EQ(scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP WHERE INVOICECAST=%1"_s.arg(
                          editorKind + 1)),
                      c.euro ? Euro : forintId());
            // Each round drops its draft through the editor that made it, so the next one starts
            // without a draft.
            if (editorKind == 0)
                editor().lifecycle().getCancelSzamla();
            else
                depositDrafts->getCancelDepositInvoice();
            ASSERT_EQ(draftCount(), 0);
        }
    }
}

TEST_F(InvoiceBookCurrencyTest, ABookChangeTakesTheDraftIntoTheBooksCurrencyAndBack)
{
    // The firm's default account stays in forint, so the euro after the change can come only from
    // the new book.
    addAccount(EuroAccount, u"11111111-22222222-33333333"_s, Euro, false);
    addAccount(ForintAccount, u"44444444-55555555"_s, forintId(), true);
    setDefaultBook(forintId(), 0);
    // Read while the installed book is still the only one.
    const int forintBook = scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s);
    insertBook(u"INVOICEBOOKS"_s, EuroBook, u"euro"_s, u"EU"_s, 1, thisYear(),
               {{u"CURRENCYID"_s, Euro}, {u"BANKDATAID"_s, EuroAccount}});
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    ASSERT_EQ(draftValue(0, u"VALUTAID"_s).toInt(), forintId());
    // The line has to be posted before the change, since its price is what the change must
    // convert.
    DataSet &lines = form().SzlakitT_TMP;
    lines.append();
    lines.fieldByName(u"CIKKNEV"_s).setAsString(u"Munka"_s);
    lines.fieldByName(u"MENNYISEG"_s).setAsFloat(1);
    lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(40000);
    lines.post();

    ASSERT_TRUE(editor().header().changeBook(0, EuroBook));
    EXPECT_EQ(draftValue(0, u"VALUTAID"_s).toInt(), Euro);
    EXPECT_DOUBLE_EQ(draftValue(0, u"EUROSZORZO"_s).toDouble(), 0.0025);
    EXPECT_EQ(draftValue(0, u"SZALLITOBANK"_s).toString(), u"11111111-22222222-33333333"_s);
    // 40000 x 0.0025 = 100, read from the table and not from the open dataset.
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 100);
    EXPECT_EQ(draftValue(0, u"MEGJEGYZES"_s).toString(), u"1 Euró = 400 Forint"_s);
    EXPECT_TRUE(bankBalloons().isEmpty()); // the euro book's euro account

    // The way back divides by the same rate, 100 / 0.0025 = 40000, and takes the rate note away
    // again.
    ASSERT_TRUE(editor().header().changeBook(0, forintBook));
    EXPECT_EQ(draftValue(0, u"VALUTAID"_s).toInt(), forintId());
    EXPECT_DOUBLE_EQ(draftValue(0, u"EUROSZORZO"_s).toDouble(), 1);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 40000);
    EXPECT_TRUE(draftValue(0, u"MEGJEGYZES"_s).toString().isEmpty());
    EXPECT_EQ(scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP"_s), forintId());

    // The change runs the bank-account check: a euro book over an account the list does not
    // hold is told of.
    form().DataBase.execute(u"UPDATE INVOICEBOOKS SET BANKDATAID=0 WHERE ID=?"_s, {EuroBook});
    // With no listed account left and BANKDATAID 0, the euro book's own CURRENCYID decides.
    form().DataBase.execute(u"DELETE FROM PROVIDERBANKDATA"_s);
    config().SetSzallito_bankszamla(u"12345678-87654321"_s); // the issuer settings' own account
    ASSERT_TRUE(editor().header().changeBook(0, EuroBook));
    EXPECT_EQ(draftValue(0, u"VALUTAID"_s).toInt(), Euro);
    // The balloons are not cleared in this test, so exactly one entry also shows that the change
    // back to forint raised none.
    EXPECT_EQ(bankBalloons(), QStringList{u"DBEszallitobankszamla"_s});
}

TEST_F(InvoiceBookCurrencyTest, ABookChangeOfTheDepositDraftTakesTheBooksCurrency)
{
    addAccount(EuroAccount, u"11111111-22222222-33333333"_s, Euro, false);
    addAccount(ForintAccount, u"44444444-55555555"_s, forintId(), true);
    // Has to come before insertBook, because it writes to all books.
    setDefaultBook(forintId(), 0);
    insertBook(u"INVOICEBOOKS"_s, EuroBook, u"euro"_s, u"EU"_s, 1, thisYear(),
               {{u"CURRENCYID"_s, Euro}, {u"BANKDATAID"_s, EuroAccount}});
    const auto deposits = deposit();
    ASSERT_TRUE(deposits->newDepositInvoice());
    ASSERT_EQ(draftValue(1, u"VALUTAID"_s).toInt(), forintId());

    // The invoice editor's book change does not reach the deposit draft.
    EXPECT_FALSE(editor().header().changeBook(0, EuroBook));
    // The refused change must leave the deposit draft in forint, not half converted.
    EXPECT_EQ(draftValue(1, u"VALUTAID"_s).toInt(), forintId());
    // The same call with kind 1 reaches the deposit draft.
    ASSERT_TRUE(editor().header().changeBook(1, EuroBook));

    EXPECT_EQ(draftValue(1, u"VALUTAID"_s).toInt(), Euro);
    EXPECT_DOUBLE_EQ(draftValue(1, u"EUROSZORZO"_s).toDouble(), 0.0025);
    EXPECT_EQ(scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s), Euro);
}

} // namespace
