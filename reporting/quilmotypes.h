#pragma once

#include <QDate>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

// The values the online invoice reporting shares with the reporting columns of the database and
// the tax authority's answers.

// The authority's status of one invoice, stored in QUILMOSTATUS (null: nothing received yet).
enum class TQuilmoInvoiceStatus {
    Received = 1,
    Processing = 2,
    Done = 3,
    Aborted = 4,
    Saved = 5,
};

// The program's own reporting state, stored in QUILMOINNERSTATUS (0 stands for none).
enum class TQuilmoInnerStatus {
    None = 0,
    ToBeReported = 1,
    Error = 2,
    Sent = 3,
    DoneWithMessages = 4,
    OneStopShop = 27,
};

// What the reporting screens show, derived from the two stored statuses.
enum class TQuilmoGUIStatus {
    Unknown = 0,
    MarkedForReporting = 1,
    ReportingError = 2,
    SentQueryNeeded = 3,
    Received = 4,
    Processing = 5,
    Reported = 6,
    Rejected = 7,
    ReportedWithWarnings = 8,
    Saved = 9,
    OneStopShop = 27,
};

enum class TQuilmoTechnicalValidationResult { Default = 0, Critical = 1, Error = 2 };
enum class TQuilmoBusinessValidationResult { Default = 0, Warning = 1, Error = 2, Info = 3 };

enum class TInvoiceStatusTechnicalValidationCode {
    UNKNOWN = 0,
    SCHEMA_VIOLATION = 1,
    DUPLICATE_IN_REQUEST = 2,
    COMPRESSION_TOLERANCE_EXCEEDED = 3,
    DECOMPRESSION_ERROR = 4,
};

enum class TXMLValidationResult {
    OK = 0,
    ValidationError = 1,
    MissingInvoiceApiXSD = 2,
    MissingInvoiceDataXSD = 3,
    MissingAllXSD = 4,
};

enum class TXSDExistsState {
    OK = 0,
    MissingInvoiceApiXSD = 1,
    MissingInvoiceDataXSD = 2,
    MissingAllXSD = 3,
};

enum class TQuilmoInvoiceOperation { Create = 1, Modify = 2, Storno = 3 };
enum class TQuilmoSoftwareOperation { LocalSoftware = 1, OnlineService = 2 };

// One invoice of a submission: its ID in SZLAKIF and what the submission does with it.
struct TQuilmoManageInvoiceInvoiceConfig
{
    int InvoiceIdentifier = 0;
    TQuilmoInvoiceOperation Operation = TQuilmoInvoiceOperation::Create;
};
// In submission order; the position plus one is the invoice's index in the request.
using TQuilmoInvoices = QList<TQuilmoManageInvoiceInvoiceConfig>;

// The most invoices one submission carries; an invoice's index runs from 1 to this.
constexpr int QuilmoMaxInvoicesPerRequest = 100;

struct TQuilmoTransactionRecord
{
    QString TransactionID;
};
using TQuilmoTransactions = QList<TQuilmoTransactionRecord>;

struct TQuilmoOperationInfo
{
    bool WarningInResponse = false;
};

// The dates from which reporting applied.
inline const QDate QuilmoSecondMilestoneDate{2020, 7, 1};
inline const QDate QuilmoThirdMilestoneDate{2021, 1, 1};

// An answer text that none of the converters below knows.
class QuilmoConversionError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Exact, case-sensitive matches of the authority's texts; any other text throws
// QuilmoConversionError naming it.
TQuilmoInvoiceStatus StringToQuilmoInvoiceStatus(const QString &text);
TQuilmoTechnicalValidationResult StringToQuilmoTechnicalValidationResult(const QString &text);
TQuilmoBusinessValidationResult StringToQuilmoBusinessValidationResult(const QString &text);
// Any text it does not know, the empty one included, is UNKNOWN.
TInvoiceStatusTechnicalValidationCode TechnicalValidationCodeFromText(const QString &text);

// A stored QUILMOSTATUS as a status: 2 to 5 are themselves, anything else (0 for null
// included) reads as received. Callers that must tell "nothing received" apart test the
// column for null before converting.
TQuilmoInvoiceStatus QuilmoInvoiceStatusFromInt(int value);

// The display status of an invoice from its stored QUILMOSTATUS (none when null) and
// QUILMOINNERSTATUS (0 when null). The one-stop-shop status shows only in a list row.
TQuilmoGUIStatus QuilmoGUIStatus(std::optional<int> authorityStatus, int innerStatus,
                                 bool fromListRow);

// The texts the authority's interface uses.
QString QuilmoInvoiceOperationText(TQuilmoInvoiceOperation operation);
QString QuilmoInvoiceStatusText(TQuilmoInvoiceStatus status);
// The operation that reports an invoice of this SZAMLATIP: cancelling 1 is STORNO, correcting
// 4 is MODIFY, any other is CREATE.
TQuilmoInvoiceOperation QuilmoInvoiceOperationOfType(int invoiceType);
