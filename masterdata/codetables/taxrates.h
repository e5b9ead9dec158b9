#pragma once

#include "masterdata/codetables/codetableservices.h"

#include <QList>
#include <QString>

class DataSet;

// One item of the VAT editor's code menu: the statutory rates, the exemption and the
// out-of-scope codes with the legal text the invoice prints for them.
struct TaxPreset
{
    QString caption;
    QString name;
    double value = 0;
    QString additionalText;
    int inForeignSales = 0;
    bool valueEditable = false; // the user may type a rate after choosing it
    bool separatorAfter = false;
};

// The presets in menu order; the manual entry (manualTaxEntryCaption) follows them.
const QList<TaxPreset> &taxPresets();
QString manualTaxEntryCaption();

// Why the VAT editor refused its OK; None: the row may be posted.
enum class TaxEditProblem { None, MissingName, MissingValue, DuplicateName, ValueOutOfRange };

// One rate as the transfer window lists it.
struct TaxTransferEntry
{
    int id = 0;
    QString name;
    double value = 0;
};

enum class TaxTransferOutcome { Done, ArchiveFailed };

// The rules of the VAT table that the list page, the editor, the transfer and the picker follow.
// They work on the data module's TaxT and its current row.
class TaxRates
{
public:
    explicit TaxRates(CodeTableServices &services);
    CodeTableServices &services() const { return m_services; }

    // A normal invoice's line uses the rate: its name and value stay as they are.
    bool usedOnInvoice(int taxId);
    // The editor's code menu (and the manual entry) may change the current row of TaxT.
    bool codeMenuEnabled(const DataSet &taxT);

    // Puts the preset into the current row of TaxT (edit state first when browsing).
    static void applyPreset(DataSet &taxT, const TaxPreset &preset);
    // The manual entry: clears name, value and legal text, no foreign sales.
    static void clearForManualEntry(DataSet &taxT);

    // The editor's OK on the current row of TaxT (in edit or insert state): writes the typed
    // name and value into it, then checks in order under the table lock "TAX": a name, a value,
    // a name no other rate holds in any letter case, a value from 0 to 100. On success the row
    // leaves the webshop and, as the default, takes the flag from every other rate. The lock is
    // released on every path. Posting is left to the caller.
    TaxEditProblem confirmEdit(DataSet &taxT, const QString &nameText, const QString &valueText,
                               bool isDefault);

    // Every rate, inactive ones too, by name.
    QList<TaxTransferEntry> transferEntries();
    // Moves every product of the source rate to the destination rate, in one transaction after
    // a backup archive was made. With netPrice the net list and special prices are recomputed
    // so that the gross prices stay; without it the net prices stay. While the webshop is on the
    // products are marked for the next upload.
    TaxTransferOutcome transfer(const TaxTransferEntry &source, const TaxTransferEntry &destination,
                                bool netPrice);

    // Positions TaxT on the rate of that name (any letter case), else on the default rate.
    static void positionForSelection(DataSet &taxT, const QString &name);

    // The cash register's tax groups 1 to 5 with their rates: each group goes to the one rate of
    // that value without a group; a rate matching none or several is skipped.
    void assignRegisterGroups(const QList<double> &groupRates);
    // Exactly five distinct groups are assigned.
    bool registerGroupsComplete();

private:
    CodeTableServices &m_services;
};
