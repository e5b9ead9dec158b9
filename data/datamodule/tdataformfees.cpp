// Look-ups of the environmental product fee and the deposit (DRS) of products.

#include "tdataform.h"
#include "datasetrules.h"
#include "feecolumns.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

// Answers questions about fee codes and deposits, mostly by a fresh database query per call, and
// writes nothing. The functions that fill a struct reset it first, so an unknown ID yields
// defaults instead of values left from an earlier call. GetEnvFeeDataByID is the shared look-up
// behind both the product's fee list here and the copying of product fees to invoice lines. The
// usage checks only ask whether a matching row exists. The invoice list text is different in that
// it reads the current row of an open dataset.
void TDataForm::GetEnvFeeDataByID(int EnvFeeID, TEnvFeeData &EnvFeeData)
{
    EnvFeeData = TEnvFeeData();
    Cursor row = DataBase.openCursor(u"SELECT FULLCODE, NAME, TEXT, CHARGES, CUSTOMERDEBIT FROM "
                                     "ENVFEECODES WHERE ID=?;"_s,
                                     {EnvFeeID});
    if (!row.next())
        return;
    EnvFeeData.Code = row.toString(0);
    EnvFeeData.Name = row.toString(1);
    EnvFeeData.Text = row.toString(2);
    EnvFeeData.Charge = row.toDouble(3);
    EnvFeeData.CustomerDebit = row.toInt(4) == 1;
}

void TDataForm::GetEnvFeeCodeDataByID(int EnvFeeID, TEnvFeeCodeData &EnvFeeCodeData)
{
    EnvFeeCodeData = TEnvFeeCodeData();
    Cursor row = DataBase.openCursor(
        u"SELECT CODEKIND, IDCODE1_CSK, IDCODE2_CSK, TRANSCODE_CSK, ORIGINCODE_CSK, IDCODE_KT, "
        "TRANSCODE_KT, ORIGINCODE_KT, CODETYPE FROM ENVFEECODES WHERE ID=?;"_s,
        {EnvFeeID});
    if (!row.next())
        return;
    // Values are read by position, so the order of the columns in the SELECT and these indexes 0
    // to 8 must change together.
    EnvFeeCodeData.CodeKind = int(row.toInt(0));
    EnvFeeCodeData.IDCode1_CSK = row.toString(1);
    EnvFeeCodeData.IDCode2_CSK = row.toString(2);
    EnvFeeCodeData.TransCode_CSK = row.toString(3);
    EnvFeeCodeData.OriginCode_CSK = row.toString(4);
    EnvFeeCodeData.IDCode_KT = row.toString(5);
    EnvFeeCodeData.TransCode_KT = row.toString(6);
    EnvFeeCodeData.OriginCode_KT = row.toString(7);
    EnvFeeCodeData.CodeType = row.toString(8);
}

double TDataForm::GetEnvFeeQuantity(int ProductID, int EnvFeeID)
{
    // A single value is taken, so a product is expected to hold a given fee only once.
    return DataBase
        .scalar(u"SELECT QUANTITY FROM PRODUCT_ENVFEE WHERE PRODUCTID=? AND ENVFEEID=?;"_s,
                {ProductID, EnvFeeID})
        .toDouble();
}

// Looks at products and stored invoice lines; fees on draft lines do not count as use. Both
// queries run even when the first already finds a row.
bool TDataForm::GetEnvFeeUsed(int EnvFeeID)
{
    const bool onProducts =
        anyRow(DataBase, u"SELECT PRODUCTID FROM PRODUCT_ENVFEE WHERE ENVFEEID=?;"_s, {EnvFeeID});
    const bool onLines =
        anyRow(DataBase, u"SELECT SZLAKITID FROM SZLAKIT_ENVFEE WHERE ENVFEEID=?;"_s, {EnvFeeID});
    return onProducts || onLines;
}

// Gives the same answer as GetEnvFeeUsed, but the invoice lines are searched only if no product
// has the fee. A new place where fees are used has to be added to both.
bool TDataForm::CheckUsedEnvFee(int EnvFeeID)
{
    return anyRow(DataBase, u"SELECT ENVFEEID FROM PRODUCT_ENVFEE WHERE ENVFEEID=?;"_s,
                  {EnvFeeID}) ||
           anyRow(DataBase, u"SELECT ENVFEEID FROM SZLAKIT_ENVFEE WHERE ENVFEEID=?;"_s, {EnvFeeID});
}

// Considers this one product only; use on invoice lines or other products does not matter here.
bool TDataForm::CheckUsedEnvFeeForProduct(int ProductID, int EnvFeeID)
{
    return anyRow(DataBase,
                  u"SELECT ENVFEEID FROM PRODUCT_ENVFEE WHERE (PRODUCTID=?) AND (ENVFEEID=?);"_s,
                  {ProductID, EnvFeeID});
}

// One line per fee code, each beginning with a line break; the product list shows the text in
// a balloon of MaxWidth.
QString TDataForm::GetEnvFeeListForProduct(int ProductID, int &MaxWidth)
{
    MaxWidth = 0;
    QString list;
    const NumberFormat format = neighbours().ProgramNumberFormat();
    Cursor row = DataBase.openCursor(
        u"SELECT * FROM PRODUCT_ENVFEE WHERE PRODUCTID=? ORDER BY ENVFEEID;"_s, {ProductID});
    // The query selects all columns, so positions are looked up by name, once before the loop.
    const int feeColumn = row.indexOf(u"ENVFEEID"_s);
    const int quantityColumn = row.indexOf(u"QUANTITY"_s);
    while (row.next()) {
        TEnvFeeData fee;
        // Runs one more query for each fee while the outer cursor is open. A fee whose code row is
        // missing still gets a line, with blank code and name.
        GetEnvFeeDataByID(int(row.toInt(feeColumn)), fee);
        const QString code = fee.Code.leftJustified(FeeCodeWidth, u' ', true);
        const QString quantity =
            (generalFloatText(row.toDouble(quantityColumn), format) + u" kg )"_s)
                .rightJustified(FeeQuantityWidth, u' ');
        list += u"\r\n"_s + code + u" ( "_s + quantity + u"  "_s + fee.Name;
        // The measured sizes are used, so a quantity longer than its column widens the result; the
        // name counts by its own width factor.
        MaxWidth = std::max(
            MaxWidth, int(code.size() + quantity.size() + FeeNameWidthFactor * fee.Name.size()));
    }
    return list;
}

// Describes the fee total of the invoice on the list's current row, in forint and, where it
// differs, in the invoice currency.
QString TDataForm::GetEnvironmentalFeDataInformationFromInvoiceList()
{
    DataSet &list = SzlalistQ;
    const double gross = list.fieldByName(u"EnvFeeSum_netto"_s).asFloat() +
                         list.fieldByName(u"EnvFeeSum_afa"_s).asFloat();
    const double hufMultiplier = list.fieldByName(u"HUFMULTIPLIER"_s).asFloat();
    const double rate = list.fieldByName(u"EUROSZORZO"_s).asFloat();
    // With a multiplier of 400 and a rate of 1, a gross of 2.5 becomes 1000 forint. Equal values
    // mean the amount is already in forint; skipping the arithmetic keeps it exactly equal to
    // gross, which the comparison further down relies on. The rate must not be 0 when the two
    // differ.
    const double forint = hufMultiplier != rate ? hufMultiplier * gross / rate : gross;

    const MasterDataNeighbours &windows = neighbours();
    const TRoundData total = rounding().RoundData(ctInvoice).TotalData;
    const NumberFormat format = windows.ProgramNumberFormat();
    QString information;
    // 0 means the fee is contained in the unit price, 1 that it is added on top. Any other value
    // gives an empty text, without an amount.
    switch (list.fieldByName(u"ENVFEEFUNCTION"_s).asInteger()) {
    case 0:
        information = u"Az adott számlán a termékdíj összegek a termék egységárába vannak "
                      "beleszámolva, külön nem számol vele a program.\r\rTermékdíj(ak) bruttó "
                      "értéke a számla végösszegéből: "_s;
        break;
    case 1:
        information = u"Az adott számlán a termékdíj összegek külön vannak számolva és "
                      "hozzáadva a termék egységárához.\r\rTermékdíj(ak) bruttó értéke: "_s;
        break;
    default:
        return QString();
    }
    information += KvFormatFloat(total, forint, format) + u" Ft"_s;
    // The invoice currency amount is added in brackets only when conversion changed the figure, so
    // forint invoices and zero totals show one amount.
    if (forint != gross) {
        information += u"  "_s + (u"("_s + list.fieldByName(u"LEFTSYMBOL"_s).asString() + u' ' +
                                  KvFormatFloat(total, gross, format) + u' ' +
                                  list.fieldByName(u"RIGHTSYMBOL"_s).asString() + u')')
                                     .trimmed();
    }
    return information;
}

void TDataForm::GetDRSDataFromProduct(int ProductID, TDRSData &DRSData)
{
    DRSData = TDRSData();
    // The deposit is itself a product row, and its list price serves as the fee.
    Cursor row = DataBase.openCursor(u"SELECT DRSKIND, LISTPRICE AS FEE, TAXID, CURRENCYID, QUID "
                                     "FROM PRODUCT WHERE ID = ?;"_s,
                                     {ProductID});
    if (!row.next())
        return;
    // Read by position, in the order of the SELECT.
    DRSData.Kind = int(row.toInt(0));
    DRSData.Fee = row.toDouble(1);
    DRSData.TaxID = int(row.toInt(2));
    DRSData.CurrencyID = int(row.toInt(3));
    DRSData.QUID = int(row.toInt(4));
}

// Kinds outside 1 to 3, 0 included, give an empty text, so callers need no check of their own for
// products without a deposit kind.
QString TDataForm::GetDRSKindTextByID(int DRSKind, bool Bilingual)
{
    QString key;
    switch (DRSKind) {
    case 1:
        key = u"DRSKind_1_MandatoryNotReusableCaption"_s;
        break;
    case 2:
        key = u"DRSKind_2_MandatoryReusableCaption"_s;
        break;
    case 3:
        key = u"DRSKind_3_VoluntaryCaption"_s;
        break;
    default:
        return QString();
    }
    if (!Bilingual)
        return text(key);
    // The second language is looked up by the same key, not by translating the first text.
    return text(key) + u" / "_s + neighbours().GetAsSecondLanguage(key);
}
