/*
 * Collects the products of the chosen categories and writes them as one semicolon-separated file.
 * The categories are walked in the given order, and a set of product keys keeps a product from
 * appearing twice. Lines are held in memory until the end because the number of category columns
 * is known only after the last product has been read.
 */
#include "exchange/masterdatacsv/categorycsv.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/numberformat.h"
#include "foundation/text/codepage.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Doubles the quotes inside the text, so 5" pipe is written as "5"" pipe".
QString quoted(const QString &text)
{
    return u'"' + QString(text).replace(u"\""_s, u"\"\""_s) + u'"';
}

// Formats with a NumberFormat of its own, so the program's number settings do not reach the file;
// a null value counts as 0.
QString number(const QVariant &value)
{
    return generalFloatText(value.toDouble(), NumberFormat{u"."_s, QString()});
}

} // namespace

ExportResult CategoryCsv::write(TDataForm &data, const QList<int> &categoryIds,
                                const QString &locale, const QString &path)
{
    Connection &db = data.DataBase;
    QSet<int> written;
    QList<QStringList> lines;
    int maxCategories = 1;
    for (int category : categoryIds) {
        Cursor products = db.openCursor(
            u"SELECT PRODUCTID FROM PRODUCT_CATEGORY WHERE CATEGORYID=? ORDER BY ID, PRODUCTID"_s,
            {category});
        QList<int> ids;
        while (products.next())
            ids.append(int(products.toInt(0)));
        for (int id : std::as_const(ids)) {
            if (written.contains(id))
                continue;
            // Marked before the product is read, so a link to a product that does not exist is
            // tried only once.
            written.insert(id);
            Cursor row = db.openCursor(
                u"SELECT D.NAME, P.TAX, P.QUANTITY, P.WSQUANTITY, P.QU, P.NOTE, P.LISTPRICE "
                "FROM PRODUCT P LEFT JOIN PRODUCTDESCRIPTION D ON D.PRODUCTID=P.ID AND "
                "D.LOCALE=? WHERE P.ID=?"_s,
                {locale, id});
            if (!row.next())
                continue;
            QStringList line{quoted(row.toString(0)), QString(), number(row.value(1)),
                             number(row.value(2)), number(row.value(3)), quoted(row.toString(4)),
                             QString(), quoted(row.toString(5)), number(row.value(6))};
            Cursor links = db.openCursor(
                u"SELECT C.NAME FROM PRODUCT_CATEGORY L LEFT JOIN CATEGORY C ON "
                "C.ID=L.CATEGORYID WHERE L.PRODUCTID=? ORDER BY L.ID, L.CATEGORYID"_s,
                {id});
            int count = 0;
            while (links.next()) {
                line.append(quoted(links.isNull(0) ? u"<unknown>"_s : links.toString(0)));
                ++count;
            }
            maxCategories = qMax(maxCategories, count);
            lines.append(line);
        }
    }
    QString header =
        u"Name;Manufacturer;Taxrate;Quantity;WSQuantity;QuantityUnit;Model;Description;PRICE;"
        "Category"_s;
    for (int n = 2; n <= maxCategories; ++n)
        header += u";Category"_s + QString::number(n);
    QString text = header + u"\r\n"_s;
    for (QStringList &line : lines) {
        // Pads short lines to the header's width: when the widest product has 3 categories, one
        // with a single category holds 10 values and gets 2 empty ones, making 12.
        while (line.size() < 9 + maxCategories)
            line.append(QString());
        text += line.join(u';') + u"\r\n"_s;
    }
    QString error;
    if (!ExportFile::write(path, CodePage::toWin1250(text), error))
        return ExportResult::failure(u"ExportErrorMessage"_s, error);
    ExportResult result;
    result.ok = true;
    result.rows = int(lines.size());
    return result;
}
