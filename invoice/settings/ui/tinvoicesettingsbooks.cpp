/*
 * Builds the invoice books tab and carries out its commands. The grid shows the data module's book
 * table, and the buttons and the double click act on that table's current state. Each command
 * first asks an InvoiceSettings function whether it is refused; a refusal becomes a balloon at the
 * button and ends the command. Otherwise new and modify go through one shared dialog routine,
 * while delete works on the data directly.
 */
#include "invoice/settings/ui/tinvoicesettingsframe.h"
#include "documents/editor/ui/bookgridcell.h"
#include "invoice/editor/ui/namedwidget.h"

#include "invoice/editor/ui/tnewinvoicebookform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// The invoice books tab: the book grid, its options and the new, modify and delete commands.

using namespace Qt::StringLiterals;

namespace {

// The book grid: a default book bold, an inactive one italic, struck out and silver; the
// default, bank and OSS columns show a mark instead of their value.
void drawBookCell(const TKvGridDrawCell &cell)
{
    // The one-stop-shop mark and the currency code, centred.
    drawBookGridCell(cell, false,
                     [](const TKvGridDrawCell &c, const QString &field, QString &shown,
                        int &flags) {
                         // An OSS value of 1 is shown as EU and any other value as an empty cell,
                         // so a 0 never appears as a number. The currency code keeps its text and
                         // is only centred. For the remaining fields the function returns false
                         // and leaves the text and flags untouched.
                         if (field == u"OSS"_s)
                             shown = c.value(u"OSS"_s).toInt() == 1 ? u"EU"_s : QString();
                         else if (field != u"CurrencyCode"_s)
                             return false;
                         flags = Qt::AlignHCenter;
                         return true;
                     });
}

} // namespace

// Creates the tab from top to bottom: note, grid, command buttons, then two options. The grid gets
// its columns here but no data set; Load attaches that later.
QWidget *TInvoiceSettingsFrame::buildBooksTab()
{
    QWidget *tab = tabPage(u"TsInvoiceSettings1"_s);
    auto *note = namedWidget<QLabel>(tab, u"LaInvoiceBookInformation"_s);
    note->setWordWrap(true);
    // Notes in this list get their width from resizeEvent, which makes the word wrap follow the
    // width of the page.
    ui.information.append(note);
    tab->layout()->addWidget(note);

    ui.DbgInvoiceBook = namedWidget<TKvDBGridXE>(tab, u"DbgInvoiceBook"_s);
    ui.DbgInvoiceBook->setOptions(dgTitles | dgColLines | dgRowLines | dgRowSelect);
    // The second value, where given, is a fixed heading. The order matters, because the widths and
    // the stretched column below refer to columns by position.
    ui.DbgInvoiceBook->setColumns({
        GridColumn{u"ISDEFAULT"_s, u"!"_s},
        GridColumn{u"NAME"_s},
        GridColumn{u"PREFIX"_s},
        GridColumn{u"FIRSTNUMBER"_s},
        GridColumn{u"NUMBER"_s},
        GridColumn{u"SUFFIX"_s},
        GridColumn{u"CurrencyCode"_s, u"¤"_s},
        GridColumn{u"RoundingMethodDisplay"_s},
        GridColumn{u"COPIES"_s},
        GridColumn{u"BANKDATAID"_s, u"B"_s},
        GridColumn{u"OSS"_s, u"OSS"_s}, // the EU's one-stop shop, called so in every language
    });
    // One width for each of the eleven columns, in the same order: 18 belongs to ISDEFAULT, 160 to
    // NAME and 32 to OSS. A column added above needs its width at the same place here.
    ui.DbgInvoiceBook->setColumnWidths({18, 160, 50, 70, 70, 50, 40, 140, 50, 20, 32});
    // Position 1 is NAME, counted from 0, so the name column is the one named for stretching.
    ui.DbgInvoiceBook->setStrechedColumnIndex(1);
    ui.DbgInvoiceBook->OnDrawColumnCell = [](const TKvGridDrawCell &cell) { drawBookCell(cell); };
    // A double click takes the same path as the Modify button, including its refusal and the check
    // for an empty table.
    connect(ui.DbgInvoiceBook, &QAbstractItemView::doubleClicked, this,
            [this] { runGuarded(this, [this] { BuModifyInvoiceBookClick(); }); });
    tab->layout()->addWidget(ui.DbgInvoiceBook);

    auto *buttons = new QHBoxLayout();
    ui.BuNewInvoiceBook = namedWidget<QPushButton>(tab, u"BuNewInvoiceBook"_s);
    ui.BuModifyInvoiceBook = namedWidget<QPushButton>(tab, u"BuModifyInvoiceBook"_s);
    ui.BuDeleteInvoiceBook = namedWidget<QPushButton>(tab, u"BuDeleteInvoiceBook"_s);
    for (QPushButton *button :
         {ui.BuNewInvoiceBook, ui.BuModifyInvoiceBook, ui.BuDeleteInvoiceBook}) {
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    buttons->addStretch();
    // QLayout has no addLayout, so the cast is needed. It holds because tabPage gives each page a
    // QVBoxLayout.
    static_cast<QVBoxLayout *>(tab->layout())->addLayout(buttons);
    connect(ui.BuNewInvoiceBook, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuNewInvoiceBookClick(); }); });
    connect(ui.BuModifyInvoiceBook, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuModifyInvoiceBookClick(); }); });
    connect(ui.BuDeleteInvoiceBook, &QPushButton::clicked, this,
            [this] { runGuarded(this, [this] { BuDeleteInvoiceBookClick(); }); });

    // The last argument runs after the new value is stored and applies the filter to the book
    // table at once. Load applies it separately, as setting the box from code does not run it.
    ui.ChbActiveFilter =
        option(tab, u"ChbActiveFilter"_s, u"ShowInactiveItemsCaption"_s, u"Show inactive items"_s,
               &TConfig::GetShowInactiveInvoiceBooks, &TConfig::SetShowInactiveInvoiceBooks,
               [this](bool on) { InvoiceSettings::showInactiveBooks(m_services.data, on); });
    ui.ChbInvoiceSuffixToCertSuffix = option(
        tab, u"ChbInvoiceSuffixToCertSuffix"_s, u"InvoiceSuffixToCertSuffixCaption"_s,
        u"Align the other documents' suffix (current year) to the new invoice book's suffix"_s,
        &TConfig::GetInvoiceSuffixToCertSuffix, &TConfig::SetInvoiceSuffixToCertSuffix);
    return tab;
}

// Shows a refusal in one of two forms. Without a text key the message is made of the ready lines,
// so "A" and "B" become two lines under the plain title. With a text key the message is translated
// and the title gets an exclamation mark.
void TInvoiceSettingsFrame::refusalAt(QWidget *control, const InvoiceBookRefusal &refusal)
{
    // The key doubles as the fallback, so a title without a translation is shown as it stands.
    QString title = text(refusal.titleKey, refusal.titleKey);
    QString message;
    if (refusal.textKey.isEmpty()) {
        message = refusal.lines.join(u'\n');
    } else {
        title += u'!';
        message = text(refusal.textKey, refusal.textFallback);
    }
    balloonAt(control, title, message, 1);
}

// Runs the dialog for a new or an existing book. The dialog lives on the stack and its callback
// uses this frame, so execBookDialog must not return before the dialog is finished with.
void TInvoiceSettingsFrame::runBookDialog(bool newBook)
{
    TNewInvoiceBookForm dialog(m_services.data, config(), m_services.dialogs, this);
    // Set before the Prepare call, so that the dialog already has a way to show messages when it
    // fills its fields.
    dialog.showBalloon = [this](const QString &title, const QString &message, QWidget *control) {
        balloonAt(control, title, message, 1);
    };
    if (newBook)
        dialog.PrepareNew();
    else
        dialog.PrepareModify();
    execBookDialog(dialog);
    // Repaints the visible rows after the dialog ends, whatever its outcome, because the result is
    // not examined here.
    ui.DbgInvoiceBook->viewport()->update();
}

void TInvoiceSettingsFrame::BuNewInvoiceBookClick()
{
    // The callback is optional. Without it the list is empty and no other user can stand in the
    // way of a new book.
    const QStringList others =
        m_services.otherLoggedInUsers ? m_services.otherLoggedInUsers() : QStringList();
    if (const auto refusal = InvoiceSettings::newBookRefusal(
            m_services.user, others, InvoiceSettings::invoiceDraftOpen(m_services.data))) {
        refusalAt(ui.BuNewInvoiceBook, *refusal);
        return;
    }
    runBookDialog(true);
}

void TInvoiceSettingsFrame::BuModifyInvoiceBookClick()
{
    // An open invoice draft is passed to the rule, and a refusal is shown even when the table has
    // no books.
    if (const auto refusal = InvoiceSettings::modifyBookRefusal(
            InvoiceSettings::invoiceDraftOpen(m_services.data))) {
        refusalAt(ui.BuModifyInvoiceBook, *refusal);
        return;
    }
    // With no current row there is nothing to edit. A double click or the button then does
    // nothing, without a message.
    if (m_services.data.InvoiceBooksT.isEmpty())
        return;
    runBookDialog(false);
}

void TInvoiceSettingsFrame::BuDeleteInvoiceBookClick()
{
    // The refusal must be settled before the call below, which changes the data without asking any
    // further question.
    if (const auto refusal = InvoiceSettings::deleteBookRefusal(m_services.data)) {
        refusalAt(ui.BuDeleteInvoiceBook, *refusal);
        return;
    }
    InvoiceSettings::deleteCurrentBook(m_services.data);
}
