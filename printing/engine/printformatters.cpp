/*
 * Builds the texts printed documents show for amounts, tax and account numbers, and adds a rounded
 * net and VAT. An amount in words goes from the currency functions through currencyWords() and
 * szam_to_betu() to Azaz::block(), which words three digits from the tables. Numbers formatted
 * only to be read back use a decimal point and no thousand separator.
 */
#include "printformatters.h"

#include "foundation/numbers/rounding.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QString OnesWords[] = {QString(), u"egy"_s, u"kettő"_s, u"három"_s, u"négy"_s,
                             u"öt"_s,   u"hat"_s, u"hét"_s,   u"nyolc"_s, u"kilenc"_s};
// The forms for 1 and 2 are those used before a ones digit; block() puts in the words for a bare
// 10 and 20.
const QString TensWords[] = {QString(),  u"tizen"_s,  u"huszon"_s, u"harminc"_s,  u"negyven"_s,
                             u"ötven"_s, u"hatvan"_s, u"hetven"_s, u"nyolcvan"_s, u"kilencven"_s};
const QString HundredsWords[] = {QString(),      u"egyszáz"_s,   u"kettőszáz"_s, u"háromszáz"_s,
                                 u"négyszáz"_s,  u"ötszáz"_s,    u"hatszáz"_s,   u"hétszáz"_s,
                                 u"nyolcszáz"_s, u"kilencszáz"_s};

int digitAt(const QString &text, int index)
{
    // Missing digits and the minus sign of a negative number count as 0, so the result is always a
    // valid table index.
    const QChar c = index < text.size() ? text.at(index) : QChar(u'0');
    return c.isDigit() ? c.digitValue() : 0;
}

// The plain number text the words are cut from; a negative number keeps its "-".
QString wholeNumberText(double number)
{
    return QString::number(qint64(std::trunc(number)));
}

QString currencyWords(double amount, const QString &wholeWord)
{
    if (amount < 0)
        return u"mínusz "_s + currencyWords(-amount, wholeWord);
    const double whole = std::trunc(amount);
    NumberFormat plain;
    plain.decimalSeparator = u"."_s;
    plain.thousandSeparator = QString();
    // The point sits at index 1, so mid(2) leaves the two cent digits: 12.34 gives "0.34", then
    // 34.
    const QString fraction = KvFormatFloat(u"#,##0.00"_s, 2, amount - whole, plain);
    const int cents = fraction.mid(2).toInt();
    QString text = whole == 0 ? u"nulla"_s + wholeWord : szam_to_betu(whole) + wholeWord;
    text += cents == 0 ? u" nulla Cent"_s : u" "_s + szam_to_betu(cents) + u" Cent"_s;
    return text;
}

} // namespace

QString Azaz::block(const QString &threeDigits)
{
    // "021" gives "huszonegy", "020" gives "húsz" and "115" gives "egyszáztizenöt".
    QString result = OnesWords[digitAt(threeDigits, 2)];
    const int tens = digitAt(threeDigits, 1);
    if (result.isEmpty() && tens == 1)
        result = u"tíz"_s;
    else if (result.isEmpty() && tens == 2)
        result = u"húsz"_s;
    else
        result = TensWords[tens] + result;
    return HundredsWords[digitAt(threeDigits, 0)] + result;
}

QString szam_to_betu(double Number)
{
    const QString prefix = Number < 0 ? u"mínusz "_s : QString();
    QString digits = wholeNumberText(Number);
    // Padding to twelve places puts the four groups at fixed positions: 1234567 becomes
    // 000001234567, split as 000, 001, 234 and 567.
    if (digits.size() < 12)
        digits = digits.rightJustified(12, u'0');
    const QString units = Azaz::block(digits.mid(9, 3));
    const QString thousands = Azaz::block(digits.mid(6, 3));
    const QString millions = Azaz::block(digits.mid(3, 3));
    const QString milliards = Azaz::block(digits.mid(0, 3));
    QString text = units;
    // Above 2000 a hyphen follows the thousands: 2001 gives "kettőezer-egy", 1500 "egyezerötszáz".
    if (!thousands.isEmpty())
        text = thousands + (Number > 2000 ? u"ezer-"_s : u"ezer"_s) + text;
    if (!millions.isEmpty())
        text = millions + u"millió-"_s + text;
    if (!milliards.isEmpty())
        text = milliards + u"milliárd-"_s + text;
    // Groups of zeros leave a hyphen at the end, as in "háromezer-" for 3000.
    if (Number != 0 && text.endsWith(u'-'))
        text.chop(1);
    return prefix + text;
}

QString szam_to_betu_euro(double Amount)
{
    return currencyWords(Amount, u" Euro"_s);
}

QString szam_to_betu_dollar(double Amount)
{
    return currencyWords(Amount, u" Dollár"_s);
}

QString szam_to_betu_break(double Number, int Width)
{
    QString text = szam_to_betu(Number);
    if (text.size() <= Width)
        return text;
    // Whole number words are removed from the first Width characters; what stays is taken as the
    // start of a word cut at the edge, and the break goes before it. 1234 at width 10 gives
    // "egyezerket", leaves "ket" and breaks after "egyezer".
    QString rest = text.left(Width);
    QStringList elements{u"-"_s, u"milliárd"_s, u"millió"_s, u"ezer"_s};
    // Hundreds and tens go before ones, since "egyszáz" and "nyolcvan" contain "egy" and "nyolc".
    for (const QString &word : HundredsWords)
        elements.append(word);
    for (const QString &word : TensWords)
        elements.append(word);
    for (const QString &word : OnesWords)
        elements.append(word);
    for (const QString &element : elements)
        if (!element.isEmpty())
            rest.remove(element);
    if (!rest.isEmpty()) {
        const int cut = Width - int(rest.size());
        return text.left(cut) + u"-\r"_s + text.mid(cut);
    }
    text = text.left(Width) + u"-\r"_s + text.mid(Width);
    // When the break falls just before a hyphen of the text, the second line would otherwise start
    // with it.
    text.replace(u"\r-"_s, u"\r"_s);
    return text;
}

QString FormatAdoszam(bool Masked, const QString &Adoszam)
{
    QString text = Adoszam;
    text.remove(u'-');
    if (text.trimmed().isEmpty() || !Masked)
        return text;
    // Short numbers are filled with spaces to keep the three groups; characters past the eleventh
    // are dropped.
    if (text.size() <= 10)
        text = text.leftJustified(11, u' ');
    return text.left(8) + u"-"_s + text.mid(8, 1) + u"-"_s + text.mid(9, 2);
}

QString FormatBankszamlaszam(bool Masked, const QString &Szamlaszam)
{
    if (Szamlaszam.isEmpty() || !Masked)
        return Szamlaszam;
    // 16 characters make two groups; any other length is padded or cut to 24 and makes three.
    if (Szamlaszam.size() == 16)
        return Szamlaszam.left(8) + u"-"_s + Szamlaszam.mid(8, 8);
    const QString text = Szamlaszam.leftJustified(24, u' ');
    return text.left(8) + u"-"_s + text.mid(8, 8) + u"-"_s + text.mid(16, 8);
}

double GetBruttoByNettoAfa(const QString &FormatString, double Netto, double Afa)
{
    static const QString Patterns[] = {u"#,##0"_s, u"#,##0.0"_s, u"#,##0.00"_s, u"#,##0.000"_s,
                                       u"#,##0.0000"_s};
    int decimals = -1;
    for (int i = 0; i < 5; ++i)
        if (FormatString == Patterns[i])
            decimals = i;
    if (decimals < 0)
        return 0;
    NumberFormat plain;
    plain.decimalSeparator = u"."_s;
    plain.thousandSeparator = QString();
    const QString pattern = decimals == 0 ? u"0"_s : u"0."_s + QString(decimals, u'0');
    bool netOk = false;
    bool vatOk = false;
    // Each amount goes through its own rounded text: at two decimals 10.004 and 2.704 give 12.70,
    // where rounding the sum would give 12.71.
    const double net = KvFormatFloat(pattern, quint8(decimals), Netto, plain).toDouble(&netOk);
    const double vat = KvFormatFloat(pattern, quint8(decimals), Afa, plain).toDouble(&vatOk);
    if (netOk && vatOk)
        return net + vat;
    const double scale = std::pow(10.0, decimals);
    return std::round(Netto * scale) / scale + std::round(Afa * scale) / scale;
}

QString FormatDataErasingCode(const QString &Code)
{
    QString text = Code;
    text.remove(u'-');
    text = text.toUpper();
    // Characters past the sixteenth are dropped; a short code still gets its three hyphens.
    return text.mid(0, 4) + u"-"_s + text.mid(4, 4) + u"-"_s + text.mid(8, 4) + u"-"_s +
           text.mid(12, 4);
}
