#include "invoicelines.h"

#include "invoiceeditorenvironment.h"

#include "invoicepageview.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/searchfilter.h"
#include "webshop/wsdataform.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QString ProductListNameField = u"NAME"_s;

bool lineEditing(const DataSet &lines)
{
    return lines.state() == DataSetState::Edit || lines.state() == DataSetState::Insert;
}

} // namespace

InvoiceLines::InvoiceLines(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

DataSet *InvoiceLines::productList()
{
    if (!m_env.webshop)
        return nullptr;
    DataSet &list = m_env.webshop->ProductListQ;
    if (!list.isActive()) {
        TConfig &config = m_env.config();
        m_env.webshop->RefreshProductListQ(0, config.GetLastCategoryFilterID(),
                                           config.GetOnlyInStockFilterOnProductSelect());
    }
    return &list;
}

bool InvoiceLines::beginLineEntry()
{
    TDataForm &data = m_env.data;
    DataSet &header = data.SzlakifT_TMP;
    DataSet &lines = data.SzlakitT_TMP;
    if (!header.isActive() || header.isEmpty())
        return false;
    if (!lines.isActive())
        lines.open();
    if (lineEditing(lines))
        return true;
    if (lines.isEmpty())
        lines.append();
    else
        lines.edit();
    return true;
}

InvoiceLines::Selection InvoiceLines::selectionFor(const QString &typed, bool located) const
{
    Selection shown;
    shown.located = located;
    DataSet &list = m_env.webshop->ProductListQ;
    shown.listEmpty = !list.isActive() || list.isEmpty();
    const QString current =
        shown.listEmpty ? QString() : list.fieldByName(ProductListNameField).asString();
    if (!shown.listEmpty && (located || current.toUpper().startsWith(typed.toUpper()))) {
        shown.enterText = current;
        shown.entryChosen = true;
    } else {
        shown.enterText = typed;
    }
    return shown;
}

InvoiceLines::Selection InvoiceLines::searchProduct(const QString &text)
{
    DataSet *list = productList();
    if (!list)
        return Selection{false, text, false, true};
    if (m_env.config().GetNewSearchMethod() && !text.isEmpty()) {
        list->setFilter(filterTextToSearch(ProductListNameField, text));
        list->setFiltered(true);
    } else {
        list->setFiltered(false);
    }
    bool oneRow = false;
    bool located = !text.isEmpty() &&
                   m_env.data.LocateInputValue(text, *list, ProductListNameField, oneRow);
    if (text.isEmpty() && !list->isEmpty())
        list->first();
    Selection shown = selectionFor(text, located);
    // The only listed entry counts as found even when it does not begin with the text.
    if (!located && oneRow) {
        shown = selectionFor(text, true);
    }
    return shown;
}

InvoiceLines::Selection InvoiceLines::locateProduct(const QString &field, const QString &text,
                                                    bool partial)
{
    DataSet *list = productList();
    if (!list)
        return Selection{false, text, false, true};
    bool located = false;
    if (!text.isEmpty())
        located = partial ? list->locate(field, text, LocateOption::CaseInsensitive |
                                                          LocateOption::PartialKey)
                          : list->locate(field, text);
    Selection shown = selectionFor(QString(), located);
    if (!located) {
        shown.enterText = QString();
        shown.entryChosen = false;
    }
    return shown;
}

InvoiceLines::Selection InvoiceLines::moveProductList(int rows, const QString &text)
{
    DataSet *list = productList();
    if (!list)
        return Selection{false, text, false, true};
    if (!list->isEmpty()) {
        const int target = std::clamp(list->recNo() + rows, 1, list->recordCount());
        list->setRecNo(target);
    }
    return selectionFor(text, !list->isEmpty());
}

InvoiceLines::Taken InvoiceLines::takeProduct(const QString &enterText)
{
    DataSet *list = productList();
    if (!list || !beginLineEntry()) {
        closeProductList();
        return Taken::Nothing;
    }
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    Taken taken = Taken::Nothing;
    const bool entry = !list->isEmpty() &&
                       list->fieldByName(ProductListNameField).asString() == enterText;
    if (entry) {
        const int productId = int(list->fieldByName(u"ID"_s).asInteger());
        DataSet &products = m_env.webshop->ProductT();
        if (!products.isActive())
            products.open();
        if (products.locate(u"ID"_s, productId)) {
            data.CikkBeir();
            data.KapcsoltCikkBeir();
            taken = Taken::Product;
        }
    } else if (!enterText.trimmed().isEmpty()) {
        data.CikkTorol(1, enterText);
        taken = Taken::FreeText;
    }
    closeProductList();
    if (taken != Taken::Nothing && lineEditing(lines) && data.TetelKitoltve(lines))
        lines.post();
    return taken;
}

void InvoiceLines::closeProductList()
{
    if (m_env.webshop) {
        m_env.webshop->ProductListQ.setFiltered(false);
        m_env.webshop->CustomerListQ.setFiltered(false);
    }
}

QList<InvoiceLines::Category> InvoiceLines::categories() const
{
    QList<Category> found;
    Cursor cursor = m_env.data.DataBase.openCursor(
        u"SELECT ID, NAME FROM CATEGORY ORDER BY CORDER, NAME"_s);
    while (cursor.next())
        found.append({int(cursor.toInt(0)), cursor.toString(1)});
    return found;
}

void InvoiceLines::setProductFilter(int categoryId, bool onlyInStock)
{
    TConfig &config = m_env.config();
    config.SetLastCategoryFilterID(std::max(0, categoryId));
    config.SetOnlyInStockFilterOnProductSelect(onlyInStock);
    if (m_env.webshop)
        m_env.webshop->RefreshProductListQ(0, std::max(0, categoryId), onlyInStock);
}

bool InvoiceLines::newLine()
{
    DataSet &header = m_env.data.SzlakifT_TMP;
    DataSet &lines = m_env.data.SzlakitT_TMP;
    if (!header.isActive() || header.isEmpty())
        return false;
    if (!lines.isActive())
        lines.open();
    if (lineEditing(lines) && !saveLine())
        return false;
    lines.append();
    return true;
}

void InvoiceLines::deleteLine()
{
    DataSet &lines = m_env.data.SzlakitT_TMP;
    if (!lines.isActive())
        return;
    if (lines.state() == DataSetState::Insert) {
        lines.cancel();
        return;
    }
    if (lines.isEmpty())
        return;
    if (lines.state() == DataSetState::Edit)
        lines.cancel();
    lines.remove();
}

bool InvoiceLines::saveLine()
{
    TDataForm &data = m_env.data;
    DataSet &lines = data.SzlakitT_TMP;
    if (!lines.isActive() || !lineEditing(lines))
        return true;
    if (!data.TetelKitoltve(lines)) {
        m_env.view.balloon(u"DbgInvoiceItem"_s, m_env.text(u"WarningCaption"_s) + u"!"_s,
                           m_env.text(u"MissingDataInformation"_s) + u" ("_s +
                               m_env.text(u"InvoiceItemCaption"_s) + u")"_s,
                           itWarning);
        return false;
    }
    lines.post();
    return true;
}

bool InvoiceLines::addItemByBarcode(const QString &barcode, int quantity)
{
    TDataForm &data = m_env.data;
    DataSet &header = data.SzlakifT_TMP;
    if (!m_env.webshop || barcode.isEmpty() || !header.isActive() || header.isEmpty())
        return false;
    DataSet &products = m_env.webshop->ProductT();
    if (!products.isActive())
        products.open();
    if (!products.locate(u"BARCODE"_s, barcode))
        return false;
    const qint64 productId = products.fieldByName(u"ID"_s).asInteger();
    DataSet &lines = data.SzlakitT_TMP;
    if (!lines.isActive())
        lines.open();
    if (lineEditing(lines) && !saveLine())
        return false;
    if (lines.locate(u"CIKKAZO"_s, productId)) {
        lines.edit();
        Field &amount = lines.fieldByName(u"MENNYISEG"_s);
        amount.setAsFloat(amount.asFloat() + quantity);
        lines.post();
        return true;
    }
    lines.append();
    data.CikkBeir();
    lines.fieldByName(u"MENNYISEG"_s).setAsFloat(quantity);
    lines.post();
    return true;
}

void InvoiceLines::refreshItemVatCodes(int editor, bool exportInvoice, bool reverseCharge,
                                       bool hasLines, int exportVatKeyId)
{
    if (!hasLines)
        return;
    TDataForm &data = m_env.data;
    DataSet &header = editor == 0 ? data.SzlakifT_TMP : data.Elo_SzlakifT_TMP;
    DataSet &lines = editor == 0 ? data.SzlakitT_TMP : data.Elo_SzlakitT_TMP;
    if (!header.isActive() || header.isEmpty())
        return;
    const QString draft = SqlLiteral::integer(header.fieldByName(u"ID"_s).asInteger());
    const QString reverseProduct =
        u"((SELECT CONVERSEVATPAY FROM PRODUCT WHERE ID = SZLAKIT_TMP.CIKKAZO) = 1)"_s;
    const auto reloadFees = [&data] {
        if (data.SzlakitT_TMP_EnvFee.isActive())
            data.ForceRefreshTable(data.SzlakitT_TMP_EnvFee);
    };

    if (exportInvoice || reverseCharge) {
        if (exportInvoice) {
            TVatData vat;
            if (exportVatKeyId >= 1)
                data.GetVatDataByID(exportVatKeyId, vat);
            if (exportVatKeyId >= 1)
                data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFA=%1, AFAAZO=%2 WHERE SZAMLAAZO=%3;"_s.arg(
                    SqlLiteral::number(vat.Value), SqlLiteral::integer(exportVatKeyId), draft));
            else
                data.DataBase.execute(
                    u"UPDATE SZLAKIT_TMP SET AFA=0, AFAAZO=0 WHERE SZAMLAAZO=%1;"_s.arg(draft));
            if (editor == 0) {
                data.DataBase.execute(u"UPDATE SZLAKIT_TMP_ENVFEE SET TAX=0, TAXID=0 WHERE SZLAKITID IN "
                                      "(SELECT ID FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1);"_s.arg(draft));
                reloadFees();
            }
        } else if (editor == 0) {
            const bool inherited = m_env.config().GetInheritedDepositVatCode();
            const QString which = inherited ? reverseProduct
                                            : u"(%1 OR (CIKKAZO=-1))"_s.arg(reverseProduct);
            data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFA=0, AFAAZO=-100 WHERE (SZAMLAAZO=%1) AND %2;"_s
                                      .arg(draft, which));
            data.DataBase.execute(u"UPDATE SZLAKIT_TMP_ENVFEE SET TAX=0, TAXID=0 WHERE SZLAKITID IN "
                                  "(SELECT ID FROM SZLAKIT_TMP WHERE (SZAMLAAZO=%1) AND %2);"_s.arg(
                                      draft, reverseProduct));
            reloadFees();
        } else {
            data.DataBase.execute(
                u"UPDATE SZLAKIT_TMP SET AFA=0, AFAAZO=-100 WHERE SZAMLAAZO=%1;"_s.arg(draft));
        }
    } else {
        // Each line takes back the VAT of its deposit or its product (the default key without one).
        Cursor cursor = data.DataBase.openCursor(
            u"SELECT ID, CIKKAZO, DEPOSITID FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1;"_s.arg(draft));
        struct Line
        {
            qint64 id;
            qint64 product;
            qint64 deposit;
        };
        QList<Line> rows;
        while (cursor.next())
            rows.append({cursor.toInt(0), cursor.toInt(1), cursor.toInt(2)});
        cursor.close();
        for (const Line &line : rows) {
            double rate = 0;
            qint64 key = 0;
            if (line.deposit > 0) {
                TTaxData tax;
                data.GetTaxDataByDepositID(int(line.deposit), tax);
                rate = tax.Value;
                key = tax.ID;
            } else {
                Cursor product = data.DataBase.openCursor(u"SELECT TAX, TAXID FROM PRODUCT WHERE ID=%1;"_s.arg(
                    SqlLiteral::integer(line.product)));
                if (product.next()) {
                    rate = product.toDouble(0);
                    key = product.toInt(1);
                } else {
                    TTaxData tax;
                    data.GetDefaultTaxData(tax);
                    rate = tax.Value;
                    key = tax.ID;
                }
            }
            data.DataBase.execute(u"UPDATE SZLAKIT_TMP SET AFA=%1, AFAAZO=%2 WHERE ID=%3;"_s.arg(
                SqlLiteral::number(rate), SqlLiteral::integer(key), SqlLiteral::integer(line.id)));
        }
    }
    if (lines.isActive())
        data.ForceRefreshTable(lines);
}

