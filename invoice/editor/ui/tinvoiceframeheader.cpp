// The header part of the invoice page: its set-up and lists, the covers, the template mark, the
// currency and factor controls, the paid box, and the reverse-charge and export switches.

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/editor/ui/pageeventfilter.h"
#include "invoice/editor/ui/headercontrols.h"

#include "invoice/editor/invoicecurrency.h"
#include "invoice/editor/invoicevatkeys.h"
#include "masterdata/codetables/ui/tcurrencyforms.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/numberinput.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QComboBox>
#include <QActionGroup>
#include <QCheckBox>
#include <QCursor>
#include <QDateEdit>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Makes a control with the editor widget as its Qt parent, so it is deleted along with that
// widget, and names it so that it can be found by its object name.
template <typename T>
T *headerControl(QWidget *parent, const QString &name)
{
    auto *widget = new T(parent);
    widget->setObjectName(name);
    return widget;
}

// True in the two dataset states in which a row is open for writing. A post in any other state
// would have nothing to store, so connectLaterHeaderControls asks this first.
bool headerEditing(const DataSet &dataSet)
{
    return dataSet.state() == DataSetState::Edit || dataSet.state() == DataSetState::Insert;
}

} // namespace

// Builds the row of factor controls, gives the currency part its hooks into this page and connects
// the buttons. ui.LSzlaSzorzo1 and ui.CbCurrencyList_NewInvoice are used here but not made here,
// so they must exist before the call. The row counter moves on by one for the caller.
void TInvoiceFrame::buildCurrencyControls(QWidget *editor, QGridLayout *grid, int &row)
{
    auto *factors = new QHBoxLayout();
    hdr.LaSzorzo = headerControl<QLabel>(editor, u"LaSzorzo"_s);
    // The colon is put on here and is not expected from the translation. BuChangeSzorzoClick later
    // hands over the label's text with that colon.
    m_texts.text(hdr.LaSzorzo, u"ValutaSzorzocaption"_s,
                 [label = hdr.LaSzorzo](const QString &text) { label->setText(text + u':'); });
    hdr.DBSzorzo = headerControl<QLineEdit>(editor, u"DBSzorzo"_s);
    // Read-only stops the user's typing but not setText, so showFactorFields can still fill both
    // factor fields. The "..." buttons beside them start a change.
    hdr.DBSzorzo->setReadOnly(true);
    hdr.BuChangeSzorzo = headerControl<QPushButton>(editor, u"BuChangeSzorzo"_s);
    hdr.BuChangeSzorzo->setText(u"..."_s);
    hdr.ESzlaSzorzo = headerControl<QLineEdit>(editor, u"ESzlaSzorzo"_s);
    hdr.ESzlaSzorzo->setReadOnly(true);
    // QLineEdit cuts text set by code to this length as well: a reverse factor of "0.00251" would
    // show as "0.0025".
    hdr.ESzlaSzorzo->setMaxLength(6);
    hdr.BuChangeSzlaSzorzo = headerControl<QPushButton>(editor, u"BuChangeSzlaSzorzo"_s);
    hdr.BuChangeSzlaSzorzo->setText(u"..."_s);
    hdr.BuRefreshExchangeRate = headerControl<QPushButton>(editor, u"BuRefreshExchangeRate"_s);
    hdr.BuRefreshExchangeRate->setText(u"\u21bb"_s);
    for (QWidget *widget : std::initializer_list<QWidget *>{
             hdr.LaSzorzo, hdr.DBSzorzo, hdr.BuChangeSzorzo, ui.LSzlaSzorzo1, hdr.ESzlaSzorzo,
             hdr.BuChangeSzlaSzorzo, hdr.BuRefreshExchangeRate})
        factors->addWidget(widget);
    factors->addStretch();
    grid->addLayout(factors, row++, 1, 1, 3);

    hdr.PmSelectExportVatKey = new QMenu(this);
    hdr.PmSelectExportVatKey->setObjectName(u"PmSelectExportVatKey"_s);
    // The menu is filled at each opening, so its entries and the ticked key match the invoice as
    // it is at that moment.
    connect(hdr.PmSelectExportVatKey, &QMenu::aboutToShow, this,
            [this] { runGuarded(this, [this] { FillExportVatMenu(); }); });

    // The currency part works on data and reaches this page's widgets through these hooks. They
    // capture the frame, so they must not be called after it is gone.
    Editor().currency().showFactor = [this](const QString &caption, const QString &reverse) {
        showFactorFields(caption, reverse);
    };
    Editor().currency().askFactor = [this](const QString &title, double current) {
        return TChangeCurrencyForm::SetCurrencyFactor(title, current, &m_services.config(), this);
    };
    // False detaches the line dataset from its controls and true attaches it again. A caller that
    // passes false has to pass true afterwards, or the line grid stops following the data.
    Editor().currency().lineControls = [this](bool follow) {
        if (follow)
            m_services.data.SzlakitT_TMP.enableControls();
        else
            m_services.data.SzlakitT_TMP.disableControls();
    };

    // This signal also comes when code refills the box or selects an entry. The handler tells that
    // from a user's choice by m_showing, which such code has to set.
    connect(ui.CbCurrencyList_NewInvoice, &QComboBox::currentIndexChanged, this,
            [this] { runGuarded(this, [this] { CbCurrencyList_NewInvoiceChange(); }); });
    connect(hdr.BuChangeSzorzo, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuChangeSzorzoClick(); }); });
    connect(hdr.BuChangeSzlaSzorzo, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuChangeSzlaSzorzoClick(); }); });
    connect(hdr.BuRefreshExchangeRate, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuRefreshExchangeRateClick(); }); });
    // A true result from ReverseFactorKey means that the key is used up and does not reach the
    // field.
    filterKeyPresses(hdr.ESzlaSzorzo,
                        [this](QKeyEvent &event) { return ReverseFactorKey(event); });
}

// Connects the header controls that the currency row does not cover. The slots read hdr and ui
// when they run, so the key menu need not exist yet at this point, only by the first click.
void TInvoiceFrame::connectLaterHeaderControls()
{
    connect(ui.BuSelectExportVatKey, &QPushButton::clicked, this, [this] {
        runGuarded(this, [this] {
            DataSet &lines = m_services.data.SzlakitT_TMP;
            if (lines.isActive() && headerEditing(lines)) {
                try {
                    lines.post();
                } catch (const std::exception &) {
                    // The key menu opens even when the line cannot be posted yet.
                }
            }
            // popup() emits aboutToShow, which runs FillExportVatMenu. The post above has to come
            // before it, so that the keys are listed after the open line was stored.
            hdr.PmSelectExportVatKey->popup(QCursor::pos());
        });
    });
    // clicked, unlike toggled, is not sent by setChecked, so code that shows a draft's paid state
    // does not run PaidBoxClick.
    connect(ui.DBCBfizetve, &QCheckBox::clicked, this,
            [this] { runGuarded(this, [this] { PaidBoxClick(); }); });
    // dateChanged is also sent by setDate. PaidDateChange therefore drops the calls that come
    // while m_showing is set.
    connect(ui.DTPfizetvedatum, &QDateEdit::dateChanged, this,
            [this] { runGuarded(this, [this] { PaidDateChange(); }); });
    // editingFinished comes on Enter or when the focus leaves, so a half-typed date does not reach
    // the header rules.
    connect(ui.DTPszlakelt, &QDateEdit::editingFinished, this,
            [this] { runGuarded(this, [this] { IssueDateExit(); }); });
}

void TInvoiceFrame::enableHeaderControls(bool enable)
{
    // DBSzorzo stands for the whole factor row: while it is null, buildCurrencyControls has not
    // run and the pointers below are not usable.
    if (!hdr.DBSzorzo)
        return;
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.CbCurrencyList_NewInvoice, hdr.BuChangeSzorzo, hdr.BuChangeSzlaSzorzo,
             hdr.BuRefreshExchangeRate})
        widget->setEnabled(enable);
    // The key button needs the export tick as well. With enable true and the box unticked it stays
    // off.
    ui.BuSelectExportVatKey->setEnabled(enable && ui.DBChBexportszamla->isChecked());
}

// Shows the draft's currency and both factors. The currency part calls it through the showFactor
// hook. An empty caption or reverse factor means that the text is worked out here from the draft's
// header.
void TInvoiceFrame::showFactorFields(const QString &caption, const QString &reverseFactor)
{
    if (!hdr.DBSzorzo)
        return;
    const DataSet &header = m_services.data.SzlakifT_TMP;
    const bool open = m_editor->header().draftOpen(0);
    // Without a draft the factor is 0 and the currency title stays empty, so DBSzorzo is cleared
    // and the currency box keeps its selection.
    const double factor = open ? header.fieldByName(u"EUROSZORZO"_s).asFloat() : 0;
    TCurrencyData currency;
    if (open)
        m_services.data.GetCurrencyDataByID(header.fieldByName(u"VALUTAID"_s).asInteger(),
                                            currency);
    // Keeps what stands before two spaces and a bracket: "EUR/HUF  (x)" becomes "EUR/HUF". A
    // bracket after a single space is not cut off.
    QString shownCaption = caption.section(u"  ("_s, 0, 0);
    if (shownCaption.isEmpty() && !currency.Title.isEmpty()) {
        TCurrencyData base;
        m_services.data.GetDefaultCurrencyData(base);
        shownCaption = InvoiceCurrency::factorCaption(currency.Title, base.Title);
    }
    ui.LSzlaSzorzo1->setText(shownCaption);
    hdr.ESzlaSzorzo->setText(reverseFactor.isEmpty() ? InvoiceCurrency::reverseFactorText(factor)
                                                     : reverseFactor);
    hdr.DBSzorzo->setText(open ? numberInputText(factor) : QString());
    // Selecting the currency sends currentIndexChanged. Without m_showing the handler would take
    // it for the user's choice and change the draft's currency again.
    const QScopedValueRollback showing(m_showing, true);
    if (!currency.Title.isEmpty())
        ui.CbCurrencyList_NewInvoice->setCurrentText(currency.Title);
}

// Brings the page to its starting state. m_afterCreate is set only after InitInvoiceEditor has
// run; until then ReverseChargeClick ignores calls, so set-up is not taken for a click.
void TInvoiceFrame::Init()
{
    ui.PcInvoice->setCurrentIndex(0);
    InitInvoiceEditor();
    m_afterCreate = true;
    TCurrencyData base;
    m_services.data.GetDefaultCurrencyData(base);
    // With a draft open, this label holds the factor caption from showFactorFields and must not be
    // overwritten by the base currency's title.
    if (!m_editor->header().draftOpen(0))
        ui.LSzlaSzorzo1->setText(base.Title);
    m_listColours = invoiceListColours(m_services.config());
    ShowExportVatKey(m_services.config().GetLastUsedExportVatID());
}

// Puts the editor into its state without a draft: input and draft buttons off, zero totals, fresh
// lists and today's date in the pickers. Index 0 is the invoice editor and 1 the deposit
// invoice's, as in SetHiders.
void TInvoiceFrame::InitInvoiceEditor()
{
    enableInputFields(0, false);
    setDraftButtons(0, false);
    m_editor->totals().showZeros(0);
    RefreshPaymodeList();
    RefreshCurrencyList();
    RefreshPaidFilterList();
    // Setting the paid date below sends dateChanged. The flag keeps PaidDateChange from writing
    // today's date into a draft.
    const QScopedValueRollback showing(m_showing, true);
    const QDate today = QDate::currentDate();
    // If the computer's clock stands before a picker's earliest date, the picker gets that
    // earliest date instead of today.
    for (QDateEdit *picker : {ui.DTPteljdate, ui.DTPszlakelt, ui.DTPfizhat, ui.DTPfizetvedatum})
        picker->setDate(today < picker->minimumDate() ? picker->minimumDate() : today);
    m_listColours = invoiceListColours(m_services.config());
}

// Rebuilds the list while m_showing holds back the change handler. The selection is kept by
// position, not by title, so a different order of currencies can select another one.
void TInvoiceFrame::RefreshCurrencyList()
{
    const QScopedValueRollback showing(m_showing, true);
    // Read before clear(), which resets the current index to -1.
    const int index = ui.CbCurrencyList_NewInvoice->currentIndex();
    QStringList titles;
    m_services.data.FillCurrencyList(titles);
    ui.CbCurrencyList_NewInvoice->clear();
    ui.CbCurrencyList_NewInvoice->addItems(titles);
    ui.CbCurrencyList_NewInvoice->setCurrentIndex(keptListIndex(index, int(titles.size())));
}

void TInvoiceFrame::RefreshPaymodeList()
{
    const QScopedValueRollback showing(m_showing, true);
    const int index = ui.DBCfizmod->currentIndex();
    DataSet &modes = m_services.data.FizmodT;
    // The payment mode dataset may still be closed on the first call, so it is opened before the
    // names are collected.
    if (!modes.isActive())
        modes.open();
    QStringList names;
    m_services.data.CreateFizModList(names);
    ui.DBCfizmod->clear();
    ui.DBCfizmod->addItems(names);
    ui.DBCfizmod->setCurrentIndex(keptListIndex(index, int(names.size())));
}

void TInvoiceFrame::RefreshPaidFilterList()
{
    // The paid filter of the invoice list, on the Queries tab's filter panel: one not made yet
    // is filled when it is made.
    if (!m_queryPage)
        return;
    QComboBox *paid = m_queryPage->PaidFilterBox();
    const int index = paid->currentIndex();
    const QStringList items = paidFilterItems(*Provider());
    // The same entries in the language: the list's filter has not changed.
    const QSignalBlocker quiet(paid);
    // Clearing and refilling both move the current index. Signals are blocked instead of setting
    // m_showing, because that flag guards this frame's handlers and not the query page's.
    paid->clear();
    paid->addItems(items);
    paid->setCurrentIndex(keptListIndex(index, int(items.size())));
}

// The two covers are independent of each other: true covers that editor, false uncovers it.
void TInvoiceFrame::SetHiders(bool Invoice_On, bool DepositInvoice_On)
{
    setEditorCovered(0, Invoice_On);
    setEditorCovered(1, DepositInvoice_On);
}

// Marks the template button when the draft carries text in EGYEBSZOVEG. A cast other than 1 leaves
// the button as it is. The text is trimmed, so a field with nothing but spaces counts as empty, as
// does a missing draft.
void TInvoiceFrame::SetSablonButton(int InvoiceCast)
{
    if (InvoiceCast != 1)
        return;
    const DataSet &header = m_services.data.SzlakifT_TMP;
    const QString other = m_editor->header().draftOpen(0)
                              ? header.fieldByName(u"EGYEBSZOVEG"_s).asString().trimmed()
                              : QString();
    const bool attached = !other.isEmpty();
    ui.BuSablon->setProperty("SablonAttached", attached);
    ui.BuSablon->setIcon(attached ? style()->standardIcon(QStyle::SP_FileDialogDetailedView)
                                  : QIcon());
    // With a text attached the tooltip is a heading line followed by the text itself, so it can be
    // read without opening it.
    ui.BuSablon->setToolTip(attached ? Provider()->GetValue(u"SablonAttachedCaption"_s) +
                                           u":\n"_s + other
                                     : Provider()->GetValue(u"SzolgReszletesesCaption"_s));
}

// Runs for a real choice by the user on an open draft. showNote then reads the header again, so a
// note altered by the currency change appears on the page.
void TInvoiceFrame::CbCurrencyList_NewInvoiceChange()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    m_editor->currency().changeCurrency(ui.CbCurrencyList_NewInvoice->currentText());
    showNote();
}

void TInvoiceFrame::BuChangeSzorzoClick()
{
    // The visible label, colon included, is handed over as the title. A false result means no
    // change, and the note is not read again.
    if (m_editor->currency().changeFactor(hdr.LaSzorzo->text()))
        showNote();
}

void TInvoiceFrame::BuChangeSzlaSzorzoClick()
{
    // Passes the reverse factor as shown, at most six characters, not a value computed afresh from
    // the header.
    if (m_editor->currency().changeReverseFactor(ui.LSzlaSzorzo1->text(),
                                                 hdr.ESzlaSzorzo->text()))
        showNote();
}

void TInvoiceFrame::BuRefreshExchangeRateClick()
{
    // Uses the title selected in the box rather than the currency id stored in the header.
    if (m_editor->currency().refreshExchangeRates(ui.CbCurrencyList_NewInvoice->currentText()))
        showNote();
}

bool TInvoiceFrame::ReverseFactorKey(QKeyEvent &event)
{
    // The shared key rule decides whether the key is taken and gets the line grid along with the
    // event. Its warning words come back through the callback and appear in a balloon at the
    // factor field.
    return exchangeRateKeyTaken(event, ui.DbgInvoiceItem, [this](const QString &words) {
        balloon(u"ESzlaSzorzo"_s, Provider()->GetValue(u"WarningCaption"_s) + u'!', words,
                itWarning);
    });
}

// The button carries the key's id in its Tag property next to the caption. Wherever one is set,
// the other has to be set with it, or the button would name one key and hold another.
void TInvoiceFrame::ShowExportVatKey(int VatID)
{
    const InvoiceVatKeys::Shown shown = m_editor->vatKeys().shownKey(VatID);
    ui.BuSelectExportVatKey->setText(shown.caption);
    ui.BuSelectExportVatKey->setProperty("Tag", shown.id);
}

void TInvoiceFrame::FillExportVatMenu()
{
    hdr.PmSelectExportVatKey->clear();
    // When no keys can be prepared, the menu stays empty and the button falls back to "..." with
    // id 0.
    if (!m_editor->vatKeys().prepareKeyMenu()) {
        ui.BuSelectExportVatKey->setText(u"..."_s);
        ui.BuSelectExportVatKey->setProperty("Tag", 0);
        return;
    }
    // An action group is exclusive by default, so ticking one key unticks the one before it.
    auto *group = new QActionGroup(hdr.PmSelectExportVatKey);
    for (const InvoiceVatKeys::Key &key : m_editor->vatKeys().exportKeys(exportVatKeyId())) {
        QAction *action = hdr.PmSelectExportVatKey->addAction(key.name);
        action->setCheckable(true);
        action->setChecked(key.checked);
        action->setData(key.id);
        group->addAction(action);
        // The id is copied because key refers to an element of a list that is gone by the time the
        // action is triggered. The two check boxes, in contrast, are read at the click.
        const int keyId = key.id;
        connect(action, &QAction::triggered, this, [this, keyId] {
            runGuarded(this, [this, keyId] {
                const InvoiceVatKeys::Shown shown = m_editor->vatKeys().chooseExportKey(
                    keyId, ui.DBChBexportszamla->isChecked(), ui.DbchbConverseVatPay->isChecked());
                // Caption and id are taken from what the VAT part returns, not from the menu entry
                // that was clicked.
                ui.BuSelectExportVatKey->setText(shown.caption);
                ui.BuSelectExportVatKey->setProperty("Tag", shown.id);
            });
        });
    }
}

void TInvoiceFrame::ReverseChargeClick()
{
    // Besides code-driven changes and a missing draft, calls before the end of Init are ignored
    // here.
    if (m_showing || !m_afterCreate || !m_editor->header().draftOpen(0))
        return;
    m_editor->vatKeys().reverseChargeClicked(ui.DbchbConverseVatPay->isChecked(),
                                             ui.DBChBexportszamla->isChecked(), exportVatKeyId(),
                                             isVisible());
}

void TInvoiceFrame::ExportClick()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    m_editor->vatKeys().exportClicked(ui.DBChBexportszamla->isChecked(),
                                      ui.DbchbConverseVatPay->isChecked(), exportVatKeyId());
    // Evaluated after exportClicked, so it follows the state in which that call leaves the export
    // box.
    ui.BuSelectExportVatKey->setEnabled(ui.DBChBexportszamla->isEnabled() &&
                                        ui.DBChBexportszamla->isChecked());
}

// Passes the tick and the date to the header, which answers with the date to show. Nothing happens
// while open invoices are being searched.
void TInvoiceFrame::PaidBoxClick()
{
    if (m_showing || !m_editor->header().draftOpen(0) ||
        m_editor->lifecycle().searchingOpenInvoices())
        return;
    const bool ticked = ui.DBCBfizetve->isChecked();
    const QDate shown =
        m_editor->header().paidBoxClicked(0, ticked, ui.DTPfizetvedatum->date());
    // With the box ticked, setDate would otherwise pass the checks of PaidDateChange and send the
    // header's own date back to it.
    const QScopedValueRollback showing(m_showing, true);
    ui.DTPfizetvedatum->setDate(shown);
    // The date can be changed only while the box is ticked, which matches the check in
    // PaidDateChange.
    ui.DTPfizetvedatum->setEnabled(ticked);
    ui.DTPfizetvedatum->setFixedWidth(ticked ? 85 : 108);
}

void TInvoiceFrame::PaidDateChange()
{
    // An unticked box means that the date shown is not a payment date, so it is not stored.
    if (m_showing || !m_editor->header().draftOpen(0) || !ui.DBCBfizetve->isChecked())
        return;
    m_editor->header().paidDateChanged(0, ui.DTPfizetvedatum->date());
}

void TInvoiceFrame::IssueDateExit()
{
    if (m_showing || !m_editor->header().draftOpen(0))
        return;
    m_editor->header().issueDateLeft(0);
}
