/*
 * Pins down shared definitions that a harmless-looking edit could change: enum numbers and sizes,
 * the field order of records, word lists and the VAT cut-over date. The static_asserts stop the
 * build, while the other checks fail when the tests run.
 */
#include "foundation/shared/mainparams.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <type_traits>

using namespace Qt::StringLiterals;

namespace {

TEST(MainParams, DocumentKindOrdinalsAreStoredNumbers)
{
    static_assert(sizeof(TMainCertificateType) == 1);
    static_assert(sizeof(TPageType) == 1 && sizeof(TConfirmationType) == 1);
    // The kinds stand here in their numeric order from 0 to 6; a kind inserted or moved in the
    // enum would change the meaning of numbers already stored.
    const TMainCertificateType kinds[] = {ctInvoice, ctDelivery, ctQuotation, ctIncomingCert,
                                          ctReceipt, ctChestIn,  ctChestOut};
    for (int ordinal = 0; ordinal < 7; ++ordinal)
        EXPECT_EQ(int(kinds[ordinal]), ordinal);
    EXPECT_EQ(int(pgCustomer), 9);
    EXPECT_EQ(int(itNAV), 5);
}

TEST(MainParams, BooksListTheirLastFieldsInTheirOwnOrder)
{
    // The braces fill the fields by position. The same 7 and 9 land in RoundingMethodID and
    // BankDataID here, but the other way round in the certificate book below, and a mix-up would
    // still compile.
    const TInvoiceBookData invoiceBook{1, u"Main"_s, u"SZ"_s, 15, 2024, 2, 1, 7, 9, u"x"_s};
    EXPECT_EQ(invoiceBook.RoundingMethodID, 7);
    EXPECT_EQ(invoiceBook.BankDataID, 9);
    EXPECT_EQ(invoiceBook.Suffix, 2024);

    const TCertificateBookData certificateBook{1, u"Main"_s, u"SZL"_s, 15, 2024, 2, 1, 7, 9, true};
    EXPECT_EQ(certificateBook.BankDataID, 7);
    EXPECT_EQ(certificateBook.RoundingMethodID, 9);
    EXPECT_TRUE(certificateBook.StrictReconing);

    static_assert(std::is_same_v<decltype(TBizSorszam::Utotag), qint32>);
    static_assert(std::is_same_v<decltype(TSzlaSorszam::Utotag), qint32>);
}

TEST(MainParams, RecordsCopyTheirTexts)
{
    TBizSorszam number{u"SZ"_s, 15, 2024};
    const TBizSorszam copy = number;
    // Qt strings share their data until one is changed, so the original is changed to show that
    // the copy keeps its text.
    number.Elotag.clear();
    EXPECT_EQ(copy.Elotag, u"SZ"_s);
}

TEST(MainParams, ListsMatchWholeCaseSensitiveTextsOnly)
{
    struct Row
    {
        QString text;
        bool expected;
    };
    const Row rows[] = {
        {u"EUR"_s, true},   {u"HUF"_s, true},   {u"ZAR"_s, true},
        {u"eur"_s, false},  {u"EURO"_s, false}, // begins with a listed code
        {u" EUR"_s, false}, {u""_s, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(isListed(row.text, MNBCurrencyCodes), row.expected);
    }
    EXPECT_TRUE(isListed(u"ő", AccentedLetters));
    EXPECT_TRUE(isListed(u"Ű", AccentedLetters));
    // This is o with a tilde, easily taken for the listed ő with its double acute.
    EXPECT_FALSE(isListed(u"õ", AccentedLetters));
    EXPECT_TRUE(isListed(u"fszt.", GroundFloorWords));
    EXPECT_EQ(EnvFeeCategoryCodes[10], u"EPR");
}

TEST(MainParams, ExportVatCutOverIsTheStartOf2021December16)
{
    const auto at = [](int day, int hour, int minute) {
        return DateTimeValue::fromDateTime(QDateTime(QDate(2021, 12, day), QTime(hour, minute)));
    };
    EXPECT_EQ(ExportVatCutOverDate, DateTimeValue::fromDate(QDate(2021, 12, 16)));
    // Midnight of the 16th equals the constant, 44546, and a strict comparison puts it on the
    // later side; 23:59 on the 15th is about 44545.9993 and so still before.
    EXPECT_FALSE(at(16, 0, 0) < ExportVatCutOverDate); // the day itself is not before
    EXPECT_FALSE(at(16, 10, 30) < ExportVatCutOverDate);
    EXPECT_TRUE(at(15, 23, 59) < ExportVatCutOverDate);
}

} // namespace
