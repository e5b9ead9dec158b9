#include "invoice/editor/ui/headercontrols.h"

#include "invoice/editor/invoicecurrency.h"

#include "foundation/ui/slotguard.h"

#include <QActionGroup>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QWidget>

bool exchangeRateKeyTaken(QKeyEvent &event, QWidget *lineGrid)
{
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) {
        if (lineGrid->isEnabled())
            lineGrid->setFocus();
        return true;
    }
    if (event.key() == Qt::Key_Backspace || event.text().isEmpty())
        return false;
    const QChar decimal = QLocale().decimalPoint().front();
    return !InvoiceCurrency::reverseFactorKeyAccepted(event.text().front(), decimal);
}

void fillBookMenu(QMenu *menu, const QList<InvoiceHeader::BookItem> &books, QWidget *context,
                  std::function<void(int bookId)> chosen)
{
    menu->clear();
    auto *group = new QActionGroup(menu);
    for (const InvoiceHeader::BookItem &item : books) {
        QAction *action = menu->addAction(item.caption);
        action->setCheckable(true);
        action->setChecked(item.checked);
        action->setData(item.bookId);
        group->addAction(action);
        const int bookId = item.bookId;
        QObject::connect(action, &QAction::triggered, context, [context, chosen, bookId] {
            runGuarded(context, [&chosen, bookId] { chosen(bookId); });
        });
    }
}
