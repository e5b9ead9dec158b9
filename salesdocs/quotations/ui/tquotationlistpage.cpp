// The quotation page's list tab: the stored quotations with their filters, the row commands
// following the current row's state, and the conversion buttons of the shell's hook.
#include "tquotationframe.h"

#include "documents/editor/ui/documentlistfilterbar.h"
#include "salesdocs/delivery/ui/tdeliveryviewform.h"
#include "salesdocs/quotations/quotationlist.h"
#include "salesdocs/quotations/ui/quotationlistpaint.h"
#include "data/lists/listmarks.h"
#include "invoice/register/ui/querypagecontrols.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/datasetmodel.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/flowlayout.h"
#include "foundation/ui/namedwidget.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QScopeGuard>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The buttons and the filter bar are created before the grid, and updateListButtons takes a set
// m_list as the sign that they exist. A button added here must therefore be created above the
// grid.
void TQuotationFrame::buildList(QWidget *sheet)
{
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // The buttons wrap onto a second row where the page is too narrow for one.
    auto *strip = namedWidget<QWidget>(sheet, u"PaQuotationListButtons"_s);
    auto *buttons = new FlowLayout(strip, 4);
    buttons->setContentsMargins(0, 0, 0, 0);
    m_modify = namedWidget<QPushButton>(sheet, u"BuModifyQuotation"_s);
    m_delete = namedWidget<QPushButton>(sheet, u"BuDelete"_s);
    m_print = namedWidget<QPushButton>(sheet, u"BuPrint"_s);
    m_preview = namedWidget<QPushButton>(sheet, u"BuPrintPreview"_s);
    m_pay = namedWidget<QPushButton>(sheet, u"BuPay"_s);
    m_view = namedWidget<QPushButton>(sheet, u"BuQuotationView"_s);
    m_listPrint = namedWidget<QPushButton>(sheet, u"BuQuotationList"_s);
    // This list alone sets the order on the strip, whatever the order of creation above: the view
    // button comes first although it is created sixth.
    for (QPushButton *button : {m_view, m_modify, m_delete, m_preview, m_print, m_pay, m_listPrint})
        buttons->addWidget(button);
    using Target = QuotationConversions::Target;
    // MakeQuotationView looks up two of these buttons by object name, so a name changed here, odd
    // spelling included, must be changed there too.
    for (const auto &[name, target] :
         {std::pair{u"BuQuotationToInvoice"_s, Target::Invoice},
          std::pair{u"BuQuotationGroupToInvoice"_s, Target::GroupInvoice},
          std::pair{u"BuQuotationToDepositInvoice"_s, Target::DepositInvoice},
          std::pair{u"BuQuotationToPaidInvoice"_s, Target::PaidInvoice},
          std::pair{u"BuCreatetDelivery"_s, Target::DeliveryNote},
          std::pair{u"BuQuotationToQuotation"_s, Target::Quotation}}) {
        auto *button = namedWidget<QPushButton>(sheet, name);
        m_convertButtons.append({button, target});
        buttons->addWidget(button);
        // The target is captured by value because the loop's pair is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this,
                [this, target] { guarded([&] { convert(target); }); });
    }
    m_listProForma = namedWidget<QCheckBox>(sheet, u"ChbProForma1"_s);
    connect(m_listProForma, &QCheckBox::toggled, this, [this](bool on) {
        // QCheckBox emits toggled for changes made by code as well, so m_loading keeps a state set
        // during loading from being sent back to the editor.
        if (!m_loading)
            guarded([&] {
                m_editor->setProForma(on);
                showMode();
            });
    });
    buttons->addWidget(m_listProForma);
    layout->addWidget(strip);

    m_filterBar = new DocumentListFilterBar(quotationListKind(), u"QuotationList"_s, sheet);
    m_filterBar->setList(&m_services.data.AjanlatlistaQ);
    m_filterBar->setRebuild([this] { CreateQuotationList(); });
    layout->addWidget(m_filterBar);
    m_list = namedWidget<TKvDBGridXE>(sheet, u"DbgQuotationList"_s);
    // The mark keys are handled in eventFilter, which sees the grid's key presses only because of
    // this call.
    m_list->installEventFilter(this);
    m_list->setColumns({{u"EXPORTSZAMLA"_s, u"\u20ac"_s},
                        {u"Fullsorszam"_s},
                        {u"ROGZDAT"_s},
                        {u"VEVONEV"_s},
                        {u"VEVOFULLADDRESS"_s},
                        {u"SUMBRUTTO"_s},
                        {u"SYMBOLDISPLAY"_s, u"\u00a4"_s},
                        {u"PARTNERTEL"_s},
                        {u"MEGJEGYZES"_s},
                        {u"FIZHATIDO"_s},
                        {u"FizetveDisplay"_s},
                        {u"INVOICEFROMTHIS"_s}});
    // The instalment colour is read from the settings for each cell drawn, so a changed setting
    // shows at the next repaint.
    m_list->OnDrawColumnCell = [this](const TKvGridDrawCell &cell) {
        drawQuotationListCell(cell, toQColor(m_services.config().GetInstalmentInvoiceColor()));
    };
    layout->addWidget(m_list, 1);

    connect(m_modify, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // currentRow gives 0 without a row, and then no quotation is opened.
            if (const int id = currentRow(); id > 0)
                m_editor->Edit(id);
        });
    });
    connect(m_delete, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The list is reopened only when Delete reports success; otherwise the rows and their
            // marks stay as they are.
            if (m_editor->Delete(currentRow()))
                CreateQuotationList();
        });
    });
    connect(m_preview, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // Calling an empty std::function throws, so the preview service is tested together
            // with the id.
            if (const int id = currentRow(); id > 0 && m_services.preview)
                m_services.preview(id, false);
        });
    });
    connect(m_print, &QPushButton::clicked, this, [this] { guarded([this] { printCurrent(); }); });
    connect(m_view, &QPushButton::clicked, this, [this] {
        guarded([this] {
            // The view is modal and owned by this pointer: it is destroyed once exec returns, or
            // not opened at all when there is no current row.
            if (std::unique_ptr<TDeliveryViewForm> view = MakeQuotationView())
                view->exec();
        });
    });
    // A double click goes through the button, and click() does nothing on a disabled one, so the
    // row obeys the same state as the view button.
    connect(m_list, &QAbstractItemView::doubleClicked, m_view, &QPushButton::click);
    connect(m_listPrint, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_services.printList && currentRow() > 0)
                m_services.printList(documentListFilterCaption(
                    m_filterBar->captionTexts(),
                    [this](const QString &key) { return Provider()->GetValue(key); }));
        });
    });
    connect(m_pay, &QPushButton::clicked, this, [this] {
        guarded([this] {
            if (m_editor->TogglePaid(currentRow()))
                CreateQuotationList();
        });
    });
    // Starting without conversions gives the conversion buttons their captions and sets the first
    // enabled state of all row commands; the shell can pass its own object later.
    setConversions(nullptr);
}

int TQuotationFrame::currentRow() const
{
    const DataSet &list = m_services.data.AjanlatlistaQ;
    // The active test comes first so that a closed list is not asked for its rows. The result 0
    // means no current row, which is why callers test for id > 0.
    return list.isActive() && !list.isEmpty() ? rowInt(list, u"ID"_s) : 0;
}

void TQuotationFrame::printCurrent()
{
    // The row's state is read again at the click, since the button may still show the state of an
    // earlier updateListButtons.
    const QuotationRowActions actions = quotationRowActions(m_services.data.AjanlatlistaQ);
    if (!actions.modify)
        return;
    // Without a printer the preview and the PDF file are offered.
    const DocumentOutputChoice output = m_editor->askOutput(m_listProForma->isChecked());
    if (!output)
        return;
    // The button stays disabled while the output runs, so a second click, or one passed on from
    // the quotation view, starts nothing. The scope guard enables it again on every way out, an
    // exception included.
    m_print->setEnabled(false);
    const auto enable = qScopeGuard([this] { m_print->setEnabled(true); });
    m_editor->OutputStored(currentRow(), output);
}

void TQuotationFrame::setConversions(QuotationConversions *conversions)
{
    // The pointer is stored before the two calls below because both read it: one picks the hints
    // by it, the other the enabled state.
    m_conversions = conversions;
    translateConversions(*Provider());
    updateListButtons();
}

// Each conversion button names what it makes; its hint says it in full.
void TQuotationFrame::translateConversions(TKorvProvider &texts)
{
    using Target = QuotationConversions::Target;
    // The hint key cannot be formed from the caption key: the Quotation target takes its hint from
    // a key that ends in Caption.
    const auto keys = [](Target target) -> std::pair<QString, QString> {
        switch (target) {
        case Target::Invoice:
            return {u"QuotationToInvoiceButtonCaption"_s, u"QuotationToInvoiceHint"_s};
        case Target::GroupInvoice:
            return {u"QuotationGroupToInvoiceButtonCaption"_s, u"QuotationGroupToInvoiceHint"_s};
        case Target::DepositInvoice:
            return {u"QuotationToDepositInvoiceButtonCaption"_s,
                    u"QuotationToDepositInvoiceHint"_s};
        case Target::PaidInvoice:
            return {u"QuotationToPaidInvoiceButtonCaption"_s, u"QuotationToPaidInvoiceHint"_s};
        case Target::DeliveryNote:
            return {u"QuotationToDeliveryButtonCaption"_s, u"QuotationToDeliveryHint"_s};
        case Target::Quotation:
            return {u"QuotationToQuotationButtonCaption"_s, u"QuotationToQuotationCaption"_s};
        }
        // Reached only by a value outside the cases above, which then gets two empty keys. Having
        // no default branch lets the compiler warn when a new target is missing here.
        return {};
    };
    for (const auto &[button, target] : std::as_const(m_convertButtons)) {
        const auto [caption, hint] = keys(target);
        button->setText(texts.GetValue(caption));
        // While no conversions are set, the hint is the later-release text instead of the
        // description of the conversion.
        button->setToolTip(m_conversions ? texts.GetValue(hint) : laterReleaseText());
    }
}

void TQuotationFrame::convert(QuotationConversions::Target target)
{
    // The row's state is read again: a deleted quotation is never converted.
    const QuotationRowActions actions = quotationRowActions(m_services.data.AjanlatlistaQ);
    if (!m_conversions || !actions.convert)
        return;
    // Every target gets both the current row's id and the marked ids, and the implementation picks
    // what it needs. The list is rebuilt only when it returns true.
    if (m_conversions->convertQuotation(target, currentRow(), GetSelectedQuotationIDs()))
        CreateQuotationList();
}

std::unique_ptr<TDeliveryViewForm> TQuotationFrame::MakeQuotationView()
{
    const DataSet &list = m_services.data.AjanlatlistaQ;
    // Null tells the caller that there is no row to show; the field reads below need a current
    // row.
    if (!list.isActive() || list.isEmpty())
        return nullptr;
    auto view = std::make_unique<TDeliveryViewForm>(m_services.data, this, quotationKind());
    const int type = rowInt(list, u"SZAMLATIP"_s);
    // Either symbol may be empty, and trimming removes the space left over: an empty left symbol,
    // 120 and "Ft" give " 120 Ft", shown as "120 Ft".
    const QString gross =
        (rowText(list, u"LEFTSYMBOL"_s) + u' ' + list.fieldByName(u"SUMBRUTTO"_s).displayText() +
         u' ' + rowText(list, u"RIGHTSYMBOL"_s))
            .trimmed();
    // The quotation follows the delivery note's price setting.
    view->setPricesShown(m_services.config().GetSzallito_BruttoAr() == 1);
    // Only type 3 is passed on as such: a row of type 3 gives 3 and true, while a row of type 1
    // gives 0 and false.
    view->InitDeliveryView(rowInt(list, u"ID"_s), rowText(list, u"Fullsorszam"_s),
                           type == 3 ? 3 : 0, false, type == 3, gross,
                           rowInt(list, u"EXPORTSZAMLA"_s) == 1);
    // The view's buttons run the list's own preview and print on the same quotation.
    view->setActions([this] { m_preview->click(); }, [this] { m_print->click(); });
    // The invoice, the delivery note and the modification run the list's own and close it.
    view->addPageAction(u"BuAjanlToSzamla"_s, u"InvoiceShortCaption"_s,
                        findChild<QPushButton *>(u"BuQuotationToInvoice"_s));
    // The view's own button name and the list's differ by one letter; the second must match the
    // name given in buildList, or findChild returns null.
    view->addPageAction(u"BuCreateDelivery"_s, u"ProviderCaption"_s,
                        findChild<QPushButton *>(u"BuCreatetDelivery"_s));
    view->addPageAction(u"BuAjanlModositas"_s, u"ModifyCertShortCaption"_s, m_modify);
    return view;
}

QString TQuotationFrame::GetSelectedQuotationIDs()
{
    return selectedDocumentIds(m_services.data.AjanlatlistaQ);
}

void TQuotationFrame::updateListButtons()
{
    // setConversions can get here before the list tab is built, when the row buttons are still
    // null.
    if (!m_list)
        return;
    const QuotationRowActions actions = quotationRowActions(m_services.data.AjanlatlistaQ);
    m_modify->setEnabled(actions.modify);
    m_delete->setEnabled(actions.modify);
    m_print->setEnabled(actions.modify);
    m_preview->setEnabled(actions.view);
    m_view->setEnabled(actions.view);
    m_listPrint->setEnabled(actions.view && bool(m_services.printList));
    m_pay->setEnabled(actions.modify);
    // All conversion buttons share one state: without a conversions object they stay disabled even
    // on a row that could be converted.
    for (const auto &[button, target] : std::as_const(m_convertButtons))
        button->setEnabled(m_conversions && actions.convert);
}

void TQuotationFrame::CreateQuotationList()
{
    DataSet &list = m_services.data.AjanlatlistaQ;
    // The id is taken before the list is reopened, because the current row is lost with the old
    // result. On the first opening it is 0.
    const int current = currentRow();
    // The search is cleared before filter() is read, so the statement is built from the filter as
    // it stands afterwards.
    m_filterBar->clearSearch();
    openDocumentList(list, documentListStatement(quotationListKind(), m_filterBar->filter()),
                     current);
    // These two datasets are reread only if already open; a closed one is left closed.
    for (DataSet *stored : {&m_services.data.AjanlfT, &m_services.data.AjanltT})
        if (stored->isActive())
            stored->refresh();
    // Cleared only after the list has been opened, so an exception above leaves the mark in place.
    m_filterBar->setNeedsRefresh(false);
    updateListButtons();
}

bool TQuotationFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Stays false unless applyMarkKey accepts the key, and the event then goes on to the base
        // class.
        bool handled = false;
        guarded([&] {
            // Qt reports the same key code for the plus on the keypad and on the main block; only
            // this modifier tells them apart.
            handled = applyMarkKey(m_services.data.AjanlatlistaQ, key->key(),
                                   key->modifiers().testFlag(Qt::KeypadModifier));
        });
        if (handled) {
            // The marks have changed in the data, so the visible cells are repainted. Returning
            // true keeps the grid from acting on the same key.
            m_list->viewport()->update();
            return true;
        }
    }
    return TDraftPageFrame::eventFilter(watched, event);
}
