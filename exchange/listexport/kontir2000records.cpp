/*
 * Turns the rows of an invoice list into fixed-width text records, either one per invoice or one
 * per payment. Each record is built as a string of padded fields, converted to Windows-1250 and
 * collected in memory. The file is written only when every record has succeeded, so an account or
 * amount that does not fit stops the whole export. Currency codes are loaded once up front and
 * handed to each record.
 */
#include "exchange/listexport/kontir2000records.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/text/codepage.h"

using namespace Qt::StringLiterals;

namespace {

// A value left-aligned in its field: line breaks as blanks (a record is one line), padded with
// spaces, cut to the width.
QString field(const QString &value, int width)
{
    if (!value.contains(u'\r') && !value.contains(u'\n'))
        return value.leftJustified(width, u' ', true);
    QString text = value;
    // The CR LF pair goes first, so it takes up one position and not two.
    text.replace(u"\r\n"_s, u" "_s).replace(u'\r', u' ').replace(u'\n', u' ');
    return text.leftJustified(width, u' ', true);
}

// An invalid date gives an empty string, which field then pads to blanks, so the positions after
// it stay in place.
QString day(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyyMMdd"_s) : QString();
}

} // namespace

QHash<int, QString> Kontir2000Records::currencyCodes(TDataForm &data)
{
    QHash<int, QString> codes;
    Cursor currencies = data.DataBase.openCursor(u"SELECT ID, CODE FROM CURRENCY"_s);
    while (currencies.next())
        codes.insert(int(currencies.toInt(0)),
                     currencies.isNull(1) ? QString() : currencies.toString(1).trimmed());
    return codes;
}

// Fills out only on success and failure only when it returns false. The list must stand on the row
// to export.
bool Kontir2000Records::record(TDataForm &data, const DataSet &list, Kind kind,
                               const Options &options, const QHash<int, QString> &currencyCodes,
                               QByteArray &out, ExportResult &failure)
{
    using namespace ExportFile;
    const int invoiceId = integer(list, u"ID"_s);
    const QString number = invoiceNumber(list);
    // Forint is recognised by a factor of exactly 1, not by the currency code.
    const bool forint = ExportFile::number(list, u"EUROSZORZO"_s) == 1;
    const double net = ExportFile::number(list, u"SUMNETTO"_s);
    const double vat = ExportFile::number(list, u"SUMAFA"_s);
    // The account is 311 followed by the customer's id, so ids of up to seven digits fit: 1234567
    // gives 3111234567. A longer one is refused, because field would cut it to another account's
    // number.
    const QString customerAccount = u"311"_s + QString::number(integer(list, u"VEVOAZO"_s));
    if (customerAccount.size() > 10) {
        failure = ExportResult::failure(u"ExportAccountTooLongMessage"_s,
                                        number + u": "_s + customerAccount);
        return false;
    }
    // Formats an amount and refuses it beyond 14 characters, since cutting digits in field would
    // change the value.
    const auto amount = [&](long double value, const QString &pattern, QString &text) -> bool {
        text = formatFloat(pattern, value, options.numbers);
        if (text.size() <= 14)
            return true;
        failure = ExportResult::failure(u"ExportAmountTooLongMessage"_s, number + u": "_s + text);
        return false;
    };
    const bool korvana = options.company == Company::Korvana;
    QString gross;
    // Forint invoices round net and VAT each to whole forints before adding: 1000.4 and 270.11
    // give 1270. All other records round both to two decimals.
    const quint8 decimals = forint && kind == Kind::Invoice ? 0 : 2;
    const long double rounded =
        (long double)roundedToDecimals(net, decimals) + roundedToDecimals(vat, decimals);
    if (!amount(rounded, forint ? u"0"_s : u"0.##"_s, gross))
        return false;

    QString line;
    if (kind == Kind::Invoice) {
        const QString pattern = forint ? u"0"_s : u"0.##"_s;
        QString netText = u"0"_s;
        QString vatText = u"0"_s;
        QString rate = u"0"_s;
        // Only Korvana gets the rate, net and VAT; for the other company these fields hold "0".
        if (korvana) {
            if (!amount(net, pattern, netText) || !amount(vat, pattern, vatText))
                return false;
            rate = formatFloat(u"0.##"_s, data.GetUsedTaxByInvoiceID(invoiceId), options.numbers);
        }
        // The widths up to here add up to 202 characters, the same as in the payment record, so
        // the currency code starts at the same position in both.
        line = u"F"_s + field(customerAccount, 10) + field(u"911"_s, 10) + u"K"_s +
               field(korvana ? u"467"_s : QString(), 10) + field(day(date(list, u"TELJDAT"_s)), 8) +
               field(day(date(list, u"FIZHATIDO"_s)), 8) + field(number, 14) + field({}, 11) +
               field({}, 14) + field({}, 25) + field(text(list, u"VEVONEV"_s), 25) +
               field(gross, 14) + field(rate, 5) + field(netText, 14) + field(vatText, 14) +
               field({}, 18);
    } else {
        QString debit;
        if (korvana) {
            // An empty condition skips the query and counts as no voucher. Foreign currency or a
            // matching voucher gives 384, a forint payment without one 3841.
            const QString condition = options.bankCondition.trimmed();
            const bool voucher =
                !condition.isEmpty() &&
                data.DataBase
                    .scalar(u"SELECT FIRST 1 1 FROM INSTALMENT_INVOICE WHERE INVOICEID=? AND "
                            "VOUCHERDATA=?"_s,
                            {invoiceId, condition})
                    .isValid();
            debit = !forint || voucher ? u"384"_s : u"3841"_s;
        } else {
            debit = text(list, u"FIZMOD"_s) == u"Átutalás (Paypal)"_s ? u"3841"_s : u"384"_s;
        }
        line = u"K"_s + field(debit, 10) + field(customerAccount, 10) + u" "_s + field({}, 10) +
               field(day(date(list, u"FIZETVEDATUM"_s)), 8) + field({}, 8) +
               field(data.GetNewestPayVoucherDataByInvoiceID(invoiceId), 14) + field({}, 11) +
               field(number, 14) + field({}, 25) + field(text(list, u"VEVONEV"_s), 25) +
               field(gross, 14) + field({}, 5 + 14 + 14) + field({}, 18);
    }
    // Adds the last 27 characters, which makes every record 229 long. An unknown currency id gives
    // three blanks.
    line += field(currencyCodes.value(integer(list, u"VALUTAID"_s)), 3) + field({}, 24);
    out = CodePage::toWin1250(line);
    return true;
}

ExportResult Kontir2000Records::write(TDataForm &data, DataSet &list, Kind kind,
                                      const Options &options, const QString &path)
{
    QByteArray bytes;
    ExportResult result;
    const QHash<int, QString> codes = currencyCodes(data);
    {
        ExportFile::ListWalk walk(list);
        for (list.first(); !list.eof(); list.next()) {
            QByteArray line;
            // A failed record ends the walk and drops the bytes gathered so far, leaving the
            // target file untouched.
            if (!record(data, list, kind, options, codes, line, result))
                return result;
            bytes += line;
            bytes += "\r\n";
            ++result.rows;
        }
    }
    QString error;
    if (!ExportFile::write(path, bytes, error))
        return ExportResult::failure(u"ExportErrorMessage"_s, error);
    result.ok = true;
    return result;
}
