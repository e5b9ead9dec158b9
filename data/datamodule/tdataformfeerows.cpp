// The environmental product fee rows of invoice lines: their dataset rules, the per-unit fee
// price and weight of a line, the fee text of a line, and keeping the rows' VAT and charges in
// step with their line and invoice.

#include "tdataform.h"
#include "feecolumns.h"

#include "data/datamodule/documentsums.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/numberformat.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Works on two fee tables, one for the draft invoice and one for stored lines. Some readers choose
// between them by a flag, while the writers here change only the draft table. Rows are added
// through the draft dataset, whose new-record rule supplies the line key and VAT, so
// attachEnvFeeRowRules has to run before ProductEnvFeeDataToInvoice. Bulk changes go to the table
// by SQL instead, and the dataset is then reloaded to show them. Quantities and charges are held
// per unit of the line, so callers multiply by the line's quantity where they need line totals.
QString feeTable(bool FromTmp)
{
    return FromTmp ? u"SZLAKIT_TMP_ENVFEE"_s : u"SZLAKIT_ENVFEE"_s;
}

// A new fee row takes its line and the line's VAT.
void newFeeRow(DataSet &fees, const DataSet &line)
{
    // The row is tied to whichever line the line dataset stands on at this moment, so that dataset
    // must be on the right line before a fee is appended.
    fees.fieldByName(u"SZLAKITID"_s).setValue(line.fieldByName(u"ID"_s).value());
    fees.fieldByName(u"CUSTOMERDEBIT"_s).setAsInteger(0);
    fees.fieldByName(u"TAX"_s).setValue(line.fieldByName(u"AFA"_s).value());
    fees.fieldByName(u"TAXID"_s).setValue(line.fieldByName(u"AFAAZO"_s).value());
}

// Lets the draft fee dataset show what a statement changed behind it.
void reloadDraftFees(DataSet &fees, bool applyPending)
{
    if (!fees.isActive())
        return;
    // Pending edits have to be settled before the refresh: true writes them to the table, false
    // throws them away.
    if (applyPending)
        fees.applyUpdates();
    else
        fees.cancelUpdates();
    fees.refresh();
}

} // namespace

void TDataForm::attachEnvFeeRowRules()
{
    // The field is added only when missing, so a second call does not create it twice.
    if (SzlakitT_TMP_EnvFee.findField(u"QuantityCalc"_s) == nullptr)
        SzlakitT_TMP_EnvFee.addField(u"QuantityCalc"_s, FieldType::Float, 0, FieldKind::Calculated);
    SzlakitT_TMP_EnvFee.onNewRecord = [this](DataSet &fees) { newFeeRow(fees, SzlakitT_TMP); };
    // Weight for the whole line: a fee of 0.25 per unit on a line of 40 units shows 10. It is
    // calculated from the current draft line and not stored.
    SzlakitT_TMP_EnvFee.onCalcFields = [this](DataSet &fees) {
        fees.fieldByName(u"QuantityCalc"_s)
            .setAsFloat(fees.fieldByName(u"QUANTITY"_s).asFloat() *
                        SzlakitT_TMP.fieldByName(u"MENNYISEG"_s).asFloat());
    };
    SzlakitT_EnvFee.onNewRecord = [this](DataSet &fees) { newFeeRow(fees, SzlakitT); };
}

ProductEnvFeeRows::~ProductEnvFeeRows() = default;

// Copies the fees of the current product onto the current draft line, converting each charge to
// the invoice currency. With a result factor of 1 and a HUFFactor of 400, a charge of 80 becomes 1
// * 80 / 400 = 0.2; equal factors leave it untouched. HUFFactor is a divisor, so it must not be 0
// when the factors differ.
void TDataForm::ProductEnvFeeDataToInvoice(int ResultFactorID, double HUFFactor)
{
    if (m_productEnvFeeRows == nullptr)
        return;
    const double factor = GetFactorByCurrencyID(ResultFactorID);
    DataSet &productFees = m_productEnvFeeRows->ProductEnvFeeT();
    DataSet &fees = SzlakitT_TMP_EnvFee;
    for (productFees.first(); !productFees.eof(); productFees.next()) {
        TEnvFeeData fee;
        // An ID without a fee code leaves the struct at its defaults, and the row is still
        // appended with them.
        GetEnvFeeDataByID(int(productFees.fieldByName(u"ENVFEEID"_s).asInteger()), fee);
        double charge = fee.Charge;
        if (HUFFactor != factor)
            charge = factor * charge / HUFFactor;
        // Appending runs the new-record rule, which sets the line key, the VAT and a customer
        // debit of 0; the debit is therefore overwritten only after this call.
        fees.append();
        fees.fieldByName(u"ENVFEEID"_s).setValue(productFees.fieldByName(u"ENVFEEID"_s).value());
        fees.fieldByName(u"NAME"_s).setAsString(fee.Name);
        fees.fieldByName(u"TEXT"_s).setAsString(fee.Text);
        fees.fieldByName(u"ENVFEECODE"_s).setAsString(fee.Code);
        fees.fieldByName(u"QUANTITY"_s).setAsFloat(productFees.fieldByName(u"QUANTITY"_s).asFloat());
        fees.fieldByName(u"CHARGES"_s).setAsFloat(charge);
        fees.fieldByName(u"CUSTOMERDEBIT"_s).setAsInteger(fee.CustomerDebit ? 1 : 0);
        fees.post();
    }
}

void TDataForm::ClearTmpInvoiceEnvFeeData(int SzlakitID)
{
    ExecuteSQL(u"DELETE FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID="_s +
                   SqlLiteral::integer(SzlakitID) + u";"_s,
               false);
    // The rows are gone from the table, so edits still pending on them are dropped rather than
    // written back.
    reloadDraftFees(SzlakitT_TMP_EnvFee, false);
}

// Fee price for one unit of the line, unrounded. Rows of 0.5 at 80 and 0.1 at 200 give 60 net;
// with 27 percent VAT that is 16.2 tax and 76.2 gross. Any CertID other than 1 returns the
// untouched default sum without a query.
TItemPriceSum TDataForm::GetEnvFeePriceFromItem(int CertID, int SzlakitID, double TaxPercent,
                                                bool FromTmp)
{
    TItemPriceSum sum;
    if (CertID != 1)
        return sum;
    sum.SumNetto = DataBase
                       .scalar(u"SELECT SUM(QUANTITY*CHARGES) ENVFEEPRICESUM FROM %1 "
                               "WHERE SZLAKITID=?;"_s.arg(feeTable(FromTmp)),
                               {SzlakitID})
                       .toDouble();
    sum.SumAfa = sum.SumNetto * TaxPercent / 100;
    sum.SumBrutto = sum.SumNetto + sum.SumAfa;
    return sum;
}

// Fee weight for one unit, read from the draft table whatever the caller is working on; there is
// no flag for stored lines.
double TDataForm::GetEnvFeeWeightForItem(int CertID, int SzlakitID)
{
    if (CertID != 1)
        return 0;
    return DataBase
        .scalar(u"SELECT SUM(QUANTITY) SUMWEIGHT FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID=?;"_s,
                {SzlakitID})
        .toDouble();
}

bool TDataForm::EnvFeeInProductPrice(int CertID, int InvoiceID)
{
    if (CertID != 1)
        return false;
    return DataBase
               .scalar(u"SELECT ENVFEEINPRODUCTPRICE FROM SZLAKIF WHERE ID=?;"_s, {InvoiceID})
               .toInt() == 1;
}

int TDataForm::GetEnvFeeCodeType(const QString &EnvFeeCode)
{
    // Only the argument is trimmed, so a FULLCODE stored with leading blanks would not match.
    return DataBase
        .scalar(u"SELECT CODEKIND FROM ENVFEECODES WHERE FULLCODE=?;"_s, {EnvFeeCode.trimmed()})
        .toInt();
}

// Builds one text line per fee, each starting with a line break so the result can follow other
// text directly. QuantityFactor scales the per-unit weight: 1 shows one unit, the line's quantity
// shows the whole line. MaxWidth returns the widest line as an estimate and is 0 when there are no
// fees.
QString TDataForm::GetInvoiceItemEnvFeeData(int SzlakitID, bool FromTmp, double QuantityFactor,
                                            int &MaxWidth)
{
    MaxWidth = 0;
    QString text;
    const NumberFormat format = neighbours().ProgramNumberFormat();
    Cursor row = DataBase.openCursor(u"SELECT ENVFEECODE, QUANTITY, NAME FROM %1 WHERE SZLAKITID=? "
                                     "ORDER BY SZLAKITID, ENVFEECODE;"_s.arg(feeTable(FromTmp)),
                                     {SzlakitID});
    while (row.next()) {
        // Codes are padded or cut to a fixed width, which keeps the columns after them aligned.
        const QString code = row.toString(0).leftJustified(FeeCodeWidth, u' ', true);
        // The unit and bracket are joined on before padding, so the closing brackets line up.
        const QString quantity =
            (generalFloatText(row.toDouble(1) * QuantityFactor, format) + u" kg )"_s)
                .rightJustified(FeeQuantityWidth, u' ');
        const QString name = row.toString(2);
        text += u"\r\n"_s + code + u" ( "_s + quantity + u"  "_s + name;
        MaxWidth = std::max(MaxWidth, int(FeeCodeWidth + FeeQuantityWidth +
                                          FeeNameWidthFactor * name.size()));
    }
    return text;
}

// A fee row copies its line's VAT only when it is created, so a later VAT change on the line has
// to be carried to the existing rows here.
void TDataForm::SynchroniseEnvFeeTaxForSzlakit(int SzlakitID, int TaxID, double Tax)
{
    ExecuteSQL(u"UPDATE SZLAKIT_TMP_ENVFEE SET TAX="_s + SqlLiteral::number(Tax) + u", TAXID="_s +
                   SqlLiteral::integer(TaxID) + u" WHERE SZLAKITID="_s +
                   SqlLiteral::integer(SzlakitID) + u";"_s,
               false);
    reloadDraftFees(SzlakitT_TMP_EnvFee, true);
}

void TDataForm::SynchroniseEnvFeeByCurrency(double OldCurrencyFactor, double NewCurrencyFactor)
{
    // One statement, so that a failure leaves every charge as it was; an unknown old currency
    // (factor 0) cannot be divided out, so the charges are left alone.
    if (OldCurrencyFactor == 0 || !SzlakifT_TMP.isActive() ||
        (SzlakifT_TMP.isEmpty() && SzlakifT_TMP.state() == DataSetState::Browse))
        return;
    // An empty header dataset stops the work only in Browse state; while a new header is being
    // entered, its ID is already read and used.
    const int invoiceId = int(SzlakifT_TMP.fieldByName(u"ID"_s).asInteger());
    // Takes the old factor out and puts the new one in: a charge of 80 going from factor 400 to 1
    // becomes 0.2. The subselect limits this to lines of the current draft invoice.
    ExecuteSQL(u"UPDATE SZLAKIT_TMP_ENVFEE SET CHARGES=CHARGES/"_s +
                   SqlLiteral::number(OldCurrencyFactor) + u"*"_s +
                   SqlLiteral::number(NewCurrencyFactor) +
                   u" WHERE SZLAKITID IN (SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO="_s +
                   SqlLiteral::integer(invoiceId) + u");"_s,
               false);
    reloadDraftFees(SzlakitT_TMP_EnvFee, true);
}
