/*
 * Spells an invoice amount in words. amountInWords rounds the amount, and wordsLanguageOf picks
 * the language from the language file's name and the amount's size. Hungarian goes to the
 * szam_to_betu routines, the other languages to foreignNumberWords. That function cuts the number
 * into millions, thousands and units, has the language's BelowThousand helper spell each group,
 * and joins the groups by that language's rules.
 */
#include "invoicewords.h"

#include "foundation/numbers/rounding.h"
#include "printing/engine/printformatters.h"

#include <QStringList>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Takes 0 to 999, since the hundreds digit indexes the table directly. 0 gives an empty text, so
// the caller has to leave out empty groups. 342 becomes "three hundred forty-two".
QString englishBelowThousand(int n)
{
    static const char *const ones[] = {"",        "one",     "two",       "three",    "four",
                                       "five",    "six",     "seven",     "eight",    "nine",
                                       "ten",     "eleven",  "twelve",    "thirteen", "fourteen",
                                       "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
    static const char *const tens[] = {"",      "",      "twenty",  "thirty", "forty",
                                       "fifty", "sixty", "seventy", "eighty", "ninety"};
    QStringList parts;
    if (n >= 100) {
        parts.append(QLatin1StringView(ones[n / 100]) + u" hundred"_s);
        n %= 100;
    }
    // Numbers below 20 have words of their own and come whole from the first table; from 20 on,
    // ten and unit are looked up separately.
    if (n >= 20) {
        QString t = QLatin1StringView(tens[n / 10]);
        if (n % 10)
            t += u"-"_s + QLatin1StringView(ones[n % 10]);
        parts.append(t);
    } else if (n > 0) {
        parts.append(QLatin1StringView(ones[n]));
    }
    return parts.join(u' ');
}

// Writes the group as one word with the unit before the ten: 321 becomes
// "dreihunderteinundzwanzig". standalone means that nothing follows the group, which matters only
// for a final 1.
QString germanBelowThousand(int n, bool standalone)
{
    static const char16_t *const ones[] = {
        u"",         u"ein",      u"zwei",     u"drei",     u"vier",     u"fünf",    u"sechs",
        u"sieben",   u"acht",     u"neun",     u"zehn",     u"elf",      u"zwölf",   u"dreizehn",
        u"vierzehn", u"fünfzehn", u"sechzehn", u"siebzehn", u"achtzehn", u"neunzehn"};
    static const char16_t *const tens[] = {u"",        u"",        u"zwanzig", u"dreißig",
                                           u"vierzig", u"fünfzig", u"sechzig", u"siebzig",
                                           u"achtzig", u"neunzig"};
    QString text;
    if (n >= 100) {
        text += QString::fromUtf16(ones[n / 100]) + u"hundert"_s;
        n %= 100;
    }
    if (n >= 20) {
        if (n % 10)
            text += QString::fromUtf16(ones[n % 10]) + u"und"_s;
        text += QString::fromUtf16(tens[n / 10]);
    } else if (n > 0) {
        text += QString::fromUtf16(ones[n]);
        // A closing 1 is "eins", but before "tausend" it stays "ein". 101 standalone gives
        // "einhunderteins"; 21 takes the branch above and keeps "einundzwanzig".
        if (n == 1 && standalone)
            text += u"s"_s;
    }
    return text;
}

QString spanishBelowThousand(int n)
{
    // Reaches up to 29 because the Spanish numbers below 30 are single words; the "y" form starts
    // at 30.
    static const char16_t *const ones[] = {u"",
                                           u"uno",
                                           u"dos",
                                           u"tres",
                                           u"cuatro",
                                           u"cinco",
                                           u"seis",
                                           u"siete",
                                           u"ocho",
                                           u"nueve",
                                           u"diez",
                                           u"once",
                                           u"doce",
                                           u"trece",
                                           u"catorce",
                                           u"quince",
                                           u"dieciséis",
                                           u"diecisiete",
                                           u"dieciocho",
                                           u"diecinueve",
                                           u"veinte",
                                           u"veintiuno",
                                           u"veintidós",
                                           u"veintitrés",
                                           u"veinticuatro",
                                           u"veinticinco",
                                           u"veintiséis",
                                           u"veintisiete",
                                           u"veintiocho",
                                           u"veintinueve"};
    // The first three entries are placeholders that keep the index equal to the tens digit;
    // numbers below 30 do not get here.
    static const char16_t *const tens[] = {u"",         u"",          u"",        u"treinta",
                                           u"cuarenta", u"cincuenta", u"sesenta", u"setenta",
                                           u"ochenta",  u"noventa"};
    static const char16_t *const hundreds[] = {
        u"",           u"ciento",      u"doscientos",  u"trescientos", u"cuatrocientos",
        u"quinientos", u"seiscientos", u"setecientos", u"ochocientos", u"novecientos"};
    QStringList parts;
    // Exactly 100 is "cien", while 101 to 199 start with "ciento": 135 gives "ciento treinta y
    // cinco".
    if (n == 100)
        return u"cien"_s;
    if (n >= 100) {
        parts.append(QString::fromUtf16(hundreds[n / 100]));
        n %= 100;
    }
    if (n >= 30) {
        QString t = QString::fromUtf16(tens[n / 10]);
        if (n % 10)
            t += u" y "_s + QString::fromUtf16(ones[n % 10]);
        parts.append(t);
    } else if (n > 0) {
        parts.append(QString::fromUtf16(ones[n]));
    }
    return parts.join(u' ');
}

QString italianBelowThousand(int n)
{
    static const char16_t *const ones[] = {
        u"",         u"uno",    u"due",         u"tre",      u"quattro",
        u"cinque",   u"sei",    u"sette",       u"otto",     u"nove",
        u"dieci",    u"undici", u"dodici",      u"tredici",  u"quattordici",
        u"quindici", u"sedici", u"diciassette", u"diciotto", u"diciannove"};
    static const char16_t *const tens[] = {u"",         u"",          u"venti",    u"trenta",
                                           u"quaranta", u"cinquanta", u"sessanta", u"settanta",
                                           u"ottanta",  u"novanta"};
    QString text;
    if (n >= 100) {
        // One hundred is plain "cento" without a leading "uno", while 200 is "duecento".
        text += (n / 100 == 1 ? QString() : QString::fromUtf16(ones[n / 100])) + u"cento"_s;
        n %= 100;
    }
    if (n >= 20) {
        QString t = QString::fromUtf16(tens[n / 10]);
        const int unit = n % 10;
        // The ten loses its final vowel before "uno" and "otto", the two units that begin with a
        // vowel; 45 keeps it as "quarantacinque". For unit 0 the table adds nothing.
        if (unit == 1 || unit == 8)
            t.chop(1); // ventuno, trentotto
        text += t + QString::fromUtf16(ones[unit]);
    } else if (n > 0) {
        text += QString::fromUtf16(ones[n]);
    }
    return text;
}

} // namespace

// Expects at most nine digits. The sign is written first and the positive value is spelled by a
// single further call, so the code below sees no negative number.
QString foreignNumberWords(qint64 number, WordsLanguage language)
{
    if (number < 0)
        return (language == WordsLanguage::English   ? u"minus "_s
                : language == WordsLanguage::German  ? u"minus "_s
                : language == WordsLanguage::Spanish ? u"menos "_s
                                                     : u"meno "_s) +
               foreignNumberWords(-number, language);
    // 1234567 splits into 1, 234 and 567. The millions are not cut to three digits, so a number
    // above 999999999 would pass the helpers more than the 999 their tables are built for.
    const int millions = int(number / 1000000);
    const int thousands = int(number / 1000 % 1000);
    const int units = int(number % 1000);
    switch (language) {
    case WordsLanguage::English: {
        // Zero needs its own word: with all three groups empty the joined text would be empty. The
        // other languages do the same.
        if (number == 0)
            return u"zero"_s;
        QStringList parts;
        if (millions)
            parts.append(englishBelowThousand(millions) + u" million"_s);
        if (thousands)
            parts.append(englishBelowThousand(thousands) + u" thousand"_s);
        if (units)
            parts.append(englishBelowThousand(units));
        return parts.join(u' ');
    }
    case WordsLanguage::German: {
        if (number == 0)
            return u"null"_s;
        QStringList parts;
        // The millions stand apart as a noun with singular and plural, while thousands and units
        // run together in one word. 2001001 gives "zwei Millionen eintausendeins".
        if (millions)
            parts.append(millions == 1 ? u"eine Million"_s
                                       : germanBelowThousand(millions, false) + u" Millionen"_s);
        QString rest;
        if (thousands)
            rest += germanBelowThousand(thousands, false) + u"tausend"_s;
        if (units)
            rest += germanBelowThousand(units, true);
        if (!rest.isEmpty())
            parts.append(rest);
        return parts.join(u' ');
    }
    case WordsLanguage::Spanish: {
        if (number == 0)
            return u"cero"_s;
        QStringList parts;
        if (millions)
            parts.append(millions == 1 ? u"un millón"_s
                                       : spanishBelowThousand(millions) + u" millones"_s);
        // One thousand is "mil" without a number before it: 1200 is "mil doscientos" and 2200 is
        // "dos mil doscientos".
        if (thousands)
            parts.append(thousands == 1 ? u"mil"_s : spanishBelowThousand(thousands) + u" mil"_s);
        if (units)
            parts.append(spanishBelowThousand(units));
        return parts.join(u' ');
    }
    case WordsLanguage::Italian: {
        if (number == 0)
            return u"zero"_s;
        // The groups are joined without blanks, and a single thousand has its own word: 1234
        // becomes "milleduecentotrentaquattro", while 2000 is "duemila".
        QString text;
        if (millions)
            text += millions == 1 ? u"unmilione"_s : italianBelowThousand(millions) + u"milioni"_s;
        if (thousands)
            text += thousands == 1 ? u"mille"_s : italianBelowThousand(thousands) + u"mila"_s;
        if (units)
            text += italianBelowThousand(units);
        return text;
    }
    // amountInWords returns before it would pass Hungarian here; a direct call with it is answered
    // by the routine below the switch.
    case WordsLanguage::Hungarian:
        break;
    }
    return szam_to_betu(double(number));
}

// Compares the trimmed name without regard to case. An unknown or empty name, or an amount that is
// too large, ends in Hungarian.
WordsLanguage wordsLanguageOf(const QString &languageFile, qint64 roundedAmount)
{
    const QString file = languageFile.trimmed().toUpper();
    // The limit keeps the millions group within three digits, as foreignNumberWords needs. It is
    // tested on the absolute value, so -1000000000 falls back to Hungarian too.
    const bool small = std::llabs(roundedAmount) <= 999999999;
    if (file == u"ENGLISH.LNG")
        return small ? WordsLanguage::English : WordsLanguage::Hungarian;
    if (file == u"KVI_ENGLISH.LNG" && small)
        return WordsLanguage::English;
    if ((file == u"GERMANY.LNG" || file == u"KVI_GERMANY.LNG") && small)
        return WordsLanguage::German;
    if ((file == u"SPANISH.LNG" || file == u"KVI_SPANISH.LNG") && small)
        return WordsLanguage::Spanish;
    if ((file == u"ITALIAN.LNG" || file == u"KVI_ITALIAN.LNG") && small)
        return WordsLanguage::Italian;
    return WordsLanguage::Hungarian;
}

QString amountInWords(double amount, const TCurrencyData &currency, const QString &languageFile)
{
    const qint64 rounded = KvRound(amount);
    const QString code = currency.Code.trimmed().toUpper();
    const QString title = currency.Title.trimmed().toUpper();
    // Either the code or the title is enough to recognise the currency.
    const bool euro = code == u"EUR" || title == u"EURO" || title == u"EURÓ";
    const bool dollar = code == u"USD" || title == u"DOLLAR" || title == u"DOLLÁR";
    const WordsLanguage language = wordsLanguageOf(languageFile, rounded);
    // The euro and dollar routines get the unrounded amount; other currencies are spelled from the
    // rounded whole, followed by their title.
    if (language == WordsLanguage::Hungarian) {
        if (euro)
            return szam_to_betu_euro(amount);
        if (dollar)
            return szam_to_betu_dollar(amount);
        return szam_to_betu(double(rounded)) + u" "_s + currency.Title;
    }
    // Cents are spelled for euro in each foreign language, but for dollar only in English. A
    // dollar amount in German, Spanish or Italian goes to the last line and prints as a rounded
    // whole with the currency's title.
    if (euro || (dollar && language == WordsLanguage::English)) {
        // Splitting the absolute value keeps the sign out of the cents: -12.34 dollars gives 12
        // and 34, then "minus twelve dollar thirty-four cent".
        const double magnitude = std::fabs(amount);
        const qint64 whole = qint64(std::trunc(magnitude));
        // Rounded, not cut off, because binary fractions fall slightly short: 1.15 - 1 times 100
        // is just under 15 and would otherwise give 14.
        const int cents = int(std::llround((magnitude - whole) * 100)) % 100;
        const QString unit = euro ? u"euro"_s : u"dollar"_s;
        QString text = foreignNumberWords(amount < 0 ? -whole : whole, language) + u" "_s + unit;
        if (cents)
            text += u" "_s + foreignNumberWords(cents, language) + u" cent"_s;
        return text;
    }
    return foreignNumberWords(rounded, language) + u" "_s + currency.Title;
}
