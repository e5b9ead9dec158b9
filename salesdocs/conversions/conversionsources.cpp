/*
 * Reads stored quotations and delivery notes so that invoices or other documents can be made from
 * them. One table pair per kind, chosen in conversionTables, feeds the queries, so most functions
 * serve both kinds. readConversionDocuments takes a snapshot of the chosen documents, and
 * readConversionInvoices and depositCurrencyOf later take their invoice ids from that snapshot
 * instead of looking the links up again. openConversionSource then loads one head and the lines,
 * either that document's own or those of a statement such as mergedLinesStatement builds.
 */
#include "conversionsources.h"

#include "documents/editor/documentnumbering.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/dataset/dataset.h"
#include "invoice/editor/draftcopyparts.h"

#include <QDateTime>
#include <QSet>
#include <QStringList>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The ids 4 and 9 give "4,9". An empty list gives "0" because "IN ()" is not valid SQL; stored ids
// are taken to start at 1, so 0 matches nothing.
QString idLiterals(const QList<int> &ids)
{
    QStringList items;
    for (const int id : ids)
        items.append(SqlLiteral::integer(id));
    return items.isEmpty() ? u"0"_s : items.join(u',');
}

// "yyyy.MM.dd", digit by digit (a group names up to hundreds of documents).
void appendDay(QString &text, const QDate &day)
{
    // An invalid day adds nothing, so sourceListText then writes empty brackets after the number.
    if (!day.isValid())
        return;
    // Pads on the left only: month 3 becomes "03", and a value wider than its width is written
    // whole.
    const auto digits = [&text](int value, int width) {
        QString number = QString::number(value);
        for (qsizetype i = number.size(); i < width; ++i)
            text += u'0';
        text += number;
    };
    digits(day.year(), 4);
    text += u'.';
    digits(day.month(), 2);
    text += u'.';
    digits(day.day(), 2);
}

// A document's full number: prefix, number of six digits, "/", suffix.
QString numberText(const QString &prefix, qint64 number, const QString &suffix)
{
    // Prefix "A", number 42 and suffix "24" give "A000042/24". A number of more than six digits is
    // not cut, and the slash is there even without a suffix.
    return prefix.trimmed() + QString::number(number).rightJustified(6, u'0') + u'/' +
           suffix.trimmed();
}

} // namespace

ConversionSourceTables conversionTables(ConversionSource source)
{
    if (source == ConversionSource::Quotation)
        return {u"AJANLF"_s, u"AJANLT"_s, ctQuotation};
    return {u"SZLEVF"_s, u"SZLEVT"_s, ctDelivery};
}

// Only the table name is put into the text; the id is bound. A document that is not found gives an
// empty string.
QString sourceNumberText(Connection &db, ConversionSource source, int id)
{
    Cursor row =
        db.openCursor(u"SELECT ELOTAG, COALESCE(SORSZAM,0), UTOTAG FROM %1 WHERE ID=?"_s.arg(
                          SqlLiteral::identifier(conversionTables(source).head)),
                      {id});
    if (!row.next())
        return {};
    return numberText(row.toString(0), row.toInt(1), row.toString(2));
}

// Needs no query, but must format exactly as the overload above, so both end in numberText.
QString sourceNumberText(const DataSet &head)
{
    return numberText(head.fieldByName(u"ELOTAG"_s).asString(),
                      head.fieldByName(u"SORSZAM"_s).asInteger(),
                      head.fieldByName(u"UTOTAG"_s).asString());
}

// Two lines of one product, quantities 2 and 3 at prices 100 and 120, with the same VAT and
// discount, contract to one line of 5 at 100. With price grouping they stay two lines, because the
// price joins the GROUP BY.
QString mergedLinesStatement(ConversionSource source, const QList<int> &ids, bool contraction,
                             bool priceGroup, SourceLineProducts products)
{
    const QString lines = SqlLiteral::identifier(conversionTables(source).lines);
    const QString where = u"T.SZAMLAAZO IN (%1)"_s.arg(idLiterals(ids));
    // Must end in its WHERE clause, since the contracted form appends a further AND to it. Its 14
    // columns must also keep the order of the grouped SELECT: UNION ALL pairs them by position,
    // and the ORDER BY counts on FIRSTID being first and CIKKNEV third.
    const QString each =
        u"SELECT T.ID FIRSTID, T.CIKKAZO, T.CIKKNEV, T.SZJ, T.GYARTSZAM, T.ME, T.MENNYISEG, "
        "T.AFAAZO, T.AFA, T.KEDVEZMENY, T.CIKKSZAM, T.VONALKOD, T.MEGJEGYZES, T.EGYSEGAR "
        "FROM %1 T WHERE %2"_s.arg(lines, where);
    // By name without contraction, else by the first line of each.
    const QString order = contraction ? u" ORDER BY 1"_s : u" ORDER BY 3, 1"_s;
    // One line per product, VAT key, rate and discount (and price with price grouping); lines
    // without a product stay apart with their own notes.
    const QString merged =
        !contraction
            ? each
            : u"SELECT MIN(T.ID) FIRSTID, T.CIKKAZO, MIN(T.CIKKNEV) CIKKNEV, MIN(T.SZJ) SZJ, "
              "MIN(T.GYARTSZAM) GYARTSZAM, MIN(T.ME) ME, SUM(T.MENNYISEG) MENNYISEG, T.AFAAZO, "
              "T.AFA, T.KEDVEZMENY, MIN(T.CIKKSZAM) CIKKSZAM, MIN(T.VONALKOD) VONALKOD, "
              "CAST(NULL AS VARCHAR(250)) MEGJEGYZES, %3 EGYSEGAR FROM %1 T "
              "WHERE %2 AND COALESCE(T.CIKKAZO,0)>0 GROUP BY T.CIKKAZO, T.AFAAZO, T.AFA, "
              "T.KEDVEZMENY%4 UNION ALL %5 AND COALESCE(T.CIKKAZO,0)<=0"_s.arg(
                  lines, where, priceGroup ? u"T.EGYSEGAR"_s : u"MIN(T.EGYSEGAR)"_s,
                  priceGroup ? u", T.EGYSEGAR"_s : QString(), each);
    // The order is added last in both forms. With the products joined it has to stand outside the
    // inner SELECT, and M.* comes first so that positions 1 and 3 still mean the same columns.
    if (products == SourceLineProducts::None)
        return merged + order;
    // The products of the merged lines, each read once (the columns by the same positions).
    return u"SELECT M.*, %1 FROM (%2) M LEFT JOIN PRODUCT P ON P.ID=M.CIKKAZO%3"_s.arg(
        TDataForm::productVatColumns(u"P"_s), merged, order);
}

// The ids must be distinct, since their count is compared with the documents found: 3 given twice
// would be refused as missing. An empty list is refused too, by the customer check, as no customer
// is found.
ConversionDocuments readConversionDocuments(Connection &db, ConversionSource source,
                                            const QList<int> &ids)
{
    const QString head = SqlLiteral::identifier(conversionTables(source).head);
    // The kinds have separate head tables, so the same id can occur in both. Matching
    // INVOICESOURCES by kind as well keeps a quotation from picking up a delivery note's invoices.
    const CloseSource::Kind kind =
        source == ConversionSource::Quotation ? CloseSource::Quotation : CloseSource::DeliveryNote;
    // One row per document and invoice that consumed it: its number and date for the draft's
    // text, what the checks compare (a customer chosen by id, else the name typed, whatever its
    // case and edge spaces), its state and mark, and the invoices and the version the draft sees
    // (read before the lines: a modification closed in between refuses the close, never the
    // other way round).
    Cursor rows = db.openCursor(
        u"SELECT H.ID, H.ELOTAG, H.SORSZAM, H.UTOTAG, H.ROGZDAT, CASE WHEN "
        "COALESCE(H.VEVOAZO,0)>0 THEN CAST(H.VEVOAZO AS VARCHAR(20)) ELSE '0:' || "
        "UPPER(TRIM(COALESCE(H.VEVONEV,''))) END, COALESCE(H.VALUTAID,0), "
        "COALESCE(H.SZAMLATIP,0), COALESCE(H.INVOICEFROMTHIS,0), S.INVOICEID, "
        "COALESCE(H.MODIFYCOUNT,0) FROM %1 H "
        "LEFT JOIN INVOICESOURCES S ON S.SOURCEKIND=%2 AND S.SOURCEID=H.ID "
        "WHERE %3"_s.arg(head, SqlLiteral::integer(int(kind)),
                         // One document's statement is the same for every document.
                         ids.size() == 1 ? u"H.ID=?"_s : u"H.ID IN (%1)"_s.arg(idLiterals(ids))),
        ids.size() == 1 ? QVariantList{ids.constFirst()} : QVariantList{});
    ConversionDocuments read;
    read.source = source;
    read.ids = ids;
    QHash<int, CloseSourceSeen> seen;
    QSet<QString> customers;
    QSet<qint64> currencies;
    bool live = true;
    while (rows.next()) {
        const auto text = [&rows](int column) {
            return rows.isNull(column) ? QString() : rows.toString(column);
        };
        // Null columns count as 0, which here means no mark and a live document.
        const auto number = [&rows](int column) {
            return rows.isNull(column) ? qint64(0) : rows.toInt(column);
        };
        const int id = int(rows.toInt(0));
        // A document with two invoices comes in two rows. The entry is created on the first, still
        // with source id 0, and that 0 lets the head's values be taken once while later rows only
        // add their invoice.
        CloseSourceSeen &document = seen[id];
        if (document.source.id == 0) {
            document = {{kind, id}, int(number(7)), {}, int(number(10))};
            read.documents.insert(
                id, {TDataForm::CertNumberText(text(1), number(2), number(3)), rows.toDateTime(4)});
            // The key is the id, such as "12", or the typed name behind "0:", so a customer typed
            // as "12" is not mistaken for the one with id 12.
            customers.insert(text(5));
            currencies.insert(number(6));
            live = live && number(7) == 0;
            read.invoiced = read.invoiced || number(8) != 0;
        }
        // The LEFT JOIN leaves this null for a document without a recorded invoice. Either a
        // recorded invoice or the head's own mark is enough to set invoiced.
        if (!rows.isNull(9)) {
            document.invoices.append(int(rows.toInt(9)));
            read.invoiced = true;
        }
    }
    // Follows the caller's order, which the hash does not keep; ids that were not found are left
    // out here and refused below.
    for (const int id : ids) {
        if (seen.contains(id))
            read.seen.append(seen.value(id));
    }
    // Only the first reason is reported: a missing or non-live document comes before differing
    // customers, and those before differing currencies.
    if (read.documents.size() != ids.size() || !live)
        read.refusal = u"ConversionDocumentStateWarning"_s;
    else if (customers.size() != 1)
        read.refusal = u"DifferentCustomersSelectedInformation"_s;
    else if (currencies.size() != 1)
        read.refusal = u"ConversionCurrenciesDifferWarning"_s;
    return read;
}

ConversionInvoices readConversionInvoices(Connection &db, const ConversionDocuments &read, int id)
{
    ConversionInvoices made;
    // Read from the head again, because the snapshot keeps only the yes or no that the mark led
    // to.
    made.mark = db.scalar(u"SELECT COALESCE(INVOICEFROMTHIS,0) FROM %1 WHERE ID=?"_s.arg(
                              SqlLiteral::identifier(conversionTables(read.source).head)),
                          {id})
                    .toInt();
    QList<int> invoiceIds;
    for (const CloseSourceSeen &seen : read.seen) {
        if (seen.source.id == id)
            invoiceIds += seen.invoices;
    }
    // Without linked invoices the mark is all there is to tell.
    if (invoiceIds.isEmpty())
        return made;
    // An invoice without an INVOICECAST counts as 1, so only an explicit 2 lands among the
    // deposits.
    Cursor rows = db.openCursor(
        u"SELECT ELOTAG, SORSZAM, UTOTAG, COALESCE(INVOICECAST,1) FROM SZLAKIF WHERE ID IN (%1) "
        "AND COALESCE(SZAMLATIP,0)<>2 ORDER BY ID"_s.arg(idLiterals(invoiceIds)));
    while (rows.next()) {
        const QString number = DocumentNumbering::numberText(
            rows.toString(0), rows.isNull(1) ? 0 : int(rows.toInt(1)),
            rows.isNull(2) ? 0 : int(rows.toInt(2)));
        (rows.toInt(3) == 2 ? made.deposits : made.invoices).append(number);
    }
    return made;
}

// The query ranks the keys and the loop takes the first usable one. If an inactive key A leads,
// followed by active B and C, B is taken and names becomes B, A, C.
QuotationDepositVat quotationDepositVat(Connection &db, int quotationId)
{
    QuotationDepositVat vat;
    // Sorted by line count, then quantity times unit price, then the highest rate on the lines;
    // the key id comes last so that full ties always resolve the same way.
    Cursor keys = db.openCursor(
        u"SELECT L.AFAAZO, K.NAME, K.TAXVALUE, COALESCE(K.ISACTIVE,0), MAX(L.AFA), COUNT(*), "
        "COALESCE(SUM(L.MENNYISEG*L.EGYSEGAR),0) FROM AJANLT L LEFT JOIN TAX K ON K.ID=L.AFAAZO "
        "WHERE L.SZAMLAAZO=? GROUP BY L.AFAAZO, K.NAME, K.TAXVALUE, K.ISACTIVE "
        "ORDER BY 6 DESC, 7 DESC, 5 DESC, 1"_s,
        {quotationId});
    while (keys.next()) {
        const int id = keys.isNull(0) ? 0 : int(keys.toInt(0));
        // A key with no name in TAX is named by the rate on its lines, such as "27%".
        const QString name =
            keys.isNull(1) ? QString::number(keys.toDouble(4)) + u'%' : keys.toString(1).trimmed();
        if (vat.id == 0 && id > 0 && keys.toInt(3) == 1) {
            vat.id = id;
            // The rate is the key's own from TAX, not the one stored on the quotation's lines,
            // which served only for ranking.
            vat.rate = keys.toDouble(2);
            vat.name = name;
            vat.names.prepend(name);
        } else {
            vat.names.append(name);
        }
    }
    return vat;
}

// The latest deposit invoice is the one with the highest id, not the latest date.
int depositCurrencyOf(Connection &db, const ConversionDocuments &read)
{
    QList<int> invoiceIds;
    for (const CloseSourceSeen &seen : read.seen)
        invoiceIds += seen.invoices;
    if (invoiceIds.isEmpty())
        return 0;
    return db
        .scalar(u"SELECT FIRST 1 VALUTAID FROM SZLAKIF WHERE ID IN (%1) AND INVOICECAST=2 AND "
                "COALESCE(SZAMLATIP,0)<>2 ORDER BY ID DESC"_s.arg(idLiterals(invoiceIds)))
        .toInt();
}

// Compared as text on purpose: COALESCE supplies 0 only for a row that exists, and toInt would
// turn the absent value of a missing document into 0 as well and let it pass.
bool convertibleState(Connection &db, ConversionSource source, int id)
{
    return db.scalar(u"SELECT COALESCE(SZAMLATIP,0) FROM %1 WHERE ID=?"_s.arg(
                         SqlLiteral::identifier(conversionTables(source).head)),
                     {id})
               .toString() == u"0"_s;
}

QString sourceListText(const QHash<int, ConversionDocumentName> &documents,
                       const QList<int> &ids)
{
    QString text;
    for (const int id : ids) {
        const auto document = documents.constFind(id);
        // A document that cannot be named leaves the list empty so far.
        if (document == documents.cend() || document->number.isEmpty()) {
            // Entries added after this one are kept: of the ids 4, 9 and 12 with 9 unknown, only
            // the entry of 12 remains.
            text.clear();
            continue;
        }
        text += document->number + u" ("_s;
        appendDay(text, document->date.date());
        text += u"), "_s;
    }
    // Trimming first removes the space after the last separator, so that the comma is the final
    // character and can be dropped.
    text = text.trimmed();
    if (text.endsWith(u','))
        text.chop(1);
    return text;
}

namespace {

// The texts of a kind's source reads, made once: a text passed again finds its prepared
// statement by where it lies.
struct SourceStatements
{
    QString head;
    QString lines;
    QString linesWithProducts;
};

SourceStatements sourceStatementsOf(ConversionSource source)
{
    // The :ID in these texts is filled from the map key of the same name in openConversionSource;
    // the two must stay alike.
    const ConversionSourceTables tables = conversionTables(source);
    return {u"SELECT * FROM %1 WHERE ID=:ID"_s.arg(tables.head),
            u"SELECT * FROM %1 WHERE SZAMLAAZO=:ID"_s.arg(tables.lines),
            u"SELECT L.*, %2 FROM %1 L LEFT JOIN PRODUCT P ON P.ID=L.CIKKAZO "
            "WHERE L.SZAMLAAZO=:ID"_s.arg(tables.lines, TDataForm::productVatColumns(u"P"_s))};
}

const SourceStatements &sourceStatements(ConversionSource source)
{
    // Built on first use and kept until the program ends, so the references handed out stay valid
    // and the texts stay where they are.
    static const SourceStatements quotation = sourceStatementsOf(ConversionSource::Quotation);
    static const SourceStatements deliveryNote = sourceStatementsOf(ConversionSource::DeliveryNote);
    return source == ConversionSource::Quotation ? quotation : deliveryNote;
}

} // namespace

// A given linesStatement replaces the document's own lines, and products is then ignored: the
// statement must already hold its ids and any product columns. The head is still read by id, and a
// missing one throws before the lines are touched.
void openConversionSource(Connection &db, ConversionSource source, int id, DataSet &head,
                          DataSet &lines, const QString &linesStatement,
                          SourceLineProducts products)
{
    const SourceStatements &statements = sourceStatements(source);
    const QVariantMap document{{u"ID"_s, id}};
    openCopySource(head, db, statements.head, document);
    if (head.isEmpty())
        throw std::runtime_error("The document to convert is not stored.");
    if (!linesStatement.isEmpty()) {
        // Drops an index order left from an earlier use of the dataset, so that the statement's
        // ORDER BY decides; merged lines carry FIRSTID and have no ID column to sort by.
        lines.setIndexFieldNames(QString());
        openCopySource(lines, db, linesStatement);
        return;
    }
    // The lines in the order they were entered, put in that order as they are read: for a
    // document's few lines this costs far less than the database's sort.
    lines.setIndexFieldNames(u"ID"_s);
    openCopySource(lines, db,
                   products == SourceLineProducts::VatKeys ? statements.linesWithProducts
                                                           : statements.lines,
                   document);
}
