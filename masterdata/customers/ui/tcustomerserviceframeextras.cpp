// The customer page's new document items, the template items of its envelope menu, the grid's
// context menu and the webshop's WEBID column.

#include "masterdata/customers/ui/tcustomerserviceframe.h"

#include "foundation/dataset/dataset.h"
#include "masterdata/customers/editorballoon.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "webshop/wsdataform.h"

#include <QMenu>
#include <QPainter>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {
// The webshop column's place in the grid. buildExtras inserts the column here and
// WebshopGUIHandler hides or shows it by the same index, so a column put before it later would
// make the handler act on the wrong one.
constexpr int WebIdColumn = 1;
} // namespace

// Extends what already stands: the envelope button must have its menu, and the grid its columns,
// its stretched column and its cell painter, before this runs. It is meant for one call per page,
// as a second one would insert another WEBID column and wrap the painter again.
void TCustomerServiceFrame::buildExtras()
{
    // The envelope window also for its templates: on its envelope or its label tab.
    QMenu *envelopes = ui.BuEnvelope->menu();
    // The ids are read when the item is triggered, not when the menu is built, so the marks or the
    // current row of that moment count. With no customer or no envelope service nothing happens.
    const auto templates = [this](bool labels) {
        runGuarded(this, [this, labels] {
            const QList<int> ids = m_list.markedOrCurrentIds();
            if (!ids.isEmpty() && m_services.envelopes)
                m_services.envelopes(ids, labels);
        });
    };
    envelopes->addSeparator();
    QAction *envelopeTemplates =
        envelopes->addAction(QString(), this, [templates] { templates(false); });
    envelopeTemplates->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
    m_texts.action(envelopeTemplates, u"EnvelopeTemplateCaption"_s, u"Borítéksablonok"_s);
    QAction *labelTemplates =
        envelopes->addAction(QString(), this, [templates] { templates(true); });
    labelTemplates->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_E));
    m_texts.action(labelTemplates, u"EtiquetteTemplateCaption"_s, u"Címkesablonok"_s);

    ui.BuNewDocument = new QToolButton(this);
    ui.BuNewDocument->setObjectName(u"BuNewDocument"_s);
    m_texts.caption(ui.BuNewDocument, u"NewDocumentCaption"_s, u"Új bizonylat"_s);
    ui.BuNewDocument->setPopupMode(QToolButton::InstantPopup);
    auto *documents = new QMenu(ui.BuNewDocument);
    documents->setObjectName(u"PmNewDocument"_s);
    const struct
    {
        TDestType kind;
        QString name, key, fallback;
    } kinds[] = {
        {dtSzamla, u"MiNewInvoice"_s, u"NewInvoiceItemCaption"_s, u"Számla"_s},
        {dtElolegSzamla, u"MiNewDepositInvoice"_s, u"DepositInvoiceCaption"_s,
         u"Előlegszámla"_s},
        {dtSzallitolevel, u"MiNewDelivery"_s, u"DeliveryNoteItemCaption"_s, u"Szállítólevél"_s},
        {dtAjanlat, u"MiNewQuotation"_s, u"QuotationProFormaItemCaption"_s,
         u"Ajánlat / Díjbekérő"_s},
        {dtBebizonylat, u"MiNewIncomingCert"_s, u"NewIncomingCertItemCaption"_s,
         u"Bevételezési bizonylat"_s},
    };
    // The kind is captured by value because the table is a local of this method and is gone by the
    // time an item is clicked.
    for (const auto &k : kinds) {
        QAction *item = documents->addAction(QString(), this,
                                             [this, kind = k.kind] {
                                                 runGuarded(this, [this, kind] {
                                                     NewDocumentForCustomer(kind);
                                                 });
                                             });
        item->setObjectName(k.name);
        m_texts.action(item, k.key, k.fallback);
    }
    ui.BuNewDocument->setMenu(documents);
    // The service is looked at here once, so it has to be in m_services before the extras are
    // built. Without it the button stays visible but disabled, with another hint.
    ui.BuNewDocument->setEnabled(bool(m_services.newDocument));
    if (m_services.newDocument)
        m_texts.hint(ui.BuNewDocument, u"NewDocumentToCustomerHint"_s,
                     u"Új bizonylat készítése a kiválasztott vevőnek"_s);
    else
        m_texts.hint(ui.BuNewDocument, u"LaterReleaseInformation"_s);

    // The grid's context menu: the new document and the envelope items.
    ui.DbgCustomerList->setContextMenuPolicy(Qt::CustomContextMenu);
    // The context menu is built anew for each request and borrows the two buttons' menus.
    // QMenu::addMenu takes no ownership of a menu passed to it, so they outlive the local one.
    connect(ui.DbgCustomerList, &QWidget::customContextMenuRequested, this,
            [this, documents, envelopes](const QPoint &at) {
                QMenu menu(this);
                menu.addMenu(envelopes)->setText(ui.BuEnvelope->text());
                QAction *newDocument = menu.addMenu(documents);
                newDocument->setText(TextOr(Provider(), u"NewDocumentToCustomerCaption"_s,
                                            u"Új bizonylat a vevőnek"_s));
                newDocument->setEnabled(bool(m_services.newDocument));
                // A scroll area reports the request's position in the coordinates of its viewport,
                // hence the mapping through the viewport and not through the grid itself.
                menu.exec(ui.DbgCustomerList->viewport()->mapToGlobal(at));
            });

    // The webshop's id: a mark where the customer came from the webshop.
    QList<GridColumn> columns = ui.DbgCustomerList->columns();
    columns.insert(WebIdColumn, GridColumn{u"WEBID"_s, u"W"_s, 3});
    ui.DbgCustomerList->setColumns(columns);
    // The inserted column pushes those from index 1 on one place to the right, so the stretched
    // column's index follows: 2 becomes 3. This relies on the stretched column not being the first
    // one.
    ui.DbgCustomerList->setStrechedColumnIndex(ui.DbgCustomerList->StrechedColumnIndex() + 1);
    // Hidden until WebshopGUIHandler is called with true.
    ui.DbgCustomerList->setColumnHidden(WebIdColumn, true);
    // The painter set so far is copied before it is replaced. The new one handles WEBID alone and
    // hands the cells of the other columns on to that copy.
    const auto paint = ui.DbgCustomerList->OnDrawColumnCell;
    ui.DbgCustomerList->OnDrawColumnCell = [paint](const TKvGridDrawCell &cell) {
        if (!cell.painter || !cell.field || cell.field->name().toUpper() != u"WEBID"_s) {
            if (paint)
                paint(cell);
            return;
        }
        QPainter &painter = *cell.painter;
        painter.save();
        // The fill covers whatever was drawn in the cell before, so that the number does not show
        // under the mark.
        painter.fillRect(cell.rect, cell.selected || cell.current
                                        ? painter.background().color()
                                        : QColor(Qt::white));
        // An empty or zero id leaves the cell blank, while an id such as 57 gives the mark, never
        // the number.
        if (cell.value(u"WEBID"_s).toInt() != 0)
            painter.drawText(cell.rect, Qt::AlignCenter, u"🛒"_s);
        painter.restore();
    };
}

void TCustomerServiceFrame::WebshopGUIHandler(bool enableWebshop)
{
    ui.DbgCustomerList->setColumnHidden(WebIdColumn, !enableWebshop);
}

void TCustomerServiceFrame::NewDocumentForCustomer(TDestType kind)
{
    // The customer is the current row of the shown list, marks play no part here. The checks come
    // before the ID is read, so a closed or empty list ends quietly.
    DataSet &customers = m_list.shown();
    if (!m_services.newDocument || !customers.isActive() || customers.isEmpty())
        return;
    m_services.newDocument(kind, int(customers.fieldByName(u"ID"_s).asInteger()));
}
