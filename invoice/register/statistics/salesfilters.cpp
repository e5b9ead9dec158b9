/*
 * Translates the type box into parameter fields and, for deposit invoices, an extra SQL condition.
 * The remainder does not go into the parameter record: typeChoice returns it as a DepositState,
 * applySalesFilter passes it on, and the statement builders turn it into a line with
 * depositRemainderLine and place it with insertCondition.
 */
#include "salesfilters.h"

using namespace Qt::StringLiterals;

TypeChoice typeChoice(SalesFigure figure, bool boxOn, int entry)
{
    TypeChoice c;
    c.szamlaTipOn = boxOn;
    if (!boxOn)
        return c;
    switch (entry) {
    case 0:
        c.szamlaTip = 0;
        break;
    case 1:
        c.szamlaTip = 5;
        c.invoiceCastOn = true;
        c.invoiceCast = 2;
        break;
    case 2:
        c.szamlaTip = 1;
        break;
    case 3:
        c.szamlaTip = 2;
        break;
    case 4:
        c.szamlaTip = 4;
        break;
    case 5:
        // Every deposit invoice; the top list counts the normal ones among them.
        c.szamlaTip = figure == SalesFigure::TopList ? 0 : -1;
        c.invoiceCastOn = true;
        c.invoiceCast = 2;
        break;
    case 6:
    case 7:
        // The deposit invoices in force, with a usable remainder or used up, as the invoice
        // list shows them.
        c.szamlaTip = 0;
        c.invoiceCastOn = true;
        c.invoiceCast = 2;
        c.deposit = entry == 6 ? DepositState::Open : DepositState::Used;
        break;
    default:
        break;
    }
    return c;
}

QString depositRemainderLine(DepositState deposit)
{
    // Ends with the bracket that the cases below open, and refers to szlakif.id, so it needs a
    // statement reading szlakif under that name.
    static const QString remainder =
        u"EXISTS (select 1 from szlakit dep where dep.szamlaazo=szlakif.id "
        u"and dep.FELHASZNALHATO>0))"_s;
    switch (deposit) {
    case DepositState::Open:
        return u"AND ("_s + remainder;
    case DepositState::Used:
        return u"AND (NOT "_s + remainder;
    case DepositState::Any:
        break;
    }
    return {};
}

void insertCondition(QStringList &lines, const QString &line)
{
    if (line.isEmpty())
        return;
    qsizetype at = lines.size();
    // Starts at 1 so the opening line is never taken for the end of the conditions. With select,
    // where, group by and ; lines the condition goes in at index 2; with no such end line it is
    // appended.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString head = lines.at(i).trimmed().toLower();
        if (head.startsWith(u"group by"_s) || head.startsWith(u"order by"_s) || head == u";"_s) {
            at = i;
            break;
        }
    }
    lines.insert(at, line);
}
