// The invoice page's reporting texts: statuses, picture hints, the schema-violation hints and
// the reporting list's status column.

#include "invoice/editor/invoicequilmoreporting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Calls the static text functions directly, with no window or database, and compares the Hungarian
// texts they return: the first test feeds them status numbers, the second a validation code
// together with the authority's message.
TEST(InvoiceQuilmoReportingTexts, StatusTextsAndHints)
{
    EXPECT_EQ(InvoiceQuilmoReporting::GUIStatusText(6), u"Sikeresen lejelentve a NAV felé"_s);
    EXPECT_EQ(InvoiceQuilmoReporting::GUIStatusText(9), QString()); // unlisted: no text
    // Only the beginning is pinned, so the rest of the hint can be reworded without breaking this.
    EXPECT_TRUE(InvoiceQuilmoReporting::StatusPictureHint(3).startsWith(u"NAV felé elküldve"_s));
    EXPECT_TRUE(InvoiceQuilmoReporting::StatusPictureHint(0).isEmpty());

    struct Row
    {
        int status;
        int inner;
        QString text;
    };
    // Inner status 3 alone doesn't settle the text; the outer status does: 0 still needs a
    // refresh, 3 is reported, 4 aborted. The pair 0/0 gets the unknown text, not an empty one.
    for (const Row &row : {Row{0, 1, u"Lejelentésre jelölve"_s},
                           Row{0, 2, u"Hiba a lejelentés közben"_s},
                           Row{0, 3, u"Elküldve, frissítés szükséges..."_s},
                           Row{3, 3, u"Sikeresen lejelentve a NAV felé"_s},
                           Row{3, 4, u"Figyelmeztetéssel lejelentve"_s},
                           Row{4, 3, u"Megszakítva a NAV által"_s},
                           Row{0, 27, u"Egyablakos Rendszerben (OSS) kezelve"_s},
                           Row{0, 0, u"Ismeretlen státusz"_s}})
        EXPECT_EQ(InvoiceQuilmoReporting::ListStatusText(row.status, row.inner), row.text)
            << row.status << "/" << row.inner;
}

TEST(InvoiceQuilmoReportingTexts, SchemaViolationsGetTheLastMatchingHint)
{
    using Code = TInvoiceStatusTechnicalValidationCode;
    // Names two fields, so more than one hint could apply; the VAT code's is expected.
    const QString both = u"bad [postalCode] and [vatCode]"_s;
    EXPECT_EQ(InvoiceQuilmoReporting::TechnicalMessageText(Code::SCHEMA_VIOLATION, both),
              u"Ellenőrizze az áfakód(ok) helyes kitöltöttségét a termék(ek)nél!"_s);
    EXPECT_TRUE(InvoiceQuilmoReporting::TechnicalMessageText(
                    Code::SCHEMA_VIOLATION, u"x [publicPlaceCategory] y"_s)
                    .contains(u"[közterület jellege]"_s));
    // Without a recognised field the message comes back unchanged.
    EXPECT_EQ(InvoiceQuilmoReporting::TechnicalMessageText(Code::SCHEMA_VIOLATION, u"other"_s),
              u"other"_s);
    // The same message under another code gets no hint, so the code is decisive too.
    EXPECT_EQ(InvoiceQuilmoReporting::TechnicalMessageText(Code::DUPLICATE_IN_REQUEST, both), both);
}
