// The buttons under the invoice list, their states, and the grid's keys and cell clicks.
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/querypagecontrols.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"

#include "data/datamodule/tdataform.h"
#include "invoice/register/invoicelistballoons.h"
#include "data/lists/listmarks.h"
#include "invoice/register/invoicelistrows.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// Creates the action buttons, connects them to the callbacks in m_services and works out from the
// current row of SzlalistQ which of them may be pressed. buildActionButtons has to run first: it
// fills the ui pointers that SetListActionStates uses without a null check. A press and the Enter
// key end in the same details callback, and the key handler relies on the enabled state that
// SetListActionStates left on the button. Keys reach the page through eventFilter, which passes
// them to the grid's handler or to NumberKey. An unset callback disables its button and is skipped
// at the call.
QPushButton *actionButton(QWidget *parent, const QString &name, const QString &caption)
{
    auto *button = namedWidget<QPushButton>(parent, name);
    button->setText(caption);
    return button;
}

} // namespace

// The captions set here are repeated with the same keys in applyControlTexts, which sets them
// again on a language change. A key changed in one place has to be changed in the other, or the
// caption switches to another text on the first reload.
QFrame *TInvoiceQueryPage::buildActionButtons(QWidget *parent)
{
    auto *strip = namedWidget<QFrame>(parent, u"PaInvoiceListButtons"_s);
    // The buttons wrap onto a second row where the window is too narrow for one.
    auto *layout = new FlowLayout(strip, 4);
    layout->setContentsMargins(0, 0, 0, 0);
    ui.CobPreview =
        actionButton(strip, u"CobPreview"_s, text(u"ListMenuDetailsCaption"_s, u"Részletek"_s));
    ui.BuPrintPreview =
        actionButton(strip, u"BuPrintPreview"_s, text(u"PreviewButtonShortCaption"_s, u"Ny.kép"_s));
    ui.BuPrint =
        actionButton(strip, u"BuPrint"_s, text(u"InvRegPrintButtonCaption"_s, u"Nyomtat"_s));
    ui.BuInvoiceList =
        actionButton(strip, u"BuInvoiceList"_s, text(u"DocumentListPrintCaption"_s, u"Lista"_s));
    ui.BuInvoice2Invoice = actionButton(strip, u"BuInvoice2Invoice"_s,
                                        text(u"ListMenuToInvoiceCaption"_s, u"-> Számla"_s));
    ui.BuHelyesbitoszamla = actionButton(strip, u"BuHelyesbitoszamla"_s,
                                         text(u"ListMenuCorrectionCaption"_s, u"Helyesbítés"_s));
    ui.BuEInvoice =
        actionButton(strip, u"BuEInvoice"_s, text(u"ListMenuEInvoiceCaption"_s, u"E-Számla"_s));
    ui.BuRemotePrint = actionButton(strip, u"BuRemotePrint"_s,
                                    text(u"ListMenuRemotePrintCaption"_s, u"Távnyomtatás"_s));
    ui.BuStorno =
        actionButton(strip, u"BuStorno"_s, text(u"ListMenuStornoCaption"_s, u"Sztornózás"_s));
    ui.BuFizetve =
        actionButton(strip, u"BuFizetve"_s, text(u"ListMenuSettleCaption"_s, u"Kiegyenlítés"_s));
    ui.BuIncomingChestCert =
        actionButton(strip, u"BuIncomingChestCert"_s,
                     text(u"ListMenuToCashReceiptCaption"_s, u"-> Pénztárbizonylat"_s));
    ui.BuInvoiceToDelivery =
        actionButton(strip, u"BuInvoiceToDelivery"_s,
                     text(u"ListMenuToDeliveryCaption"_s, u"-> Szállítólevél"_s));
    // Takes a pointer to the member of m_services and not the function itself, so the callback is
    // looked up at each click and one assigned after the buttons were built still works. The test
    // inside matters because calling an empty std::function throws.
    const auto hook = [this](QPushButton *button, std::function<void()> InvoiceQueryPageServices::*action) {
        connect(button, &QPushButton::clicked, this, [this, action] {
            runGuarded(this, [this, action] {
                if (m_services.*action)
                    (m_services.*action)();
            });
        });
    };
    hook(ui.CobPreview, &InvoiceQueryPageServices::details);
    hook(ui.BuPrintPreview, &InvoiceQueryPageServices::preview);
    hook(ui.BuPrint, &InvoiceQueryPageServices::print);
    hook(ui.BuInvoiceList, &InvoiceQueryPageServices::listPrint);
    hook(ui.BuEInvoice, &InvoiceQueryPageServices::eInvoice);
    hook(ui.BuRemotePrint, &InvoiceQueryPageServices::remotePrint);
    hook(ui.BuStorno, &InvoiceQueryPageServices::storno);
    hook(ui.BuFizetve, &InvoiceQueryPageServices::settle);
    hook(ui.BuIncomingChestCert, &InvoiceQueryPageServices::cashVoucher);
    hook(ui.BuInvoiceToDelivery, &InvoiceQueryPageServices::toDelivery);
    // Both buttons share the copy callback and differ only in its argument: false for
    // BuInvoice2Invoice, true for BuHelyesbitoszamla. That is why they do not go through hook,
    // which calls without arguments.
    for (const auto &[button, correcting] :
         {std::pair{ui.BuInvoice2Invoice, false}, {ui.BuHelyesbitoszamla, true}}) {
        connect(button, &QPushButton::clicked, this, [this, correcting] {
            runGuarded(this, [this, correcting] {
                if (m_services.copy)
                    m_services.copy(correcting);
            });
        });
    }
    // The layout gets the buttons in the order they were created above, which is also the order Qt
    // uses for the Tab key by default. Keep the two orders alike when a button is added.
    for (QPushButton *button :
         {ui.CobPreview, ui.BuPrintPreview, ui.BuPrint, ui.BuInvoiceList, ui.BuInvoice2Invoice,
          ui.BuHelyesbitoszamla, ui.BuEInvoice, ui.BuRemotePrint, ui.BuStorno, ui.BuFizetve,
          ui.BuIncomingChestCert, ui.BuInvoiceToDelivery})
        layout->addWidget(button);
    return strip;
}

// The captions of the list's buttons, filters and choice boxes in the language now loaded.
void TInvoiceQueryPage::applyControlTexts()
{
    // Built anew on each call, so the rows hold the control pointers as they are now. A control
    // without a row here keeps its old language.
    const struct
    {
        // The common base of push buttons and check boxes, so one table and one setText serve
        // both.
        QAbstractButton *control;
        const char16_t *key, *fallback;
    } captions[] = {
        {ui.CobPreview, u"ListMenuDetailsCaption", u"Részletek"},
        {ui.BuPrintPreview, u"PreviewButtonShortCaption", u"Ny.kép"},
        {ui.BuPrint, u"InvRegPrintButtonCaption", u"Nyomtat"},
        {ui.BuInvoiceList, u"DocumentListPrintCaption", u"Lista"},
        {ui.BuInvoice2Invoice, u"ListMenuToInvoiceCaption", u"-> Számla"},
        {ui.BuHelyesbitoszamla, u"ListMenuCorrectionCaption", u"Helyesbítés"},
        {ui.BuEInvoice, u"ListMenuEInvoiceCaption", u"E-Számla"},
        {ui.BuRemotePrint, u"ListMenuRemotePrintCaption", u"Távnyomtatás"},
        {ui.BuStorno, u"ListMenuStornoCaption", u"Sztornózás"},
        {ui.BuFizetve, u"ListMenuSettleCaption", u"Kiegyenlítés"},
        {ui.BuIncomingChestCert, u"ListMenuToCashReceiptCaption", u"-> Pénztárbizonylat"},
        {ui.BuInvoiceToDelivery, u"ListMenuToDeliveryCaption", u"-> Szállítólevél"},
        {ui.CBdatumhatar_szlalista, u"DateLimitsCaption", u"Dátumhatárok"},
        {ui.CBfizetett_szlalista, u"FizetveCaption", u"Fizetve"},
        {ui.ChbPaymodeFilter, u"PaymodeCaption", u"Fizetési mód"},
        {ui.CBtype_szlalist, u"TypeCaption", u"Típus"},
        {ui.CBSzlaValuta, u"AccessPoint43Caption", u"Valuta"},
        {ui.CeBszlalist_vevo, u"VevoCaption", u"Vevő"},
        {ui.CeBszlalist_cikk, u"ProductFrameCaption", u"Termék"},
        {ui.ChbCategoryFilter_InvoiceList, u"CategoryCaption", u"Kategória"},
        {ui.ChbInvNumberFilter_InvoiceList, u"InvRegNumberRangeCaption", u"Sorszám (tól - ig)"},
        {ui.ChbPrintTypeFilter_InvoiceList, u"InvRegIssueKindCaption", u"Kiállítás / nyomtatás"},
        {ui.ChbGroupFilter_InvoiceList, u"GroupCaption", u"Csoport"},
        {ui.ChbValutaGroup, u"StockGroupByCurrencyHint", u"Valuták szerint csoportosítva"},
    };
    // Menu entries are not in the table; they are recorded in m_menuTexts when created, as
    // addChequeItems does.
    m_menuTexts.apply(m_services.texts);
    // A null control is skipped, so one that was not built does not stop the others from getting
    // their text.
    for (const auto &caption : captions)
        if (caption.control)
            caption.control->setText(
                text(QString::fromUtf16(caption.key), QString::fromUtf16(caption.fallback)));
    // Renames the entries in place and does not refill the box, so the current index and the item
    // data stay. The loop ends at the shorter of box and list: a null or still empty box is left
    // alone, and entries beyond the given texts keep theirs.
    const auto entries = [this](QComboBox *box, const QList<std::pair<const char16_t *, const char16_t *>> &texts) {
        for (int i = 0; box && i < box->count() && i < texts.size(); ++i)
            box->setItemText(i, text(QString::fromUtf16(texts[i].first),
                                     QString::fromUtf16(texts[i].second)));
    };
    // The order must match the one in fillFilterBoxes, because the settings store the index: with
    // the two texts swapped, index 0 would read as the opposite filter.
    entries(ui.CbOSSFilter_InvoiceList,
            {{u"InvRegOssOnlyCaption", u"Csak az OSS számlák látszódnak"},
             {u"InvRegAllButOssCaption", u"Minden, kivéve az OSS számlákat"}});
    // Again the order of fillFilterBoxes; printKindIndex stores the position, not the text.
    entries(ui.CobPrintTypeFilter_InvoiceList,
            {{u"InvRegPrintedOnPaperCaption", u"Papír alapon nyomtatva"},
             {u"InvRegRemotePrintedCaption", u"Távnyomtatva"},
             {u"ElectronicInvoiceCaption", u"Elektronikus számla"}});
}

// The buttons by the current row's state, each only while its action is wired.
void TInvoiceQueryPage::SetListActionStates()
{
    const DataSet &list = m_services.data.SzlalistQ;
    // The active test comes first, so a closed list is not asked whether it is empty.
    const bool rows = list.isActive() && !list.isEmpty();
    // fromDataSet is called only when there is a row to read. Otherwise a default row goes in, and
    // the second argument tells the rules that it stands for no row.
    const InvoiceListActionStates states =
        invoiceListActionStates(rows ? InvoiceListRow::fromDataSet(list) : InvoiceListRow{}, rows);
    const QString notAvailable =
        text(u"InvRegNotAvailableHint"_s, u"Ez a művelet ebben a telepítésben nem érhető el"_s);
    // The tooltip follows the callback alone, the enabling follows both. With enabled true and no
    // callback the button is grey and says why; with a callback and enabled false it is grey
    // without a tooltip.
    const auto state = [&notAvailable](QPushButton *button, bool enabled, bool hookSet) {
        button->setEnabled(enabled && hookSet);
        button->setToolTip(hookSet ? QString() : notAvailable);
    };
    state(ui.CobPreview, states.details, bool(m_services.details));
    state(ui.BuPrintPreview, states.printPreview, bool(m_services.preview));
    state(ui.BuPrint, states.print, bool(m_services.print));
    state(ui.BuInvoiceList, states.listPrint, bool(m_services.listPrint));
    state(ui.BuInvoice2Invoice, states.invoice2Invoice, bool(m_services.copy));
    state(ui.BuHelyesbitoszamla, states.correction, bool(m_services.copy));
    state(ui.BuEInvoice, states.eInvoice, bool(m_services.eInvoice));
    // Has to follow the state call above, which clears the tooltip of a button that has a callback
    // and would wipe the hint. Without the callback the "not available" text stays.
    if (m_services.eInvoice)
        ui.BuEInvoice->setToolTip(states.eInvoiceHintKey.isEmpty()
                                      ? QString()
                                      : m_services.texts.GetValue(states.eInvoiceHintKey));
    state(ui.BuRemotePrint, states.remotePrint, bool(m_services.remotePrint));
    state(ui.BuStorno, states.storno, bool(m_services.storno));
    state(ui.BuFizetve, states.settle, bool(m_services.settle));
    // No flag of its own in states: a current row is all this one needs.
    state(ui.BuIncomingChestCert, rows, bool(m_services.cashVoucher));
    state(ui.BuInvoiceToDelivery, states.toDelivery, bool(m_services.toDelivery));
}

// Serves several widgets; the number boxes install it in connectFilters. Returning true stops the
// key before the widget sees it.
bool TInvoiceQueryPage::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    // The cast is valid only because the event type was tested above.
    auto &key = static_cast<QKeyEvent &>(*event);
    bool handled = false;
    // The handler reports through the reference, as the call runs inside a lambda. handled starts
    // as false, so a run that ends before setting it lets the key go on to the grid.
    if (watched == ui.DbgInvoiceList) {
        runGuarded(this, [this, &key, &handled] { DbgInvoiceListKeyDown(key, handled); });
    } else if (watched == ui.EdInvNumberStart_InvoiceList ||
               watched == ui.EdInvNumberEnd_InvoiceList) {
        handled = NumberKey(key);
    }
    return handled || QWidget::eventFilter(watched, event);
}

// Insert marks the row and moves on, the numeric pad's "+" marks every row, "-" clears the
// marks and "*" inverts them; Enter opens the details.
void TInvoiceQueryPage::DbgInvoiceListKeyDown(QKeyEvent &event, bool &handled)
{
    DataSet &list = m_services.data.SzlalistQ;
    // Qt gives the main key as Key_Return and the numeric pad's as Key_Enter, so both are tested.
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        // Set before the details open and even when they may not, so the grid does not act on
        // Enter by itself.
        handled = true;
        // The key goes past the button, so Qt's own check for a disabled button does not apply and
        // the row's rule has to be tested here.
        if (ui.CobPreview->isEnabled() && m_services.details)
            m_services.details();
        return;
    }
    // Qt reports the same key code for the "+" of the main keyboard and of the numeric pad; only
    // the modifier tells them apart.
    handled = applyMarkKey(list, event.key(), event.modifiers().testFlag(Qt::KeypadModifier));
    // The grid paints its cells on the viewport, so the update goes there and not to the grid
    // itself.
    if (handled)
        ui.DbgInvoiceList->viewport()->update();
}

// A click closes the balloon that shows; on a state cell the balloon of its state.
void TInvoiceQueryPage::DbgInvoiceListCellClick(int column)
{
    // Comes before the tests below, so a click in an empty list closes the balloon too.
    if (m_services.closeBalloon)
        m_services.closeBalloon();
    const DataSet &list = m_services.data.SzlalistQ;
    if (!list.isActive() || list.isEmpty() || !m_services.balloon)
        return;
    DataModuleInvoiceListBalloons source(
        m_services.data, [this](const QString &key) { return m_services.texts.GetValue(key); });
    // An empty result means that the clicked cell has no balloon for this row; then nothing opens
    // in place of the closed one.
    const std::optional<InvoiceListBalloon> balloon =
        invoiceListCellBalloon(InvoiceListRow::fromDataSet(list), column, source);
    if (balloon)
        m_services.balloon(balloon->title, balloon->text, ui.DbgInvoiceList, itInformation);
}
