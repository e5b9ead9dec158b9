// The preview's rules: the zoom slider's scale and modes, and what printing and exporting may
// do for an invoice and for other documents.

#include "printing/engine/previewrules.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(PreviewRules, SliderPositionsGiveTheirZoom)
{
    struct Row
    {
        int position;
        QString percent;
    };
    // From position 50 upwards each step adds 10%, so 53 is 130%. Below it the scale is finer: a
    // straight line from 30% at 1 to 100% at 50 gives 72.86 at 31 and 91.43 at 44, and the
    // expected texts drop the fraction.
    const Row rows[] = {
        {50, u"100%"_s}, {60, u"200%"_s}, {100, u"600%"_s}, {1, u"30%"_s},
        {31, u"72%"_s},  {44, u"91%"_s},  {53, u"130%"_s},  {0, u"30%"_s}, // below the range
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.position);
        EXPECT_EQ(PreviewRules::percentText(PreviewRules::zoomFactor(row.position)), row.percent);
    }
}

TEST(PreviewRules, ZoomModesAndOpeningByOrientation)
{
    // In the table above 31 stands for 72%, 44 for 91% and 53 for 130%, so the flag changes the
    // opening zoom considerably.
    EXPECT_EQ(PreviewRules::singlePagePosition(true), 31);
    EXPECT_EQ(PreviewRules::singlePagePosition(false), 44);
    EXPECT_EQ(PreviewRules::doublePagePosition(), 32);
    EXPECT_EQ(PreviewRules::originalSizePosition(), 50);
    EXPECT_EQ(PreviewRules::pageWidthPosition(true), 53);
    EXPECT_EQ(PreviewRules::pageWidthPosition(false), 45);
}

TEST(PreviewRules, MenuZoomsMoveTheSliderNearTheirPercentage)
{
    struct Row
    {
        double zoom;
        int position;
    };
    const Row rows[] = {{2.0, 60}, {1.5, 55}, {1.0, 50}, {0.75, 33},
                        {0.5, 15}, {0.25, 1}, {0.1, 1}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.zoom);
        EXPECT_EQ(PreviewRules::positionForZoom(row.zoom), row.position);
    }
}

TEST(PreviewRules, InvoicePrintingAndExportFollowTheStates)
{
    using PreviewRules::PrintDecision;
    // Both decisions take the source first and a state second. For an invoice the state decides;
    // the loop at the end shows that other sources disregard it.
    const int invoice = PreviewRules::InvoiceSource;
    // A draft being edited.
    EXPECT_EQ(PreviewRules::printDecision(invoice, PreviewRules::invoicePrintState(true)),
              PrintDecision::NeedCloseFirst);
    // The 1 would allow the export of a listed invoice, as seen below, so it is the editing flag
    // that refuses here.
    EXPECT_FALSE(PreviewRules::exportAllowed(invoice, PreviewRules::invoiceExportState(true, 1)));
    // A listed invoice never printed: prints, may not be exported.
    EXPECT_EQ(PreviewRules::printDecision(invoice, PreviewRules::invoicePrintState(false)),
              PrintDecision::PrintInvoice);
    // The second argument changes the outcome for a listed invoice: 0 refuses the export, 1 and 2
    // allow it.
    EXPECT_FALSE(PreviewRules::exportAllowed(invoice, PreviewRules::invoiceExportState(false, 0)));
    EXPECT_TRUE(PreviewRules::exportAllowed(invoice, PreviewRules::invoiceExportState(false, 1)));
    EXPECT_TRUE(PreviewRules::exportAllowed(invoice, PreviewRules::invoiceExportState(false, 2)));
    EXPECT_EQ(PreviewRules::printDecision(invoice, ipsTiltInvoicePrint),
              PrintDecision::NotPermitted);
    // Every other document prints its pages and may be exported.
    for (int source : {0, 2, 3, 6}) {
        // The same state that gave NotPermitted for the invoice is passed on purpose, to show that
        // it has no hold on these sources.
        EXPECT_EQ(PreviewRules::printDecision(source, ipsTiltInvoicePrint),
                  PrintDecision::PrintPages);
        EXPECT_TRUE(PreviewRules::exportAllowed(source, iesTiltInvoicePrintExport));
    }
}

TEST(PreviewRules, BilingualOnlyWhenCheckedWithTwoDifferentLanguages)
{
    // Each refused case below changes one thing from this one: the languages become equal, the
    // first flag is off, or the last flag is off.
    EXPECT_TRUE(PreviewRules::useBilingualReport(true, 0, 1, true));
    EXPECT_FALSE(PreviewRules::useBilingualReport(true, 1, 1, true)); // same language twice
    EXPECT_FALSE(PreviewRules::useBilingualReport(false, 0, 1, true));
    EXPECT_FALSE(PreviewRules::useBilingualReport(true, 0, 1, false));
    // Of the three combinations tried, only the first flag on with the second off gives true.
    EXPECT_TRUE(PreviewRules::exportWithoutEcofont(true, false));
    EXPECT_FALSE(PreviewRules::exportWithoutEcofont(true, true));
    EXPECT_FALSE(PreviewRules::exportWithoutEcofont(false, false));
}
