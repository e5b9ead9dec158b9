#pragma once

#include "foundation/numbers/rounddata.h"
#include "foundation/shared/datetimevalue.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <span>

// The vocabulary every part of the program shares: page, list and document kinds, document
// numbers and books, sums, rounding settings and a few fixed lists.
// Enumerations are one byte; a member's ordinal (its position) is what gets stored or compared.

// A colour: 0x00BBGGRR, or a system-colour code.
using TColor = quint32;

enum TPageType : quint8 {
    pgInvoice,
    pgService,
    pgSettings,
    pgStock,
    pgProduct,
    pgAjanlat,
    pgSzallitolevel,
    pgBejovoBizonylat,
    pgLeltar,
    pgCustomer
};

enum TServiceType : quint8 { psServiceCikk, psServiceVevo, psServiceEgyeb, psServiceSzolgSablon };

enum TQueryType : quint8 {
    pqSzamla,
    pqSzallitolevel,
    pqAjanlat,
    pqBebiz,
    pqKeszlet,
    pqLeltar,
    pqBePenztarBiz
};

enum TSzamlaQueryType : quint8 { pqToplista, pqStatisztika, pqSzamlalista, pqOsszesites };

enum TKeszletQueryType : quint8 { pqKeszletLista, pqKeszletMozgas };

enum TSettingsType : quint8 { stSzamla, stOther, stKeszlet, stTree };

enum TExportImportResult : quint8 { eirOk, eirUnknownError, eirDriveUnavailableError, eirAbort };

enum TDestType : quint8 { dtSzamla, dtElolegSzamla, dtAjanlat, dtSzallitolevel, dtBebizonylat };

enum TConvType : quint8 { ctNone, ctNettoToBrutto, ctBruttoToNetto };

enum TInformationType : quint8 { itInformation, itWarning, itError, itOK, itNone, itNAV };

enum TConfirmationType : quint8 { ctConfirmation, ctWarning, ctError, ctQUILMO, ctNAV, ctOSS };

// Selects a document kind's book table, document tables and rounding settings.
enum TMainCertificateType : quint8 {
    ctInvoice = 0,
    ctDelivery = 1,
    ctQuotation = 2,
    ctIncomingCert = 3,
    ctReceipt = 4,
    ctChestIn = 5,
    ctChestOut = 6
};

enum TConfirmationOtherButtonType : quint8 {
    cobtDisabled,
    cobtVersionHistory,
    cobtEInvoice,
    cobtRemotePrint
};

enum TOtherButtonType : quint8 {
    iobtDisabled,
    iobtTaxService,
    iobtStrictReconing,
    iobtReleaseNews
};

enum TProgressType : quint8 { prtDefault, prtNAV };

// The rounding settings of one document kind. The main window holds a base set and one per
// document kind but ctReceipt (RDS_BASE, RDS_Invoice, RDS_Delivery, RDS_Quotation,
// RDS_IncomingCert, RDS_ChestIn, RDS_ChestOut).
struct TRoundDataStorage
{
    TRoundData UnitPriceData;
    TRoundData SubtotalData;
    TRoundData TotalData;
    TRoundData PayableData;
    bool RoundToFive = false;         // the payable amount is cash-rounded to 0 or 5
    bool RoundToFiveOnlyCash = false; // ... for cash payment only
    double Sensitivity = 0;           // within this a value snaps to the whole number
};

// A document number: prefix, serial and the book's year, e.g. SZ, 15 and 2024.
struct TSzlaSorszam
{
    QString Elotag;
    qint32 Sorszam = 0;
    qint32 Utotag = 0;
};

struct TBizSorszam
{
    QString Elotag;
    qint32 Sorszam = 0;
    qint32 Utotag = 0;
};

struct Tpenztarbizsorszam
{
    QString Elotag;
    qint32 Sorszam = 0;
    qint32 Utotag = 0;
};

// One invoice book as read from its table.
struct TInvoiceBookData
{
    qint32 ID = 0;
    QString Name;
    QString Prefix;
    qint32 Number = 0; // the book's counter
    qint32 Suffix = 0; // the book's year
    qint32 CurrencyID = 0;
    qint32 Copies = 0;
    qint32 RoundingMethodID = 0;
    qint32 BankDataID = 0;
    QString MoreInfo; // extra legal text printed on the book's invoices
};

// How far an invoice book is used: its ordinary invoices' latest entry date (0 when none) and
// the highest serial stored under its prefix and suffix.
struct TInvoiceBookUse
{
    TDateTime MaxInvoiceDate = 0;
    int MajorNumber = 0;
};

// One book of delivery notes, quotations, goods receipts or cash vouchers. Unlike
// TInvoiceBookData, BankDataID comes before RoundingMethodID.
struct TCertificateBookData
{
    qint32 ID = 0;
    QString Name;
    QString Prefix;
    qint32 Number = 0;
    qint32 Suffix = 0;
    qint32 CurrencyID = 0;
    qint32 Copies = 0;
    qint32 BankDataID = 0;
    qint32 RoundingMethodID = 0;
    bool StrictReconing = false; // book under strict accountability
};

// The sums of one document or line set.
struct TItemPriceSum
{
    double SumNetto = 0;
    double SumAfa = 0;
    double SumBrutto = 0;
};

// The sums of an invoice list.
struct TSzamlalistaSum
{
    double SumNetto = 0;
    double SumAfa = 0;
    double SumBrutto = 0;
};

// One remote delivery of an invoice being requested.
struct TRemotePrintData
{
    quint32 KeyID = 0;
    QString KeyID2;
    qint32 InvoiceID = 0;
    QString InvoiceNumber;
    qint32 InvoiceType = 0;
    QString InvoiceValue; // formatted amount
    QString ProviderEmail;
    QString ProviderName;
    QString ProviderAccountNumber;
    QString CustomerEmail;
    QString DueDate;
    QString PDFPath;
};

// The data of an e-invoice.
struct TEInvoiceData
{
    QString ProviderEmail;
    QString CustomerEmail;
    qint32 InvoiceID = 0;
    qint32 InvoiceType = 0;
    QString ProviderName;
    QString ProviderAccountNumber;
    QString InvoiceNumber;
    QString InvoiceValue;
    QString DueDate;
    QString PDFPath;
    quint32 KeyID = 0;
    QString KeyID2;
};

// The result of a successful remote delivery, kept with the invoice.
struct TRemotePrintStoreData
{
    qint32 RemoteID = 0;
    TDate CreatedDate = 0;
    qint32 Status = 0;
};

// The program's colours derived from the active visual style; the first 30 follow the
// system colours of the same names, the last four are the program's own.
struct TStyleColorData
{
    TColor ScrollBarColor = 0;
    TColor BackgroundColor = 0;
    TColor ActiveCaptionColor = 0;
    TColor InactiveCaptionColor = 0;
    TColor MenuColor = 0;
    TColor WindowColor = 0;
    TColor WindowFrameColor = 0;
    TColor MenuTextColor = 0;
    TColor WindowTextColor = 0;
    TColor CaptionTextColor = 0;
    TColor ActiveBorderColor = 0;
    TColor InactiveBorderColor = 0;
    TColor AppWorkSpaceColor = 0;
    TColor HighlightColor = 0;
    TColor HighlightTextColor = 0;
    TColor BtnFaceColor = 0;
    TColor BtnShadowColor = 0;
    TColor GrayTextColor = 0;
    TColor BtnTextColor = 0;
    TColor InactiveCaptionTextColor = 0;
    TColor BtnHighlightColor = 0;
    TColor D3DkShadowColor = 0;
    TColor D3LightColor = 0;
    TColor InfoTextColor = 0;
    TColor InfoBkColor = 0;
    TColor HotLightColor = 0;
    TColor GradientActiveCaptionColor = 0;
    TColor GradientInactiveCaptionColor = 0;
    TColor MenuHighlightColor = 0;
    TColor MenuBarColor = 0;
    TColor KV_BorderBackgroundColor = 0;
    TColor KV_BorderFontColor = 0;
    TColor KV_BackgroundHighlightColor = 0;
    TColor KV_ButtonHotTextColor = 0;
};

// An extended-producer-responsibility fee code split into its parts.
struct TEPRData
{
    QString ProductFlowCode;
    QString MaterialFlowCode;
    QString GroupCode;
    QString ObligationCode;
    QString OriginCode;
};

using TInvoiceIDs = QList<qint32>;

// Hungarian accented letters; the search-filter builder compares characters with them.
inline constexpr std::array<QStringView, 18> AccentedLetters{u"á", u"ó", u"í", u"ű", u"ü", u"ő",
                                                             u"ö", u"ú", u"é", u"Á", u"Ó", u"Í",
                                                             u"Ű", u"Ü", u"Ő", u"Ö", u"Ú", u"É"};

// Words for the ground floor in addresses.
inline constexpr std::array<QStringView, 7> GroundFloorWords{
    u"földszint", u"földsz.", u"földsz", u"fsz.", u"fsz", u"fszt", u"fszt."};

// VAT key names refused for online reporting by the pre-close check of an invoice.
inline constexpr std::array<QStringView, 2> RejectedVatNames{u"0%", u"MENTES"};

// VAT percentages accepted without warning, as general-format decimal texts.
inline constexpr std::array<QStringView, 3> AcceptedVatPercents{u"5", u"18", u"27"};

// VAT exemption case codes of the tax authority's online invoice interface.
inline constexpr std::array<QStringView, 6> VatExemptionCodes{u"AAM",   u"TAM", u"KBAET",
                                                              u"KBAUK", u"EAM", u"NAM"};

// Out-of-scope case codes of the same interface.
inline constexpr std::array<QStringView, 5> VatOutOfScopeCodes{u"ATK", u"EUFAD37", u"EUFADE",
                                                               u"EUE", u"HO"};

// VAT key names of the margin scheme.
inline constexpr std::array<QStringView, 4> MarginSchemeCodes{u"KAU", u"KAH", u"KAM", u"KAR"};

// Currencies whose rates the national bank's rate service publishes.
inline constexpr std::array<QStringView, 35> MNBCurrencyCodes{
    u"HUF", u"EUR", u"CHF", u"GBP", u"JPY", u"USD", u"HRK", u"CZK", u"RON", u"RSD", u"UAH", u"RUB",
    u"PLN", u"BGN", u"DKK", u"ISK", u"NOK", u"SEK", u"TRY", u"CNY", u"ILS", u"CAD", u"AUD", u"HKD",
    u"MXN", u"BRL", u"INR", u"IDR", u"KRW", u"MYR", u"NZD", u"PHP", u"SGD", u"THB", u"ZAR"};

// Short names of the environmental product-fee categories, indexed 0 to 10; 10 ("EPR") is the
// extended-producer-responsibility fee.
inline constexpr std::array<QStringView, 11> EnvFeeCategoryCodes{
    u"Cskt.", u"Akt.", u"Kkt.", u"Gkt.", u"Hkkt.", u"Pkt.",
    u"Ekt.",  u"Mkt.", u"Vkt.", u"Ikt.", u"EPR"};

// Whether text equals one entry of a list: whole text, case-sensitive. Callers that want
// case-insensitivity upper-case and trim the text first.
bool isListed(QStringView text, std::span<const QStringView> list);

// From this recording date on, an export invoice is no longer shown as a reverse-charge one.
inline constexpr TDate ExportVatCutOverDate = 44546; // 2021-12-16 00:00
