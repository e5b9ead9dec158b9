// Look-ups of the environmental product fee, the deposit (DRS) of products, small product
// questions, product categories, the firm's bank accounts and the service templates.

#include "tdataform.h"
#include "datasetrules.h"
#include "feecolumns.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

namespace {

// Product-category row states of the webshop synchronisation.
constexpr int CategoryStatusChanged = 1;
constexpr int CategoryStatusNew = 2;
constexpr int CategoryStatusDeleted = 4;

void fillBankData(const Cursor &row, TBankData &data)
{
    data.ID = int(row.toInt(row.indexOf(u"ID"_s)));
    data.BankName = row.toString(row.indexOf(u"BANKNAME"_s));
    data.AccountNumber = row.toString(row.indexOf(u"ACCOUNTNUMBER"_s));
    data.IBAN = row.toString(row.indexOf(u"IBAN"_s));
    data.SwiftCode = row.toString(row.indexOf(u"SWIFTCODE"_s));
    data.CurrencyID = int(row.toInt(row.indexOf(u"CURRENCYID"_s)));
}

} // namespace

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
    return DataBase
        .scalar(u"SELECT QUANTITY FROM PRODUCT_ENVFEE WHERE PRODUCTID=? AND ENVFEEID=?;"_s,
                {ProductID, EnvFeeID})
        .toDouble();
}

bool TDataForm::GetEnvFeeUsed(int EnvFeeID)
{
    const bool onProducts =
        anyRow(DataBase, u"SELECT PRODUCTID FROM PRODUCT_ENVFEE WHERE ENVFEEID=?;"_s, {EnvFeeID});
    const bool onLines =
        anyRow(DataBase, u"SELECT SZLAKITID FROM SZLAKIT_ENVFEE WHERE ENVFEEID=?;"_s, {EnvFeeID});
    return onProducts || onLines;
}

bool TDataForm::CheckUsedEnvFee(int EnvFeeID)
{
    return anyRow(DataBase, u"SELECT ENVFEEID FROM PRODUCT_ENVFEE WHERE ENVFEEID=?;"_s,
                  {EnvFeeID}) ||
           anyRow(DataBase, u"SELECT ENVFEEID FROM SZLAKIT_ENVFEE WHERE ENVFEEID=?;"_s, {EnvFeeID});
}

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
    const int feeColumn = row.indexOf(u"ENVFEEID"_s);
    const int quantityColumn = row.indexOf(u"QUANTITY"_s);
    while (row.next()) {
        TEnvFeeData fee;
        GetEnvFeeDataByID(int(row.toInt(feeColumn)), fee);
        const QString code = fee.Code.leftJustified(FeeCodeWidth, u' ', true);
        const QString quantity =
            (generalFloatText(row.toDouble(quantityColumn), format) + u" kg )"_s)
                .rightJustified(FeeQuantityWidth, u' ');
        list += u"\r\n"_s + code + u" ( "_s + quantity + u"  "_s + fee.Name;
        MaxWidth = std::max(
            MaxWidth, int(code.size() + quantity.size() + FeeNameWidthFactor * fee.Name.size()));
    }
    return list;
}

QString TDataForm::GetEnvironmentalFeDataInformationFromInvoiceList()
{
    DataSet &list = SzlalistQ;
    const double gross = list.fieldByName(u"EnvFeeSum_netto"_s).asFloat() +
                         list.fieldByName(u"EnvFeeSum_afa"_s).asFloat();
    const double hufMultiplier = list.fieldByName(u"HUFMULTIPLIER"_s).asFloat();
    const double rate = list.fieldByName(u"EUROSZORZO"_s).asFloat();
    const double forint = hufMultiplier != rate ? hufMultiplier * gross / rate : gross;

    const MasterDataNeighbours &windows = neighbours();
    const TRoundData total = rounding().RoundData(ctInvoice).TotalData;
    const NumberFormat format = windows.ProgramNumberFormat();
    QString information;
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
    Cursor row = DataBase.openCursor(u"SELECT DRSKIND, LISTPRICE AS FEE, TAXID, CURRENCYID, QUID "
                                     "FROM PRODUCT WHERE ID = ?;"_s,
                                     {ProductID});
    if (!row.next())
        return;
    DRSData.Kind = int(row.toInt(0));
    DRSData.Fee = row.toDouble(1);
    DRSData.TaxID = int(row.toInt(2));
    DRSData.CurrencyID = int(row.toInt(3));
    DRSData.QUID = int(row.toInt(4));
}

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
    return text(key) + u" / "_s + neighbours().GetAsSecondLanguage(key);
}

int TDataForm::GetProductTypeByID(int ProductID)
{
    return DataBase.scalar(u"SELECT PRODUCTTYPE FROM PRODUCT WHERE ID=?;"_s, {ProductID}).toInt();
}

int TDataForm::GetProductCurrencyID(int ProductID)
{
    return DataBase.scalar(u"SELECT CURRENCYID FROM PRODUCT WHERE ID = ?;"_s, {ProductID}).toInt();
}

int TDataForm::GetProductIdByName(const QString &ProductName)
{
    // The view's name is made of plain name characters only.
    return DataBase
        .scalar(u"SELECT ID FROM %1 WHERE NAME=%2 AND ID>0;"_s.arg(ProductViewName,
                                                                   SqlLiteral::text(ProductName)))
        .toInt();
}

double TDataForm::GetUtbeszarById(int ProductID)
{
    const QString sql =
        fUnitPriceInBrutto
            ? u"SELECT LASTINITIALCOST*(TAX/100+1) LASTINITIALCOST FROM PRODUCT WHERE ID=?;"_s
            : u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?;"_s;
    return DataBase.scalar(sql, {ProductID}).toDouble();
}

bool TDataForm::CheckMultipleProduct(int ProductID, const QString &HeadTable, int ExceptID,
                                     const QString &ItemTable)
{
    return anyRow(DataBase,
                  u"SELECT ID FROM %1 WHERE (CIKKAZO=?) AND (SZAMLAAZO IN (SELECT ID FROM %2 "
                  "WHERE USERID=?)) AND (ID<>?);"_s.arg(SqlLiteral::identifier(ItemTable),
                                                        SqlLiteral::identifier(HeadTable)),
                  {ProductID, neighbours().LoginedUserId(), ExceptID});
}

bool TDataForm::CheckInventoryByInterval(const QDateTime &BeginDate, const QDateTime &EndDate)
{
    return anyRow(DataBase, u"SELECT ID FROM LELTARF WHERE ROGZTIME BETWEEN ? AND ?;"_s,
                  {BeginDate, EndDate});
}

int TDataForm::GetCikkSyncCount(int ProductID)
{
    return DataBase
        .scalar(u"SELECT COUNT(CIKKID) RCOUNT FROM CIKKSYNC WHERE CIKKID = ?;"_s, {ProductID})
        .toInt();
}

bool TDataForm::CategoryAssignExists(int ProductID, int CategoryID)
{
    return anyRow(DataBase,
                  u"SELECT ID FROM PRODUCT_CATEGORY WHERE PRODUCTID=? AND CATEGORYID=?;"_s,
                  {ProductID, CategoryID});
}

void TDataForm::AddProductCategory(int ProductID, int CategoryID)
{
    DataSet &categories = webshopModule().ProductCategoryT();
    if (!categories.isActive())
        return;
    const bool wasFiltered = categories.filtered();
    categories.disableControls();
    categories.setFiltered(false);
    try {
        const bool exists = CategoryAssignExists(ProductID, CategoryID);
        if (exists) {
            // An assignment marked for deletion is taken back rather than added twice.
            if (categories.locate(u"PRODUCTID;CATEGORYID"_s, {ProductID, CategoryID}) &&
                categories.fieldByName(u"STATUS"_s).asInteger() == CategoryStatusDeleted) {
                categories.edit();
                categories.fieldByName(u"STATUS"_s).setAsInteger(CategoryStatusChanged);
                categories.post();
                categories.applyUpdates();
            }
        } else {
            categories.append();
            categories.fieldByName(u"PRODUCTID"_s).setAsInteger(ProductID);
            categories.fieldByName(u"CATEGORYID"_s).setAsInteger(CategoryID);
            categories.fieldByName(u"STATUS"_s).setAsInteger(CategoryStatusNew);
            categories.post();
            categories.applyUpdates();
            ExecuteSQL(u"UPDATE PRODUCT SET STATUS=1 WHERE (ID=%1) AND (STATUS<>2) AND "
                       "(WSPRODUCT=1);"_s.arg(SqlLiteral::integer(ProductID)),
                       false);
        }
        categories.applyUpdates();
    } catch (...) {
        categories.setFiltered(wasFiltered);
        categories.enableControls();
        throw;
    }
    categories.setFiltered(true);
    categories.enableControls();
    ForceRefreshTable(webshopModule().ProductT());
}

double TDataForm::GetSumWeight(TMainCertificateType CertificateType, int CertificateID,
                               bool FromTmp)
{
    QString table;
    if (CertificateType == ctInvoice)
        table = u"SZLAKIT"_s;
    else if (CertificateType == ctDelivery)
        table = u"SZLEVT"_s;
    else
        return 0;
    if (FromTmp)
        table += u"_TMP"_s;
    return DataBase
        .scalar(
            u"SELECT SUM(MENNYISEG*UNITWEIGHT) SUMWEIGHT FROM %1 WHERE SZAMLAAZO = ?;"_s.arg(table),
            {CertificateID})
        .toDouble();
}

QString TDataForm::GetAllProductNoteInOneStringFromCertificate(TMainCertificateType CertificateType,
                                                               int CertificateID,
                                                               bool WithProductName)
{
    if (CertificateType != ctQuotation)
        return QString();
    QStringList notes;
    Cursor row = DataBase.openCursor(
        u"SELECT CIKKNEV, MEGJEGYZES FROM AJANLT WHERE SZAMLAAZO = ?;"_s, {CertificateID});
    while (row.next()) {
        const QString note = row.toString(1);
        if (note.trimmed().isEmpty())
            continue;
        notes.append(WithProductName ? row.toString(0) + u": "_s + note : note);
    }
    return notes.join(u"\r\r"_s).trimmed();
}

void TDataForm::GetProviderBankData(TBankData &BankData)
{
    BankData = TBankData();
    Cursor row = DataBase.openCursor(u"SELECT * FROM PROVIDERBANKDATA WHERE DEFAULTRECORD=1;"_s);
    if (row.next())
        fillBankData(row, BankData);
    else
        fillBankDataFromSettings(BankData);
}

void TDataForm::GetBankDataByID(int BankDataID, TBankData &BankData)
{
    BankData = TBankData();
    Cursor row = DataBase.openCursor(u"SELECT * FROM PROVIDERBANKDATA WHERE ID=?;"_s, {BankDataID});
    if (row.next())
        fillBankData(row, BankData);
    else
        fillBankDataFromSettings(BankData);
}

// The firm's account as the issuer settings hold it, before accounts were kept in a table.
void TDataForm::fillBankDataFromSettings(TBankData &BankData)
{
    const TConfig &config = currentConfig();
    BankData.ID = 0;
    BankData.BankName = config.GetSzallito_BankNev();
    BankData.IBAN = config.GetSzallito_IBAN_elotag();
    BankData.AccountNumber = config.GetSzallito_bankszamla();
    BankData.SwiftCode = config.GetSzallito_SwiftCode();
    BankData.CurrencyID = defaultCurrencyId();
}

QString TDataForm::GetTemplateNameById(int TemplateId)
{
    return DataBase.scalar(u"SELECT SABLONNAME FROM SZOLGSABLON WHERE ID=?;"_s, {TemplateId})
        .toString();
}

QString TDataForm::GetTemplateById(int TemplateId)
{
    return DataBase.scalar(u"SELECT SABLON FROM SZOLGSABLON WHERE ID=?;"_s, {TemplateId})
        .toString();
}

QString TDataForm::GetClassNumberNameByType(int ClassnumberType)
{
    switch (ClassnumberType) {
    case 1:
        return u"VTSZ"_s;
    case 2:
        return u"SZJ"_s;
    case 3:
        return u"TESZOR"_s;
    default:
        return QString();
    }
}
