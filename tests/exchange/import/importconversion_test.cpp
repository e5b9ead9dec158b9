// A staged invoice turned into the invoice editor's new draft: the price rules, the header, the
// refusals.

#include "tests/invoice/editor/invoiceeditortesting.h"

#include "exchange/import/importconversion.h"
#include "data/users/accessrights.h"
#include "exchange/import/importdata.h"
#include "exchange/import/importquotation.h"
#include "exchange/import/invoicefileimport.h"

#include "data/datamodule/tdataform.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ImportedUnitPrice, FollowsTheStagedPriceDiscountAndFactor)
{
    const auto reduce = [](double price, double discount) { return price * (1 - discount / 100); };
    struct Case
    {
        double P, D, F;
        bool discountInPrice;
        std::optional<double> price;
    };
    const Case cases[] = {
        {1000, 10, 1, true, 1000}, // the price already holds the discount
        {1000, 10, 1, false, 900}, // taken off here
        {1000, 0, 1, false, 1000},
        {1000, 10, 2, false, 450},           // halved by the currency's factor first
        {0, 10, 1, false, std::nullopt},     // no price: the product's stays
        {1000, 10, -1, false, std::nullopt}, // no paired currency
        {1000, 10, 0, false, std::nullopt},  // a factor of 0 divides nothing
        {-50, 0, 1, true, -50},              // a negative price is the invoice's to clamp
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.P << " " << c.D << " " << c.F);
        EXPECT_EQ(importedUnitPrice(c.P, c.D, c.F, c.discountInPrice, reduce), c.price);
    }
}

class ImportConversionTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems({u"Warn_OpenSzamla=Invoice is not closed!"_s,
                             u"OpenQuotationWarning=Quotation is not closed!"_s,
                             u"ImportZeroFactorWarning=Zero factor"_s});
        m_data = std::make_unique<ImportData>(form().DataBase);
        const QString folder = QDir(this->folder()).filePath(u"Import"_s);
        QDir().mkpath(folder);
        const QString file = QDir(folder).filePath(u"two-invoices.xml"_s);
        ASSERT_TRUE(QFile::copy(QStringLiteral(IMPORT_TEST_DATA "/two-invoices.xml"), file));
        InvoiceFileImport files(*m_data, this->folder());
        ASSERT_EQ(files.importFile(file, false).kind, InvoiceFileImport::Outcome::Kind::Staged);
        m_currency = scalar(u"SELECT FIRST 1 ID FROM CURRENCY WHERE ISDEFAULT=1"_s);
        m_data->createPairing(PairingKind::Customer, 71, u"Kovács"_s, 1);
        m_data->createPairing(PairingKind::PayMode, 3, u"Átutalás"_s,
                              scalar(u"SELECT ID FROM FIZMOD WHERE FIZMOD='Átutalás'"_s));
        m_data->createPairing(PairingKind::Currency, 9, u"Forint"_s, m_currency);
        m_data->createPairing(PairingKind::Product, 1001, u"Csavar"_s, 1);
        m_data->createPairing(PairingKind::Product, 1002, u"Anya"_s, 2);
    }
    ImportToInvoice::Result convert(bool discountInPrice)
    {
        ImportToInvoice conversion(*m_data, editor());
        return conversion.convert(501, {discountInPrice});
    }
    struct Line
    {
        QString name;
        double quantity, net, discount;
    };
    QList<Line> draftLines()
    {
        QList<Line> lines;
        Cursor rows = form().DataBase.openCursor(
            u"SELECT CIKKNEV, MENNYISEG, EGYSEGAR, KEDVEZMENY FROM SZLAKIT_TMP ORDER BY ID"_s);
        while (rows.next())
            lines.append({rows.toString(0), rows.toDouble(1), rows.toDouble(2), rows.toDouble(3)});
        return lines;
    }

    std::unique_ptr<ImportData> m_data;
    int m_currency = 0;
};

TEST_F(ImportConversionTest, AReadyInvoiceBecomesTheUsersNewDraft)
{
    ASSERT_EQ(convert(false), ImportToInvoice::Result::Converted);
    EXPECT_EQ(draftCount(), 1);
    const QList<Line> lines = draftLines();
    ASSERT_EQ(lines.size(), 2);
    // P 1000, D 10, F 1: 900 with the discount taken off, the discount kept on the line.
    EXPECT_EQ(lines.at(0).name, u"Csavar M6"_s);
    EXPECT_DOUBLE_EQ(lines.at(0).quantity, 1.5);
    EXPECT_DOUBLE_EQ(lines.at(0).net, 900);
    EXPECT_DOUBLE_EQ(lines.at(0).discount, 10);
    // A staged price of 0 takes none.
    EXPECT_DOUBLE_EQ(lines.at(1).net, 0);
    EXPECT_DOUBLE_EQ(lines.at(1).quantity, 3);
    Cursor header =
        form().DataBase.openCursor(u"SELECT MEGJEGYZES, RENDELESSZAM, FIZMOD FROM SZLAKIF_TMP"_s);
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.toString(0), u"Sürgős"_s);
    EXPECT_EQ(header.toString(1), u"R-77"_s);
    EXPECT_EQ(header.toString(2), u"Átutalás"_s);
    EXPECT_EQ(m_view.fulfilmentDate(0), QDate(2026, 3, 14));
    EXPECT_FALSE(form().SzamlaImportSemafor);

    // A second conversion while the draft is open is refused with the open draft's warning.
    EXPECT_EQ(convert(false), ImportToInvoice::Result::DraftOpen);
    EXPECT_EQ(draftCount(), 1);
}

TEST_F(ImportConversionTest, ThePriceAlreadyDiscountedIsTakenAsItIs)
{
    ASSERT_EQ(convert(true), ImportToInvoice::Result::Converted);
    EXPECT_DOUBLE_EQ(draftLines().at(0).net, 1000);
    EXPECT_DOUBLE_EQ(draftLines().at(0).discount, 10);
}

TEST_F(ImportConversionTest, GrossEntryKeepsTheNetPriceAndShowsItWithItsVat)
{
    form().fUnitPriceInBrutto = true;
    ASSERT_EQ(convert(true), ImportToInvoice::Result::Converted);
    // The staged price is net in both entry modes: it is not divided by the VAT again.
    EXPECT_DOUBLE_EQ(draftLines().at(0).net, 1000);
}

TEST_F(ImportConversionTest, NothingIsMadeOfAnInvoiceThatIsNotReadyOrHasAFactorOfZero)
{
    ImportToInvoice conversion(*m_data, editor());
    EXPECT_EQ(conversion.convert(502, {}), ImportToInvoice::Result::NotReady);
    form().DataBase.execute(u"UPDATE CURRENCY SET CVALUE=0 WHERE ID=?"_s, {m_currency});
    EXPECT_EQ(convert(false), ImportToInvoice::Result::ZeroFactor);
    EXPECT_EQ(draftCount(), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, u"Zero factor"_s);
}

// Each conversion needs the right of making its document: without it the user is told and no
// draft is made.
TEST_F(ImportConversionTest, NoDraftIsMadeWithoutTheRightOfItsDocument)
{
    m_language.setItems({u"AccessDeniedInformation=Access denied"_s});
    m_user.Supervisor = false;
    m_user.Access = QString(64, u'1');
    m_user.Access[AccessRight::NewInvoice] = u'0';
    m_user.Access[AccessRight::NewQuotation] = u'0';

    EXPECT_EQ(convert(false), ImportToInvoice::Result::Refused);
    ImportToQuotation quotation(*m_data, editor().environment());
    EXPECT_EQ(quotation.convert(501), ImportToQuotation::Result::Refused);
    EXPECT_EQ(draftCount(), 0);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s), 0);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().text, u"Access denied"_s);
}

TEST_F(ImportConversionTest, AReadyInvoiceBecomesTheUsersNewQuotationDraft)
{
    ImportToQuotation conversion(*m_data, editor().environment());
    ASSERT_EQ(conversion.convert(501), ImportToQuotation::Result::Converted);
    Cursor header = form().DataBase.openCursor(
        u"SELECT ID, RENDELESSZAM, MEGJEGYZES, FIZMOD, TELJDAT, USERID FROM AJANLF_TMP"_s);
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.toString(1), u"R-77"_s);
    EXPECT_EQ(header.toString(2), u"Sürgős"_s);
    EXPECT_EQ(header.toString(3), u"Átutalás"_s);
    EXPECT_EQ(header.toDate(4), QDate(2026, 3, 14));
    EXPECT_EQ(header.toInt(5), 0);
    Cursor lines = form().DataBase.openCursor(
        u"SELECT CIKKNEV, MENNYISEG, EGYSEGAR, KEDVEZMENY FROM AJANLT_TMP WHERE SZAMLAAZO=? "
        "ORDER BY ID"_s,
        {header.toInt(0)});
    ASSERT_TRUE(lines.next());
    EXPECT_EQ(lines.toString(0), u"Csavar M6"_s);
    EXPECT_DOUBLE_EQ(lines.toDouble(1), 1.5);
    // P 1000 with D 10: the unit price 1000 (a quotation line's price after its discount) and
    // the discount 10, never 900 with 10 taken off once more.
    EXPECT_DOUBLE_EQ(lines.toDouble(2), 1000);
    EXPECT_DOUBLE_EQ(lines.toDouble(3), 10);
    ASSERT_TRUE(lines.next());
    EXPECT_FALSE(lines.next());
    // A later change of the discount starts from the same 1000, not from a reduced price.
    DataSet &draft = form().AjanltT_TMP;
    if (!draft.isActive())
        draft.open();
    draft.first();
    EXPECT_DOUBLE_EQ(draft.fieldByName(u"Egysegar_Origin"_s).asFloat(), 1000);
    draft.edit();
    draft.fieldByName(u"KEDVEZMENY"_s).setAsFloat(20);
    draft.post();
    EXPECT_DOUBLE_EQ(draft.fieldByName(u"EGYSEGAR"_s).asFloat(), 800);
    // No invoice draft came of it, and a second quotation waits for the first.
    EXPECT_EQ(draftCount(), 0);
    EXPECT_EQ(conversion.convert(501), ImportToQuotation::Result::DraftOpen);
    EXPECT_EQ(form().DataBase.scalar(u"SELECT COUNT(*) FROM AJANLF_TMP"_s).toInt(), 1);
}

} // namespace
