/*
 * Translates between the authority's texts, the integers stored in the database and the enums used
 * by the reporting code. The three status and validation result converters throw on a text they
 * don't know, while the error code and integer conversions fall back to a fixed value. The display
 * status is worked out from the two stored statuses together, with the authority's one taking
 * precedence.
 */
#include "reporting/quilmotypes.h"

using namespace Qt::StringLiterals;

namespace {

// Being noreturn, it lets the converters end without a return value. An unknown status "FOO" gives
// "StringToQuilmoInvoiceStatus: invalid invoiceStatus (FOO)".
[[noreturn]] void throwInvalid(const char *function, const char *what, const QString &text)
{
    throw QuilmoConversionError((QString::fromLatin1(function) + u": invalid "_s +
                                 QString::fromLatin1(what) + u" ("_s + text + u")"_s)
                                    .toStdString());
}

} // namespace

TQuilmoInvoiceStatus StringToQuilmoInvoiceStatus(const QString &text)
{
    if (text == u"RECEIVED"_s)
        return TQuilmoInvoiceStatus::Received;
    if (text == u"PROCESSING"_s)
        return TQuilmoInvoiceStatus::Processing;
    if (text == u"DONE"_s)
        return TQuilmoInvoiceStatus::Done;
    if (text == u"ABORTED"_s)
        return TQuilmoInvoiceStatus::Aborted;
    if (text == u"SAVED"_s)
        return TQuilmoInvoiceStatus::Saved;
    throwInvalid("StringToQuilmoInvoiceStatus", "invoiceStatus", text);
}

TQuilmoTechnicalValidationResult StringToQuilmoTechnicalValidationResult(const QString &text)
{
    if (text == u"CRITICAL"_s)
        return TQuilmoTechnicalValidationResult::Critical;
    if (text == u"ERROR"_s)
        return TQuilmoTechnicalValidationResult::Error;
    throwInvalid("StringToQuilmoTechnicalValidationResult", "validationResult", text);
}

TQuilmoBusinessValidationResult StringToQuilmoBusinessValidationResult(const QString &text)
{
    if (text == u"WARN"_s)
        return TQuilmoBusinessValidationResult::Warning;
    if (text == u"ERROR"_s)
        return TQuilmoBusinessValidationResult::Error;
    if (text == u"INFO"_s)
        return TQuilmoBusinessValidationResult::Info;
    throwInvalid("StringToQuilmoBusinessValidationResult", "validationResult", text);
}

TInvoiceStatusTechnicalValidationCode TechnicalValidationCodeFromText(const QString &text)
{
    if (text == u"SCHEMA_VIOLATION"_s)
        return TInvoiceStatusTechnicalValidationCode::SCHEMA_VIOLATION;
    if (text == u"DUPLICATE_IN_REQUEST"_s)
        return TInvoiceStatusTechnicalValidationCode::DUPLICATE_IN_REQUEST;
    if (text == u"COMPRESSION_TOLERANCE_EXCEEDED"_s)
        return TInvoiceStatusTechnicalValidationCode::COMPRESSION_TOLERANCE_EXCEEDED;
    if (text == u"DECOMPRESSION_ERROR"_s)
        return TInvoiceStatusTechnicalValidationCode::DECOMPRESSION_ERROR;
    return TInvoiceStatusTechnicalValidationCode::UNKNOWN;
}

TQuilmoInvoiceStatus QuilmoInvoiceStatusFromInt(int value)
{
    // The range keeps the cast within declared enumerators; 1 needs no test because the fallback
    // is Received too. A new status above 5 must widen it.
    if (value >= 2 && value <= 5)
        return TQuilmoInvoiceStatus(value);
    return TQuilmoInvoiceStatus::Received;
}

TQuilmoGUIStatus QuilmoGUIStatus(std::optional<int> authorityStatus, int innerStatus,
                                 bool fromListRow)
{
    // Without an authority status the program's own state decides. Inner states 0 and 4 have no
    // display of their own here and end as Unknown.
    if (!authorityStatus) {
        switch (innerStatus) {
        case 1:
            return TQuilmoGUIStatus::MarkedForReporting;
        case 2:
            return TQuilmoGUIStatus::ReportingError;
        case 3:
            return TQuilmoGUIStatus::SentQueryNeeded;
        case 27:
            return fromListRow ? TQuilmoGUIStatus::OneStopShop : TQuilmoGUIStatus::Unknown;
        default:
            return TQuilmoGUIStatus::Unknown;
        }
    }
    // A stored number outside 1 to 5 shows as Unknown here, whereas QuilmoInvoiceStatusFromInt
    // would read it as Received.
    switch (*authorityStatus) {
    case 1:
        return TQuilmoGUIStatus::Received;
    case 2:
        return TQuilmoGUIStatus::Processing;
    // Only a finished invoice still looks at the inner status: 3 with inner 4 shows
    // ReportedWithWarnings, 3 with inner 3 shows Reported.
    case 3:
        return innerStatus == 4 ? TQuilmoGUIStatus::ReportedWithWarnings
                                : TQuilmoGUIStatus::Reported;
    case 4:
        return TQuilmoGUIStatus::Rejected;
    case 5:
        return TQuilmoGUIStatus::Saved;
    default:
        return TQuilmoGUIStatus::Unknown;
    }
}

QString QuilmoInvoiceOperationText(TQuilmoInvoiceOperation operation)
{
    switch (operation) {
    case TQuilmoInvoiceOperation::Modify:
        return u"MODIFY"_s;
    case TQuilmoInvoiceOperation::Storno:
        return u"STORNO"_s;
    // Create leaves the switch for the shared return, which also serves a value outside the
    // enumerators.
    case TQuilmoInvoiceOperation::Create:
        break;
    }
    return u"CREATE"_s;
}

QString QuilmoInvoiceStatusText(TQuilmoInvoiceStatus status)
{
    switch (status) {
    case TQuilmoInvoiceStatus::Received:
        return u"RECEIVED"_s;
    case TQuilmoInvoiceStatus::Processing:
        return u"PROCESSING"_s;
    case TQuilmoInvoiceStatus::Done:
        return u"DONE"_s;
    case TQuilmoInvoiceStatus::Aborted:
        return u"ABORTED"_s;
    case TQuilmoInvoiceStatus::Saved:
        return u"SAVED"_s;
    }
    // Reached only by a value cast from outside the enumerators; the result is then a null string.
    return {};
}

TQuilmoInvoiceOperation QuilmoInvoiceOperationOfType(int invoiceType)
{
    // The type numbers differ from the enum's own values (type 1 gives Storno, which is 3), so a
    // cast can't replace these tests.
    if (invoiceType == 1)
        return TQuilmoInvoiceOperation::Storno;
    if (invoiceType == 4)
        return TQuilmoInvoiceOperation::Modify;
    return TQuilmoInvoiceOperation::Create;
}
