/*
 * Writes a list of the invoice register to CSV with a chosen set of columns. The caller takes one
 * of the two column lists from here and passes it to write together with the matching list, which
 * must hold every one of those fields.
 */
#include "exchange/listexport/invoicelistcsv.h"

#include "foundation/dataset/dataset.h"
#include "foundation/formats/tcsvparser.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

QStringList InvoiceListCsv::invoiceColumns(bool netSum, bool taxSum)
{
    QStringList columns{u"Fullsorszam"_s, u"Rendelesszam"_s, u"TeljDat"_s,     u"RogzDat"_s,
                        u"Fizhatido"_s,   u"VevoNev"_s,      u"VEVOORSZAG"_s,  u"C_COUNTRYCODE"_s,
                        u"VevoFullCimToExport"_s, u"VEVOADOSZAM"_s};
    // The optional sums are appended at this point so that they stand before the gross amount.
    if (netSum)
        columns.append(u"SUMNETTO"_s);
    if (taxSum)
        columns.append(u"SUMAFA"_s);
    columns.append({u"SUMBRUTTO"_s, u"SymbolDisplay"_s, u"Fizmod"_s, u"FizetveDisplay"_s,
                    u"InvoiceType"_s});
    return columns;
}

const QStringList &InvoiceListCsv::productColumns()
{
    static const QStringList columns{
        u"VEVONEV"_s,  u"VEVOORSZAG"_s, u"CUSTOMER_COUNTRYCODE"_s, u"VEVOIRSZ"_s,
        u"VEVOVAROS"_s, u"VEVOCIM"_s,   u"VEVOADOSZAM"_s,          u"FULLSORSZAM"_s,
        u"ROGZDAT"_s,  u"TELJDAT"_s,    u"FIZHATIDO"_s,            u"FIZMOD"_s,
        u"CIKKNEV"_s,  u"CIKKSZAM"_s,   u"SUMNETTO"_s,             u"SUMAFA"_s,
        u"SUMBRUTTO"_s, u"SymbolDisplay"_s, u"AFAKULCS"_s,         u"MENNYISEG"_s,
        u"ME"_s};
    return columns;
}

ExportResult InvoiceListCsv::write(DataSet &list, TConfig &config, const QString &path,
                                   const QStringList &columns, bool captionsHeader)
{
    // All columns are checked before anything is written; the first one the list lacks is named in
    // the failure.
    for (const QString &column : columns)
        if (!list.findField(column))
            return ExportResult::failure(u"ExportErrorMessage"_s, column);
    TCSVParser writer;
    writer.setDialect(config.GetCSV_separator(), config.GetCSV_delimiter());
    writer.FDateFormat = u"yyyy-mm-dd"_s;
    // The decimal point is fixed, whatever the settings say, so a comma as separator cannot split
    // a number.
    writer.numberFormat = NumberFormat{u"."_s, QString()};
    writer.HeaderList = columns;
    writer.FNeutraliseFormulas = true;
    // Must live until writeCsv has run through the list, as it puts the list back on its row.
    ExportFile::ListWalk walk(list);
    return ExportFile::writeCsv(writer, path, list, false, captionsHeader);
}
