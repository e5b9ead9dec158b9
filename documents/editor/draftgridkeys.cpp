/*
 * Turns a key press or double click in a draft's line grid into an answer for the grid, judged
 * from the column's field name and the caller's rules alone. Nothing is opened, moved or
 * remembered here: the caller carries out the returned action. A key first meets the closed-column
 * test, then the rules of its own column, and what no rule takes is passed on.
 */
#include "draftgridkeys.h"

using namespace Qt::StringLiterals;

namespace DraftGridKeys {

namespace {

bool named(const QString &field, const QString &name)
{
    return field.compare(name, Qt::CaseInsensitive) == 0;
}

} // namespace

bool closedColumn(const QString &field, const Rules &rules)
{
    return !rules.onlyField.isEmpty() && !named(field, rules.onlyField);
}

Press keyPress(const QString &field, QChar key, const Rules &rules)
{
    Press result;
    if (closedColumn(field, rules)) {
        result.action = Action::Swallow;
        return result;
    }
    const bool enter = key == u'\r' || key == u'\n';
    const char16_t code = key.unicode();
    // Set before the column rules, so even a swallowed key can arm the check. Unaccented letters,
    // digits and Enter count; a comma or "á" does not.
    result.lineCheck = enter || (code >= u'0' && code <= u'9') || (code >= u'A' && code <= u'Z') ||
                       (code >= u'a' && code <= u'z');

    if (named(field, u"CIKKNEV"_s)) {
        if (rules.lookupArmed && enter) {
            result.action = Action::OpenPanelEnter;
            return result;
        }
        // Control characters such as Backspace (8) or Escape (27) open no panel and are passed to
        // the grid.
        if (rules.lookupArmed && code > 31) {
            result.action = Action::OpenPanelTyping;
            return result;
        }
    } else if (named(field, u"AfaNev"_s) && rules.vatColumnRuled) {
        if (!enter) {
            result.action = Action::Swallow;
            return result;
        }
        if (rules.vatPickable) {
            result.action = Action::VatPicker;
            result.nextColumn = !rules.lastColumn;
            return result;
        }
    } else if (named(field, u"ME"_s)) {
        if (enter) {
            result.action = Action::UnitPicker;
            result.nextColumn = !rules.lastColumn;
            return result;
        }
    } else if (rules.exponentFree.contains(field, Qt::CaseInsensitive)) {
        const bool exponent = code == u'e' || code == u'E';
        if (exponent || (rules.refuseLetters && key.isLetter())) {
            // The letter arms the line's completeness check before it is refused; an exponent
            // is refused in words as any letter is (a key is never dropped without a word).
            result.action = Action::Swallow;
            result.wrongNumber = true;
            return result;
        }
    }
    result.nextColumn = enter && !rules.lastColumn;
    return result;
}

// Takes no rules, so the caller has to rule out a column closed by onlyField through closedColumn
// first.
Action doubleClick(const QString &field, bool vatPickable)
{
    if (named(field, u"AfaNev"_s))
        return vatPickable ? Action::VatPicker : Action::Pass;
    if (named(field, u"ME"_s))
        return Action::UnitPicker;
    return Action::Pass;
}

} // namespace DraftGridKeys
