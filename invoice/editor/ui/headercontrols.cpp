/*
 * Filters the keys typed into an exchange-rate box and builds the menu of books. Both functions
 * report back through callbacks and keep no state of their own.
 */
#include "invoice/editor/ui/headercontrols.h"

#include "invoice/editor/invoicecurrency.h"

#include "foundation/ui/slotguard.h"
#include "foundation/ui/typednumberfield.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

bool exchangeRateKeyTaken(QKeyEvent &event, QWidget *lineGrid,
                          const std::function<void(const QString &words)> &refused)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (lineGrid->isEnabled())
            lineGrid->setFocus();
        // Enter is taken even when the grid is disabled; the focus then stays where it is.
        return true;
    }
    // Keys without text, such as the arrows, are left to the field. This test also keeps front()
    // below from reading an empty string.
    if (event.key() == Qt::Key_Backspace || event.text().isEmpty())
        return false;
    // The comma and the point are each the decimal mark in every language (readTypedNumber):
    // "400,5" typed in English is never 4005, "400.5" in Hungarian never 4005.
    const QChar key = event.text().front();
    if (InvoiceCurrency::reverseFactorKeyAccepted(key, u',') ||
        InvoiceCurrency::reverseFactorKeyAccepted(key, u'.'))
        return false;
    // A refused key that prints nothing is swallowed without a message.
    if (key.isPrint() && refused)
        refused(typedNumberRefusalText(event.text()));
    return true;
}

void fillBookMenu(QMenu *menu, const QList<InvoiceHeader::BookItem> &books, QWidget *context,
                  std::function<void(int bookId)> chosen)
{
    menu->clear();
    // The group is exclusive by default, so checking one book unchecks the others.
    auto *group = new QActionGroup(menu);
    for (const InvoiceHeader::BookItem &item : books) {
        QAction *action = menu->addAction(item.caption);
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setData(item.bookId);
        group->addAction(action);
        // Copied by value, because the action can be triggered after the list is gone.
        const int bookId = item.bookId;
        QObject::connect(action, &QAction::triggered, context, [context, chosen, bookId] {
            runGuarded(context, [&chosen, bookId] { chosen(bookId); });
        });
    }
}
