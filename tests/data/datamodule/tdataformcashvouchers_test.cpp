// Cash vouchers: the next number of a cash book, the defaults of a new voucher, the symbol
// display, typed amounts and the print queries with their book's rounding.

#include "tests/data/datamodule/bookstesting.h"
#include "foundation/text/numberinput.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// Fixture for the voucher tests. The cash-in and cash-out sides differ here in their table and in
// the column that names the book, so one helper serves both and the tests choose a side by a flag.
class CashVouchers : public BooksDataModuleTest
{
protected:
    // The flag picks the table and the book column together, so the two cannot be mismatched.
    // Columns that are not common to both kinds, such as BEFIZOSSZEG or OSSZEG, come in through
    // the map.
    void insertVoucher(bool incoming, int id, int bookId, const QString &prefix, int serial,
                       int year, const QVariantMap &more = {})
    {
        insertDocument(incoming ? u"BEPENZTARBIZ"_s : u"KIPENZTARBIZ"_s,
                       incoming ? u"CHESTINBOOKID"_s : u"CHESTOUTBOOKID"_s, id, bookId, prefix,
                       serial, year, more);
    }
    // Builds book data in memory without a row in a book table. The ID 77 belongs to none of the
    // vouchers in the numbering test, which carry books 1 and 9, so the expected numbers can only
    // come from prefix, year and kind.
    static TCertificateBookData book(const QString &prefix, int suffix, int number = 0)
    {
        TCertificateBookData data;
        data.ID = 77;
        data.Prefix = prefix;
        data.Suffix = suffix;
        data.Number = number;
        return data;
    }
};

TEST_F(CashVouchers, NextNumberIsOneAboveTheHighestUnderPrefixAndYearOfItsKind)
{
    // Serials 1 to 41 make 42 the next one. Several rows are needed to show a numeric maximum:
    // compared as text, 9 would stand above 41 and the answer would be 10.
    for (int serial = 1; serial <= 41; ++serial)
        insertVoucher(true, 1000 + serial, 1, u"PB"_s, serial, 2024);
    // Each of the next three rows has a serial above 41, so a lost condition shows in the result:
    // without the year it would be 91, without the prefix 96, without the kind 100.
    insertVoucher(true, 2001, 1, u"PB"_s, 90, 2023);   // another year
    insertVoucher(true, 2002, 1, u"PX"_s, 95, 2024);   // another prefix
    insertVoucher(false, 2003, 1, u"PB"_s, 99, 2024);  // a cash-out voucher
    insertVoucher(true, 2004, 9, u"O'K"_s, 6, 2024);   // a prefix holding a quote
    insertVoucher(false, 2005, 9, u"KP"_s, 12, 2024);

    struct Case
    {
        bool incoming;
        QString prefix;
        int suffix;
        // The counter kept in the book data. If it were consulted, 500 and 7 would lead to 501 and
        // 8, while 42 and 1 are expected.
        int bookNumber;
        int expected;
    };
    const Case cases[] = {
        {true, u"PB"_s, 2024, 0, 42},
        {true, u"PB"_s, 2024, 500, 42}, // the book's counter does not enter
        {true, u"PB"_s, 2025, 0, 1},    // a new book of the next year
        {true, u"NEW"_s, 2024, 7, 1},
        {false, u"PB"_s, 2024, 0, 100},
        {false, u"KP"_s, 2024, 0, 13},
        {true, u"O'K"_s, 2024, 0, 7},
        {true, u"' OR ''='"_s, 2024, 0, 1}, // stays one literal: matches no voucher
    };
    for (const Case &c : cases) {
        // The three incoming PB cases share this trace text; the year and number in the failing
        // expectation tell them apart.
        SCOPED_TRACE(c.prefix.toStdString() + (c.incoming ? " in" : " out"));
        const Tpenztarbizsorszam number =
            form().GetNewPenztarBizSorszam(c.incoming, book(c.prefix, c.suffix, c.bookNumber));
        // Prefix and suffix come back as given, even where no voucher matches them and the number
        // starts at 1.
        EXPECT_EQ(number.Elotag, c.prefix);
        EXPECT_EQ(number.Sorszam, c.expected);
        EXPECT_EQ(number.Utotag, c.suffix);
    }
}

TEST_F(CashVouchers, NewCashInVoucherTakesTheDefaultBookAndIsStoredAtPost)
{
    // A currency other than the forint shows that the voucher takes its currency from the book.
    insertCurrency(900, u"Euró"_s, u"EUR"_s, 1.0 / 400, u"€"_s, QString());
    // Clears the flag on books that are already there, so that book 501 is the one default left to
    // choose.
    db().execute(u"UPDATE CHESTINBOOKS SET ISDEFAULT=0"_s);
    insertBook(u"CHESTINBOOKS"_s, 501, u"Pénztár"_s, u"PB"_s, 41, thisYear(),
               {{u"ISDEFAULT"_s, 1}, {u"CURRENCYID"_s, 900}});
    DataSet &vouchers = form().BepenztarbizT;
    vouchers.open();
    // Two seconds of slack keep the later comparison true even if the stored time loses its
    // fraction of a second.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-2);
    vouchers.append();

    // The id is there right after the append, before anything is posted. The number 42 follows the
    // 41 given to the book, although this test puts in no PB voucher beforehand.
    EXPECT_GT(vouchers.fieldByName(u"ID"_s).asInteger(), 0);
    EXPECT_EQ(vouchers.fieldByName(u"CHESTINBOOKID"_s).asInteger(), 501);
    EXPECT_EQ(vouchers.fieldByName(u"CURRENCYID"_s).asInteger(), 900);
    EXPECT_EQ(vouchers.fieldByName(u"ELOTAG"_s).asString(), u"PB"_s);
    EXPECT_EQ(vouchers.fieldByName(u"SORSZAM"_s).asInteger(), 42);
    EXPECT_EQ(vouchers.fieldByName(u"UTOTAG"_s).asInteger(), thisYear());
    EXPECT_EQ(vouchers.fieldByName(u"SZAMLAAZO"_s).asInteger(), 0);
    EXPECT_EQ(vouchers.fieldByName(u"CERTTYPE"_s).asInteger(), 0);
    EXPECT_EQ(vouchers.fieldByName(u"BEFIZOSSZEG"_s).asFloat(), 0.0);
    EXPECT_GE(vouchers.fieldByName(u"BEFIZDATUM"_s).asDateTime(), before);
    for (const QString &name : {u"KIBOCSATONEV"_s, u"KIBOCSATOCIM"_s, u"BEFIZETONEV"_s,
                                u"BEFIZETOCIM"_s, u"JOGCIM"_s, u"PENZTAROSNEV"_s,
                                u"KASSZAAZONOSITO"_s, u"SZAMLASZAM"_s, u"LEFTSYMBOL"_s,
                                u"RIGHTSYMBOL"_s}) {
        // The null check stands apart because a null and an empty QString compare equal, so the
        // text check alone would let a null field pass.
        EXPECT_FALSE(vouchers.fieldByName(name).isNull()) << name.toStdString();
        EXPECT_EQ(vouchers.fieldByName(name).asString(), QString()) << name.toStdString();
    }

    // Read while the row is current; the id is needed again after the row has been removed.
    const qint64 id = vouchers.fieldByName(u"ID"_s).asInteger();
    // The apostrophe would break an insert statement that pasted the text in between quotes.
    vouchers.fieldByName(u"BEFIZETONEV"_s).setAsString(u"O'Brien Kft."_s);
    vouchers.post();
    // Asks the database and not the dataset, which shows that post alone has sent the row, and
    // further down that remove alone has deleted it.
    EXPECT_EQ(db().scalar(u"SELECT BEFIZETONEV FROM BEPENZTARBIZ WHERE ID=?"_s, {id}).toString(),
              u"O'Brien Kft."_s);
    vouchers.remove();
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM BEPENZTARBIZ WHERE ID=?"_s, {id}).toInt(), 0);
}

TEST_F(CashVouchers, NewCashOutVoucherTakesTheDefaultBook)
{
    db().execute(u"UPDATE CHESTOUTBOOKS SET ISDEFAULT=0"_s);
    // The book stands at 11, so the voucher is expected to get 12, both in the dataset after the
    // append and in the table after the post.
    insertBook(u"CHESTOUTBOOKS"_s, 601, u"Kiadás"_s, u"KP"_s, 11, thisYear(),
               {{u"ISDEFAULT"_s, 1}, {u"CURRENCYID"_s, forintId()}});
    DataSet &vouchers = form().KipenztarbizT;
    vouchers.open();
    vouchers.append();

    EXPECT_GT(vouchers.fieldByName(u"ID"_s).asInteger(), 0);
    EXPECT_EQ(vouchers.fieldByName(u"CHESTOUTBOOKID"_s).asInteger(), 601);
    EXPECT_EQ(vouchers.fieldByName(u"CURRENCYID"_s).asInteger(), forintId());
    EXPECT_EQ(vouchers.fieldByName(u"ELOTAG"_s).asString(), u"KP"_s);
    EXPECT_EQ(vouchers.fieldByName(u"SORSZAM"_s).asInteger(), 12);
    EXPECT_EQ(vouchers.fieldByName(u"UTOTAG"_s).asInteger(), thisYear());
    EXPECT_EQ(vouchers.fieldByName(u"CERTTYPE"_s).asInteger(), 0);
    EXPECT_EQ(vouchers.fieldByName(u"OSSZEG"_s).asFloat(), 0.0);
    EXPECT_EQ(vouchers.fieldByName(u"ALAPSZAMLAAZO"_s).asInteger(), 0);
    EXPECT_EQ(vouchers.fieldByName(u"MELLEKLET"_s).asInteger(), 0);
    EXPECT_FALSE(vouchers.fieldByName(u"DATUM"_s).isNull());
    for (const QString &name : {u"PENZTAR"_s, u"KIFIZETONEV"_s, u"KIFIZETOCIM"_s, u"JOGCIM"_s,
                                u"ATVEVO"_s, u"ALAPSZAMLASZAM"_s, u"SZOVEG"_s, u"LEFTSYMBOL"_s,
                                u"RIGHTSYMBOL"_s}) {
        // Here the texts are checked for not being null; their content is left open.
        EXPECT_FALSE(vouchers.fieldByName(name).isNull()) << name.toStdString();
    }
    const qint64 id = vouchers.fieldByName(u"ID"_s).asInteger();
    vouchers.post();
    EXPECT_EQ(db().scalar(u"SELECT SORSZAM FROM KIPENZTARBIZ WHERE ID=?"_s, {id}).toInt(), 12);
}

TEST_F(CashVouchers, SymbolDisplayJoinsTheTwoSymbols)
{
    // An empty left symbol adds nothing, not even a space, so the result is Ft. The second voucher
    // has both symbols and gives €x, left before right.
    insertVoucher(true, 3001, 0, u"PB"_s, 1, 2024,
                  {{u"LEFTSYMBOL"_s, QString()}, {u"RIGHTSYMBOL"_s, u"Ft"_s}});
    insertVoucher(false, 3002, 0, u"KP"_s, 1, 2024,
                  {{u"LEFTSYMBOL"_s, u"€"_s}, {u"RIGHTSYMBOL"_s, u"x"_s}});
    form().BepenztarbizT.open();
    // Stops the test if the voucher is not found, as the field read below would then belong to
    // another row or to none.
    ASSERT_TRUE(form().BepenztarbizT.locate(u"ID"_s, 3001));
    EXPECT_EQ(form().BepenztarbizT.fieldByName(u"SymbolDisplay"_s).asString(), u"Ft"_s);
    form().KipenztarbizT.open();
    ASSERT_TRUE(form().KipenztarbizT.locate(u"ID"_s, 3002));
    EXPECT_EQ(form().KipenztarbizT.fieldByName(u"SymbolDisplay"_s).asString(), u"€x"_s);
}

TEST_F(CashVouchers, TypedAmountsAreReadAsEveryTypedNumberAndOtherTextIsRefused)
{
    // Pointers to the form's own datasets, so that the same steps run on the cash-in and the
    // cash-out amount.
    const std::pair<DataSet *, QString> amounts[] = {{&form().BepenztarbizT, u"BEFIZOSSZEG"_s},
                                                     {&form().KipenztarbizT, u"OSSZEG"_s}};
    for (const auto &[vouchers, amount] : amounts) {
        SCOPED_TRACE(amount.toStdString());
        vouchers->open();
        vouchers->append();
        Field &field = vouchers->fieldByName(amount);
        // The no-break space separates the thousands and the comma is the decimal mark, which
        // gives 1234.5.
        field.setText(u"1\u00A0234,5"_s);
        EXPECT_DOUBLE_EQ(field.asFloat(), 1234.5);
        EXPECT_THROW(field.setText(u"abc"_s), TypedNumberRefused);
        // A refusal must leave the earlier value in place; this is checked after each refused
        // text.
        EXPECT_DOUBLE_EQ(field.asFloat(), 1234.5);
        EXPECT_THROW(field.setText(u"1.500"_s), TypedNumberRefused); // 1,5 or 1 500
        EXPECT_DOUBLE_EQ(field.asFloat(), 1234.5);
        // One digit after the point leaves no doubt, unlike the three digits of 1.500, so this
        // text is taken.
        field.setText(u"12.5"_s); // the point is a decimal mark too
        EXPECT_DOUBLE_EQ(field.asFloat(), 12.5);
        field.setText(u"-7"_s);
        EXPECT_DOUBLE_EQ(field.asFloat(), -7.0);
        // Drops the appended row, so nothing of it is posted.
        vouchers->cancel();
    }
}

TEST_F(CashVouchers, PrintQueriesOpenOnTheVoucherAndHandOnItsBooksRounding)
{
    // The method is not the default one, so the tests can meet 880 only through a book that names
    // it. Its TOTALROUND of 1 and its enabled rounding to 5 are looked for again in the data
    // handed over.
    db().execute(u"INSERT INTO ROUNDINGMETHOD (ID, NAME, ISDEFAULT, SUBTOTALROUND, TOTALROUND, "
                 "PAYABLEROUND, SENSITIVITY, ROUNDTO5ENABLED, ROUNDTO5ONLYCASH, UNITPRICEROUND) "
                 "VALUES (?, ?, 0, 2, 1, 0, 0.5, 1, 0, 3)"_s,
                 {880, u"Kerekítés"_s});
    insertBook(u"CHESTINBOOKS"_s, 501, u"Be"_s, u"PB"_s, 1, thisYear(),
               {{u"ROUNDINGMETHODID"_s, 880}});
    insertBook(u"CHESTOUTBOOKS"_s, 601, u"Ki"_s, u"KP"_s, 1, thisYear(),
               {{u"ROUNDINGMETHODID"_s, 880}});
    insertVoucher(true, 4001, 501, u"PB"_s, 3, thisYear(), {{u"BEFIZOSSZEG"_s, 1500.0}});
    insertVoucher(true, 4002, 501, u"PB"_s, 4, thisYear());
    insertVoucher(false, 4003, 601, u"KP"_s, 5, thisYear(), {{u"OSSZEG"_s, 250.0}});

    QList<std::pair<TMainCertificateType, TRoundingMethodData>> handed;
    // The main window's rounding as the vouchers hand it over.
    struct HandedRounding : DocumentRounding
    {
        // A reference to the test's list, so the test can read what was recorded without going
        // through this object.
        QList<std::pair<TMainCertificateType, TRoundingMethodData>> &handed;
        explicit HandedRounding(QList<std::pair<TMainCertificateType, TRoundingMethodData>> &h)
            : handed(h)
        {}
        TRoundDataStorage RoundData(TMainCertificateType) const override { return {}; }
        TRoundDataStorage BaseRoundData() const override { return {}; }
        void SetRounding(TMainCertificateType kind, const TRoundingMethodData &data) override
        {
            handed.append({kind, data});
        }
    } mainWindow(handed);
    form().setDocumentRounding(&mainWindow);

    form().GetBePenztarBizData(4002);
    form().GetBePenztarBizData(4001); // closes the first and opens again
    ASSERT_EQ(form().bepenztarbiz_printQ.recordCount(), 1);
    EXPECT_EQ(form().bepenztarbiz_printQ.fieldByName(u"ID"_s).asInteger(), 4001);
    EXPECT_DOUBLE_EQ(form().bepenztarbiz_printQ.fieldByName(u"BEFIZOSSZEG"_s).asFloat(), 1500.0);

    form().GetKiPenztarBizData(4003);
    ASSERT_EQ(form().Kipenztarbiz_printQ.recordCount(), 1);
    EXPECT_DOUBLE_EQ(form().Kipenztarbiz_printQ.fieldByName(u"OSSZEG"_s).asFloat(), 250.0);

    // One hand-over for each of the three calls, in the order of the calls; the voucher that was
    // replaced by the second call counts too.
    ASSERT_EQ(handed.size(), 3);
    EXPECT_EQ(handed[0].first, ctChestIn);
    EXPECT_EQ(handed[1].first, ctChestIn);
    EXPECT_EQ(handed[2].first, ctChestOut);
    for (const auto &[kind, data] : handed) {
        EXPECT_EQ(data.ID, 880);
        EXPECT_EQ(data.TotalRound, 1);
        EXPECT_TRUE(data.RoundTo5Enabled);
    }

    // A missing voucher leaves the query empty and hands on the base method.
    form().GetKiPenztarBizData(9999);
    EXPECT_TRUE(form().Kipenztarbiz_printQ.isEmpty());
    ASSERT_EQ(handed.size(), 4);
    EXPECT_NE(handed[3].second.ID, 880);
    // The form holds a pointer to a local object, so it is taken back before that object goes out
    // of scope.
    form().setDocumentRounding(nullptr);
}

} // namespace
