/*
 * Turns an invoice's stored values into the SELECT statements and texts its windows show. The
 * functions share no state and run no query: flags and values come in, a string or a yes/no goes
 * out. Within one window the same withoutVat has to reach the line statement and vatSumText, or
 * the lines and the sum contradict each other.
 */
#include "invoice/register/invoiceviews.h"

#include "foundation/db/sqlliteral.h"
#include "foundation/numbers/rounding.h"

using namespace Qt::StringLiterals;

namespace InvoiceViews {

bool isOldExportInvoice(bool exportInvoice, const QDate &recorded)
{
    // An invalid QDate sorts before valid ones, so without the isValid test an export invoice
    // lacking a recording date would count as old. 2021-12-15 is old, 2021-12-16 is not.
    return exportInvoice && recorded.isValid() && recorded < ExportVatChangeDate;
}

QString invoiceLineSql(int invoiceId, bool withoutVat, bool unitPriceGross, bool reverseCharge,
                       bool cancelling)
{
    const QString turned = cancelling ? u"*-1"_s : QString();
    const QString id = SqlLiteral::integer(invoiceId);
    QString sql = u"SELECT SZLAKIT.GYARTSZAM, SZLAKIT.ID, SZLAKIT.SZJ, SZLAKIT.CIKKNEV, "
                  "SZLAKIT.CIKKAZO, SZLAKIT.MENNYISEG, SZLAKIT.ME, SZLAKIT.AFA, "
                  "(SELECT COUNT(ENVFEEID) FROM SZLAKIT_ENVFEE WHERE SZLAKITID=SZLAKIT.ID) AS "
                  "ENVFEECOUNT, "_s;
    // withoutVat is tested before reverseCharge here and again for the FROM clause. The two chains
    // must keep the same order, because TAX.NAME may be selected only where TAX is joined.
    if (withoutVat)
        sql += u"'-' AFANEV, "_s;
    else if (reverseCharge)
        sql += u"COALESCE(TAX.NAME, '-') AFANEV, "_s;
    else
        sql += u"TAX.NAME AFANEV, "_s;
    sql += (unitPriceGross ? u"SZLAKIT.EGYSEGAR*(SZLAKIT.AFA/100+1)"_s : u"SZLAKIT.EGYSEGAR"_s) +
           turned + u" EGYSEGAR"_s;
    sql += u", (SZLAKIT.MENNYISEG*SZLAKIT.EGYSEGAR*(SZLAKIT.AFA/100+1))"_s + turned + u" ERTEK "_s;
    // The last branch's inner join drops a line with no matching TAX row; the LEFT JOIN keeps it
    // with a null name, which COALESCE shows as '-'. Each branch ends in a blank so that ORDER BY
    // can follow.
    if (withoutVat)
        sql += u"FROM SZLAKIT WHERE (SZLAKIT.SZAMLAAZO="_s + id + u") "_s;
    else if (reverseCharge)
        // Lines of a reverse-charge invoice may carry no VAT key at all.
        sql += u"FROM SZLAKIT LEFT JOIN TAX ON SZLAKIT.AFAAZO=TAX.ID WHERE (SZLAKIT.SZAMLAAZO="_s +
               id + u") "_s;
    else
        sql += u"FROM SZLAKIT, TAX WHERE (SZLAKIT.SZAMLAAZO="_s + id +
               u") AND (SZLAKIT.AFAAZO=TAX.ID) "_s;
    return sql + u"ORDER BY SZLAKIT.ID"_s;
}

QString depositLineSql(int invoiceId, bool withoutVat)
{
    const QString id = SqlLiteral::integer(invoiceId);
    QString sql =
        u"SELECT SZLAKIT.GYARTSZAM, SZLAKIT.ID, SZLAKIT.SZJ, SZLAKIT.CIKKNEV, "
        "SZLAKIT.MEGJEGYZES, SZLAKIT.CIKKAZO, SZLAKIT.MENNYISEG, SZLAKIT.ME, SZLAKIT.AFA, "
        "SZLAKIT.FELHASZNALHATO*(SZLAKIT.AFA/100+1) FELHASZNALHATO, "_s;
    // withoutVat changes only the name column and the join; the VAT factor stays in FELHASZNALHATO
    // and ERTEK.
    sql += withoutVat ? u"'-' AFANEV, "_s : u"TAX.NAME AFANEV, "_s;
    sql += u"SZLAKIT.EGYSEGAR, (SZLAKIT.MENNYISEG*SZLAKIT.EGYSEGAR*(SZLAKIT.AFA/100+1)) ERTEK "_s;
    if (withoutVat)
        sql += u"FROM SZLAKIT WHERE (SZLAKIT.SZAMLAAZO="_s + id + u") "_s;
    else
        sql += u"FROM SZLAKIT, TAX WHERE (SZLAKIT.SZAMLAAZO="_s + id +
               u") AND (SZLAKIT.AFAAZO=TAX.ID) "_s;
    return sql + u"ORDER BY SZLAKIT.ID"_s;
}

QString typeLabel(int szamlaTip, const Texts &text)
{
    QString kind;
    switch (szamlaTip) {
    case 1:
        kind = text(u"StornoCaption"_s);
        break;
    case 2:
        kind = text(u"SztornozottCaption"_s);
        break;
    case 4:
        kind = text(u"HelyesbitoCaption"_s);
        break;
    default:
        // Leaves before the " - " suffix is added, so type 0 and unlisted types give no stray
        // separator.
        return {};
    }
    return kind + u" - "_s + text(u"SzamlaCaption"_s) + u' ';
}

QString orderNumberCaption(int szamlaTip, const Texts &text)
{
    return text(szamlaTip == 1 ? u"EredetiSzamlaCaption"_s : u"MegrSzamCaption"_s) + u':';
}

QString signTurned(const QString &sum)
{
    const QString text = sum.trimmed();
    // A blank sum would otherwise become a lone "-".
    if (text.isEmpty())
        return sum;
    return text.startsWith(u'-') ? text.mid(1) : u'-' + text;
}

QString vatSumText(const QString &passed, bool withoutVat)
{
    return withoutVat ? u"- "_s : passed;
}

QString fulfilmentText(const QDate &date, const Texts &text, const QString &dateFormat)
{
    // 1899-12-30, day zero of OLE-style dates, is a valid QDate and would otherwise be printed as
    // a real date.
    if (!date.isValid() || date == QDate(1899, 12, 30))
        return text(u"FolyamatosCaption"_s);
    return date.toString(dateFormat);
}

bool depositActive(int activeInvoice, int szamlaTip)
{
    // Type 4 is refused too: only 0 passes.
    return activeInvoice == 1 && szamlaTip == 0;
}

QString depositRemainderText(const QString &left, const QString &amount, const QString &right)
{
    return (left + u' ' + amount + u' ' + right).trimmed() + u' ';
}

QString lineAmountText(double value, double feeTerm, const TRoundDataStorage &rounding,
                       bool leadingMinus, const NumberFormat &numberFormat)
{
    // The fee is added before rounding, so the sum is rounded once.
    const double shown = KvRoundLongFrac(value + feeTerm, rounding.Sensitivity);
    const QString text = KvFormatFloat(rounding.SubtotalData, shown, numberFormat);
    return leadingMinus ? u"-"_s + text : text;
}

} // namespace InvoiceViews
