// The rules of the book datasets: the currency columns, the new-book defaults and the armed delete.

#include "tdataform.h"
#include "bookkinds.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/shared/silentabort.h"

#include <optional>

using namespace Qt::StringLiterals;
using books::bookKind;
using books::BookKind;
using books::currentYear;
using books::RowReader;

// Runs once over six book types and hooks each one's dataset up to the two methods below:
// newBookRecord fills a fresh row, guardBookDelete decides whether a row may go. bookKind must
// know each type listed here, because its result is dereferenced directly.
void TDataForm::attachBookRules()
{
    const TMainCertificateType kinds[] = {ctInvoice,      ctDelivery, ctQuotation,
                                          ctIncomingCert, ctChestIn,  ctChestOut};
    for (const TMainCertificateType type : kinds) {
        const BookKind kind = *bookKind(type);
        DataSet &books = this->*kind.books;
        // The shown code comes from the CurrencyT row whose ID equals the book's CURRENCYID, so
        // the book itself stores only the id.
        books.addField(u"CurrencyCode"_s, FieldType::String, 8, FieldKind::Lookup)
            .setLookup(&CurrencyT, u"ID"_s, u"CODE"_s, u"CURRENCYID"_s);
        if (kind.cashBook) {
            books.addField(u"NameAndCurrencyDisplay"_s, FieldType::String, 30,
                           FieldKind::Calculated);
            // A cash book named 2024/1 with currency code EUR displays as "2024/1  (EUR)".
            books.onCalcFields = [](DataSet &dataSet) {
                dataSet.fieldByName(u"NameAndCurrencyDisplay"_s)
                    .setAsString(dataSet.fieldByName(u"NAME"_s).asString() + u"  ("_s +
                                 dataSet.fieldByName(u"CurrencyCode"_s).asString() + u')');
            };
        }
        // The type is captured by value because the handler runs long after the loop variable is
        // gone.
        books.onNewRecord = [this, type](DataSet &dataSet) { newBookRecord(dataSet, type); };
        books.beforeDelete = [this](DataSet &dataSet) { guardBookDelete(dataSet); };
    }
}

// Sets the common defaults first, then takes the rest from the default book, or from fixed values
// if there is none, and ends with the fields for invoice books.
void TDataForm::newBookRecord(DataSet &books, TMainCertificateType CertificateType)
{
    const BookKind kind = *bookKind(CertificateType);
    const bool invoiceBook = CertificateType == ctInvoice;
    const int year = currentYear();
    // Columns the dataset lacks are skipped, which lets one list of defaults serve all the book
    // kinds.
    auto set = [&books](const QString &field, const QVariant &value) {
        if (Field *target = books.findField(field))
            target->setValue(value);
    };

    set(u"ID"_s, GetNewID());
    set(u"ISDEFAULT"_s, 0);
    set(u"ISACTIVE"_s, 1);
    set(u"FIRSTNUMBER"_s, 1);
    set(u"NUMBER"_s, 1);
    set(u"SUFFIX"_s, year);
    // The name carries the year's book count plus one: with two books counted for 2024, the new
    // one becomes 2024/3.
    const int booksThisYear = invoiceBook ? GetInvoiceBookCountInYear(year)
                                          : GetCertificateBookCountInYear(CertificateType, year);
    set(u"NAME"_s, u"%1/%2"_s.arg(year).arg(booksThisYear + 1));

    const int defaultBookId =
        invoiceBook ? GetDefaultInvoiceBookID() : GetDefaultCertificateBookID(CertificateType);
    // Stays empty when there is no default book, which selects the fixed values further down.
    std::optional<Cursor> defaultBook;
    if (defaultBookId > 0) {
        defaultBook = DataBase.openCursor(u"SELECT * FROM %1 WHERE ID=%2;"_s.arg(
            kind.bookTable, SqlLiteral::integer(defaultBookId)));
        // next() also moves to the row read below. An id without a row is treated like having no
        // default book.
        if (!defaultBook->next())
            defaultBook.reset();
    }

    if (defaultBook) {
        const RowReader source(*defaultBook);
        // A default book of an earlier year lends its prefix; one of this year does not.
        const bool lendsPrefix = !kind.cashBook && source.integer(u"SUFFIX"_s) != year;
        set(u"PREFIX"_s, lendsPrefix ? source.text(u"PREFIX"_s) : QString());
        // Source and target may both lack a column: has() covers the source, set() the target.
        for (const QString &column : {u"COPIES"_s, u"CURRENCYID"_s, u"ROUNDINGMETHODID"_s,
                                      u"BANKDATAID"_s, u"MOREINFO"_s}) {
            if (source.has(column))
                set(column, source.value(column));
        }
        // A cash book gets 1 here whatever its default book holds.
        if (kind.cashBook)
            set(u"STRICTRECONING"_s, 1);
        else if (source.has(u"STRICTRECONING"_s))
            set(u"STRICTRECONING"_s, source.value(u"STRICTRECONING"_s));
    } else if (invoiceBook || kind.cashBook) {
        TCurrencyData currency;
        GetDefaultCurrencyData(currency);
        set(u"PREFIX"_s, QString());
        set(u"COPIES"_s, 2);
        set(u"CURRENCYID"_s, currency.ID);
        TRoundingMethodData rounding;
        GetRoundingMethodDataByDefault(rounding);
        set(u"ROUNDINGMETHODID"_s, rounding.ID);
        set(u"BANKDATAID"_s, 0);
        set(u"MOREINFO"_s, QString());
        set(u"STRICTRECONING"_s, 0);
    } else {
        set(u"PREFIX"_s, QString());
        // The remaining kinds start with zeros instead of looking up a default currency and
        // rounding method.
        for (const QString &column : {u"COPIES"_s, u"CURRENCYID"_s, u"ROUNDINGMETHODID"_s,
                                      u"BANKDATAID"_s, u"STRICTRECONING"_s})
            set(column, 0);
    }

    if (invoiceBook) {
        set(u"OSS"_s, 0);
        if (const TConfig *config = m_shell.config()) {
            // Without a configuration or a positive template id, TEMPLATEID is left untouched.
            const int templateId = config->GetDefaultTemplate_Invoice();
            if (templateId > 0)
                set(u"TEMPLATEID"_s, templateId);
        }
    }
}

// A book row is deleted only when the caller armed the delete just before (Tag 1) and the user
// confirms; each delete needs a fresh arming.
void TDataForm::guardBookDelete(DataSet &books)
{
    const bool armed = books.Tag == 1;
    // Cleared before either check, so a delete the user declines also uses up its arming.
    books.Tag = 0;
    // This relies on abortSilently not returning; otherwise an unarmed delete would go on to the
    // question.
    if (!armed)
        abortSilently();
    if (m_dialogs.Confirmation(text(u"DeleteConfirm"_s), false) != crYes)
        abortSilently();
}
