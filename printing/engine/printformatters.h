#pragma once

#include <QString>

// The print formatters every printed document uses: Hungarian amounts in words, tax and bank
// account numbers, data-erasing codes and the gross of a net and a VAT amount. They hold no
// state.

namespace Azaz {
// The words of a group of exactly three digit characters ("000" gives the empty text); a
// character that is not a digit counts as 0.
QString block(const QString &threeDigits);
} // namespace Azaz

// A whole number below 10^12 in Hungarian words, without currency; 0 gives the empty text.
QString szam_to_betu(double Number);
// An amount with " Euro" and " Cent" ("nulla Euro nulla Cent" for 0). A negative amount is
// worded as its absolute value after "mínusz ".
QString szam_to_betu_euro(double Amount);
// The same with " Dollár" and " Cent".
QString szam_to_betu_dollar(double Amount);
// The words of szam_to_betu broken into two lines (a carriage return) at the width.
QString szam_to_betu_break(double Number, int Width);

// The tax number without hyphens, or with Masked as 8-1-2 characters ("12345678-1-42").
QString FormatAdoszam(bool Masked, const QString &Adoszam);
// The bank account number in groups of eight when Masked; empty stays empty.
QString FormatBankszamlaszam(bool Masked, const QString &Szamlaszam);
// Net and VAT each rounded to the decimals of the total pattern ("#,##0" to "#,##0.0000"),
// then added; any other pattern gives 0.
double GetBruttoByNettoAfa(const QString &FormatString, double Netto, double Afa);
// The code in upper case in four groups of four ("ABCD-EFGH-IJKL-MNOP").
QString FormatDataErasingCode(const QString &Code);
