/*
 * Turns the text of a pay mode into the due date, paid mark and pay type of a draft header, and
 * picks the mode a new invoice starts with. The modes are first read from the table into a list;
 * the effect rules then work on that list alone and return their result, leaving it to the caller
 * to store it.
 */
#include "paymoderules.h"

#include "foundation/dataset/dataset.h"

using namespace Qt::StringLiterals;

namespace PayModeRules {

QList<PayMode> payModes(DataSet &fizmodTable)
{
    QList<PayMode> modes;
    if (!fizmodTable.isActive())
        return modes;
    // The walk moves the table's cursor, so the caller's row is remembered here and restored after
    // the loop.
    const Bookmark place = fizmodTable.bookmark();
    fizmodTable.first();
    while (!fizmodTable.eof()) {
        PayMode mode;
        mode.id = fizmodTable.fieldByName(u"ID"_s).asInteger();
        mode.name = fizmodTable.fieldByName(u"FIZMOD"_s).asString();
        mode.days = fizmodTable.fieldByName(u"FIZHAT"_s).asInteger();
        mode.paid = fizmodTable.fieldByName(u"FIZETVE"_s).asInteger() == 1;
        modes.append(mode);
        fizmodTable.next();
    }
    if (place.isValid())
        fizmodTable.gotoBookmark(place);
    return modes;
}

namespace {

const PayMode *findMode(const QList<PayMode> &modes, const QString &text)
{
    const QString wanted = text.trimmed();
    for (const PayMode &mode : modes) {
        // The first match in table order wins when two names differ only in case. The pointer
        // points into the caller's list and is valid only while that list is unchanged.
        if (mode.name.compare(wanted, Qt::CaseInsensitive) == 0)
            return &mode;
    }
    return nullptr;
}

} // namespace

PayModeEffect invoiceEffect(const QList<PayMode> &modes, const QString &text,
                            const QDate &issueDate, int deadline)
{
    PayModeEffect effect;
    if (const PayMode *mode = findMode(modes, text)) {
        effect.found = true;
        effect.payModeId = mode->id;
        // With a mode of 8 days and an issue date of 1 March, deadline 0 gives 9 March and
        // deadline 15 gives 16 March.
        effect.dueDate = issueDate.addDays(deadline > 0 ? deadline : mode->days);
        effect.paid = mode->paid;
        if (effect.paid)
            effect.paidDate = issueDate;
    } else {
        // The deadline is not used for an unknown mode: even with 15 the invoice is due after 8
        // days.
        effect.dueDate = issueDate.addDays(8);
    }
    effect.payType = effect.paid ? 1 : 0;
    return effect;
}

PayModeEffect depositEffect(const QList<PayMode> &modes, const QString &text,
                            const QDate &issueDate)
{
    PayModeEffect effect;
    effect.dueDate = issueDate;
    if (const PayMode *mode = findMode(modes, text)) {
        effect.found = true;
        effect.payModeId = mode->id;
        effect.paid = mode->paid;
    }
    effect.payType = effect.paid ? 1 : 0;
    return effect;
}

QString startingPayMode(const QString &defaultPayMode, int lastFizmod, const QStringList &items,
                        const QString &lastStoredPayMode)
{
    if (!defaultPayMode.isEmpty())
        return defaultPayMode;
    // An index of -1 or one past the end of the list falls through to the next choice.
    if (lastFizmod >= 0 && lastFizmod < items.size())
        return items.at(lastFizmod);
    if (!lastStoredPayMode.isEmpty())
        return lastStoredPayMode;
    return items.isEmpty() ? QString() : items.first();
}

} // namespace PayModeRules
