#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <stdexcept>

// A number as a user types it into a field: the decimal comma or the decimal point, spaces and a
// thousands separator allowed. When both separators appear, the last one is the decimal one.
// Nothing for what is no number, so that a field refuses it instead of guessing. For text the
// program converts itself (stored values, files); what a user types is read by readTypedNumber.
std::optional<double> readNumberInput(QStringView text);

// What a user typed into a field that takes an amount, a quantity, a rate or a percentage. Every
// such field of the program reads it the same way, whatever the language, since every language
// shows numbers alike (a decimal comma, blanks between the groups of thousands):
// - blanks (a space, a no-break space) stand only between groups of three digits: "1 500";
// - the comma and the point each are the decimal mark: "15,5", "15.5", "20,00", "20.00";
// - a mark typed more than once, or the first of a comma and a point ("1.234,5", "1,234.5"),
//   stands between thousands, and only between groups of three digits: "1,015,000";
// - one mark with exactly three digits after it and one to three before ("1,500", "1.500")
//   could be 1,5 or 1 500: it is refused and both readings are named, so that the user types
//   "1,5" or "1 500" (a leading zero, "0,500", and any other count of decimals are plain);
// - a sign only in front ("-3"); no exponent ("1e3") and no other character.
// Anything else is refused in words; nothing typed is dropped or read as another number.
struct TypedNumber
{
    enum class Reading {
        Number,     // value holds it
        Empty,      // nothing but blanks
        Ambiguous,  // value with the decimal mark, grouped with the thousands separator
        Unreadable, // no number
    };
    Reading reading = Reading::Empty;
    double value = 0;
    double grouped = 0;
    // The two readings of ambiguous text as the program writes numbers ("1,5", "1 500").
    QString decimalText, groupedText;

    bool isNumber() const { return reading == Reading::Number; }
    std::optional<double> number() const
    {
        return isNumber() ? std::optional<double>(value) : std::nullopt;
    }
};

TypedNumber readTypedNumber(QStringView text);

// The words that refuse what was typed, by the keys TypedNumberAmbiguousWarning (what was typed
// and its two readings for its %s), TypedNumberUnreadableWarning (what was typed) and
// TypedNumberMissingWarning, looked up by `text` (built-in words for a key it has no text for);
// empty for a number.
QString typedNumberRefusal(const TypedNumber &read, QStringView typed,
                           const std::function<QString(const QString &)> &text);

// Text a field refused, thrown by a field's rule with the words for the user.
class TypedNumberRefused : public std::runtime_error
{
public:
    explicit TypedNumberRefused(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
};

// The number's text as written, or with a 0 after its decimals where it would read as two
// numbers ("12,345" becomes "12,3450"): what a field offers is always read back as it is.
QString unambiguousNumberText(const QString &text);

// The text a number field offers for editing: all its digits (up to 15 significant ones, never
// an exponent), no thousands separator, the decimal comma; read back alike by readTypedNumber.
QString numberInputText(double value);
