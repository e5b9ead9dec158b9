// The products page's cell balloons: a product's fee items, its deposit data and its linked
// product; and the deposit link menu of a product that has none.

#include "masterdata/products/ui/tproductlistframe.h"

#include "data/datamodule/masterdatarecords.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "masterdata/products/ui/producttexts.h"
#include "webshop/wsdataform.h"

#include <QCursor>
#include <QMenu>

using namespace Qt::StringLiterals;

// Answers a click on a list cell. cellBalloon works out a title and text for a column, and
// showCellBalloon shows them at the mouse pointer. When there is no text, the column is
// LINKEDPRODUCTID and the deposit scheme is on, a menu of deposit products opens instead; choosing
// one writes the link to the database and rereads the list. The values come from the list's
// current row, not from the clicked index, so the clicked row must already be the current one.
TProductListFrame::CellBalloon TProductListFrame::cellBalloon(const QString &column) const
{
    const int id = currentProductId();
    if (id == 0)
        return {};
    DataSet &rows = list();
    const QString name = column.toUpper();
    if (name == u"ENVFEEADDED"_s && rows.fieldByName(u"ENVFEEADDED"_s).asInteger() > 0) {
        int width = 0;
        return {text(u"ProductEnvFeesBalloonCaption"_s),
                m_data.GetEnvFeeListForProduct(id, width)};
    }
    // Subtype 1 is the deposit product, the same value the link menu's query below selects by.
    if (name == u"PRODUCTSUBTYPE"_s && rows.fieldByName(u"PRODUCTSUBTYPE"_s).asInteger() == 1) {
        TDRSData deposit;
        m_data.GetDRSDataFromProduct(id, deposit);
        return {text(u"DepositProductCaption"_s),
                m_data.GetDRSKindTextByID(deposit.Kind, false) + u'\r' +
                    text(u"DepositFeeCaption"_s) + generalFloatText(deposit.Fee, {}) + u' ' +
                    m_data.GetCurrencyNameByID(deposit.CurrencyID)};
    }
    if (name == u"LINKEDPRODUCTID"_s) {
        const int linked = int(rows.fieldByName(u"LINKEDPRODUCTID"_s).asInteger());
        // Without a link the method falls through to the empty balloon, which is what lets
        // showCellBalloon offer the link menu.
        if (linked > 0)
            return {text(u"LinkedProductCaption"_s) + u": "_s,
                    m_ws.GetProductNameByID(linked, m_data.GetDefaultLanguageLocale())};
    }
    return {};
}

void TProductListFrame::showCellBalloon(const QModelIndex &cell)
{
    // Closed before any test, so a click on a cell without a balloon also removes the previous
    // one.
    ShellBalloon::close();
    const QList<GridColumn> columns = ui.DbgProductList->columns();
    // An invalid index has column -1, so validity is tested before the column is used as an index.
    if (!cell.isValid() || cell.column() >= columns.size())
        return;
    const QString column = columns[cell.column()].fieldName;
    const CellBalloon balloon = cellBalloon(column);
    if (!balloon.text.isEmpty()) {
        ShellBalloon::showAtPoint(QCursor::pos(),
                                  {{}, balloon.title, balloon.text, BalloonIcon::Information});
        return;
    }
    // A product without a link: with the deposit return scheme, the deposit products to link.
    TConfig *settings = config();
    if (column.toUpper() != u"LINKEDPRODUCTID"_s || !settings || !settings->GetDRSEnabled())
        return;
    const int id = currentProductId();
    QMenu links(this);
    links.setObjectName(u"PmLinkProduct"_s);
    QMenu *deposits = links.addMenu(text(u"LinkDepositProductCaption"_s));
    Cursor rows = m_data.DataBase.openCursor(
        u"SELECT PRODUCT.ID, PRODUCTDESCRIPTION.NAME FROM PRODUCT, PRODUCTDESCRIPTION WHERE "
        "PRODUCTDESCRIPTION.PRODUCTID=PRODUCT.ID AND PRODUCT.PRODUCTSUBTYPE=? ORDER BY "
        "PRODUCTDESCRIPTION.NAME"_s,
        {1});
    while (rows.next()) {
        const QString depositName = rows.toString(1).trimmed();
        if (depositName.isEmpty())
            continue;
        const int deposit = int(rows.toInt(0));
        // Both ids are captured by value: the link goes to the product that was current when the
        // menu was built.
        deposits->addAction(depositName, this, [this, id, deposit] {
            runGuarded(this, [&] {
                m_data.DataBase.execute(u"UPDATE PRODUCT SET LINKEDPRODUCTID=? WHERE ID=?"_s,
                                        {deposit, id});
                RefreshList();
            });
        });
    }
    // exec returns only once the menu is closed, so the local menu and its actions live until the
    // choice has been made.
    links.exec(QCursor::pos());
}
