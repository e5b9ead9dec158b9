// The amount in words of a printed invoice by language and currency.

#include "printing/invoice/invoicewords.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
// Checks tables of amounts against the words expected for them, first whole printed amounts with
// their currency, then bare numbers in a given foreign language. Each row runs under its own trace
// and with a non-fatal check, so a wrong row is named and the rest still run. The currencies of
// the first table come from a helper that sets just the title and the code.
TCurrencyData currencyOf(const QString &title, const QString &code)
{
    TCurrencyData currency;
    currency.Title = title;
    currency.Code = code;
    return currency;
}
} // namespace

TEST(InvoiceWords, LanguageAndCurrencyChooseTheWords)
{
    const TCurrencyData forint = currencyOf(u"Forint"_s, u"HUF"_s);
    const TCurrencyData euro = currencyOf(u"Euró"_s, u"EUR"_s);
    const TCurrencyData dollar = currencyOf(u"Dollár"_s, u"USD"_s);
    struct Row
    {
        double amount;
        TCurrencyData currency;
        QString file;
        QString words;
    };
    // File names match in either letter case, with or without the KVI_ prefix. An empty name and
    // FRENCH.LNG give Hungarian words, and so does 1500000000 even with the English file.
    // Hungarian prints Euro and Cent although the title is Euró, while the dollar in German falls
    // back to its title.
    const Row rows[] = {
        {1234, forint, u"KVI_hungarian.lng"_s, u"egyezerkettőszázharmincnégy Forint"_s},
        {1234, forint, QString(), u"egyezerkettőszázharmincnégy Forint"_s},
        {1234.56, euro, u"KVI_hungarian.lng"_s,
         u"egyezerkettőszázharmincnégy Euro ötvenhat Cent"_s},
        {1234.56, euro, u"ENGLISH.LNG"_s,
         u"one thousand two hundred thirty-four euro fifty-six cent"_s},
        {12.30, dollar, u"kvi_english.lng"_s, u"twelve dollar thirty cent"_s},
        {21, dollar, u"KVI_GERMANY.LNG"_s, u"einundzwanzig Dollár"_s}, // no dollar in German
        {1001, forint, u"GERMANY.LNG"_s, u"eintausendeins Forint"_s},
        {2000000, forint, u"KVI_SPANISH.LNG"_s, u"dos millones Forint"_s},
        {121, forint, u"ITALIAN.LNG"_s, u"centoventuno Forint"_s},
        {1500000000, forint, u"KVI_ENGLISH.LNG"_s, u"egymilliárd-ötszázmillió Forint"_s},
        {7, forint, u"FRENCH.LNG"_s, u"hét Forint"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((row.file + u" "_s + QString::number(row.amount)).toStdString());
        EXPECT_EQ(amountInWords(row.amount, row.currency, row.file), row.words);
    }
}

TEST(InvoiceWords, ForeignNumbers)
{
    struct Row
    {
        qint64 number;
        WordsLanguage language;
        QString words;
    };
    // English puts no "and" after the hundreds, German has eins alone but eine before Million, and
    // Spanish starts 1001 with a bare mil.
    const Row rows[] = {
        {0, WordsLanguage::English, u"zero"_s},
        {115, WordsLanguage::English, u"one hundred fifteen"_s},
        {1000001, WordsLanguage::English, u"one million one"_s},
        {1, WordsLanguage::German, u"eins"_s},
        {1000000, WordsLanguage::German, u"eine Million"_s},
        {100, WordsLanguage::Spanish, u"cien"_s},
        {1001, WordsLanguage::Spanish, u"mil uno"_s},
        {-5, WordsLanguage::Italian, u"meno cinque"_s},
        {1000, WordsLanguage::Italian, u"mille"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(foreignNumberWords(row.number, row.language), row.words);
    }
}
