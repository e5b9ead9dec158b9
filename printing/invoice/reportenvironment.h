#pragma once

#include "foundation/numbers/numberformat.h"
#include "foundation/shared/mainparams.h"

#include <QDate>
#include <QString>

class TConfig;

// What the report window needs of the main window and the other modules while it fills a
// document: texts in the program's and the second document language, the settings, the issuer
// identity, addresses, dates, the invoice rounding and the logged-in user. The shell implements
// it; tests implement it with plain fields.
class ReportEnvironment
{
public:
    virtual ~ReportEnvironment();

    // The program language's text of the key (the translation provider).
    virtual QString text(const QString &key) const = 0;
    // The second document language's text of the key; empty without a second language.
    virtual QString secondText(const QString &key) const = 0;
    // The language files those texts come from: while a print is built, the languages chosen for
    // it, which the settings need not hold. By default the stored language settings.
    virtual QString languageFile() const;
    virtual QString secondLanguageFile() const;
    virtual TConfig &config() const = 0;

    // The issuer as the main window holds it now (used on the first print of an invoice).
    virtual QString issuerName() const = 0;
    virtual QString issuerTaxNumber() const = 0;
    virtual QString issuerGroupMemberTaxNumber() const = 0;

    virtual QString concateAddress(const QString &street, const QString &streetType,
                                   const QString &houseNumber, const QString &lotNumber,
                                   const QString &district, const QString &building,
                                   const QString &stairway, const QString &floor,
                                   const QString &door, bool hungarianStyle) const = 0;
    virtual QString shortDate(const QDate &date) const = 0;
    virtual NumberFormat numberFormat() const = 0;
    // The rounding of invoices, as the data module set it from the invoice's book.
    virtual TRoundDataStorage invoiceRounding() const = 0;
    // The rounding of a kind of document, as the data module set it from the document's book.
    virtual TRoundDataStorage documentRounding(TMainCertificateType kind) const = 0;
    // The customer's tax-number type (0 Hungarian, 1 tax identification number, other: none).
    virtual int customerTaxNumberType(int customerId) const = 0;

    // -1 when nobody is logged in.
    virtual int loggedInUserId() const = 0;
    virtual QString loggedInUserFullName() const = 0;
    // The identification line of the program in the footer of every printed document.
    virtual QString programLine() const = 0;
};
