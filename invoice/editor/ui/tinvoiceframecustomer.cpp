// The invoice page's customer entry, one for both editors (0 the invoice, 1 the deposit
// invoice): typing into an editor's customer name opens the pick panel on the customer list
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
#include <utility>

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
            if (m_showing || !m_editor->header().draftOpen(editor) || ui.PaInputValue->isOpen())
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
    if (!m_editor->header().draftOpen(editor) || ui.PaInputValue->isOpen())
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
    if (!m_editor->customer().customerList() || !m_editor->header().draftOpen(editor))
        return;
    m_panelEditor = editor;
    // The panel floats over the editor whose name is typed, under the name, inside the editor.
    QWidget *host =
        editor == 1 && m_depositSheet ? static_cast<QWidget *>(m_depositSheet) : ui.PaInvoiceEditor;
    QLineEdit *name = customerNameEdit(editor);
    const auto place = [host, name](const QSize &panel) {
        const QPoint below = name->mapTo(host, QPoint(0, name->height()));
        return QPoint(std::min(below.x(), host->width() - panel.width()), below.y());
    };
    m_services.data.TetelExitSemafor = false;
    if (!ui.PaInputValue->openCustomers(startText, place, host))
        m_services.data.TetelExitSemafor = true;
}

void TInvoiceFrame::CustomerPanelClosed(const DraftPickPanel::Result &result)
{
    const int editor = m_panelEditor;
    const bool editorNeeded = std::exchange(m_customerEditorNeeded, false);
    if (editor == 1 && m_depositSheet)
        m_depositSheet->ShowDraft();
    else
        showHeaderFields();
    QLineEdit *name = customerNameEdit(editor);
    if (result.escaped) {
        name->setFocus();
        name->setCursorPosition(int(name->text().size()));
    } else if (result.customer == InvoiceCustomer::Taken::Customer) {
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
                Provider()->GetValue(u"CustomerAddressNotSplitWarning"_s), itWarning);
}

bool TInvoiceFrame::EditPanelCustomer(int customerId)
{
    if (customerId <= 0 || !m_services.editCustomer(m_panelEditor, customerId))
        return false;
    // The saved customer, read anew, is the choice.
    DataSet *list = m_editor->customer().customerList();
    if (list && list->isActive()) {
        list->refresh();
        list->locate(u"ID"_s, customerId);
    }
    const bool found = list && list->isActive() && !list->isEmpty() &&
                       list->fieldByName(u"ID"_s).asInteger() == customerId;
    if (found)
        m_editor->customer().takeCustomer(list->fieldByName(u"NAME"_s).asString(),
                                          m_customerEditorNeeded, m_panelEditor);
    return true;
}

// The customer marks that answer a click: the group shows its name and note in a balloon, the
// print preference opens the customer choice, and the pick panel's dunning mark lists the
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

void TInvoiceFrame::ImCustomerWarningClick(int customerId, const QString &name)
{
    m_services.dialogs.ListInformation(
        Provider()->GetValue(u"ImperativesCaption"_s) + u" ("_s + name + u')',
        m_services.data.GetImperativeDataForCustomer(customerId), litInformation, true);
}
