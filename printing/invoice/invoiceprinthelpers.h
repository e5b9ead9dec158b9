#pragma once

#include "data/datamodule/currencydata.h"
#include "printing/engine/reporttemplate.h"

#include <QString>

// The small print helpers that the invoice fill uses and other parts of the program call.

// The logo file when it exists, else empty.
QString GetLogoPath(const QString &LogoSetting);
// The page-number text around the memo's own text ("[TotalPages#]/[Page#]"): the caption first
// under ENGLISH.LNG or no language, else the number first with a point ("1/2.oldal").
QString GetOldalszam(const QString &MemoText, const QString &LanguageFile,
                     const QString &PageCaption);
// The bilingual form: "page / Seite: " and the memo's trimmed text.
QString GetOldalszam_SecondLng(const QString &MemoText, const QString &PageCaption,
                               const QString &SecondPageCaption);
// An amount of a currency in forints: Value / CurrentMultiplier * HUFMultiplier. A currency
// without a multiplier (0) has no forint value: 0.
double GetPriceInHuf(double Value, double HUFMultiplier, double CurrentMultiplier);
// The currency is the forint by its title ("HUF", "FT", "FORINT") or its code ("HUF").
bool IsHUFCurrency(const TCurrencyData &Currency);
// LEFTSYMBOL, the number and RIGHTSYMBOL joined by blanks, the blanks at the ends trimmed.
QString amountText(const QString &LeftSymbol, const QString &Number, const QString &RightSymbol);

// A column caption whose longest word ("Bemessungsgrundlage", "MwSt.-Satz") is wider than its
// place would run into the caption beside it: its letters made smaller until every word fits
// (not below 5 pt).
void fitWords(ReportObject &object);
