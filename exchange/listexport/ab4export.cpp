#include "exchange/listexport/ab4export.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/tconfig.h"
#include "invoice/register/invoicelistquery.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

QString invoicesSql(const InvoiceListFilter &filter, bool currencyFirst)
{
    return u"SELECT ID, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, VEVOBANK, VEVOADOSZAM, VEVOAZO, "
           "ROGZDAT, TELJDAT, FIZHATIDO, LEFTSYMBOL, RIGHTSYMBOL, EUROSZORZO FROM SZLAKIF "_s +
           InvoiceListQuery::listWhere(filter) +
           InvoiceListQuery::listOrder(filter.order, currencyFirst);
}

// A table of text columns in their order; those named in integers hold whole numbers.
void table(DataSet &rows, const QStringList &columns, const QStringList &integers)
{
    for (const QString &name : columns)
        rows.addField(name, integers.contains(name) ? FieldType::Integer : FieldType::String,
                      255);
    rows.open();
}

ExportResult written(DataSet &rows, TConfig &config, const QString &path, bool displayTexts)
{
    TCSVParser writer;
    writer.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
    return ExportFile::writeCsv(writer, path, rows, displayTexts, false);
}

QString shortDate(const QVariant &value)
{
    const QDate date = value.toDateTime().date();
    return date.isValid() ? date.toString(u"yyyy.MM.dd."_s) : QString();
}

} // namespace

ExportResult Ab4Export::writeCustomers(TDataForm &data, TConfig &config,
                                       const InvoiceListFilter &filter, bool currencyFirst,
                                       const QString &path)
{
    DataSet rows;
    table(rows,
          {u"AZONOSIT"_s, u"NAME"_s, u"NAMENEW"_s, u"ZIPCODE"_s, u"VAROS"_s, u"CIM"_s,
           u"TELEFON"_s, u"FAX"_s, u"BANKSZAM"_s, u"ADOSZAM"_s, u"KULF"_s, u"ORSZAG"_s},
          {u"KULF"_s});
    Cursor invoice = data.DataBase.openCursor(invoicesSql(filter, currencyFirst));
    while (invoice.next()) {
        // The identifier, new name, telephone and fax columns are left empty.
        rows.append();
        const auto set = [&](const QString &field, const QVariant &value) {
            rows.fieldByName(field).setValue(value);
        };
        set(u"NAME"_s, invoice.toString(1));
        set(u"ZIPCODE"_s, invoice.toString(2));
        set(u"VAROS"_s, invoice.toString(3));
        set(u"CIM"_s, invoice.toString(4));
        set(u"BANKSZAM"_s, invoice.toString(5));
        set(u"ADOSZAM"_s, invoice.toString(6));
        set(u"KULF"_s, 0);
        set(u"ORSZAG"_s, u"Magyarország"_s);
        rows.post();
    }
    return written(rows, config, path, false);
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
    DataSet rows;
    table(rows, columns, {});
    const auto amount = [&numbers](double value) { return generalFloatText(value, numbers); };
    // The line groups of every chosen invoice at once, by invoice in the groups' order.
    struct Group
    {
        double rate = 0, net = 0, vat = 0, gross = 0;
        QString note;
    };
    QHash<int, QList<Group>> groupsOf;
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
    // The row's fields found once, by name.
    QHash<QString, Field *> fields;
    for (const QString &column : columns)
        fields.insert(column, &rows.fieldByName(column));
    const auto set = [&fields](const QString &field, const QString &value) {
        fields.value(field)->setValue(value);
    };
    Cursor invoice = data.DataBase.openCursor(invoicesSql(filter, currencyFirst));
    while (invoice.next()) {
        const QList<Group> invoiceGroups = groupsOf.value(int(invoice.toInt(0)));
        if (invoiceGroups.isEmpty())
            continue;
        // The invoice's own values, the same on each of its rows.
        const QString issued = shortDate(invoice.value(8));
        const QString fulfilled = shortDate(invoice.value(9));
        const QString due = shortDate(invoice.value(10));
        const QString customer = QString::number(invoice.toInt(7));
        const QString currency = invoice.toString(11) + invoice.toString(12);
        const QString factor = amount(invoice.toDouble(13));
        for (const Group &group : invoiceGroups) {
            // A column left unset is written empty, as an empty text is.
            rows.append();
            set(u"BTIP"_s, u"3"_s);
            set(u"KDATE"_s, issued);
            set(u"SDATE"_s, issued);
            set(u"TDATE"_s, fulfilled);
            set(u"EDATE"_s, due);
            set(u"ADOALAP"_s, amount(group.net));
            set(u"ADO"_s, amount(group.vat));
            set(u"AFAKLCS"_s, amount(group.rate));
            set(u"AFAMOD"_s, u"4671"_s);
            set(u"SZKAT"_s, u"VEVO"_s);
            set(u"UGYFEL"_s, customer);
            set(u"DNEM"_s, currency);
            set(u"DARF"_s, factor);
            set(u"DEGYS"_s, u"1"_s);
            set(u"DOSSZEG"_s, amount(group.gross));
            set(u"MEGJEGY"_s, group.note);
            rows.post();
        }
    }
    return written(rows, config, path, true);
}
