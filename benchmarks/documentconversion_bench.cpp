// Stored documents turned into an invoice draft by the conversions the lists' buttons run
// (DocumentConversions over the invoice editor of the tests' fixture, compiled here from its
// sources), on a new installation's database:
//   a 20-line quotation to an invoice draft (toInvoice, the question answered yes);
//   50 delivery notes of 20 lines of one customer merged into one invoice draft
//     (groupToInvoice, with the default contraction of one line per product);
// each beside the same rows written directly in one transaction: the source's head copied into
// the draft by one INSERT ... SELECT over the shared columns, its number from the book, its
// lines (or the merge statement's rows) inserted by prepared statements. The draft is removed
// outside the timed part. Interleaved runs, medians. docs/PERFORMANCE.md has the figures.
//   documentconversion_bench [runs [quotation|merge]]   (default 7 runs, both)
// With a part named only that part runs (under callgrind, say, collecting toInvoice or
// groupToInvoice against directDraft).

#include "tests/documents/conversions/conversiontesting.h"

#include "benchmarks/benchpairs.h"
#include "salesdocs/conversions/conversionsources.h"
#include "salesdocs/conversions/documentconversions.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/tablecolumns.h"
#include "foundation/settings/tconfig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 7;
QString s_part; // empty: both parts
constexpr int Lines = 20;
constexpr int Notes = 50;

class DocumentConversionBench : public ConversionEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        m_language.setItems(m_language.Items() + QStringList{
            u"CreateszlaComfirmAjanlat=Számlát készít ebből az árajánlatból?"_s,
            u"CreateInvoiceFromGroupDeliveryConfirm=Egy számla?"_s,
            u"InvoiceByThisQuotationCaption=A számlához tartozó árajánlat száma"_s,
            u"DeliveryByThisInvoiceCaption=A számlához tartozó szállítólevél száma:"_s,
        });
        makeWebshopAndEditor();
        m_conversions = std::make_unique<DocumentConversions>(editor(), ConversionPages{});
        m_currency = scalar(u"SELECT MIN(ID) FROM CURRENCY"_s);
        m_customer = form().GetNewID();
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, CITY, PAYMENTID, "
                     "PAYMENTDEADLINE) VALUES (?, 'Vevő Kft.', 1, 'Szeged', 0, 0)"_s,
                     {m_customer});
        for (int p = 0; p < Lines; ++p) {
            m_products.push_back(form().GetNewID());
            db().execute(u"INSERT INTO PRODUCT (ID, QUANTITY, PRODUCTTYPE, ACTIVEITEM, TAX, "
                         "TAXID, QU) VALUES (?, 1000, 1, 1, 27, 0, 'db')"_s,
                         {m_products.back()});
            db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES "
                         "(?, 'hu', ?)"_s,
                         {m_products.back(), u"Termék %1"_s.arg(p)});
        }
    }
    Connection &db() { return form().DataBase; }

    // A stored document (AJANLF/AJANLT or SZLEVF/SZLEVT) of the customer with 20 lines.
    int addDocument(const QString &head, const QString &lines, int serial)
    {
        const int id = form().GetNewID();
        db().execute(u"INSERT INTO %1 (ID, USERID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, SZAMLATIP, "
                     "VEVOAZO, VEVONEV, VEVOVAROS, FIZMOD, FIZETVE, INVOICEFROMTHIS, ROGZDAT, "
                     "TELJDAT, VALUTAID, ALAPVALUTAID, EUROSZORZO, MEGJEGYZES) VALUES (?, 0, 'AJ', "
                     "?, ?, 1, 0, ?, 'Vevő Kft.', 'Szeged', 'Átutalás', 0, 0, ?, ?, ?, ?, 1, "
                     "'Raktárból')"_s.arg(head),
                     {id, serial, thisYear(), m_customer, QDate(thisYear(), 1, 2),
                      QDate(thisYear(), 1, 2), m_currency, m_currency});
        for (int l = 0; l < Lines; ++l)
            db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                         "AFA, AFAAZO, ME, MEGJEGYZES) VALUES (?, ?, ?, ?, ?, ?, 27, 0, 'db', '')"_s
                             .arg(lines),
                         {form().GetNewID(), id, m_products[size_t(l)], u"Termék %1"_s.arg(l), 1 + l % 4,
                          100.0 * (l + 1)});
        return id;
    }

    void dropDraft()
    {
        form().SzlakitT_TMP_EnvFee.close();
        form().SzlakitT_TMP.close();
        form().SzlakifT_TMP.close();
        db().execute(u"DELETE FROM SZLAKIT_TMP"_s);
        db().execute(u"DELETE FROM SZLAKIF_TMP"_s);
    }

    int draftLines() { return scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s); }

    // The direct form: the head copied, numbered in the default book, the lines inserted.
    void directDraft(const QString &head, int sourceId, const QString &linesSql,
                     const QVariantList &lineParams)
    {
        Connection &data = db();
        TransactionScope scope(data);
        const QStringList columns = m_headColumns.value(head);
        const int draft = data.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
        m_copyHead.at(head).execute({draft, 0, sourceId});
        const int book = data.scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s).toInt();
        Cursor numbers = m_bookNumber->openCursor({book});
        numbers.next();
        const QString prefix = numbers.toString(0);
        const int year = int(numbers.toInt(1));
        const int serial = int(numbers.toInt(2)) + 1;
        numbers.close();
        m_numberDraft->execute({book, prefix, serial, year, QDateTime(QDate::currentDate(),
                                                                      QTime(0, 0)),
                                QDateTime(QDate::currentDate(), QTime(0, 0)),
                                u"Raktárból\r\nA számlához tartozó bizonylat: AJ000001"_s, draft});
        Cursor rows = data.openCursor(linesSql, lineParams);
        QStringList names;
        for (int c = 0; c < rows.columnCount(); ++c)
            names.append(rows.column(c).name.toUpper());
        QList<int> kept;
        for (int c = 0; c < names.size(); ++c)
            if (m_lineColumns.contains(names[c]))
                kept.append(c);
        QStringList insertNames, marks;
        for (const int c : std::as_const(kept)) {
            insertNames.append(names[c]);
            marks.append(u"?"_s);
        }
        Statement insert = data.prepare(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, %1) VALUES "
                                        "(gen_id(IDGEN,1), ?, %2)"_s.arg(insertNames.join(u", "_s),
                                                                         marks.join(u", "_s)));
        while (rows.next()) {
            QVariantList values{draft};
            for (const int c : std::as_const(kept))
                values.append(rows.value(c));
            insert.execute(values);
        }
        rows.close();
        scope.commit();
    }

    void prepareDirect()
    {
        for (const QString &head : {u"AJANLF"_s, u"SZLEVF"_s}) {
            const QStringList columns =
                sharedColumns(db(), head, u"SZLAKIF_TMP"_s, {u"ID"_s, u"USERID"_s});
            m_headColumns.insert(head, columns);
            m_copyHead.emplace(head, db().prepare(
                                         u"INSERT INTO SZLAKIF_TMP (ID, USERID, %1) SELECT ?, ?, "
                                         "%1 FROM %2 WHERE ID=?"_s.arg(columns.join(u", "_s), head)));
        }
        m_lineColumns =
            sharedColumns(db(), u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP"_s, {u"ID"_s, u"SZAMLAAZO"_s});
        m_bookNumber.emplace(db().prepare(
            u"SELECT B.PREFIX, B.SUFFIX, COALESCE((SELECT MAX(SORSZAM) FROM SZLAKIF WHERE "
            "INVOICEBOOKID=B.ID AND ELOTAG=B.PREFIX AND UTOTAG=B.SUFFIX), B.NUMBER, 0) FROM "
            "INVOICEBOOKS B WHERE B.ID=?"_s));
        m_numberDraft.emplace(db().prepare(
            u"UPDATE SZLAKIF_TMP SET INVOICEBOOKID=?, ELOTAG=?, SORSZAM=?, UTOTAG=?, ROGZDAT=?, "
            "TELJDAT=?, MEGJEGYZES=?, LEZARVA=0, NYOMTATVA=0, SZAMLATIP=0, INVOICEFROMTHIS=0, "
            "MODKESZLET=0, INVOICECAST=1, ROGZTIME=NULL, FIZETVE=0 WHERE ID=?"_s));
    }

    int m_currency = 0;
    int m_customer = 0;
    std::vector<int> m_products;
    QMap<QString, QStringList> m_headColumns;
    std::map<QString, Statement> m_copyHead;
    QStringList m_lineColumns;
    std::optional<Statement> m_bookNumber, m_numberDraft;
};

TEST_F(DocumentConversionBench, AQuotationAndFiftyNotesToAnInvoiceDraft)
{
    prepareDirect();
    const int quotation = addDocument(u"AJANLF"_s, u"AJANLT"_s, 1);
    // Quotations of the same shape, converted in turn: each conversion's own ids.
    const int quotations[] = {quotation, addDocument(u"AJANLF"_s, u"AJANLT"_s, 2)};
    BenchPairs::Pair single;
    quint64 prepared = 0;
    for (int run = -1; run < (s_part == u"merge"_s ? -1 : s_runs); ++run) {
        m_dialogs.confirmationAnswers = {crYes};
        const quint64 before = db().preparedStatements();
        const BenchPairs::Sample program = BenchPairs::timed([&] {
            ASSERT_TRUE(m_conversions->toInvoice(ConversionSource::Quotation,
                                                 quotations[(run + 1) % 2]));
        });
        prepared = db().preparedStatements() - before;
        ASSERT_EQ(draftLines(), Lines);
        dropDraft();
        const BenchPairs::Sample plain = BenchPairs::timed([&] {
            directDraft(u"AJANLF"_s, quotation,
                        u"SELECT * FROM AJANLT WHERE SZAMLAAZO=? ORDER BY ID"_s, {quotation});
        });
        ASSERT_EQ(draftLines(), Lines);
        dropDraft();
        if (run >= 0) {
            single.program.push_back(program);
            single.direct.push_back(plain);
        }
    }
    if (s_part.isEmpty() || s_part == u"quotation"_s) {
        single.print("quotation of 20 lines to an invoice draft");
        std::printf("(statements the last conversion prepared: %llu)\n",
                    static_cast<unsigned long long>(prepared));
    }
    if (s_part == u"quotation"_s)
        return;

    QList<int> notes;
    QStringList ids;
    for (int n = 0; n < Notes; ++n) {
        notes.append(addDocument(u"SZLEVF"_s, u"SZLEVT"_s, 100 + n));
        ids.append(QString::number(notes.last()));
    }
    const QString merge = mergedLinesStatement(
        ConversionSource::DeliveryNote, notes, config().GetDeliveryToInvoiceContraction(),
        config().GetDeliveryToInvoiceContractionPriceGroup());
    BenchPairs::Pair group;
    int merged = 0;
    for (int run = -1; run < s_runs; ++run) {
        m_dialogs.confirmationAnswers = {crYes};
        const BenchPairs::Sample program = BenchPairs::timed([&] {
            ASSERT_TRUE(m_conversions->groupToInvoice(ConversionSource::DeliveryNote,
                                                      notes.first(), ids.join(u',')));
        });
        merged = draftLines();
        dropDraft();
        const BenchPairs::Sample plain =
            BenchPairs::timed([&] { directDraft(u"SZLEVF"_s, notes.first(), merge, {}); });
        ASSERT_EQ(draftLines(), merged);
        dropDraft();
        if (run >= 0) {
            group.program.push_back(program);
            group.direct.push_back(plain);
        }
    }
    std::printf("(the 1,000 lines merged into %d)\n", merged);
    group.print("50 notes of 20 lines merged into one draft");
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 2) {
        s_part = QString::fromLocal8Bit(argv[2]);
        argc = 2;
    }
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
