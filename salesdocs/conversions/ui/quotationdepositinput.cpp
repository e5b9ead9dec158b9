/*
 * Runs the modal deposit form for one quotation and passes the entered amount to the conversion,
 * whose result it returns.
 */
#include "quotationdepositinput.h"

#include "salesdocs/conversions/documentconversions.h"
#include "invoice/editor/ui/tdepositforms.h"

#include <QCheckBox>

using namespace Qt::StringLiterals;

bool quotationToDepositInvoice(QWidget *parent, DocumentConversions &conversions, int quotationId,
                               const QString &currencySymbol, double grossTotal)
{
    TDepositInputForm dialog(parent);
    dialog.Prepare(currencySymbol, grossTotal, conversions.quotationAmountFormat(quotationId));
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The box is found by its object name; without such a child the deposit counts as not paid in
    // full.
    const auto *full = dialog.findChild<QCheckBox *>(u"ChbFullPrice"_s);
    return conversions.toDepositInvoice(quotationId, dialog.Result(true),
                                        full && full->isChecked());
}
