#pragma once

#include "foundation/shared/mainparams.h"
#include "invoice/editor/invoicepagesetup.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <optional>

class DataSet;
struct TCurrencyData;

// The columns of the invoice list's grid, in their order.
enum InvoiceListColumn {
    ilcExport = 0, // EXPORTSZAMLA, icon
    ilcFullSorszam = 1,
    ilcRogzdat = 2,
    ilcRogztime = 3,
    ilcTeljdat = 4,
    ilcImperative = 5, // SENTIMPERATIVE, icon
    ilcCustomer = 6,   // VEVONEV, stretched
    ilcNet = 7,        // optional
    ilcVat = 8,        // optional
    ilcGross = 9,      // SUMBRUTTO, with the retention mark
    ilcSymbol = 10,
    ilcUsable = 11, // SumFelhasznalhato, deposit filters only
    ilcUsableSymbol = 12,
    ilcPayMode = 13,
    ilcDueDate = 14,
    ilcPaid = 15,
    ilcType = 16,
    ilcNote = 17,         // MEGJEGYZES, icon
    ilcStock = 18,        // MODKESZLET, icon
    ilcDeliveryNote = 19, // INVOICEFROMTHIS, icon
    ilcPrinted = 20,      // NYOMTATVA, icon
    ilcReporting = 21,    // QUILMOSTATUS, icon
    ilcColumnCount = 22,
};

// The values of one row of the invoice list (the data module's SzlalistQ) that the grid's
// painting, balloons and buttons depend on.
struct InvoiceListRow
{
    int id = 0;
    int invoiceCast = 1; // 1 invoice, 2 deposit invoice
    int szamlaTip = 0;   // 0 normal, 1 cancelling copy, 2 cancelled, 3 deleted, 4 correcting
    int eInvoice = 0;
    int eInvoiceUploaded = 0;
    int exportSzamla = 0;
    int converseVatPay = 0;
    int fizetve = 0;
    int payType = 0; // 0 not settled, 1 in one sum, 2 by instalments
    double retentionW = 0;
    double retentionP = 0;
    int nyomtatva = 0; // 0 never, 1 printed, 2 remote-delivered
    int peldanyszam = 0;
    int rpStatus = 0;
    int modKeszlet = 0;
    int invoiceFromThis = 0;
    QString megjegyzes;
    int sentImperative = 0;
    QVariant quilmoStatus;      // null when none
    QVariant quilmoInnerStatus; // null when none
    int quilmoSolvedByUser = 0;
    double sumFelhasznalhato = 0;
    bool selected = false;
    int activeInvoice = 0;
    int valutaId = 0;
    QString fullSorszam;
    QString vevoNev;
    QString leftSymbol;
    QString rightSymbol;

    bool hasRetention() const { return retentionW != 0 || retentionP != 0; }
    bool isDeposit() const { return invoiceCast == 2; }

    // The current row; an empty or closed list gives the empty row.
    static InvoiceListRow fromDataSet(const DataSet &list);
    // The row whose values the function gives by field name (null for a missing field).
    static InvoiceListRow fromValues(const std::function<QVariant(const QString &name)> &value);
};

// The buttons under the list for its current row.
struct InvoiceListActionStates
{
    bool details = false;
    bool listPrint = false;
    bool invoice2Invoice = false;   // new invoice from this one
    bool incomingChestCert = false; // cash receipt
    bool correction = false;
    bool toDelivery = false; // delivery note
    bool storno = false;
    bool settle = false;
    QString settleGlyph; // "FIZOK_ON" for a paid invoice, else "FIZNONE_ON"
    bool printPreview = false;
    bool print = false;
    bool eInvoice = false;
    QString eInvoiceHintKey; // text key of the e-invoice button's hint; empty: no hint
    bool remotePrint = false;
};
InvoiceListActionStates invoiceListActionStates(const InvoiceListRow &row, bool hasRows);
// The picture of a remote delivery's state (RP_STATUS); empty for an unknown one.
QString remotePrintIcon(int rpStatus);

inline constexpr TColor InvoiceListTeal = 0x808000;
inline constexpr TColor InvoiceListGrey = 0x808080;
inline constexpr TColor InvoiceListBlack = 0x000000;

// Where the cell stands, and the colours of the grid's colour scheme it may take.
struct InvoiceListCellState
{
    bool current = false; // the grid's current row
    bool usableColumnShown = true;
    TColor mark = 0;        // the scheme's grid-selected-item colour
    TColor usableFocus = 0; // the scheme's grid-selected colour brightened by 10 percent
};

// How one cell is painted. Unset colours keep the grid's own.
struct InvoiceListCellPaint
{
    std::optional<TColor> font;
    bool bold = false;
    bool italic = false;
    std::optional<TColor> brush;
    bool outline = false;         // a black rectangle around the cell
    bool showText = true;         // false: an icon column, the cell is emptied first
    QString icon;                 // drawn in the cell
    bool iconNaturalSize = false; // false: stretched to the cell; true: 2 pixels in, 1 down
    QString overlayIcon;          // drawn over the text at its natural size, 3 pixels in, 1 down
};
// The payment colours are the page's, read from the settings when it starts (Windows colour
// values, blue in the high byte).
InvoiceListCellPaint invoiceListCellPaint(const InvoiceListRow &row, int column,
                                          const InvoiceListColours &colours,
                                          const InvoiceListCellState &state = {});

// The icon of the reporting column for a display state of the reporting handler; empty: none.
QString reportingStateIcon(int guiState, bool solvedByUser);
// The display state of the row's stored reporting statuses.
int reportingGuiState(const InvoiceListRow &row);

// The text of the reporting balloon for a display state: a bracketed heading, two line breaks
// and a sentence, each fetched by key through the lookup (the Hungarian text without one).
QString reportingStateText(int guiState, bool solvedByUser,
                           const std::function<QString(const QString &)> &lookup = {});

struct InvoiceListBalloon
{
    QString title;
    QString text;
};

// What the balloons need from the data module and the language.
class InvoiceListBalloonSource
{
public:
    virtual ~InvoiceListBalloonSource();
    virtual QString caption(const QString &key) const = 0;
    // The two retentions of the invoice and what is left to pay.
    virtual QString retentionDescription(const InvoiceListRow &row) = 0;
    // The remote delivery of the list's current row.
    virtual QString remoteDeliveryDescription() = 0;
    virtual TCurrencyData currency(int currencyId) = 0;
    // The e-invoice file of an invoice number.
    virtual QString eInvoiceFileName(const QString &fullNumber) = 0;
};

// The balloon a click on the cell shows; none for a column or row without one.
std::optional<InvoiceListBalloon> invoiceListCellBalloon(const InvoiceListRow &row, int column,
                                                         InvoiceListBalloonSource &source);
