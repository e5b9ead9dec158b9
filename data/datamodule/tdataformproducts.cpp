// Look-ups of product data: the default language of product names, small product questions,
// product categories and the weights and notes of a document's products.

#include "tdataform.h"
#include "datasetrules.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

namespace {

// Product-category row states of the webshop synchronisation.
constexpr int CategoryStatusChanged = 1;
constexpr int CategoryStatusNew = 2;
// AddProductCategory looks for this state to tell a category assignment waiting for removal from a
// live one.
constexpr int CategoryStatusDeleted = 4;

} // namespace

QString TDataForm::GetDefaultLanguageLocale()
{
    const QVariant locale = DataBase.scalar(u"SELECT LOCALE FROM LANGUAGE WHERE ISDEFAULT=1;"_s);
    // Without a valid answer from the query the language falls back to "hu", so callers get a
    // usable locale on an empty LANGUAGE table too.
    return locale.isValid() ? locale.toString() : u"hu"_s;
}

int TDataForm::GetProductTypeByID(int ProductID)
{
    return DataBase.scalar(u"SELECT PRODUCTTYPE FROM PRODUCT WHERE ID=?;"_s, {ProductID}).toInt();
}

int TDataForm::GetProductCurrencyID(int ProductID)
{
    return DataBase.scalar(u"SELECT CURRENCYID FROM PRODUCT WHERE ID = ?;"_s, {ProductID}).toInt();
}

// Ids of zero and below are left out of the search. A name that matches nothing gives 0, and if
// several products share the name the query sets no order among them.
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
    // With gross unit prices in force the tax is added inside the query: a cost of 1000 with TAX
    // 27 gives 1000*(27/100+1) = 1270.
    const QString sql =
        fUnitPriceInBrutto
            ? u"SELECT LASTINITIALCOST*(TAX/100+1) LASTINITIALCOST FROM PRODUCT WHERE ID=?;"_s
            : u"SELECT LASTINITIALCOST FROM PRODUCT WHERE ID=?;"_s;
    return DataBase.scalar(sql, {ProductID}).toDouble();
}

// Looks for the product on another line of the logged-in user's documents. ExceptID is the line
// being edited, which would otherwise count as its own duplicate.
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
    // BETWEEN includes both ends, and an interval whose begin lies after its end matches nothing.
    return anyRow(DataBase, u"SELECT ID FROM LELTARF WHERE ROGZTIME BETWEEN ? AND ?;"_s,
                  {BeginDate, EndDate});
}

int TDataForm::GetCikkSyncCount(int ProductID)
{
    return DataBase
        .scalar(u"SELECT COUNT(CIKKID) RCOUNT FROM CIKKSYNC WHERE CIKKID = ?;"_s, {ProductID})
        .toInt();
}

// Asks the database rather than the webshop dataset, so the dataset's filter has no influence on
// the answer.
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
    // The filter must be off before the locate below, or an assignment hidden by it would not be
    // found and could not be taken back.
    categories.setFiltered(false);
    try {
        const bool exists = CategoryAssignExists(ProductID, CategoryID);
        if (exists) {
            // An assignment marked for deletion is taken back rather than added twice.
            if (categories.locate(u"PRODUCTID;CATEGORYID"_s, {ProductID, CategoryID}) &&
                categories.fieldByName(u"STATUS"_s).asInteger() == CategoryStatusDeleted) {
                // Only the state goes from 4 to 1; the row and its id stay. An existing assignment
                // in another state is left untouched.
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
            // The product itself is marked as changed too, unless its STATUS is 2 or it is not a
            // webshop product. ExecuteSQL swallows a database error, and with false it does not
            // log it either.
            ExecuteSQL(u"UPDATE PRODUCT SET STATUS=1 WHERE (ID=%1) AND (STATUS<>2) AND "
                       "(WSPRODUCT=1);"_s.arg(SqlLiteral::integer(ProductID)),
                       false);
        }
        categories.applyUpdates();
    } catch (...) {
        // After a failure the dataset gets back its former filter state and its controls before
        // the exception travels on; otherwise bound views would stay frozen.
        categories.setFiltered(wasFiltered);
        categories.enableControls();
        throw;
    }
    categories.setFiltered(true);
    categories.enableControls();
    // The UPDATE above went past the product dataset, so it is reread here. ForceRefreshTable
    // first cancels the updates still pending in it.
    ForceRefreshTable(webshopModule().ProductT());
}

// Adds up quantity times unit weight over the document's lines: 3 pieces of 2.5 and 2 of 1 give
// 9.5. Types other than invoice and delivery return 0 without a query.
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
        // Trimming serves only this test for blank notes; the note is added with its own inner and
        // outer spacing.
        if (note.trimmed().isEmpty())
            continue;
        notes.append(WithProductName ? row.toString(0) + u": "_s + note : note);
    }
    // Two carriage returns leave an empty line between notes, and the final trim strips blanks
    // from the ends of the whole text.
    return notes.join(u"\r\r"_s).trimmed();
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
