/*
 * Decides which keys an exchange-rate box may receive, with Enter moving the focus to the line
 * grid.
 */
#include "invoice/editor/ui/ratekey.h"

#include "invoice/editor/invoicecurrency.h"

#include <QKeyEvent>
#include <QLocale>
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
    // Only the default locale's own decimal mark is offered to the check.
    const QChar decimal = QLocale().decimalPoint().front();
    return !InvoiceCurrency::reverseFactorKeyAccepted(event.text().front(), decimal);
}
