// The balloons of the invoice list over a started data module: the descriptions come from the
// data module's own functions for the list's current row.

#include "invoice/register/invoicelistballoons.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "tests/data/datamodule/bookstesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoiceListBalloonsTest : public BooksDataModuleTest
{
protected:
    // Points the list at one stored invoice: the data set is closed, its provider's SQL replaced,
    // and the set opened again so that the new text is what runs. The reference cast throws
    // std::bad_cast if the provider is not a QueryProvider. SUMBRUTTO is a constant 900, so the
    // gross does not depend on invoice lines.
    void showInList(int id)
    {
        DataSet &list = form().SzlalistQ;
        list.close();
        dynamic_cast<QueryProvider &>(*list.provider())
            .setCommandText(u"SELECT SZLAKIF.*, CAST(900 AS DOUBLE PRECISION) SUMBRUTTO FROM "
                            "SZLAKIF WHERE ID=%1"_s.arg(id));
        list.open();
    }
};

TEST_F(InvoiceListBalloonsTest, CurrencyRetentionAndFileNameOfTheListRow)
{
    // Appended to the items already there, so the other texts stay; the retention balloon is
    // checked against these two captions.
    m_language.setItems(m_language.Items() +
                        QStringList{u"RetentionGoodPerformanceCaption=Jóteljesítési"_s,
                                    u"PayRemainderCaption=Hátralék"_s});
    // Must be stored before showInList(10), which selects the row by this ID.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 10, 1, u"SZ"_s, 1, 2024,
                   {{u"EXPORTSZAMLA"_s, 1},
                    {u"RETENTION_P_AMOUNT"_s, 100.0},
                    {u"RIGHTSYMBOL"_s, u"Ft"_s},
                    {u"EINVOICE"_s, 1},
                    {u"EINVOICEUPLOADED"_s, 1}});
    showInList(10);
    InvoiceListRow row = InvoiceListRow::fromDataSet(form().SzlalistQ);
    // Set after the row is read, so the file name checked at the end starts from a known number.
    row.fullSorszam = u"SZ000001/2024"_s;
    // The keys answer with their own names; the list's own texts are not in this language.
    DataModuleInvoiceListBalloons source(form(), [](const QString &key) {
        return key.startsWith(u"InvReg"_s) ? QString() : key;
    });

    const auto currency = invoiceListCellBalloon(row, ilcExport, source);
    ASSERT_TRUE(currency.has_value());
    // The caption is the bare key, as the lambda above returns it.
    EXPECT_EQ(currency->text, u"CurrencyCaption: Forint(HUF)"_s);

    const auto retention = invoiceListCellBalloon(row, ilcGross, source);
    ASSERT_TRUE(retention.has_value());
    // 900 gross + 100 retained, nothing paid: 1 000 left.
    EXPECT_TRUE(retention->text.startsWith(u"Jóteljesítési: 100,00 Ft\r"_s))
        << retention->text.toStdString();
    // The first character and the last ten, "1" and "000,00 Ft\r", leave out whatever character
    // groups the thousands.
    const QString remainder = retention->text.section(u"Hátralék: "_s, 1);
    EXPECT_EQ(remainder.left(1) + remainder.right(10), u"1000,00 Ft\r"_s)
        << retention->text.toStdString();

    const auto printed = invoiceListCellBalloon(row, ilcPrinted, source);
    ASSERT_TRUE(printed.has_value());
    // The slash of SZ000001/2024 becomes a dash in the file name.
    EXPECT_EQ(printed->text, u"SZ000001-2024.pdf - feltöltve\n"_s);
}

} // namespace
