/*
 * Shows a customer's marks on the labels and name field of one editor. Each call sets or hides
 * every control afresh from the marks passed in, so nothing of the previously shown customer
 * remains visible.
 */
#include "invoice/editor/ui/customermarks.h"

#include "documents/editor/ui/reliabilitystyle.h"

#include "foundation/ui/colormath.h"
#include "foundation/ui/storedtext.h"
#include "foundation/ui/uienvironment.h"

#include <QLabel>
#include <QLineEdit>

using namespace Qt::StringLiterals;

void displayCustomerMarks(const CustomerMarkControls &controls,
                          const InvoicePageView::CustomerMarks &marks)
{
    // Both arrays are indexed by the taxpayer type, so their order must stay in step: type 1 gives
    // "[B]" with the domestic hint. The range check below keeps any other value, such as -1 or 3,
    // from reading past them.
    static const char16_t *const taxPayer[] = {u"[M]", u"[B]", u"[E]"};
    static const char16_t *const taxPayerHint[] = {
        u"TaxPayerPrivatePersonHint", u"TaxPayerDomesticHint", u"TaxPayerOtherOrNoneHint"};
    const bool typeKnown = marks.taxPayerType >= 0 && marks.taxPayerType <= 2;
    controls.taxPayerType->setVisible(typeKnown);
    controls.taxPayerType->setText(typeKnown ? QString::fromUtf16(taxPayer[marks.taxPayerType])
                                             : QString());
    controls.taxPayerType->setToolTip(
        typeKnown ? mainText(QString::fromUtf16(taxPayerHint[marks.taxPayerType])) : QString());

    QLabel *preference = controls.printPreference;
    switch (marks.printPreference) {
    case 1:
        preference->setText(mainText(u"PaperMarkCaption"_s));
        preference->setToolTip(mainText(u"PaperInvoiceItem"_s));
        preference->show();
        break;
    case 2:
        preference->setText(u"E-mail"_s);
        preference->setToolTip(mainText(u"RemotePrintedInvoiceItem"_s) + u'\r' +
                               (marks.email.isEmpty() ? mainText(u"NoEmailAddressGivenNote"_s)
                                                      : marks.email));
        preference->show();
        break;
    default:
        preference->setToolTip(QString());
        preference->hide();
        break;
    }
    controls.continuousFulfilment->setVisible(marks.continuousFulfilment);
    controls.group->setVisible(marks.groupId > 0);
    controls.group->setText(marks.groupName);
    controls.group->setToolTip(storedTextTip(marks.groupNote));
    // The group's colour behind its name, with a text that stays readable on it.
    if (marks.groupId > 0) {
        // A lightness below 128 takes white text: black (0) gets white, white (255) gets black.
        const QColor colour = toQColor(TColor(marks.groupColor));
        controls.group->setStyleSheet(
            u"QLabel { background-color: %1; color: %2; padding: 0 4px; }"_s.arg(
                colour.name(), colour.lightness() < 128 ? u"white"_s : u"black"_s));
    } else {
        // The labels are reused between customers, so the last group's colours are removed here.
        controls.group->setStyleSheet(QString());
    }

    // The name field's colours follow the customer's reliability.
    const bool red = marks.reliability >= 1 && marks.reliability <= 3;
    const bool yellow = marks.reliability >= 4 && marks.reliability <= 7;
    controls.name->setStyleSheet(reliabilityStyle(marks.reliability));
    // Reliability 1 to 3 counts as red and 4 to 7 as yellow. Both show the dunning mark; 0 or 8
    // hides it.
    controls.imperative->setVisible(red || yellow);
}
