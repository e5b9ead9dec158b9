// The goods-receipt list's look: its columns, the painting of unpaid, deleted and
// foreign-currency receipts and of their stock moves, the balloon of a clicked cell and the row
// counter under the list.
#include "tgoodsreceiptframe.h"

#include "goodsreceiptlistpaint.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/tstockdataform.h"

#include <QItemSelectionModel>
#include <QLabel>

using namespace Qt::StringLiterals;

// Gives the receipt list its columns and painting, answers cell clicks with a balloon and keeps
// the row counter current. Opening the list leads to countListRows, which starts the database
// count; the finished count, a change of the current row and a click on a cell all arrive at
// showRowCounter, which also updates the view buttons. The column order set here is a shared rule:
// listCellClicked turns a column index back into a field name with a list of its own.
void TGoodsReceiptFrame::setUpListLook(QLabel *counter)
{
    m_rowCounter = counter;
    m_rowCounter->setObjectName(u"PaRecordCount"_s);
    const auto column = [](const QString &field, const QString &title = {}) {
        GridColumn c;
        c.fieldName = field;
        c.title = title;
        c.readOnly = true;
        return c;
    };
    // These eleven fields stand in the same order as the widths below and the field list in
    // listCellClicked. A column added, removed or moved here has to change in all three, or clicks
    // would be answered for the wrong field.
    m_list->setColumns({column(u"EXPORTSZAMLA"_s, u"\u20ac"_s), column(u"Fullsorszam"_s),
                        column(u"ROGZDAT"_s), column(u"SZALLITONEV"_s), column(u"SUMBRUTTO"_s),
                        column(u"SymbolDisplay"_s, u"\u00a4"_s), column(u"FIZMOD"_s),
                        column(u"FIZHATIDO"_s), column(u"FIZETVEDATUM"_s),
                        column(u"MEGJEGYZES"_s), column(u"MODKESZLET"_s, u"+/-"_s)});
    m_list->setColumnWidths({13, 110, 100, 480, 97, 30, 100, 90, 90, 250, 17});
    // Index 3 is SZALLITONEV, the supplier's name, already the widest column.
    m_list->setStrechedColumnIndex(3);
    m_list->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        drawGoodsReceiptListCell(cell, toQColor(m_services.config().GetUnpayedIncomingCertColor()));
    };
    connect(m_list, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { guarded([&] { listCellClicked(index.column()); }); });
    if (QItemSelectionModel *selection = m_list->selectionModel())
        connect(selection, &QItemSelectionModel::currentChanged, this, [this] { showRowCounter(); });
}

void TGoodsReceiptFrame::showRowCounter()
{
    // Either can still be missing: the counter object is created only when the list is first
    // opened. The view buttons are updated regardless.
    if (m_rowCounter && m_listCounter)
        m_rowCounter->setText(m_listCounter->text());
    updateViewButtons();
}

// The list has just been opened (at the receipt current when it holds it): the database counts
// its rows in the background.
void TGoodsReceiptFrame::countListRows(const ListRowPlace &place, int openedAt)
{
    // Created at the first opening and reused afterwards. The opening position is reported before
    // the count starts, so the text has its row when the callback shows it.
    if (!m_listCounter)
        m_listCounter = std::make_unique<ListRowCounter>(m_services.stock.BebizlistQ);
    m_listCounter->opened(openedAt);
    m_listCounter->countInBackground(m_services.data.DataBase.params(), place, this,
                                     [this] { showRowCounter(); });
}

bool TGoodsReceiptFrame::finishRowCount()
{
    // False as well when the list has not been opened yet and there is no counter.
    return m_listCounter && m_listCounter->finishCount();
}

void TGoodsReceiptFrame::listCellClicked(int column)
{
    const DataSet &list = m_services.stock.BebizlistQ;
    // Comes before the tests below, so the counter and buttons are refreshed even when the click
    // leads to no balloon.
    showRowCounter();
    if (!list.isActive() || list.isEmpty() || column < 0)
        return;
    // Indexed by the clicked column: column 5, for example, gives SymbolDisplay.
    static const QStringList fields = {u"EXPORTSZAMLA"_s, u"Fullsorszam"_s, u"ROGZDAT"_s,
                                       u"SZALLITONEV"_s,  u"SUMBRUTTO"_s,   u"SymbolDisplay"_s,
                                       u"FIZMOD"_s,       u"FIZHATIDO"_s,   u"FIZETVEDATUM"_s,
                                       u"MEGJEGYZES"_s,   u"MODKESZLET"_s};
    // A field the query does not deliver reads as 0 instead of failing.
    const auto value = [&list](const QString &field) {
        const Field *f = list.findField(field);
        return f ? int(f->asInteger()) : 0;
    };
    // The hint is chosen from the clicked field and three values of the dataset's current row. An
    // index past the end of the list yields an empty field name, not an error.
    const std::optional<GoodsReceiptCellHint> hint =
        goodsReceiptCellHint(fields.value(column), value(u"SZAMLATIP"_s),
                             value(u"MODKESZLET"_s), value(u"EXPORTSZAMLA"_s));
    if (!hint || !m_services.balloon)
        return;
    QString text;
    // A hint without a text key is the currency balloon, whose text is put together from the row's
    // currency, such as "Currency: Euro(EUR)" with an English caption.
    if (hint->textKey.isEmpty()) {
        TCurrencyData currency;
        m_services.data.GetCurrencyDataByID(value(u"VALUTAID"_s), currency);
        text = Provider()->GetValue(u"CurrencyCaption"_s) + u": "_s + currency.Title + u'(' +
               currency.Code + u')';
    } else {
        text = Provider()->GetValue(hint->textKey);
    }
    m_services.balloon(Provider()->GetValue(hint->titleKey), text, m_list, itNone);
}

void TGoodsReceiptFrame::SetGridByPrice(bool showPrice)
{
    // Works by position, four columns from 4 to 7 inclusive, so the line grid's column order must
    // keep the price columns there.
    for (int column = 4; column <= 7; ++column)
        m_lines->setColumnHidden(column, !showPrice);
}
