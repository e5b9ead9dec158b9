// The reporting vocabulary: the authority's texts, the stored statuses and the display status.

#include "reporting/quilmotypes.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

// Each text maps to one status and case matters: RECEIVED is known, while received is refused with
// an exception and not mapped to a default.
TEST(QuilmoVocabulary, InvoiceStatusTextsAreExact)
{
    EXPECT_EQ(StringToQuilmoInvoiceStatus(u"RECEIVED"_s), TQuilmoInvoiceStatus::Received);
    EXPECT_EQ(StringToQuilmoInvoiceStatus(u"PROCESSING"_s), TQuilmoInvoiceStatus::Processing);
    EXPECT_EQ(StringToQuilmoInvoiceStatus(u"DONE"_s), TQuilmoInvoiceStatus::Done);
    EXPECT_EQ(StringToQuilmoInvoiceStatus(u"ABORTED"_s), TQuilmoInvoiceStatus::Aborted);
    EXPECT_EQ(StringToQuilmoInvoiceStatus(u"SAVED"_s), TQuilmoInvoiceStatus::Saved);
    try {
        StringToQuilmoInvoiceStatus(u"received"_s);
        // Reached when the call did not throw. FAIL records the failure and leaves the test, so a
        // silent acceptance cannot pass.
        FAIL() << "lower case accepted";
    } catch (const QuilmoConversionError &error) {
        // The message carries the function, the field and the refused text in parentheses. The
        // whole string is compared, so rewording it breaks this test.
        EXPECT_STREQ(error.what(), "StringToQuilmoInvoiceStatus: invalid invoiceStatus (received)");
    }
}

// The two result sets differ although they share ERROR. WARN belongs to the business results and
// is refused as a technical one, so the two conversions cannot be merged.
TEST(QuilmoVocabulary, ValidationResultsRefuseUnknownTexts)
{
    EXPECT_EQ(StringToQuilmoTechnicalValidationResult(u"CRITICAL"_s),
              TQuilmoTechnicalValidationResult::Critical);
    EXPECT_EQ(StringToQuilmoTechnicalValidationResult(u"ERROR"_s),
              TQuilmoTechnicalValidationResult::Error);
    EXPECT_EQ(StringToQuilmoBusinessValidationResult(u"WARN"_s),
              TQuilmoBusinessValidationResult::Warning);
    EXPECT_EQ(StringToQuilmoBusinessValidationResult(u"INFO"_s),
              TQuilmoBusinessValidationResult::Info);
    EXPECT_EQ(StringToQuilmoBusinessValidationResult(u"ERROR"_s),
              TQuilmoBusinessValidationResult::Error);
    try {
        StringToQuilmoTechnicalValidationResult(u"WARN"_s);
        FAIL();
    } catch (const QuilmoConversionError &error) {
        EXPECT_STREQ(error.what(),
                     "StringToQuilmoTechnicalValidationResult: invalid validationResult (WARN)");
    }
    // A null text gets no default either. The refused value is then printed as nothing between the
    // parentheses.
    try {
        StringToQuilmoBusinessValidationResult(QString());
        FAIL();
    } catch (const QuilmoConversionError &error) {
        EXPECT_STREQ(error.what(),
                     "StringToQuilmoBusinessValidationResult: invalid validationResult ()");
    }
}

// Unlike the statuses above, an unfamiliar code does not throw. An empty text or one in the wrong
// case gives UNKNOWN, so a report with a new code can still be read.
TEST(QuilmoVocabulary, TechnicalCodesFallBackToUnknown)
{
    using Code = TInvoiceStatusTechnicalValidationCode;
    EXPECT_EQ(TechnicalValidationCodeFromText(u"SCHEMA_VIOLATION"_s), Code::SCHEMA_VIOLATION);
    EXPECT_EQ(TechnicalValidationCodeFromText(u"DUPLICATE_IN_REQUEST"_s),
              Code::DUPLICATE_IN_REQUEST);
    EXPECT_EQ(TechnicalValidationCodeFromText(u"COMPRESSION_TOLERANCE_EXCEEDED"_s),
              Code::COMPRESSION_TOLERANCE_EXCEEDED);
    EXPECT_EQ(TechnicalValidationCodeFromText(u"DECOMPRESSION_ERROR"_s), Code::DECOMPRESSION_ERROR);
    EXPECT_EQ(TechnicalValidationCodeFromText(QString()), Code::UNKNOWN);
    EXPECT_EQ(TechnicalValidationCodeFromText(u"schema_violation"_s), Code::UNKNOWN);
}

// Stored numbers 1 to 5 stand for the five statuses in order. 0 and 7 lie outside that range and
// read back as Received instead of failing.
TEST(QuilmoVocabulary, StoredStatusReadsBack)
{
    const struct
    {
        int stored;
        TQuilmoInvoiceStatus expected;
    } cases[] = {
        {0, TQuilmoInvoiceStatus::Received}, // null read as 0
        {7, TQuilmoInvoiceStatus::Received},   {1, TQuilmoInvoiceStatus::Received},
        {2, TQuilmoInvoiceStatus::Processing}, {3, TQuilmoInvoiceStatus::Done},
        {4, TQuilmoInvoiceStatus::Aborted},    {5, TQuilmoInvoiceStatus::Saved},
    };
    for (const auto &c : cases)
        EXPECT_EQ(QuilmoInvoiceStatusFromInt(c.stored), c.expected) << c.stored;
}

// The authority's status decides when there is one, and the inner status fills in when there is
// none. Done is the exception that looks at both: authority 3 with inner 3 is Reported, with inner
// 4 it is ReportedWithWarnings.
TEST(QuilmoVocabulary, DisplayStatus)
{
    const std::optional<int> none;
    const struct
    {
        // An empty optional means no answer from the authority yet, which is different from a
        // stored number. Here 7 displays as Unknown, though reading the same 7 back as a stored
        // status gives Received.
        std::optional<int> authority;
        int inner;
        // Matters for inner status 27: a list row shows OneStopShop, any other caller gets
        // Unknown.
        bool listRow;
        TQuilmoGUIStatus expected;
    } cases[] = {
        {none, 1, false, TQuilmoGUIStatus::MarkedForReporting},
        {none, 2, false, TQuilmoGUIStatus::ReportingError},
        {none, 3, false, TQuilmoGUIStatus::SentQueryNeeded},
        {none, 4, false, TQuilmoGUIStatus::Unknown},
        {none, 0, true, TQuilmoGUIStatus::Unknown},
        {none, 27, true, TQuilmoGUIStatus::OneStopShop},
        {none, 27, false, TQuilmoGUIStatus::Unknown}, // computed by invoice id
        {1, 0, false, TQuilmoGUIStatus::Received},
        {2, 1, false, TQuilmoGUIStatus::Processing},
        {3, 3, false, TQuilmoGUIStatus::Reported},
        {3, 4, false, TQuilmoGUIStatus::ReportedWithWarnings},
        {4, 3, false, TQuilmoGUIStatus::Rejected},
        {5, 3, false, TQuilmoGUIStatus::Saved},
        {7, 3, false, TQuilmoGUIStatus::Unknown},
    };
    // The failure text shows -1 for a missing authority status. It leaves out listRow, so both
    // rows with inner 27 print as -1/27.
    for (const auto &c : cases)
        EXPECT_EQ(QuilmoGUIStatus(c.authority, c.inner, c.listRow), c.expected)
            << c.authority.value_or(-1) << "/" << c.inner;
}

// Type 1 gives Storno and type 4 Modify, while 0 and 2 both give Create. The text for Modify is
// the upper-case word, compared exactly.
TEST(QuilmoVocabulary, OperationOfInvoiceType)
{
    EXPECT_EQ(QuilmoInvoiceOperationOfType(1), TQuilmoInvoiceOperation::Storno);
    EXPECT_EQ(QuilmoInvoiceOperationOfType(4), TQuilmoInvoiceOperation::Modify);
    EXPECT_EQ(QuilmoInvoiceOperationOfType(0), TQuilmoInvoiceOperation::Create);
    EXPECT_EQ(QuilmoInvoiceOperationOfType(2), TQuilmoInvoiceOperation::Create);
    EXPECT_EQ(QuilmoInvoiceOperationText(TQuilmoInvoiceOperation::Modify), u"MODIFY"_s);
}
