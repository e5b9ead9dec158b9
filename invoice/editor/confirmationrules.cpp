/*
 * Works out the change and its colour, turns a button into a number, and picks the printer and
 * window height for each kind of print. Nothing is kept here between calls: the printer choice
 * lives in the TConfig passed in, and choosePrinter reads and updates it through the two setting
 * functions.
 */
#include "confirmationrules.h"

#include "data/datamodule/invoicesums.h"
#include "foundation/settings/tconfig.h"

#include <cmath>

namespace ConfirmationRules {

double payable(double amount, bool roundToFive)
{
    return cashPayable(amount, roundToFive);
}

Change change(double payableAmount, double received)
{
    Change result;
    result.amount = received - payableAmount;
    // Subtracting doubles can leave a tiny remainder: 0.3 received for 0.1 + 0.2 gives about
    // -5.6e-17, which would show red without this tolerance.
    if (std::abs(result.amount) < 1e-9)
        result.colour = Change::Colour::Green;
    else
        result.colour = result.amount > 0 ? Change::Colour::Black : Change::Colour::Red;
    return result;
}

int listResult(ListButton button)
{
    switch (button) {
    case ListButton::Yes:
        return 0;
    case ListButton::No:
        return 1;
    case ListButton::Other:
        break;
    }
    return 2;
}

QString printerSetting(const TConfig &config, TTemplateType type)
{
    switch (type) {
    case TTemplateType::ttEnvelope:
        return config.GetEnvelopePrinter();
    case TTemplateType::ttEtiquette:
        return config.GetEtiquettePrinter();
    case TTemplateType::ttCheque:
        break;
    }
    return config.GetChequePrinter();
}

void storePrinterSetting(TConfig &config, TTemplateType type, const QString &printer)
{
    switch (type) {
    case TTemplateType::ttEnvelope:
        config.SetEnvelopePrinter(printer);
        return;
    case TTemplateType::ttEtiquette:
        config.SetEtiquettePrinter(printer);
        return;
    case TTemplateType::ttCheque:
        config.SetChequePrinter(printer);
        return;
    }
}

QString choosePrinter(TConfig &config, TTemplateType type, const QStringList &printers)
{
    const QString stored = printerSetting(config, type);
    // A stored name that is not in the list gets replaced: with "A" stored and "B", "C" installed,
    // "B" is saved and returned.
    if (!stored.isEmpty() && printers.contains(stored))
        return stored;
    // Leaves the stored setting alone, so it still applies once its printer is listed again.
    if (printers.isEmpty())
        return {};
    storePrinterSetting(config, type, printers.first());
    return printers.first();
}

int windowHeight(TTemplateType type)
{
    switch (type) {
    case TTemplateType::ttEnvelope:
        return 220;
    case TTemplateType::ttEtiquette:
        return 223;
    case TTemplateType::ttCheque:
        break;
    }
    return 190;
}

} // namespace ConfirmationRules
