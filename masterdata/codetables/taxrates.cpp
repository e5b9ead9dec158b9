/*
 * Keeps the rules of the TAX table: filling a row from a preset, checking an edit, moving products
 * from one rate to another and giving rates their cash register groups. The row methods work on
 * the current row of the caller's data set and leave posting to the caller, whereas transfer and
 * the group assignment write to the database directly. A rate already used on an invoice closes
 * the code menu, so the presets are meant for new, blank or unused rows.
 */
#include "masterdata/codetables/taxrates.h"

#include "masterdata/codetables/numbertext.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/shellservices.h"

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

const QString OutOfTerritory = u"Áfa területi hatályán kívüli értékesítés."_s;

// Fields can be written only in edit or insert state. Calling edit() only from another state
// leaves an insert or edit in progress as it is.
void ensureEditing(DataSet &dataSet)
{
    if (dataSet.state() != DataSetState::Edit && dataSet.state() != DataSetState::Insert)
        dataSet.edit();
}

} // namespace

// The members are filled by position, so a value moved within a row lands in another field. Every
// rate with inForeignSales 1 also carries an additional text, but not the reverse: ATK has a text
// and 0. applyPreset reads neither the caption nor the two closing flags.
const QList<TaxPreset> &taxPresets()
{
    static const QList<TaxPreset> presets{
        {u"5%"_s, u"5%"_s, 5, {}, 0, false, false},
        {u"18%"_s, u"18%"_s, 18, {}, 0, false, false},
        {u"27%"_s, u"27%"_s, 27, {}, 0, false, true},
        {u"AAM  -  Alanyi adómentes"_s, u"AAM"_s, 0, {}, 0, false, false},
        {u"TAM  -  Tárgyi adómentes"_s, u"TAM"_s, 0, {}, 0, false, false},
        {u"KBAET  -  Közösségen belüli adómentes értékesítés új közl. eszk. nélkül"_s, u"KBAET"_s,
         0, OutOfTerritory, 1, false, false},
        {u"KBAUK  -  Közösségen belüli adómentes új közlekedési eszköz értékesítés"_s, u"KBAUK"_s,
         0, OutOfTerritory, 1, false, false},
        {u"EAM  -  Közösségen kívüli termékértékesítés, export harmadik országba"_s, u"EAM"_s, 0,
         OutOfTerritory, 1, false, false},
        {u"NAM  -  Egyéb nemzetközi ügylethez kapcsolódó jogcímen megállapított adómentesség"_s,
         u"NAM"_s, 0, OutOfTerritory, 1, false, true},
        {u"ATK  -  Áfa  tárgyi  hatályán kívül"_s, u"ATK"_s, 0,
         u"Áfa tárgyi hatályán kívüli értékesítés."_s, 0, true, false},
        {u"EUFAD37  -  Áfa tv.37.§-a alapján másik tagállamban teljesített, fordítottan adózó "
         u"ügylet"_s,
         u"EUFAD37"_s, 0,
         u"Áfa területi hatályán kívüli értékesítés az áfa tv. 37. § (1) bekezdése alapján. - "
         u"Fordított adózás"_s,
         1, true, false},
        {u"EUFADE  -  Másik tagállamban teljesített, nem az Áfa tv.37.§-a alá tartozó, "
         u"fordítottan adózó ügylet"_s,
         u"EUFADE"_s, 0,
         u"Áfa területi hatályán kívüli, másik tagállamban teljesített, nem az áfa tv. 37. §-a "
         u"alá tartozó értékesítés. - Fordított adózás"_s,
         1, true, false},
        {u"EUE  -  Másik tagállamban teljesített, nem fordítottan adózó ügylet"_s, u"EUE"_s, 0,
         OutOfTerritory, 1, true, false},
        {u"HO  -  Harmadik országban teljesített ügylet"_s, u"HO"_s, 0, OutOfTerritory, 1, true,
         true},
        {u"KAU  -  Utazási irodák (különbözet szerinti adózás esetén)"_s, u"KAU"_s, 0, {}, 0, false,
         false},
        {u"KAH  -  Használt cikkek (különbözet szerinti adózás esetén)"_s, u"KAH"_s, 0, {}, 0, false,
         false},
        {u"KAM  -  Műalkotások (különbözet szerinti adózás esetén)"_s, u"KAM"_s, 0, {}, 0, false,
         false},
        {u"KAR  -  Gyűjteménydarabok és régiségek (különbözet szerinti adózás esetén)"_s, u"KAR"_s,
         0, {}, 0, false, true},
        {u"REFUNDABLE_VAT  -  Az áfa felszámítása a 11. vagy 14.§ alapján történt és az áfát a "
         u"számla címzettjének meg kell térítenie"_s,
         u"REFUNDABLE_VAT"_s, 0, {}, 0, false, false},
        {u"NONREFUNDABLE_VAT  -  Az áfa felszámítása a 11. vagy 14.§ alapján történt és az áfát "
         u"a számla címzettjének nem kell megtérítenie"_s,
         u"NONREFUNDABLE_VAT"_s, 0, {}, 0, false, true},
    };
    return presets;
}

QString manualTaxEntryCaption()
{
    return u"Egyéb jogcím vagy kód kézi megadása (!)"_s;
}

TaxRates::TaxRates(CodeTableServices &services)
    : m_services(services)
{
}

bool TaxRates::usedOnInvoice(int taxId)
{
    return m_services.data.GetUseAfa(taxId, false);
}

// The cheap tests come first, and invoices are searched only for a row that holds something. A row
// counts as blank when its name is empty and its value null; a value of 0 is a real rate, as with
// AAM, and does not make it blank.
bool TaxRates::codeMenuEnabled(const DataSet &taxT)
{
    if (taxT.state() == DataSetState::Insert)
        return true;
    if (taxT.fieldByName(u"NAME"_s).asString().isEmpty() &&
        taxT.fieldByName(u"TAXVALUE"_s).isNull())
        return true;
    return !usedOnInvoice(int(taxT.fieldByName(u"ID"_s).asInteger()));
}

// Overwrites all four fields, including the text with an empty one, so nothing of an earlier
// preset remains. The row stays in edit state, unposted.
void TaxRates::applyPreset(DataSet &taxT, const TaxPreset &preset)
{
    ensureEditing(taxT);
    taxT.fieldByName(u"NAME"_s).setAsString(preset.name);
    taxT.fieldByName(u"TAXVALUE"_s).setAsFloat(preset.value);
    taxT.fieldByName(u"ADDITIONALTEXT"_s).setAsString(preset.additionalText);
    taxT.fieldByName(u"INFOREIGNSALES"_s).setAsInteger(preset.inForeignSales);
}

void TaxRates::clearForManualEntry(DataSet &taxT)
{
    // In contrast to applyPreset, this doesn't start an edit: a row that is only being browsed
    // keeps its values.
    if (taxT.state() != DataSetState::Edit && taxT.state() != DataSetState::Insert)
        return;
    taxT.fieldByName(u"NAME"_s).clear();
    taxT.fieldByName(u"TAXVALUE"_s).clear();
    taxT.fieldByName(u"ADDITIONALTEXT"_s).clear();
    taxT.fieldByName(u"INFOREIGNSALES"_s).setAsInteger(0);
}

TaxEditProblem TaxRates::confirmEdit(DataSet &taxT, const QString &nameText,
                                     const QString &valueText, bool isDefault)
{
    // These two refusals come before the row is touched. The later ones leave the typed values in
    // the fields, with the row still in edit state and not posted.
    if (nameText.trimmed().isEmpty())
        return TaxEditProblem::MissingName;
    if (valueText.trimmed().isEmpty())
        return TaxEditProblem::MissingValue;

    ensureEditing(taxT);
    const int id = int(taxT.fieldByName(u"ID"_s).asInteger());
    const QString owner = m_services.shell.lockName();
    // The guard is set up before the lock is requested, so the table is released on every way out,
    // including the early refusals and an exception.
    const auto unlock = qScopeGuard([&] { m_services.users.UnlockTable(u"TAX"_s, owner, false); });
    m_services.users.LockHandler(u"TAX"_s, owner);

    taxT.fieldByName(u"NAME"_s).setAsString(nameText);
    // Text that is no number leaves the value as it was.
    if (const std::optional<double> value = typedNumber(valueText))
        taxT.fieldByName(u"TAXVALUE"_s).setAsFloat(*value);

    // Names are compared here rather than in SQL, with both sides upper-cased by Qt, so "aam"
    // collides with "AAM". The row's own id is left out, which lets it keep its name.
    const QString upperName = nameText.toUpper();
    Cursor others = m_services.data.DataBase.openCursor(
        u"SELECT NAME FROM TAX WHERE ID<>?"_s, {id});
    while (others.next()) {
        if (others.toString(0).toUpper() == upperName)
            return TaxEditProblem::DuplicateName;
    }
    // Checks the field and not the text, because after unreadable text the earlier value is the
    // one that stays. Both 0 and 100 are accepted.
    const double value = taxT.fieldByName(u"TAXVALUE"_s).asFloat();
    if (value > 100 || value < 0)
        return TaxEditProblem::ValueOutOfRange;

    taxT.fieldByName(u"INWEBSHOP"_s).setAsInteger(0);
    taxT.fieldByName(u"STATUS"_s).setAsInteger(0);
    taxT.fieldByName(u"WEBID"_s).setAsInteger(0);
    // Only one rate can be the default, so the flag is taken from all other rows. This runs last,
    // once no refusal can follow.
    if (isDefault) {
        taxT.fieldByName(u"ISDEFAULT"_s).setAsInteger(1);
        m_services.data.DataBase.execute(u"UPDATE TAX SET ISDEFAULT=0 WHERE ID<>?"_s, {id});
    }
    return TaxEditProblem::None;
}

QList<TaxTransferEntry> TaxRates::transferEntries()
{
    QList<TaxTransferEntry> entries;
    Cursor rows =
        m_services.data.DataBase.openCursor(u"SELECT ID, NAME, TAXVALUE FROM TAX ORDER BY NAME;"_s);
    while (rows.next())
        entries.append({int(rows.toInt(0)), rows.toString(1), rows.toDouble(2)});
    return entries;
}

TaxTransferOutcome TaxRates::transfer(const TaxTransferEntry &source,
                                      const TaxTransferEntry &destination, bool netPrice)
{
    // The archive comes before any change; when it fails, no product has been touched.
    if (!m_services.archiveDatabase())
        return TaxTransferOutcome::ArchiveFailed;
    const bool webshop = m_services.webshopEnabled();
    const QString newValue = SqlLiteral::number(destination.value);
    const QString marked = webshop ? u", STATUS=1"_s : QString();
    Connection &db = m_services.data.DataBase;
    {
        TransactionScope transaction(db);
        // Prices must be converted before the second update, which overwrites the old TAX used in
        // the formula and the TAXID that finds the rows. A price of 100 going from 5% to 27%
        // becomes 100*1.05/1.27, about 82.68, and the gross stays 105. Without netPrice the stored
        // prices are kept and only the rate changes.
        if (netPrice) {
            // Dialect 1 divides integers exactly, so the gross price stays as it was.
            db.execute(u"UPDATE PRODUCT SET LISTPRICE=(LISTPRICE*(TAX/100+1))/(%1/100+1), "
                       "SPECIALPRICE=(SPECIALPRICE*(TAX/100+1))/(%1/100+1)%2 WHERE TAXID=?;"_s
                           .arg(newValue, marked),
                       {source.id});
        }
        db.execute(u"UPDATE PRODUCT SET TAXID=?, TAX=%1%2 WHERE TAXID=?;"_s.arg(newValue, marked),
                   {destination.id, source.id});
        transaction.commit();
    }
    // Announced after the commit, so that whoever reloads the products finds the new rates.
    m_services.productsChanged();
    return TaxTransferOutcome::Done;
}

// An empty or unknown name falls back to the default rate.
void TaxRates::positionForSelection(DataSet &taxT, const QString &name)
{
    if (!name.isEmpty() && taxT.locate(u"NAME"_s, name, LocateOption::CaseInsensitive))
        return;
    taxT.locate(u"ISDEFAULT"_s, 1);
}

// Gives register groups 1 to 5 to the rates, the first list entry being group 1; further entries
// are ignored. A group is assigned only when exactly one row without a group has that rate. With
// AAM and TAM both at 0 the choice would be ambiguous, so neither gets one.
void TaxRates::assignRegisterGroups(const QList<double> &groupRates)
{
    Connection &db = m_services.data.DataBase;
    for (int group = 1; group <= 5 && group <= groupRates.size(); ++group) {
        const QString rate = SqlLiteral::number(groupRates.at(group - 1));
        const QString unassigned =
            u"FROM TAX WHERE TAXVALUE=%1 AND (ECRID IS NULL OR ECRID=0)"_s.arg(rate);
        if (db.scalar(u"SELECT COUNT(ID) "_s + unassigned).toInt() != 1)
            continue;
        db.execute(u"UPDATE TAX SET ECRID=? WHERE TAXVALUE=%1 AND (ECRID IS NULL OR ECRID=0)"_s.arg(
                       rate),
                   {group});
    }
}

// Counts distinct groups, so two rates sharing group 3 count once and the total reaches 5 only
// when each group has a rate.
bool TaxRates::registerGroupsComplete()
{
    return m_services.data.DataBase
               .scalar(u"SELECT COUNT(DISTINCT ECRID) FROM TAX WHERE ECRID BETWEEN 1 AND 5"_s)
               .toInt() == 5;
}
