// The invoice page's customer entry, one for both editors (0 the invoice, 1 the deposit
// invoice): typing into an editor's customer name opens the input panel on the customer list
// under it, the panel's choice (or the typed name) goes into that editor's draft, and the
// chosen customer can be edited from the panel. The rules are InvoiceCustomer's; this file only
// wires the controls.

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/pageeventfilter.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>

using namespace Qt::StringLiterals;

QLineEdit *TInvoiceFrame::customerNameEdit(int editor) const
{
    return editor == 1 && m_depositSheet ? m_depositSheet->CustomerNameEdit() : ui.DBEvevonev;
}

void TInvoiceFrame::ConnectCustomerName(int editor, QLineEdit *name)
{
    new PageEventFilter(name, [this, editor](QEvent &event) {
        if (event.type() == QEvent::FocusOut)
            m_goInput = true;
        if (event.type() != QEvent::KeyPress)
            return false;
        bool eaten = false;
        CustomerNameKey(editor, static_cast<QKeyEvent &>(event), eaten);
        return eaten;
    });
    connect(name, &QLineEdit::textEdited, this, [this, editor](const QString &text) {
        runGuarded(this, [this, editor, text] {
            // Typed without the panel (after Esc): the name as it stands.
            if (m_showing || !m_editor->header().draftOpen(editor) || !ui.PaInputValue->isHidden())
                return;
            DataSet &header = m_editor->header().header(editor);
            if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
                header.edit();
            header.fieldByName(u"VEVONEV"_s).setAsString(text);
            header.post();
        });
    });
}

void TInvoiceFrame::CustomerNameKey(int editor, QKeyEvent &event, bool &eaten)
{
    if (!m_editor->header().draftOpen(editor) || !ui.PaInputValue->isHidden())
        return;
    const bool enter = event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
    const QString typed = event.text();
    if (!enter && (typed.size() != 1 || typed.at(0).unicode() <= 31))
        return;
    m_tmpKey = enter ? QString() : typed;
    if (!m_goInput)
        return;
    QLineEdit *name = customerNameEdit(editor);
    if (enter) {
        eaten = true;
        OpenCustomerPanel(name->text().trimmed(), editor);
        return;
    }
    if (name->hasSelectedText() || name->text().isEmpty()) {
        eaten = true;
        OpenCustomerPanel(typed, editor);
    }
}

void TInvoiceFrame::OpenCustomerPanel(const QString &startText, int editor)
{
    DataSet *list = m_editor->customer().customerList();
    if (!list || !m_editor->header().draftOpen(editor))
        return;
    m_panelCustomers = true;
    m_panelEditor = editor;
    m_services.data.TetelExitSemafor = false;
    for (QWidget *widget : std::initializer_list<QWidget *>{
             ui.ChbCategoryFilter_NewInvoice, ui.DbcCategoryFilter_Invoice,
             ui.ChbOnlyInStockFilter_NewInvoice, ui.Esearchcikkszam, ui.EdSearchBarcode})
        widget->hide();
    ui.DbgInputValue->setDataSet(list);
    const TKorvProvider &texts = *Provider();
    ui.DbgInputValue->setColumns({GridColumn{u"NAME"_s, texts.GetValue(u"NameCaption"_s)},
                                  GridColumn{u"CITY"_s, texts.GetValue(u"CityCaption"_s)},
                                  GridColumn{u"ADDRESS"_s, texts.GetValue(u"AddressCaption"_s)}});
    const bool detailed = m_services.config().GetInputvalueDetail();
    ui.PaInputValue->resize(detailed ? 649 : 440, detailed ? 300 : 263);
    // The panel floats over the editor whose name is typed.
    QWidget *host = editor == 1 && m_depositSheet ? static_cast<QWidget *>(m_depositSheet)
                                                  : ui.PaInvoiceEditor;
    if (ui.PaInputValue->parentWidget() != host)
        ui.PaInputValue->setParent(host);
    QLineEdit *name = customerNameEdit(editor);
    const QPoint below = name->mapTo(host, QPoint(0, name->height()));
    ui.PaInputValue->move(std::max(0, std::min(below.x(), host->width() - ui.PaInputValue->width())),
                          below.y());
    ui.Einput->clear();
    ui.PaInputValue->show();
    ui.PaInputValue->raise();
    ui.Einput->setFocus();
    ui.Einput->setText(startText);
    ui.Einput->setCursorPosition(startText.size());
    showCustomerSelection(m_editor->customer().searchCustomer(startText));
}

void TInvoiceFrame::showCustomerSelection(const InvoiceCustomer::Selection &shown)
{
    ui.PaEnterText->setText(shown.enterText);
    ui.PaEnterText->setToolTip(shown.listEmpty
                                   ? Provider()->GetValue(u"NewCustomerEnterInformation"_s)
                                   : shown.enterText);
    // The chosen customer may be edited when the page has the customer editor.
    ui.BuEditProduct->setEnabled(shown.entryChosen && bool(m_services.editCustomer));
    ui.ImCustomerWarning->setVisible(shown.reliabilityWarning);
    const int reliability = shown.reliability;
    ui.PaEnterText->setStyleSheet(reliability >= 1 && reliability <= 3   ? u"color: red;"_s
                                  : reliability >= 4 && reliability <= 7 ? u"color: rgb(180,140,0);"_s
                                                                         : QString());
}

void TInvoiceFrame::CloseCustomerPanel(bool take)
{
    const int editor = m_panelEditor;
    // The panel lives on the invoice editor between its uses.
    if (ui.PaInputValue->parentWidget() != ui.PaInvoiceEditor)
        ui.PaInputValue->setParent(ui.PaInvoiceEditor);
    bool editorNeeded = false;
    InvoiceCustomer::Taken taken = InvoiceCustomer::Taken::Nothing;
    if (take) {
        taken = m_editor->customer().takeCustomer(ui.PaEnterText->text(), editorNeeded, editor);
    } else {
        // Esc: the customer goes, the name keeps the first key typed.
        m_goInput = false;
        const QString key = m_tmpKey.size() == 1 && m_tmpKey.at(0).unicode() > 32
                                ? m_tmpKey
                                : QString();
        m_editor->customer().cancelCustomer(key, editor);
    }
    ui.ImCustomerWarning->hide();
    if (editor == 1 && m_depositSheet)
        m_depositSheet->ShowDraft();
    else
        showHeaderFields();
    QLineEdit *name = customerNameEdit(editor);
    if (!take) {
        name->setFocus();
        name->setCursorPosition(name->text().size());
    } else if (taken == InvoiceCustomer::Taken::Customer) {
        if (editor == 1 && m_depositSheet) {
            m_depositSheet->FocusLines();
        } else {
            ui.DbgInvoiceItem->setFocus();
            selectLineColumn(u"CIKKNEV"_s);
        }
    } else {
        name->setFocus();
    }
    if (editorNeeded)
        balloon(name->objectName(), Provider()->GetValue(u"WarningCaption"_s) + u'!',
                Provider()->GetValue(u"CustomerAddressNotSplitWarning"_s),
                itWarning);
}

void TInvoiceFrame::EditPanelCustomer()
{
    if (!m_services.editCustomer || !ui.BuEditProduct->isEnabled())
        return;
    DataSet *list = m_editor->customer().customerList();
    if (!list || list->isEmpty())
        return;
    const int customerId = int(list->fieldByName(u"ID"_s).asInteger());
    if (customerId <= 0 || !m_services.editCustomer(m_panelEditor, customerId))
        return;
    // The list shows the saved customer; the choice ends with it.
    if (list->isActive()) {
        list->refresh();
        list->locate(u"ID"_s, customerId);
    }
    if (!list->isEmpty() && list->fieldByName(u"ID"_s).asInteger() == customerId)
        ui.PaEnterText->setText(list->fieldByName(u"NAME"_s).asString());
    CloseInputPanel(true);
}

// The customer marks that answer a click: the group shows its name and note in a balloon, the
// print preference opens the customer choice, and the input panel's dunning mark lists the
// reminders sent to the customer of the panel's row.
void TInvoiceFrame::connectCustomerMarks()
{
    const auto onClick = [](QWidget *mark, std::function<void()> action) {
        mark->setCursor(Qt::PointingHandCursor);
        new PageEventFilter(mark, [action](QEvent &event) {
            if (event.type() != QEvent::MouseButtonRelease ||
                static_cast<QMouseEvent &>(event).button() != Qt::LeftButton)
                return false;
            action();
            return true;
        });
    };
    onClick(ui.PaCustomerGroupDisplay_CreateInvoice, [this] { LaCustomerGroupDisplay_CreateInvoiceClick(); });
    onClick(ui.PaCustomerPrintPreference, [this] { ImCustomerPrintPreferenceClick(); });
    onClick(ui.ImCustomerWarning, [this] { ImCustomerWarningClick(); });
}

void TInvoiceFrame::LaCustomerGroupDisplay_CreateInvoiceClick()
{
    QLabel *group = ui.PaCustomerGroupDisplay_CreateInvoice;
    if (m_services.balloon && group->isVisible())
        m_services.balloon(group->text(), group->toolTip(), group, itInformation);
}

void TInvoiceFrame::ImCustomerPrintPreferenceClick()
{
    OpenCustomerPanel(ui.DBEvevonev->text().trimmed(), 0);
}

void TInvoiceFrame::ImCustomerWarningClick()
{
    DataSet *list = m_editor->customer().customerList();
    if (!list || !list->isActive() || list->isEmpty())
        return;
    const int customerId = int(list->fieldByName(u"ID"_s).asInteger());
    m_services.dialogs.ListInformation(
        Provider()->GetValue(u"ImperativesCaption"_s) + u" ("_s +
            list->fieldByName(u"NAME"_s).asString() + u')',
        m_services.data.GetImperativeDataForCustomer(customerId), litInformation, true);
}
