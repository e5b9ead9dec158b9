/*
 * Turns the listed invoices into four semicolon-separated Windows-1250 files: a line per invoice
 * item, a line per distinct partner, a line per currency met and one fixed line. The export checks
 * the destination first, then gathers the lines in memory during one walk of the list, and claims
 * the folder only when the walk has ended. A walk that throws therefore leaves no numbered folder
 * behind. Fields are found by position alone, so a text must lose its semicolons and line breaks
 * before it enters a line.
 */
#include "exchange/accounting/ntaxexport.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/tdataform.h"
#include "foundation/text/codepage.h"

#include <QSet>
#include <QDir>
#include <QFileInfo>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace Accounting;

namespace Ntax {

QString claimFolder(const Options &options)
{
    // mkpath also succeeds for a folder that is already there, so the one test covers both
    // checking and making it.
    const QString destination = options.destination.trimmed();
    if (destination.isEmpty() || !QDir().mkpath(destination))
        throw ExportError(u"NtaxFolderMissingMessage"_s);
    if (!options.uniqueFolder)
        return QDir(destination).absolutePath();
    // The time has a dot between hours and minutes because Windows does not allow a colon in a
    // folder name.
    const QString base = u"KV2NTAX "_s + options.now.toString(u"yyyy.MM.dd hh.mm"_s);
    QDir parent(destination);
    // The first try takes the bare name and later ones " (2)" up to " (999)"; after that the
    // export gives up with the same error.
    for (int n = 1; n < 1000; ++n) {
        const QString name = n == 1 ? base : base + u" (%1)"_s.arg(n);
        // mkdir fails for a folder that is there: an earlier export of the minute keeps its own.
        if (parent.mkdir(name))
            return parent.absoluteFilePath(name);
        // mkdir failed although nothing has this name, so the cause is something else, such as
        // missing rights, and further numbers would not help.
        if (!parent.exists(name))
            break;
    }
    throw ExportError(u"NtaxFolderMissingMessage"_s);
}

namespace {

// Trimmed, the first n characters, without ";" and line breaks.
QString cleaned(const QString &text, int n)
{
    // The cut comes before the removal, so the result can be shorter than n: "a;bcd" with n = 3 is
    // cut to "a;b" and ends as "ab".
    QString value = text.trimmed().left(n);
    value.remove(u';');
    value.remove(u'\r');
    value.remove(u'\n');
    return value;
}
QString ntaxDate(const QDate &date)
{
    return date.isValid() ? date.toString(u"yyyy.MM.dd"_s) : QString();
}
// Pads the serial to six digits, so "A" and 42 give "A000042"; a longer serial is not shortened
// here.
QString serialNumber(const QString &prefix, qint64 serial)
{
    return prefix + QString::number(serial).rightJustified(6, u'0');
}

// What the partner line needs from the CUSTOMER table beside the data of the invoice.
struct CustomerData
{
    int taxNumberType = 0;
    QString phone, fax;
};

// A customer without a row keeps the defaults: type 0 and no phone or fax.
CustomerData customerData(TDataForm &data, int customerId)
{
    CustomerData customer;
    Cursor row = data.DataBase.openCursor(
        u"SELECT TAXNUMBERTYPE, PHONE, FAX FROM CUSTOMER WHERE ID=?"_s, {customerId});
    if (row.next()) {
        customer.taxNumberType = row.isNull(0) ? 0 : int(row.toInt(0));
        customer.phone = row.isNull(1) ? QString() : row.toString(1);
        customer.fax = row.isNull(2) ? QString() : row.toString(2);
    }
    return customer;
}

// Builds the 22 fields of a partner in their fixed order; the empty strings hold the places of
// fields that are not filled. The tax number goes to the eleventh field when the type is 1 and to
// the eighth otherwise, never to both.
QString partnerLine(const Invoice &inv, const CustomerData &customer)
{
    QString bank = inv.bankAccount;
    bank.remove(u'-');
    bank.remove(u' ');
    QString tax = inv.taxNumber;
    tax.remove(u'-');
    // The EU number is split after its first two characters: "DE123456789" fills one field with
    // "DE" and the next with "123456789".
    const QString eu = inv.euTaxNumber.trimmed();
    const QStringList fields{QString::number(inv.customerId),
                             cleaned(inv.customerName, 40),
                             cleaned(inv.postcode, 5),
                             cleaned(inv.town, 30),
                             cleaned(inv.street, 50),
                             cleaned(customer.phone, 25),
                             cleaned(customer.fax, 25),
                             cleaned(customer.taxNumberType != 1 ? tax : QString(), 11),
                             QString(),
                             cleaned(bank, 24),
                             cleaned(customer.taxNumberType == 1 ? tax : QString(), 10),
                             cleaned(eu.left(2), 2),
                             cleaned(eu.mid(2, 20), 20),
                             QString(),
                             QString(),
                             cleaned(inv.streetType, 20),
                             cleaned(inv.houseNumber, 15),
                             cleaned(inv.building, 6),
                             cleaned(inv.stairway, 6),
                             cleaned(inv.floor, 6),
                             cleaned(inv.door, 6),
                             cleaned(inv.countryCode, 2)};
    return fields.join(u';');
}

} // namespace

Result exportFiles(Source &source, DataSet &list, bool onlySelected, Progress *progress,
                   const Options &options)
{
    // A destination that is not there stops the export before anything is read.
    if (options.destination.trimmed().isEmpty() || !QDir().mkpath(options.destination.trimmed()))
        throw ExportError(u"NtaxFolderMissingMessage"_s);
    TDataForm &data = source.data();
    QStringList invoiceLines, partnerLines;
    QSet<QString> partnersWritten; // each partner line once, in the order first met
    QList<int> currencies;
    const auto rounded = [](double value, int decimals) {
        return plainNumber(roundTo(value, decimals));
    };
    const int count = walkInvoices(list, onlySelected, progress, [&] {
        const Invoice inv = source.invoice(list);
        // The amounts below are divided by currencyFactor, so this has to come before them.
        inv.requireCurrencyFactor();
        const int baseDecimals = inv.baseForint ? options.hufDecimals : options.currencyDecimals;
        QString reference[2];
        // An invoice that refers to no other leaves both reference fields empty.
        if (inv.referenceId > 0) {
            TSzlaSorszam number;
            data.GetInvoiceNumberData(inv.referenceId, false, number);
            reference[0] = u"KI"_s;
            reference[1] = cleaned(serialNumber(number.Elotag, number.Sorszam), 10);
        }
        const QString sign = inv.kind == 1 ? u"-"_s : inv.kind == 4 ? u"o"_s : u"+"_s;
        for (const Item &item : source.items(inv.id)) {
            // Fields that are not set stay empty but keep their place. The join and the closing
            // semicolon give 72 semicolons in a line.
            QStringList f(72);
            f[0] = f[1] = u"KI"_s;
            f[2] = cleaned(serialNumber(inv.prefix, inv.serial), 10);
            f[3] = ntaxDate(inv.issued);
            f[4] = ntaxDate(inv.fulfilled);
            f[5] = ntaxDate(inv.deadline);
            f[8] = QString::number(inv.issued.month());
            f[9] = QString::number(inv.customerId);
            // The totals of the invoice are repeated on each of its item lines, while f[22] holds
            // the item's own net. With a factor of 0.0025 a net of 100 becomes 40000.
            f[10] = rounded(inv.net / inv.currencyFactor, baseDecimals);
            f[11] = rounded(inv.vat / inv.currencyFactor, baseDecimals);
            if (!inv.forint) {
                f[12] = rounded(inv.net, options.currencyDecimals);
                f[13] = rounded(inv.vat, options.currencyDecimals);
            }
            f[14] = cleaned(inv.note, 40);
            f[15] = cleaned(inv.fullNumber, 50);
            f[17] = sign;
            f[18] = cleaned(options.debit, 7);
            f[19] = cleaned(options.credit, 7);
            // An export invoice takes its code even when the item has the key -100; other items
            // leave the field empty.
            if (inv.exportInvoice)
                f[20] = cleaned(options.exportVatCode, 3);
            else if (item.vatKeyId == -100)
                f[20] = cleaned(options.reverseChargeVatCode, 3);
            f[21] = item.vatPercent > 0 ? cleaned(plainNumber(item.vatPercent), 2) : QString();
            // Written without its sign; f[17] has a sign set from the invoice kind.
            f[22] = rounded(std::fabs(item.net() / inv.currencyFactor), baseDecimals);
            f[24] = cleaned(item.note, 40);
            f[28] = reference[0];
            f[29] = reference[1];
            if (!inv.forint) {
                f[35] = ntaxDate(options.fulfilmentIsRateDate ? inv.fulfilled : inv.issued);
                f[36] = u"MNB"_s;
                f[37] = inv.currencyCode;
                f[39] = rounded(std::fabs(item.net()), options.currencyDecimals);
            }
            invoiceLines.append(f.join(u';') + u';');
        }
        for (const int currency : {inv.currencyId, inv.baseCurrencyId})
            if (!currencies.contains(currency))
                currencies.append(currency);
        // The whole line is compared, not the id, so a customer whose address differs between two
        // invoices gets two lines.
        const QString partner = partnerLine(inv, customerData(data, inv.customerId));
        if (!partnersWritten.contains(partner)) {
            partnersWritten.insert(partner);
            partnerLines.append(partner);
        }
    });
    QStringList currencyLines;
    for (const int id : currencies) {
        TCurrencyData currency;
        data.GetCurrencyDataByID(id, currency);
        // A currency whose code is not three characters long gets no line.
        if (currency.Code.size() != 3)
            continue;
        const bool forint = currency.Code.compare(u"HUF"_s, Qt::CaseInsensitive) == 0;
        currencyLines.append(
            currency.Code + u';' + currency.Title + u';' +
            QString::number(forint ? options.hufDecimals : options.currencyDecimals));
    }
    // No lines give an empty file rather than a blank line; otherwise the last line ends with a
    // line break too.
    const auto fileText = [](const QStringList &lines) {
        return CodePage::toWin1250(lines.isEmpty() ? QString() : lines.join(u"\r\n"_s) + u"\r\n"_s);
    };
    Result result;
    result.count = count;
    result.folder = claimFolder(options);
    try {
        writeFile(result.folder + u"/SZAMLA.CSV"_s, fileText(invoiceLines));
        writeFile(result.folder + u"/PARTNER.CSV"_s, fileText(partnerLines));
        writeFile(result.folder + u"/DEVIZA.CSV"_s, fileText(currencyLines));
        writeFile(result.folder + u"/VHELY.CSV"_s, fileText({u"1;MNB"_s}));
    } catch (const ExportError &) {
        // A folder of this export's own holds no half of it.
        if (options.uniqueFolder)
            QDir(result.folder).removeRecursively();
        // Without uniqueFolder the files written before the failure stay in the destination.
        throw;
    }
    return result;
}

} // namespace Ntax
