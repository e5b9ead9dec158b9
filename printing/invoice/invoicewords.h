#pragma once

#include "data/datamodule/currencydata.h"

#include <QString>

// The amount-in-words text of a printed invoice (without its caption): Hungarian by the
// Hungarian word routines, and English, German, Spanish and Italian by a small word layer of
// ours, chosen by the language file's name. Amounts the foreign words cannot take (above
// 999 999 999) fall back to Hungarian.
QString amountInWords(double amount, const TCurrencyData &currency, const QString &languageFile);

enum class WordsLanguage { Hungarian, English, German, Spanish, Italian };
// The language of the words for a language file name and an amount.
WordsLanguage wordsLanguageOf(const QString &languageFile, qint64 roundedAmount);
// A whole number from 0 to 999 999 999 in words of a foreign language.
QString foreignNumberWords(qint64 number, WordsLanguage language);
