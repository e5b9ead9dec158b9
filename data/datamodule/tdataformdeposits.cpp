// Deposit (advance) invoices: the datasets of the deposit invoice draft and its one service line,
// the look-ups the invoice page makes about a customer's deposits, and the booking of a settling
// invoice against the deposits it uses up or gives back.

#include "tdataform.h"
#include "datasetrules.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"

#include <QDateTime>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int DepositInvoiceCast = 2;
constexpr int DepositProductId = -1;
constexpr int DepositUnitId = -1;
const QString DepositUnit = u"X"_s;
constexpr double LargestPrice = 9999999999.0;

// Keeps a line dataset's Tag at 1 while one rule writes the line's other price fields, so that
// their rules do not run back; the Tag found is restored, so that a bulk writer's 1 survives.
class QuietLine
{
public:
    explicit QuietLine(DataSet &lines)
        : m_lines(lines)
        , m_saved(lines.Tag)
    {
        m_lines.Tag = 1;
    }
    ~QuietLine() { m_lines.Tag = m_saved; }
    QuietLine(const QuietLine &) = delete;
    QuietLine &operator=(const QuietLine &) = delete;

private:
    DataSet &m_lines;
    int m_saved;
};

Field &fieldOf(const DataSet &dataSet, const QString &name)
{
    return dataSet.fieldByName(name);
}

// 1 + rate / 100 of the line's VAT.
double vatMultiplier(const DataSet &lines)
{
    return 1 + fieldOf(lines, u"AFA"_s).asFloat() / 100;
}

QString itemTable(bool FromTmp)
{
    return FromTmp ? u"SZLAKIT_TMP"_s : u"SZLAKIT"_s;
}

} // namespace

void TDataForm::attachDepositRules()
{
    // Posts and deletes of both datasets reach the tables at once: the datasets apply each one.
    Elo_SzlakifT_TMP.beforeOpen = [](DataSet &header) { header.Tag = 1; };
    Elo_SzlakifT_TMP.afterOpen = [](DataSet &header) { header.Tag = 0; };
    Elo_SzlakifT_TMP.afterInsert = [this](DataSet &header) {
        newHeader(header, ctInvoice, DraftRow::DepositDraft);
    };

    Elo_SzlakitT_TMP.addField(u"Egysegar_Calc"_s, FieldType::Float, 0, FieldKind::Internal);
    Elo_SzlakitT_TMP.addField(u"Ertek"_s, FieldType::Float, 0, FieldKind::Calculated);
    // The VAT key's name, picked in the line grid.
    Elo_SzlakitT_TMP.addField(u"AfaNev"_s, FieldType::String, 32, FieldKind::Lookup)
        .setLookup(&TaxT, u"ID"_s, u"NAME"_s, u"AFAAZO"_s);
    Elo_SzlakitT_TMP.afterOpen = [this](DataSet &lines) {
        // The columns of the table exist only once the dataset is open.
        attachDepositLineFieldRules(lines);
        webshopModule().ReopenProductListQ();
    };
    Elo_SzlakitT_TMP.afterInsert = [this](DataSet &lines) { newDepositDraftLine(lines); };
    Elo_SzlakitT_TMP.beforePost = [this](DataSet &lines) { depositLineBeforePost(lines); };
    Elo_SzlakitT_TMP.beforeDelete = [this](DataSet &) { confirmLineDelete(); };
    Elo_SzlakitT_TMP.beforeCancel = [this](DataSet &) { KitoltSemafor = false; };
    Elo_SzlakitT_TMP.onCalcFields = [this](DataSet &lines) {
        KitoltSemafor = false;
        // The line's gross: the gross price shown, or the stored net price with its VAT (not the
        // net shown, which is rounded for the eye), as the close counts it.
        const double value =
            fUnitPriceInBrutto
                ? fieldOf(lines, u"Egysegar_Calc"_s).asFloat() *
                      fieldOf(lines, u"MENNYISEG"_s).asFloat()
                : fieldOf(lines, u"EGYSEGAR"_s).asFloat() *
                      fieldOf(lines, u"MENNYISEG"_s).asFloat() * vatMultiplier(lines);
        fieldOf(lines, u"Ertek"_s).setAsFloat(value);
        KitoltSemafor = true;
    };
}

void TDataForm::attachDepositLineFieldRules(DataSet &lines)
{
    // Text that is no number, or could be two, is refused in words.
    auto numberTyped = [this](const QString &typed) {
        return std::optional<double>(
            requiredTypedNumber(typed, [this](const QString &key) { return text(key); }));
    };

    fieldOf(lines, u"EGYSEGAR"_s).onChange = [this](Field &field) {
        DataSet &line = field.dataSet();
        if (line.Tag == 0) {
            QuietLine quiet(line);
            const double price = field.asFloat();
            fieldOf(line, u"Egysegar_Calc"_s)
                .setAsFloat(fUnitPriceInBrutto ? price * vatMultiplier(line) : price);
        }
        // The whole price of a deposit is usable until an invoice settles it.
        fieldOf(line, u"FELHASZNALHATO"_s).setAsFloat(field.asFloat());
    };

    Field &calculated = fieldOf(lines, u"Egysegar_Calc"_s);
    calculated.onChange = [this](Field &field) {
        const double price = field.asFloat();
        if (price <= 0 || price > LargestPrice) {
            // Setting 1 runs this rule again with a valid price.
            field.setAsFloat(1);
            m_dialogs.Information(
                text(price <= 0 ? u"ValueNullOrNegativeError"_s : u"WrongNumberError"_s));
            return;
        }
        DataSet &line = field.dataSet();
        QuietLine quiet(line);
        fieldOf(line, u"EGYSEGAR"_s)
            .setAsFloat(fUnitPriceInBrutto ? price / vatMultiplier(line) : price);
    };
    calculated.onSetText = [numberTyped](Field &field, const QString &typed) {
        if (const std::optional<double> value = numberTyped(typed))
            field.setAsFloat(*value);
    };

    fieldOf(lines, u"MENNYISEG"_s).onSetText = [numberTyped](Field &field, const QString &typed) {
        if (const std::optional<double> value = numberTyped(typed))
            field.setAsFloat(*value);
    };

    // The line value is computed, yet typed on deposit lines: it sets the unit price instead.
    fieldOf(lines, u"Ertek"_s).onSetText = [this, numberTyped](Field &field, const QString &typed) {
        const std::optional<double> value = numberTyped(typed);
        DataSet &line = field.dataSet();
        if (!value || line.Tag != 0)
            return;
        QuietLine quiet(line);
        fieldOf(line, u"Egysegar_Calc"_s)
            .setAsFloat(fUnitPriceInBrutto ? *value : *value / vatMultiplier(line));
    };

    fieldOf(lines, u"AFAAZO"_s).onChange = [this](Field &field) {
        DataSet &line = field.dataSet();
        const int key = int(field.asInteger());
        fieldOf(line, u"AFA"_s).setAsFloat(GetAfaByAzo(key));
        if (line.Tag != 0)
            return;
        if (fUnitPriceInBrutto) {
            fieldOf(line, u"EGYSEGAR"_s)
                .setAsFloat(fieldOf(line, u"Egysegar_Calc"_s).asFloat() / vatMultiplier(line));
        }
        currentConfig().SetLastAfaID(key);
    };
}

void TDataForm::newDepositDraftLine(DataSet &lines)
{
    // Deposit lines are made by NewDepositItem only, which marks the dataset meanwhile.
    if (lines.Tag != 1) {
        lines.cancel();
        return;
    }
    auto set = [&lines](const QString &name, const QVariant &value) {
        fieldOf(lines, name).setValue(value);
    };

    set(u"ID"_s, GetNewID());
    set(u"SZAMLAAZO"_s, fieldOf(Elo_SzlakifT_TMP, u"ID"_s).value());
    set(u"CIKKAZO"_s, 0);
    set(u"DRSITEM"_s, 0);
    for (const QString &name : {u"CIKKNEV"_s, u"SZJ"_s, u"GYARTSZAM"_s})
        set(name, QString());
    set(u"ME"_s, DepositUnit);
    set(u"MEID"_s, DepositUnitId);

    setNewLineVat(set, Elo_SzlakifT_TMP, true);

    for (const QString &name : {u"MEGJEGYZES"_s, u"CIKKSZAM"_s, u"VONALKOD"_s})
        set(name, QString());
    set(u"MENNYISEG"_s, 1);
    set(u"EGYSEGAR"_s, 1);
    set(u"Egysegar_Calc"_s, 1);
    set(u"FELHASZNALHATO"_s, 1);
    for (const QString &name :
         {u"KEDVEZMENY"_s, u"DEPOSITID"_s, u"ENVFEEADDED"_s, u"ENVFEEPRICE"_s})
        set(name, 0);
    KitoltSemafor = true;
}

void TDataForm::depositLineBeforePost(DataSet &lines)
{
    if (lines.Tag != 0 || !KitoltSemafor || TetelKitoltve(lines))
        return;
    // The line stays as it is, also a new one, so that the user can complete it.
    refuseIncompleteLine(u"InvoiceItemCaption"_s);
}

bool TDataForm::NewDepositItem(DataSet &DestTable)
{
    Cursor service = DataBase.openCursor(u"SELECT * FROM %1 WHERE ID=%2;"_s.arg(
        SqlLiteral::identifier(ProductViewName), SqlLiteral::integer(DepositProductId)));
    if (!service.next())
        return false;
    const int productId = int(service.toInt(service.indexOf(u"ID"_s)));
    const QString name = service.toString(service.indexOf(u"NAME"_s));
    service.close();

    // The line is made while the dataset says so; every other append is refused.
    QuietLine making(DestTable);
    DestTable.append();
    fieldOf(DestTable, u"CIKKAZO"_s).setAsInteger(productId);
    fieldOf(DestTable, u"CIKKNEV"_s).setAsString(name);
    fieldOf(DestTable, u"EGYSEGAR"_s).setAsFloat(1);
    fieldOf(DestTable, u"Egysegar_Calc"_s).setAsFloat(1);
    fieldOf(DestTable, u"MENNYISEG"_s).setAsFloat(1);
    fieldOf(DestTable, u"ME"_s).setAsString(DepositUnit);
    DestTable.post();
    return true;
}

bool TDataForm::GetCustomerDeposit(int CustomerID)
{
    Cursor deposits = DataBase.openCursor(
        u"SELECT ID FROM SZLAKIF WHERE (INVOICECAST=?) AND (ACTIVE_INVOICE=?) AND (VEVOAZO=?) "
        u"AND (SZAMLATIP=?);"_s,
        {DepositInvoiceCast, 1, CustomerID, 0});
    return deposits.next();
}

double TDataForm::GetMaxDepositThisInvoice(int InvoiceID, double &NettoSum)
{
    Cursor sums = DataBase.openCursor(
        u"SELECT SUM(MENNYISEG*EGYSEGAR*(AFA/100+1)) SUMBRUTTO, SUM(MENNYISEG*EGYSEGAR) SUMNETTO "
        u"FROM SZLAKIF_TMP, SZLAKIT_TMP WHERE SZLAKIT_TMP.SZAMLAAZO=SZLAKIF_TMP.ID AND "
        u"SZLAKIF_TMP.ID=?;"_s,
        {InvoiceID});
    NettoSum = 0;
    if (!sums.next())
        return 0;
    NettoSum = sums.toDouble(1);
    return sums.toDouble(0);
}

QString TDataForm::GetUsedDepositIDs(int InvoiceID)
{
    Cursor lines = DataBase.openCursor(
        u"SELECT DEPOSITID FROM SZLAKIT_TMP WHERE SZAMLAAZO=? AND DEPOSITID>0;"_s, {InvoiceID});
    QStringList ids;
    while (lines.next())
        ids.append(QString::number(lines.toInt(0)));
    return ids.isEmpty() ? u"0"_s : ids.join(u',');
}

bool TDataForm::IsDepositedInvoice(bool FromTmp, int InvoiceID)
{
    Cursor lines = DataBase.openCursor(
        u"SELECT ID FROM %1 WHERE DEPOSITID>0 AND SZAMLAAZO=?;"_s.arg(itemTable(FromTmp)),
        {InvoiceID});
    return lines.next();
}

bool TDataForm::CheckCustomerAndDeposit(int CustomerID, int InvoiceID)
{
    Cursor customers = DataBase.openCursor(
        u"SELECT VEVOAZO FROM SZLAKIF WHERE (SZLAKIF.ID IN (SELECT DEPOSITID FROM SZLAKIT_TMP "
        u"WHERE SZAMLAAZO=?)) GROUP BY VEVOAZO;"_s,
        {InvoiceID});
    if (!customers.next())
        return false;
    const bool thisCustomer = !customers.isNull(0) && customers.toInt(0) == CustomerID;
    return thisCustomer && !customers.next();
}

bool TDataForm::CheckDepositByCurrency(bool FromTmp, int CurrencyID, int InvoiceID)
{
    return DataBase
               .scalar(
                   u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIF WHERE (ID IN (SELECT DEPOSITID "
                   u"FROM %1 WHERE SZAMLAAZO = ?)) AND (VALUTAID <> ?);"_s.arg(itemTable(FromTmp)),
                   {InvoiceID, CurrencyID})
               .toInt() > 0;
}

int TDataForm::GetDepositTaxId(int DepositInvoiceID)
{
    return DataBase.scalar(u"SELECT AFAAZO FROM SZLAKIT WHERE SZAMLAAZO=?;"_s, {DepositInvoiceID})
        .toInt();
}

void TDataForm::GetTaxDataByDepositID(int DepositInvoiceID, TTaxData &TaxData)
{
    Cursor line = DataBase.openCursor(u"SELECT AFA, AFAAZO FROM SZLAKIT WHERE SZAMLAAZO=?;"_s,
                                      {DepositInvoiceID});
    const bool found = line.next();
    TaxData.ID = found ? int(line.toInt(1)) : 0;
    TaxData.Value = found ? line.toDouble(0) : 0;
}

QList<int> TDataForm::SetDepositByInvoice(int InvoiceID, int ModifyDirection, int CurrencyID,
                                          double CurrencyFactor)
{
    struct Settlement
    {
        int depositId;
        double price;
        double rate;
    };
    // All of it or nothing: inside a caller's transaction (the close of the settling invoice)
    // this joins it, and a failing write fails the caller's whole work.
    TransactionScope scope(DataBase);
    QList<Settlement> settlements;
    QList<int> overUsed;
    {
        Cursor lines = DataBase.openCursor(u"SELECT DEPOSITID, EGYSEGAR, FELHASZNALHATO, AFA FROM "
                                           u"SZLAKIT WHERE SZAMLAAZO=? AND DEPOSITID>0;"_s,
                                           {InvoiceID});
        while (lines.next())
            settlements.append({int(lines.toInt(0)), lines.toDouble(1), lines.toDouble(3)});
    }

    auto setActive = [this](int depositId, bool active) {
        DataBase.execute(u"UPDATE SZLAKIF SET ACTIVE_INVOICE=? WHERE (ID=?);"_s,
                         {active ? 1 : 0, depositId});
    };

    for (const Settlement &settlement : settlements) {
        // A deposit invoice deleted meanwhile has nothing left to book against.
        std::optional<double> depositRate;
        {
            Cursor depositLine = DataBase.openCursor(
                u"SELECT AFA FROM SZLAKIT WHERE SZAMLAAZO=?;"_s, {settlement.depositId});
            if (depositLine.next())
                depositRate = depositLine.toDouble(0);
        }
        if (!depositRate)
            continue;

        double amount = settlement.price;
        if (GetCurrencyIDFromCertificate(ctInvoice, settlement.depositId) != CurrencyID) {
            if (CurrencyFactor == 1) {
                const double depositFactor =
                    GetCurrencyFactorByCertificate(ctInvoice, settlement.depositId);
                if (depositFactor != 0)
                    amount = settlement.price * depositFactor;
            } else if (CurrencyFactor != 0) {
                amount = settlement.price / CurrencyFactor;
            }
        }

        // Reckoned in gross terms, stored net at the deposit's own rate: an export or
        // reverse-charge invoice settles the gross amount on a line without VAT.
        const double multiplier = 1 + *depositRate / 100;
        const double grossAmount = (1 + settlement.rate / 100) * amount;
        const double depositAmount =
            settlement.rate == *depositRate ? amount : grossAmount / multiplier;

        const DepositRemainder remainder = depositRemainder(settlement.depositId, depositAmount);
        if (remainder.matchesAmount && ModifyDirection == 0) {
            DataBase.execute(u"UPDATE SZLAKIT SET FELHASZNALHATO=0 WHERE (SZAMLAAZO=?);"_s,
                             {settlement.depositId});
            setActive(settlement.depositId, false);
            continue;
        }

        const double grossRemainder = multiplier * remainder.usable;
        double newGross =
            ModifyDirection == 0 ? grossRemainder - grossAmount : grossRemainder + grossAmount;
        if (newGross < 0) {
            if (!overUsed.contains(settlement.depositId))
                overUsed.append(settlement.depositId);
            newGross = 0;
        }
        DataBase.execute(u"UPDATE SZLAKIT SET FELHASZNALHATO=%1/%2 WHERE (SZAMLAAZO=%3);"_s.arg(
            SqlLiteral::number(newGross), SqlLiteral::number(multiplier),
            SqlLiteral::integer(settlement.depositId)));
        if (ModifyDirection == 1)
            setActive(settlement.depositId, true); // a deposit given back is usable again
        else if (newGross <= 0)
            setActive(settlement.depositId, false); // over-used: nothing is left of it
    }
    scope.commit();
    return overUsed;
}
