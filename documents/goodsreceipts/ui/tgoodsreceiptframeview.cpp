// The views and previews of the goods-receipt page: the view window of the list's current
// receipt (its button, the list menu's item and a double click), the preview of that receipt
// (its button and menu item) and the preview of the draft on the editor tab; the list's menu.
#include "tgoodsreceiptframe.h"

#include "documents/goodsreceipts/ui/tincomingcertviewform.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/numbers/rounding.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "stock/tstockdataform.h"

#include <QBoxLayout>
#include <QMenu>
#include <QPushButton>

using namespace Qt::StringLiterals;

// Creates the view and preview buttons and lets the list's double click and context menu lead to
// the same actions. Menu items hold no logic: each clicks its button and copies that button's text
// and enabled state. For the view window, prepareReceiptView reads the current list row and fills
// the one form that ViewForm creates on demand, then showReceiptView opens it. updateViewButtons
// decides what can be clicked and is also called by showRowCounter whenever the current row
// changes.
void TGoodsReceiptFrame::buildViewActions(QWidget *sheet, QBoxLayout *listButtons,
                                          QBoxLayout *editorButtons)
{
    m_viewButton = namedWidget<QPushButton>(sheet, u"CobPreview"_s);
    m_rowPreview = namedWidget<QPushButton>(sheet, u"BuPrintPreview"_s);
    // Both go in at position 0, so the one inserted second, the view button, ends up first and the
    // preview button next to it.
    listButtons->insertWidget(0, m_rowPreview);
    listButtons->insertWidget(0, m_viewButton);
    m_draftPreview = namedWidget<QPushButton>(m_editorSheet, u"BuPreview"_s);
    // Position 3 makes it the fourth item, so the three that precede it must already be in the
    // row.
    editorButtons->insertWidget(3, m_draftPreview);
    connect(m_viewButton, &QPushButton::clicked, this,
            [this] { guarded([this] { showReceiptView(); }); });
    connect(m_rowPreview, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The second argument tells the preview which kind of receipt it gets: false here for
            // a stored one, true below for the draft.
            if (const int id = currentReceipt(); id > 0 && m_services.preview)
                m_services.preview(id, false);
        });
    });
    connect(m_draftPreview, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // Takes the focus from a field still being typed in, so that it finishes its editing
            // before draftForPreview reads the draft.
            m_lines->setFocus();
            if (const int id = m_editor->draftForPreview(); id > 0 && m_services.preview)
                m_services.preview(id, true);
        });
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this,
            [this] { guarded([this] { showReceiptView(); }); });
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_list, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        guarded([this, at] { listMenu()->popup(m_list->viewport()->mapToGlobal(at)); });
    });
}

QMenu *TGoodsReceiptFrame::listMenu()
{
    // The items follow their buttons (PmIncomingCertList).
    if (!m_listMenu) {
        m_listMenu = new QMenu(this);
        m_listMenu->setObjectName(u"PmIncomingCertList"_s);
        // Built at the first request, when all of these buttons must already exist, because their
        // pointers are kept with the items.
        for (const auto &[name, button] :
             {std::pair{u"MiIncomingCertView"_s, m_viewButton},
              std::pair{u"MiModifyIncomingCert"_s, m_edit},
              std::pair{u"MiDeleteIncomingCert"_s, m_delete},
              std::pair{u"MiPrintPreview"_s, m_rowPreview}, std::pair{u"MiPrint"_s, m_print},
              std::pair{u"MiIncomingCert2IncomingCert"_s, m_copy}}) {
            QAction *item = m_listMenu->addAction(QString());
            item->setObjectName(name);
            // click() does nothing on a disabled button, so a menu item cannot do what its button
            // would refuse.
            connect(item, &QAction::triggered, button, &QPushButton::click);
            m_listMenuItems.append({item, button});
        }
        connect(m_listMenu, &QMenu::aboutToShow, this, [this] { updateListMenu(); });
    }
    updateListMenu();
    return m_listMenu;
}

void TGoodsReceiptFrame::updateListMenu()
{
    // Texts are copied each time as well, so a change of language on the buttons reaches the menu
    // without translating it separately.
    for (const auto &[item, button] : std::as_const(m_listMenuItems)) {
        item->setText(button->text());
        item->setEnabled(button->isEnabled());
    }
}

void TGoodsReceiptFrame::updateViewButtons()
{
    // The three buttons are made together in buildViewActions; the row counter may ask for an
    // update before that.
    if (!m_viewButton)
        return;
    const bool row = currentReceipt() > 0;
    m_viewButton->setEnabled(row);
    m_rowPreview->setEnabled(row && bool(m_services.preview));
    // Depends on the draft and not on the list's row, unlike the two buttons above.
    m_draftPreview->setEnabled(m_editor->draftOpen() && bool(m_services.preview));
}

TIncomingCertViewForm &TGoodsReceiptFrame::ViewForm()
{
    // Created at the first use with the frame as its parent and kept from then on. It takes the
    // voucher lines stored so far, so they may be set before or after the window exists.
    if (!m_viewForm) {
        m_viewForm = new TIncomingCertViewForm(m_services.data, this);
        m_viewForm->setVoucherLines(m_voucherLines);
    }
    return *m_viewForm;
}

void TGoodsReceiptFrame::setCashOutVoucherLines(TIncomingCertViewForm::VoucherLines lines)
{
    // The parameter is empty after the move, so an existing window is given the member.
    m_voucherLines = std::move(lines);
    if (m_viewForm)
        m_viewForm->setVoucherLines(m_voucherLines);
}

bool TGoodsReceiptFrame::prepareReceiptView()
{
    const int id = currentReceipt();
    // Leaves before any field of the list is read and before the window is created.
    if (id <= 0)
        return false;
    const DataSet &list = m_services.stock.BebizlistQ;
    const TRoundDataStorage round = m_services.rounding.RoundData(ctIncomingCert);
    const NumberFormat format;
    const QString left = rowText(list, u"LEFTSYMBOL"_s), right = rowText(list, u"RIGHTSYMBOL"_s);
    // Puts the currency symbols around the amount. With no left symbol, a right symbol of "Ft" and
    // an amount formatted as 1500, the joined text " 1500 Ft" is trimmed to "1500 Ft" and then
    // gets one trailing space.
    const auto money = [&](long double amount) {
        return (left + u' ' + KvFormatFloat(round.TotalData, amount, format) + u' ' + right)
                   .trimmed() +
               u' ';
    };
    // The gross amount is worked out from these two with the receipt's rounding rules, not taken
    // from the list's SUMBRUTTO. GetBruttoByNettoAfa takes the VAT before the net; swapping them
    // would be easy to miss.
    const double net = floatOrZero(list, u"SUMNETTO"_s), vat = floatOrZero(list, u"SUMAFA"_s);
    // An empty fulfilment date is passed on as an invalid QDate.
    const QVariant fulfilment = list.fieldByName(u"TELJDAT"_s).value();
    ViewForm().InitIncomingCertView(
        id, rowInt(list, u"EXPORTSZAMLA"_s) == 1,
        money(ListDataSets::GetBruttoByNettoAfa(round, vat, net)), money(vat), money(net),
        fulfilment.isNull() ? QDate() : fulfilment.toDate(), rowText(list, u"Fullsorszam"_s));
    return true;
}

void TGoodsReceiptFrame::showReceiptView()
{
    // Without a current receipt nothing opens, so a window still holding an earlier receipt is not
    // shown.
    if (prepareReceiptView())
        ViewForm().exec();
}
