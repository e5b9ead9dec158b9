/*
 * Writes the invoices chosen by an invoice list filter into CSV files, one with the customer data
 * of each invoice, the other with its line groups. Both take the invoices from the same query, so
 * they share selection and order. The rows are gathered as text in CsvText, which converts and
 * writes the whole file at the end. Nothing ties a value to its column name, so the order of the
 * calls for a row must match the header list.
 */
#include "exchange/listexport/ab4export.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/tconfig.h"
#include "foundation/text/codepage.h"
#include "invoice/register/invoicelistquery.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// Both writers read these columns by position, such as 6 for VEVOADOSZAM and 13 for EUROSZORZO, so
// a new column belongs at the end.
QString invoicesSql(const InvoiceListFilter &filter, bool currencyFirst)
{
    return u"SELECT ID, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, VEVOBANK, VEVOADOSZAM, VEVOAZO, "
           "ROGZDAT, TELJDAT, FIZHATIDO, LEFTSYMBOL, RIGHTSYMBOL, EUROSZORZO FROM SZLAKIF "_s +
           InvoiceListQuery::listWhere(filter) +
           InvoiceListQuery::listOrder(filter.order, currencyFirst);
}

// A file's text written line by line as the CSV writer writes a table of the same columns: the
// column names, then every value between string markers (a whole number as it is), each line
// ended by CR LF.
class CsvText
{
public:
    CsvText(TConfig &config, const QStringList &columns)
    {
        // The dialect has to be set first, as the header is joined with its separator. The header
        // is not counted in m_lines.
        m_writer.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
        m_text = columns.join(m_writer.FDelimiter) + LineEnd;
    }

    // Values quoted and separated once, for a run of columns repeated on many lines.
    QString run(std::initializer_list<QString> values) const
    {
        QString text;
        for (const QString &value : values) {
            // Relies on appendQuoted writing something even for an empty value; otherwise leading
            // empty values would lose their separators.
            if (!text.isEmpty())
                text += m_writer.FDelimiter;
            m_writer.appendQuoted(text, value);
        }
        return text;
    }
    CsvText &quoted(const QString &value)
    {
        separate();
        m_writer.appendQuoted(m_text, value);
        return *this;
    }
    // A value written as it is, or a run.
    CsvText &plain(const QString &value)
    {
        // A run gets one separator in front and brings its inner ones along. Nothing is quoted
        // here, so a single value must not contain the separator.
        separate();
        m_text += value;
        return *this;
    }
    void endLine()
    {
        m_text += LineEnd;
        m_lineStarted = false;
        ++m_lines;
    }

    ExportResult save(const QString &path) const
    {
        QString error;
        if (!ExportFile::write(path, CodePage::toWin1250(m_text), error))
            return ExportResult::failure(u"ExportErrorMessage"_s, error);
        ExportResult result;
        result.ok = true;
        result.rows = m_lines;
        return result;
    }

private:
    static constexpr QLatin1StringView LineEnd{"\r\n"};

    // A flag is needed because m_text already holds the header and earlier lines, so its being
    // empty says nothing about the current line.
    void separate()
    {
        if (m_lineStarted)
            m_text += m_writer.FDelimiter;
        m_lineStarted = true;
    }

    TCSVParser m_writer;
    QString m_text;
    bool m_lineStarted = false;
    int m_lines = 0;
};

// 5 March 2024 becomes "2024.03.05."; a null or unreadable value gives an empty text.
QString shortDate(const QVariant &value)
{
    const QDate date = value.toDateTime().date();
    return date.isValid() ? date.toString(u"yyyy.MM.dd."_s) : QString();
}

} // namespace

// There is one row per invoice, without merging: a customer with three chosen invoices appears
// three times.
ExportResult Ab4Export::writeCustomers(TDataForm &data, TConfig &config,
                                       const InvoiceListFilter &filter, bool currencyFirst,
                                       const QString &path)
{
    CsvText file(config, {u"AZONOSIT"_s, u"NAME"_s, u"NAMENEW"_s, u"ZIPCODE"_s, u"VAROS"_s,
                          u"CIM"_s, u"TELEFON"_s, u"FAX"_s, u"BANKSZAM"_s, u"ADOSZAM"_s,
                          u"KULF"_s, u"ORSZAG"_s});
    // The identifier, new name, telephone and fax columns are left empty; KULF is a number.
    const QString empty = file.run({QString()});
    const QString country = file.run({u"Magyarország"_s});
    Cursor invoice = data.DataBase.openCursor(invoicesSql(filter, currencyFirst));
    while (invoice.next()) {
        file.plain(empty).quoted(invoice.toString(1)).plain(empty);
        file.quoted(invoice.toString(2)).quoted(invoice.toString(3)).quoted(invoice.toString(4));
        file.plain(empty).plain(empty);
        file.quoted(invoice.toString(5)).quoted(invoice.toString(6));
        file.plain(u"0"_s).plain(country);
        file.endLine();
    }
    return file.save(path);
}

ExportResult Ab4Export::writeItems(TDataForm &data, TConfig &config,
                                   const InvoiceListFilter &filter, bool currencyFirst,
                                   const QString &path, const NumberFormat &numbers)
{
    const QStringList columns{
        u"BTIP"_s,   u"KDATE"_s,  u"SDATE"_s,  u"TDATE"_s,   u"EDATE"_s,   u"GAZD"_s,
        u"ADOALAP"_s, u"ADO"_s,   u"BRUTTO"_s, u"AFAKLCS"_s, u"AFAMOD"_s,  u"SZHIV"_s,
        u"BIZONY"_s, u"REFHIV"_s, u"SZKAT"_s,  u"FIZMOD"_s,  u"UGYFEL"_s,  u"CIMKOD"_s,
        u"RENDKOD"_s, u"PENZTAR"_s, u"SZERV"_s, u"DNEM"_s,   u"DARF"_s,    u"DEGYS"_s,
        u"DOSSZEG"_s, u"FSZLA"_s, u"ESZLA"_s,  u"KSZLA"_s,   u"MEGJEGY"_s};
    CsvText file(config, columns);
    const auto amount = [&numbers](double value) { return generalFloatText(value, numbers); };
    // The line groups of every chosen invoice at once, by invoice in the groups' order.
    struct Group
    {
        double rate = 0, net = 0, vat = 0, gross = 0;
        QString note;
    };
    QHash<int, QList<Group>> groupsOf;
    // Lines of an invoice that agree in article, rate, SZJ and note are summed into one group. Two
    // pieces at 100 with an AFA of 27 add 200 to the net and 54 to the VAT. The joined subselect
    // applies the same filter as invoicesSql.
    Cursor groups = data.DataBase.openCursor(
        u"SELECT K.SZAMLAAZO, K.AFA, SUM(K.MENNYISEG*K.EGYSEGAR), "
        "SUM(K.MENNYISEG*K.EGYSEGAR*K.AFA/100), SUM(K.MENNYISEG*K.EGYSEGAR*(K.AFA/100+1)), "
        "K.MEGJEGYZES FROM SZLAKIT K JOIN (SELECT ID FROM SZLAKIF "_s +
        InvoiceListQuery::listWhere(filter) +
        u") F ON F.ID=K.SZAMLAAZO GROUP BY K.SZAMLAAZO, K.CIKKAZO, K.AFA, K.SZJ, K.MEGJEGYZES "
        "ORDER BY K.SZAMLAAZO, K.CIKKAZO, K.AFA, K.SZJ, K.MEGJEGYZES"_s);
    while (groups.next())
        groupsOf[int(groups.toInt(0))].append({groups.toDouble(1), groups.toDouble(2),
                                               groups.toDouble(3), groups.toDouble(4),
                                               groups.toString(5)});
    groups.close();
    // Columns left empty: GAZD, BRUTTO, SZHIV, BIZONY, REFHIV, FIZMOD, CIMKOD … SZERV, FSZLA,
    // ESZLA, KSZLA.
    const QString empty = file.run({QString()});
    const QString threeEmpty = file.run({QString(), QString(), QString()});
    Cursor invoice = data.DataBase.openCursor(invoicesSql(filter, currencyFirst));
    while (invoice.next()) {
        const QList<Group> invoiceGroups = groupsOf.value(int(invoice.toInt(0)));
        // An invoice without lines gets no row at all.
        if (invoiceGroups.isEmpty())
            continue;
        // The invoice's own values, the same on each of its rows: BTIP … GAZD, and AFAMOD …
        // DEGYS around the rate.
        const QString issued = shortDate(invoice.value(8));
        const QString head = file.run({u"3"_s, issued, issued, shortDate(invoice.value(9)),
                                       shortDate(invoice.value(10)), QString()});
        // Fourteen values, AFAMOD to DEGYS. DNEM joins the two currency symbols, so an empty left
        // one and "Ft" on the right give "Ft".
        const QString middle = file.run(
            {u"4671"_s, QString(), QString(), QString(), u"VEVO"_s, QString(),
             QString::number(invoice.toInt(7)), QString(), QString(), QString(), QString(),
             invoice.toString(11) + invoice.toString(12), amount(invoice.toDouble(13)), u"1"_s});
        // Each row must come to the header's 29 columns: 6 from head, net, VAT, the empty BRUTTO,
        // the rate, 14 from middle, the gross in DOSSZEG, three empty ones and the note.
        for (const Group &group : invoiceGroups) {
            file.plain(head).quoted(amount(group.net)).quoted(amount(group.vat)).plain(empty);
            file.quoted(amount(group.rate)).plain(middle).quoted(amount(group.gross));
            file.plain(threeEmpty).quoted(group.note);
            file.endLine();
        }
    }
    return file.save(path);
}
