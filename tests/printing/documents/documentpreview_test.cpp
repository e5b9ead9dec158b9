// Every document template shown in the preview window offscreen: built through the window's
// progress, its first page drawn.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/cashvouchers/cashvoucherprint.h"
#include "printing/documents/documentprint.h"
#include "printing/engine/ui/tprintpreviewform.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// The fixture stores one document of each kind, and the single test turns them into a list of
// closures that each build a report. The closures run later, when the preview window generates its
// report, so whatever a build depends on is set up inside the closure just before the print object
// is made. They share the fixture's m_report and the settings, which each build may overwrite for
// the next. A document passes when it fills exactly one page and the window holds an image of it.
class DocumentPreviewTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        // A fatal failure in the base SetUp returns only from that function, so without this check
        // the inserts would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        insertBook(u"DELIVERYBOOKS"_s, 601, u"Szállítólevelek"_s, u"SL"_s, 1, 2024);
        insertBook(u"QUOTATIONBOOKS"_s, 701, u"Ajánlatok"_s, u"AJ"_s, 1, 2024);
        insertBook(u"CHESTINBOOKS"_s, 901, u"Bevételi"_s, u"KP"_s, 1, 2024);
        insertBook(u"CHESTOUTBOOKS"_s, 902, u"Kiadási"_s, u"KK"_s, 1, 2024);
        const QVariantMap header{{u"VEVONEV"_s, u"Vevő Bt."_s}, {u"RIGHTSYMBOL"_s, u"Ft"_s},
                                 {u"EUROSZORZO"_s, 1}, {u"ROGZDAT"_s, QDate(2024, 3, 5)}};
        insertDocument(u"SZLEVF"_s, u"DELIVERYBOOKID"_s, 10, 601, u"SL"_s, 1, 2024, header);
        insertDocument(u"AJANLF"_s, u"QUOTATIONBOOKID"_s, 11, 701, u"AJ"_s, 1, 2024, header);
        for (const auto &[table, id, document] :
             {std::tuple{u"SZLEVT"_s, 20, 10}, std::tuple{u"AJANLT"_s, 21, 11}})
            insertRow(table, {{u"ID"_s, id},
                              {u"SZAMLAAZO"_s, document},
                              {u"CIKKNEV"_s, u"Alma"_s},
                              {u"MENNYISEG"_s, 1},
                              {u"EGYSEGAR"_s, 100},
                              {u"AFA"_s, 27},
                              {u"AFAAZO"_s, 901}});
        insertDocument(u"BEPENZTARBIZ"_s, u"CHESTINBOOKID"_s, 30, 901, u"KP"_s, 1, 2024,
                       {{u"BEFIZETONEV"_s, u"Szabó Anna"_s}, {u"BEFIZOSSZEG"_s, 100.0}});
        insertDocument(u"KIPENZTARBIZ"_s, u"CHESTOUTBOOKID"_s, 31, 902, u"KK"_s, 1, 2024,
                       {{u"ATVEVO"_s, u"Kiss Béla"_s}, {u"OSSZEG"_s, 100.0}});
    }
};
} // namespace

TEST_F(DocumentPreviewTest, EveryTemplateOpensInThePreview)
{
    using Build = std::function<PreparedReport()>;
    QList<std::pair<QString, Build>> documents;
    for (const bool bilingual : {false, true}) {
        // The flag is captured by value because the closure runs after this loop has ended.
        documents.append({u"delivery note"_s, [this, bilingual] {
                              return DeliveryNotePrint(*m_report).preview(10, false, bilingual);
                          }});
        for (const bool proForma : {false, true})
            documents.append({u"quotation"_s, [this, bilingual, proForma] {
                                  // The setting is shared, so it is set when the build runs. Set
                                  // while the list is filled, its last value, true, would apply to
                                  // all four quotation entries.
                                  config().SetProForma_Quotation(proForma);
                                  return QuotationPrint(*m_report).preview(11, false, bilingual);
                              }});
    }
    documents.append({u"cash-in voucher"_s, [this] {
                          // The call to prepare is given no document id, so the voucher's row is
                          // fetched through the form first.
                          form().GetBePenztarBizData(30);
                          return CashVoucherPrint(*m_report, CashVoucherPrint::Kind::CashIn)
                              .prepare(1, 1, false);
                      }});
    documents.append({u"cash-out voucher"_s, [this] {
                          form().GetKiPenztarBizData(31);
                          return CashVoucherPrint(*m_report, CashVoucherPrint::Kind::CashOut)
                              .prepare(1, 2, true);
                      }});
    for (const auto &[name, build] : documents) {
        SCOPED_TRACE(name.toStdString());
        // A new window for each document, so no page count or image carries over from the one
        // before.
        TPrintPreviewForm preview;
        // The window's two arguments are dropped: each entry has already fixed its language, so
        // nothing passed to Generate changes what is built.
        preview.InitialPreview(0, true, true, [build](bool, int) { return build(); }, false);
        preview.ShowReport(preview.Generate(false, 0));
        EXPECT_EQ(preview.MaxPageCount(), 1);
        EXPECT_EQ(preview.findChild<QLabel *>(u"PaPageCounter"_s)->text(), u"page: 1/1"_s);
        EXPECT_FALSE(preview.findChild<QLabel *>(u"PageImage"_s)->pixmap().isNull());
    }
}
