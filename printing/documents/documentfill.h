#pragma once

#include "data/datamodule/currencydata.h"
#include "foundation/numbers/rounddata.h"
#include "foundation/shared/mainparams.h"
#include "printing/engine/reportengine.h"
#include "printing/invoice/reportconventions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

class DataSet;
class ReportEnvironment;
class TDataForm;
class TReportForm;

// What the delivery note, the quotation and pro forma and the goods receipt prints share over
// the report conventions: a header row and its lines, the rounding of the document's kind, the
// number line, item names and notes, the column captions, the optional columns and the line
// cells. Each document's fill adds its own objects (fillDocument) and variables.
class DocumentFill : public ReportHandlers
{
public:
    DocumentFill(TReportForm &form, DataSet &header, DataSet &lines, TMainCertificateType kind,
                 bool bilingual);

    void beginDoc(ReportTemplate &report) override;
    void beforePrint(ReportObject &object) override;
    void beforePrintBand(Band &band) override;
    std::optional<QVariant> getValue(const QString &name) override;

    // "Sorszám: SZL000012/2024": the caption (inline pair when bilingual), the prefix, the
    // serial in six digits, "/" and the year.
    QString documentNumber() const;
    // The class number, the name and the production number of the current line.
    QString itemName(bool showProductionNumber) const;
    // Barcode, article number and the line's note, joined by ", ".
    QString lineNote() const;
    // The document's net, VAT and gross totals as its sums print them.
    struct Totals
    {
        double net = 0;
        double vat = 0;
        double gross = 0;
    };
    // By default the sums of all lines: net and VAT each rounded to the total's decimals, the
    // gross their sum.
    virtual Totals totals() const;
    double gross() const { return totals().gross; }
    // The sum of a value over every line (the current line is kept).
    double sumOverLines(const std::function<double()> &value) const;
    // The lines' discounts add up to more than nothing.
    bool discountsOnLines() const;
    // The font size of a printed quantity of that many characters; nothing: the template's.
    static std::optional<double> quantityFontSize(qsizetype length);

    // The issuer's block of the delivery note and the quotation: the name and tax number as
    // stored once the document was printed, else as the installation holds them now.
    struct SupplierOptions
    {
        bool publicTaxNumber = false; // the community tax number line
        bool licence = false;         // the registration number line
    };
    QStringList supplierBlock(const SupplierOptions &options) const;
    // The customer's tax number line by the customer's tax number type; empty for another type.
    QString customerTaxLine() const;

protected:
    // The objects particular to the document.
    virtual void fillDocument(ReportObject &object) = 0;
    // The party blocks of the title.
    virtual QStringList supplierLines() const = 0;
    virtual QStringList customerLines() const = 0;
    // The title block the documents share: the currency marker of an export document, the
    // number (and its page-header copies), the party captions and blocks.
    void fillTitleBlock(ReportObject &object, bool exportDoc);
    // Places the line columns: with or without prices and the discount column.
    void placeColumns(ReportTemplate &report, bool prices, bool discount, bool widenName) const;
    // Places the quotation's line columns: the unit, quantity and unit-price columns start at
    // fixed places (report pixels 194, 236, 284 with the discount column, 230, 272, 320
    // without it); the price columns after them share the rest of the line.
    void placeQuotationColumns(ReportTemplate &report, bool discount) const;
    // The sums with their captions and the base-currency line; noVat prints "-" for the VAT.
    void fillSums(ReportObject &object, bool noVat, const TCurrencyData &currency,
                  const TCurrencyData &base);
    // The column captions (and their page-header copies) the documents share.
    void fillColumnCaptions(ReportObject &object, bool bilingual);
    // The line cells: name, quantity font, unit price, values, discount and VAT rate; exportDoc
    // puts "-" in the VAT cells.
    void fillLineCells(ReportObject &object, bool exportDoc, bool showProductionNumber);
    QString row(const QString &column) const;
    // The place-and-date line above the signature: the place of the settings, or without one
    // the issuer's town printed on the document, then the date.
    QString placeAndDate(const QString &place, const QString &date) const;
    int rowNumber(const QString &column) const;
    double amount(const QString &column) const;
    QString money(const TRoundData &format, double value) const;
    QString itemValue(const QString &column) const;
    // The payment mode: a text longer than the limit is set in 7 points, centred vertically.
    void setPaymentMode(ReportObject &object, qsizetype limit) const;
    // A flag read at its first use and kept for the rest of the build: the header row and the
    // settings stay as they are while a report is built, and the handlers ask for every object.
    template <class Read>
    static bool readOnce(std::optional<bool> &kept, Read read)
    {
        if (!kept)
            kept = bool(read());
        return *kept;
    }
    // The VAT key's name, read once per key and build.
    QString vatName(int taxId) const;

    TReportForm &m_form;
    TDataForm &m_data;
    ReportEnvironment &m_env;
    DataSet &m_header;
    DataSet &m_lines;
    ReportConventions m_conventions;
    TRoundDataStorage m_rounding;

private:
    mutable QHash<int, QString> m_vatNames;
};
