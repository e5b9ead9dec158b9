/*
 * Runs the products page's deletes, barcode writes and sales sum as SQL on the data form's
 * connection. A delete is first checked against the document lines, then against the webshop
 * state, and the product's rows are removed when neither holds it back. Work on several rows runs
 * in a TransactionScope whose commit comes last, so an exception on the way leaves the database as
 * it was. New barcodes come from the source given to setBarcodeSource, and until that is set the
 * generating methods return without writing. Questions and warnings go through the dialog service,
 * with wording looked up by key.
 */
#include "masterdata/products/productlistactions.h"

#include "data/datamodule/documenttables.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "webshop/wsdataform.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

using RowState = ProductListActions::WebshopRowState;
// Plain ints, so that the states compare with toInt() results and go straight into the lists of
// bound values.
constexpr int StatusChanged = RowState::StatusChanged;
constexpr int StatusNew = RowState::StatusNew;
constexpr int StatusRemove = RowState::StatusRemove;

namespace {

// A name of 50 characters stays whole; one of 51 becomes its first 50 and three dots, 53 in all.
QString shortName(const QString &name)
{
    return name.size() > 50 ? name.left(50) + u"..."_s : name;
}

} // namespace

ProductListActions::ProductListActions(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                                       std::function<bool()> webshopEnabled,
                                       std::function<QString(const QString &key)> text)
    : m_data(data)
    , m_ws(ws)
    , m_dialogs(dialogs)
    , m_webshopEnabled(std::move(webshopEnabled))
    , m_text(std::move(text))
{
}

QString ProductListActions::text(const QString &key) const
{
    // Without a lookup function the key itself is shown, so a dialog still has some text.
    return m_text ? m_text(key) : key;
}

QString ProductListActions::productName(int productId)
{
    // A product without a name in the default language gives an empty string.
    return m_data.DataBase
        .scalar(u"SELECT NAME FROM PRODUCTDESCRIPTION WHERE PRODUCTID=? AND LOCALE=?"_s,
                {productId, m_data.GetDefaultLanguageLocale()})
        .toString();
}

bool ProductListActions::productOnDocument(int productId)
{
    // Four kinds, closed and draft, make up to eight tables to look in. A combination without
    // tables is skipped, and the first line found ends the search.
    for (TMainCertificateType kind : {ctInvoice, ctQuotation, ctDelivery, ctIncomingCert}) {
        for (bool draft : {false, true}) {
            const std::optional<DocumentTables> tables = documentTables(kind, draft);
            if (!tables)
                continue;
            // The table name comes from the program's own list, never from outside.
            if (m_data.DataBase
                    .scalar(u"SELECT FIRST 1 1 FROM "_s + tables->lines + u" WHERE CIKKAZO=?"_s,
                            {productId})
                    .isValid())
                return true;
        }
    }
    return false;
}

void ProductListActions::removeProduct(int productId)
{
    Connection &db = m_data.DataBase;
    // Leaving before commit, as when a statement throws, undoes the deletes already made, so a
    // product never loses just some of its rows.
    TransactionScope scope(db);
    // PRODUCT stays last: the rows that name the product by its id go before the product itself.
    // Each statement has exactly one placeholder, because the loop binds the id alone.
    for (const QString &statement :
         {u"DELETE FROM PRODUCTDESCRIPTION WHERE PRODUCTID=?"_s,
          u"DELETE FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s,
          u"DELETE FROM PRODUCTPARAMETER WHERE PRODUCTID=?"_s,
          u"DELETE FROM PRODUCT_ENVFEE WHERE PRODUCTID=?"_s,
          u"DELETE FROM CIKKSYNC WHERE CIKKID=?"_s, u"DELETE FROM PRODUCT WHERE ID=?"_s})
        db.execute(statement, {productId});
    scope.commit();
}

ProductListActions::DeleteResult ProductListActions::deleteProduct(int productId, bool batch)
{
    Connection &db = m_data.DataBase;
    Cursor found = db.openCursor(u"SELECT ACTIVEITEM, WSPRODUCT, STATUS FROM PRODUCT WHERE ID=?"_s,
                                 {productId});
    // An id of no product counts as Kept, without a question.
    if (!found.next())
        return DeleteResult::Kept;
    // The values are copied out because the cursor is closed before the other statements run. From
    // here on 0 is ACTIVEITEM, 1 is WSPRODUCT and 2 is STATUS.
    const QVariantList row{found.value(0), found.value(1), found.value(2)};
    found.close();
    const QString name = productName(productId);
    // This check comes before the webshop one, so a product on a document is neither deleted nor
    // marked for removal here; at most it becomes inactive.
    if (productOnDocument(productId)) {
        if (row.value(0).toInt() == 1) {
            const QString question = text(u"ItemExistsInSzamla"_s) + u"\r [ "_s + shortName(name) +
                                     u" ]\r"_s + text(u"ProductDeactivateInsteadConfirmation"_s);
            if (m_dialogs.Confirmation(question, false) != crYes)
                return DeleteResult::Kept;
            db.execute(u"UPDATE PRODUCT SET ACTIVEITEM=0 WHERE ID=?"_s, {productId});
            return DeleteResult::Deactivated;
        }
        m_dialogs.Information(text(u"ItemExistsInSzamla"_s) + u'\r' +
                                  text(u"ProductAlreadyDeactivatedInformation"_s),
                              false, itWarning);
        return DeleteResult::AlreadyInactive;
    }
    const QString question = text(u"DeleteConfirm"_s) + u"\r [ "_s + name + u" ]"_s;
    // Without a webshopEnabled function, or when it says no, a webshop product is treated like a
    // purely local one.
    const bool webshop = m_webshopEnabled && m_webshopEnabled() && row.value(1).toInt() > 0;
    // A product still in StatusNew has not been uploaded yet, so it skips the marks and goes on to
    // the real delete below.
    if (webshop && row.value(2).toInt() != StatusNew) {
        // A product the webshop has: its removal waits for the next upload.
        if (row.value(2).toInt() == StatusRemove) {
            // Deleting works as a switch here. A product in state 0 gets STATUS 4 and ISDELETE 1
            // on the first call; the second call finds the 4 and writes STATUS 1 and ISDELETE 0,
            // so the next upload sees a changed product.
            db.execute(u"UPDATE PRODUCT SET STATUS=?, ISDELETE=0 WHERE ID=?"_s,
                       {StatusChanged, productId});
            return DeleteResult::MarkTakenBack;
        }
        db.execute(u"UPDATE PRODUCT SET STATUS=?, ISDELETE=1 WHERE ID=?"_s,
                   {StatusRemove, productId});
        return DeleteResult::MarkedForRemoval;
    }
    if (!batch && m_dialogs.Confirmation(question, false) != crYes)
        return DeleteResult::Kept;
    removeProduct(productId);
    return DeleteResult::Deleted;
}

bool ProductListActions::generateBarcode(int productId)
{
    const QVariant current =
        m_data.DataBase.scalar(u"SELECT BARCODE FROM PRODUCT WHERE ID=?"_s, {productId});
    // Stops before any question when the id has no product or no source of codes is set.
    if (!current.isValid() || !barcodeSourceSet())
        return false;
    // A barcode of blanks alone counts as none and is replaced without asking.
    if (!current.toString().trimmed().isEmpty() &&
        m_dialogs.Confirmation(text(u"BarcodeReplaceConfirmation"_s), false) != crYes)
        return false;
    // A code is asked for after the user has agreed, so a refusal uses none up.
    const QStringList codes = m_barcodes.freshCodes(1);
    if (codes.isEmpty()) {
        tellCodeShortage();
        return false;
    }
    m_data.DataBase.execute(u"UPDATE PRODUCT SET BARCODE=? WHERE ID=?"_s,
                            {codes.first(), productId});
    return true;
}

int ProductListActions::generateMissingBarcodes(const QList<int> &productIds)
{
    if (!barcodeSourceSet())
        return 0;
    Connection &db = m_data.DataBase;
    TransactionScope scope(db);
    // Filled in the order of productIds; products that have a code and ids of no product drop out.
    QList<int> missing;
    for (int id : productIds) {
        if (db.scalar(u"SELECT ID FROM PRODUCT WHERE ID=? AND (BARCODE='' OR BARCODE IS NULL)"_s,
                      {id})
                .isValid())
            missing.append(id);
    }
    // Codes and products are paired by position. With 5 products missing a code and 3 codes left,
    // the first 3 products get one and the other 2 stay empty. freshCodes must not return more
    // than it was asked for, since the loop runs over the codes and indexes missing with the same
    // i.
    const QStringList codes = m_barcodes.freshCodes(int(missing.size()));
    int written = 0;
    for (qsizetype i = 0; i < codes.size(); ++i)
        written += db.execute(u"UPDATE PRODUCT SET BARCODE=? WHERE ID=?"_s, {codes[i], missing[i]});
    // Committed before the warning, so the transaction does not stay open while the user reads it.
    scope.commit();
    if (codes.size() < missing.size())
        tellCodeShortage();
    return written;
}

void ProductListActions::tellCodeShortage()
{
    // The source's own message goes first because it can tell why codes are short; the general
    // text stands in when none is set.
    m_dialogs.Information(m_barcodes.shortageMessage ? m_barcodes.shortageMessage()
                                                     : text(u"Ean13RanOutWarning"_s),
                          false, itWarning);
}

int ProductListActions::generateBarcodesForAll()
{
    if (!m_barcodes.codesForAll)
        return 0;
    // No transaction is opened here, as codesForAll brings its own.
    const auto [written, message] = m_barcodes.codesForAll();
    if (!message.isEmpty())
        m_dialogs.Information(message, false, itWarning);
    return written;
}

void ProductListActions::clearBarcodes(const QList<int> &productIds)
{
    Connection &db = m_data.DataBase;
    TransactionScope scope(db);
    // Writes an empty text, which generateMissingBarcodes treats like NULL, so a cleared product
    // can get a new code later.
    for (int id : productIds)
        db.execute(u"UPDATE PRODUCT SET BARCODE='' WHERE ID=?"_s, {id});
    scope.commit();
}

double ProductListActions::soldQuantity(int productId, const QDate &from, const QDate &to)
{
    // The upper bound is 23:59:59 of the last day, so a period with from equal to to covers that
    // whole day. Without matching lines the SUM is NULL and the result 0.
    return m_data.DataBase
        .scalar(u"SELECT SUM(T.MENNYISEG) FROM SZLAKIF F, SZLAKIT T WHERE T.SZAMLAAZO=F.ID AND "
                "T.CIKKAZO=? AND F.ROGZDAT BETWEEN ? AND ?"_s,
                {productId, QDateTime(from, QTime(0, 0)), QDateTime(to, QTime(23, 59, 59))})
        .toDouble();
}
