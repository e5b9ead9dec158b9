#pragma once

#include "data/datamodule/invoicesums.h"
#include "foundation/numbers/rounddata.h"
#include "printing/engine/reportengine.h"
#include "printing/invoice/reportconventions.h"

#include <QString>
#include <QStringList>

#include <optional>

class DataSet;
class TConfig;
class ReportEnvironment;
class TDataForm;
class TReportForm;

// The handlers of the four invoice templates: the variables the templates ask for, the layout
// changes of the template script, and the fill of every object by its name from the current
// rows of the data module's invoice print datasets.
class InvoiceFill : public ReportHandlers
{
public:
    InvoiceFill(TReportForm &form, bool depositTemplate, bool bilingualTemplate);

    void beginDoc(ReportTemplate &report) override;
    void startReport(ReportTemplate &report) override;
    void beforePrintBand(Band &band) override;
    void beforePrint(ReportObject &object) override;
    std::optional<QVariant> getValue(const QString &name) override;

    // The blocks, usable on their own (the current rows of the print datasets).
    QString SZLA_GetEredeti(bool secondLanguage) const;
    QString SZLA_GetSzamlaszam() const;
    QString SZLA_GetTitle() const;
    QStringList SZLA_GetSzallitoadat() const;
    QStringList SZLA_GetVevoAdat() const;
    QString SZLA_GetCikknev() const;
    QString SZLA_GetMegjegyzes() const;
    QString SZLA_GetAzaz(bool secondLanguage) const;
    // The invoice's totals by the invoice rounding, read once per fill (invoicefillsums.cpp):
    // the printed net, VAT, gross, payable and cash rounding.
    const InvoiceSums &sums() const;
    bool SZLA_NeedRoundToFive() const;
    bool SZLA_NeedEnvFeeData() const;
    double SZLA_GetEnvFeeSumNetto(bool OriginalPriceInHUF, int EnvFeeFunction,
                                  bool DirectData) const;
    QStringList SZLA_AfaLebontasListFeltolt(int ListType, DataSet &summary, bool withFees) const;
    // Each VAT rate's net and VAT of a summary (with the fee shares when asked and printed).
    struct RateFigures
    {
        int key = 0;
        double net = 0;
        double vat = 0;
    };
    QList<RateFigures> rateFigures(DataSet &summary, bool withFees) const;
    // A final invoice's deposits and other items, each rate's gross rounded as printed, added up
    // (the total is rounded per rate from the summed figures instead).
    double printedGroupsGross() const;
    QString groupsRoundingNote() const;
    QString baseCurrencyLine() const;
    QString SZLA_GetEnvFeeDataForItem(int ItemID) const;
    QString SZLA_GetDRSSum(bool Bilingual) const;

private:
    // The fill of a text object by the part of the invoice it belongs to.
    void fillHeaderObject(ReportObject &object);
    void fillPartyObject(ReportObject &object);
    void fillLineObject(ReportObject &object);
    void fillTotalsObject(ReportObject &object);
    void fillFooterObject(ReportObject &object);

    QString t(const QString &key) const;
    QString t2(const QString &key) const;
    // Bilingual joins of captions.
    QString inlinePair(const QString &key) const;
    QString captionText(const QString &key, const QString &suffix) const;
    // "Caption:" above a field, and a column's caption: the second language on a line of its own.
    QString headCaption(const QString &key) const;
    QString columnCaption(const QString &key) const;
    QString money(const QString &number) const;
    QString formatted(const TRoundData &format, double value, bool smooth = false) const;
    TConfig &config() const;
    double feePerUnitNet() const;
    bool feeAddedToItems() const;
    bool fromTmp() const;

    TReportForm &m_form;
    TDataForm &m_data;
    ReportEnvironment &m_env;
    bool m_deposit;
    bool m_bilingual;
    ReportConventions m_conventions;
    mutable std::optional<InvoiceSums> m_sums;
};
