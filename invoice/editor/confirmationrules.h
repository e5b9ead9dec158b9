#pragma once

#include "foundation/shared/mainparams.h"

#include <QString>
#include <QStringList>

class TConfig;

// The rules behind the invoice editor's small confirmation windows.
namespace ConfirmationRules {

// The change calculator: the payable amount (cash-rounded to a last digit of 0 or 5 when asked)
// and the change for a received amount, with the colour it is shown in.
struct Change
{
    double amount = 0;
    enum class Colour { Black, Green, Red } colour = Colour::Green;
};
double payable(double amount, bool roundToFive);
Change change(double payable, double received);

// The list confirmation's answer for a button: yes 0, no 1, anything else 2.
enum class ListButton { Yes, No, Other };
int listResult(ListButton button);

// The kinds of the print question and the printer setting of each.
enum class TTemplateType { ttEnvelope, ttEtiquette, ttCheque };
QString printerSetting(const TConfig &config, TTemplateType type);
void storePrinterSetting(TConfig &config, TTemplateType type, const QString &printer);
// The printer the window selects: the stored one when it is installed, else the first printer,
// which is then stored. Empty without printers.
QString choosePrinter(TConfig &config, TTemplateType type, const QStringList &printers);
// The window's height before scaling: 220 envelope, 223 label, 190 cheque.
int windowHeight(TTemplateType type);

} // namespace ConfirmationRules
