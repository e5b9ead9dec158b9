// Stored documents turned into an invoice draft by the conversions the lists' buttons run
// (DocumentConversions over the invoice editor of the tests' fixture, compiled here from its
// sources), on a new installation's database:
//   a 20-line quotation to an invoice draft (toInvoice, the question answered yes);
//   50 delivery notes of 20 lines of one customer merged into one invoice draft
//     (groupToInvoice, with the default contraction of one line per product);
// each beside its direct form (benchmarks/directinvoicedraft.cpp): the same reads and writes done
// by prepared statements of the Firebird client in one transaction. After each pair the two
// drafts (head, lines, fee rows) and the settings the conversion writes are compared column by
// column, ids apart; any difference is printed and stops the benchmark. The drafts are removed
// outside the timed part. Interleaved runs, medians. docs/PERFORMANCE.md has the figures.
//   documentconversion_bench [runs [quotation|merge [program|direct]]]   (default 7 runs, both)
// With a part named only that part runs (under callgrind, say, collecting toInvoice or
// groupToInvoice against DirectInvoiceDraft::directDraft). With a form named, the first pair
// runs and is compared as always and every further run does only that form's conversion, the
// removal of its draft and the read of the written tables: whole-run counts of a program-only
// and a direct-only run (every thread, the work after the conversion included) then differ by
// the forms' whole work.

#include "tests/documents/conversions/conversiontesting.h"

#include "benchmarks/benchpairs.h"
#include "benchmarks/directinvoicedraft.h"
#include "salesdocs/conversions/conversionsources.h"
#include "salesdocs/conversions/documentconversions.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/tablecolumns.h"
#include "foundation/settings/tconfig.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

int s_runs = 7;
QString s_part; // empty: both parts
QString s_form; // empty: both forms; else "program" or "direct"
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
        m_language.setItems(
            m_language.Items() +
            QStringList{
                u"CreateszlaComfirmAjanlat=Számlát készít ebből az árajánlatból?"_s,
                u"CreateInvoiceFromGroupDeliveryConfirm=Egy számla?"_s,
                u"InvoiceByThisQuotationCaption=A számlához tartozó árajánlat száma"_s,
                u"DeliveryByThisInvoiceCaption=A számlához tartozó szállítólevél száma:"_s,
            });
        makeWebshopAndEditor();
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
    // The program makes its conversions anew for every conversion: so does the benchmark.
    DocumentConversions conversions() { return DocumentConversions(editor(), ConversionPages{}); }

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
            db().execute(
                u"INSERT INTO %1 (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                "AFA, AFAAZO, ME, MEGJEGYZES) VALUES (?, ?, ?, ?, ?, ?, 27, 0, 'db', '')"_s.arg(
                    lines),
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

    // The rows the pair removed or rewrote read once, outside the timed part, so that neither
    // form's next run meets their old versions.
    void sweepWrittenTables()
    {
        for (const QString &table : {u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s, u"SZLAKIT_TMP_ENVFEE"_s,
                                     u"CONFIGKEY"_s, u"DBCONFIG"_s})
            scalar(u"SELECT COUNT(*) FROM %1"_s.arg(table));
    }

    int draftLines() { return scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s); }

    // The draft as stored (its head, its lines in their order, their fee rows) and the settings
    // a conversion writes, each row by column name; ids, the lines' link to the head and the
    // draft's id in its sources' setting left out.
    struct Draft
    {
        QList<QVariantMap> heads, lines, fees, seen, settings, sourceParts;
        // The sources' link as one text, and how many digits the draft's id takes in it.
        QString sources;
        qsizetype draftIdDigits = 0;
    };
    QList<QVariantMap> rowsOf(const QString &sql, const QStringList &skipped)
    {
        QList<QVariantMap> rows;
        Cursor cursor = db().openCursor(sql);
        while (cursor.next()) {
            QVariantMap row;
            for (int c = 0; c < cursor.columnCount(); ++c)
                if (!skipped.contains(cursor.column(c).name.toUpper()))
                    row.insert(cursor.column(c).name.toUpper(), cursor.value(c));
            rows.append(row);
        }
        return rows;
    }
    Draft storedDraft()
    {
        Draft draft;
        draft.heads = rowsOf(u"SELECT * FROM SZLAKIF_TMP"_s, {u"ID"_s});
        draft.lines =
            rowsOf(u"SELECT * FROM SZLAKIT_TMP ORDER BY ROWNR, ID"_s, {u"ID"_s, u"SZAMLAAZO"_s});
        draft.fees =
            rowsOf(u"SELECT F.*, L.ROWNR LINENR FROM SZLAKIT_TMP_ENVFEE F JOIN SZLAKIT_TMP "
                   "L ON L.ID=F.SZLAKITID ORDER BY L.ROWNR, F.ENVFEEID"_s,
                   {u"SZLAKITID"_s});
        draft.seen = rowsOf(u"SELECT * FROM DRAFTSOURCES ORDER BY SOURCEKIND, SOURCEID, "
                            "INVOICEID"_s,
                            {u"DRAFTID"_s});
        // The sources' setting with the further parts it names ("~" at a part's end), not the
        // parts an earlier, longer link left behind.
        const QList<QVariantMap> settings =
            rowsOf(u"SELECT K.KEYNAME, K.KEYVALUE, D.USERID, D.KEYVALUE USERVALUE FROM CONFIGKEY "
                   "K LEFT JOIN DBCONFIG D ON D.CONFIGKEYID=K.ID WHERE %1 ORDER BY K.KEYNAME, "
                   "D.USERID"_s.arg(WrittenKeys),
                   {});
        const auto rowsOfKey = [&](const QString &key) {
            QList<QVariantMap> rows;
            for (const QVariantMap &row : settings)
                if (row.value(u"KEYNAME"_s).toString() == key)
                    rows.append(row);
            return rows;
        };
        const auto valueOf = [](const QList<QVariantMap> &rows) {
            const QVariant user = rows.first().value(u"USERVALUE"_s);
            return (user.isNull() ? rows.first().value(u"KEYVALUE"_s) : user).toString();
        };
        draft.settings = rowsOfKey(u"LastAfaID"_s);
        QList<QVariantMap> part = rowsOfKey(u"InvoiceDraftSources"_s);
        for (int p = 2; !part.isEmpty(); ++p) {
            draft.sourceParts += part;
            const QString value = valueOf(part);
            draft.sources += value.endsWith(u'~') ? value.chopped(1) : value;
            part = value.endsWith(u'~') ? rowsOfKey(u"InvoiceDraftSources"_s + QString::number(p))
                                        : QList<QVariantMap>();
        }
        const QString draftId = QString::number(scalar(u"SELECT MIN(ID) FROM SZLAKIF_TMP"_s));
        draft.draftIdDigits = draftId.size();
        if (draft.sources.startsWith(draftId + u';'))
            draft.sources = u"<draft>"_s + draft.sources.mid(draftId.size());
        for (QVariantMap &setting : draft.sourceParts)
            for (const QString &column : {u"KEYVALUE"_s, u"USERVALUE"_s})
                if (setting.value(column).toString().startsWith(draftId + u';'))
                    setting[column] =
                        u"<draft>"_s + setting.value(column).toString().mid(draftId.size());
        return draft;
    }
    // Every difference between the program's draft and the direct form's, printed; none passes.
    static bool sameDraft(const Draft &program, const Draft &direct, const char *what)
    {
        bool same = true;
        const auto compare = [&](const char *part, const QList<QVariantMap> &a,
                                 const QList<QVariantMap> &b) {
            if (a.size() != b.size()) {
                std::printf("%s: %s rows: program %lld, direct %lld\n", what, part,
                            qlonglong(a.size()), qlonglong(b.size()));
                same = false;
                return;
            }
            for (qsizetype r = 0; r < a.size(); ++r)
                for (auto column = a[r].cbegin(); column != a[r].cend(); ++column) {
                    const QVariant other = b[r].value(column.key());
                    if (column.value() == other && column.value().isNull() == other.isNull())
                        continue;
                    std::printf("%s: %s row %lld column %s: program '%s'%s, direct '%s'%s\n", what,
                                part, qlonglong(r), qPrintable(column.key()),
                                qPrintable(column.value().toString()),
                                column.value().isNull() ? " (null)" : "",
                                qPrintable(other.toString()), other.isNull() ? " (null)" : "");
                    same = false;
                }
        };
        compare("head", program.heads, direct.heads);
        compare("lines", program.lines, direct.lines);
        compare("fee rows", program.fees, direct.fees);
        compare("what the draft saw of its sources", program.seen, direct.seen);
        compare("settings", program.settings, direct.settings);
        // Draft ids of different lengths split the same link at other places.
        if (program.draftIdDigits == direct.draftIdDigits)
            compare("sources' parts", program.sourceParts, direct.sourceParts);
        else
            compare("sources", {{{u"TEXT"_s, program.sources}}}, {{{u"TEXT"_s, direct.sources}}});
        return same;
    }
    // The settings a conversion writes blanked, so that the direct form has to write them, and
    // put back as the program left them (its settings cache holds those values).
    static constexpr QStringView WrittenKeys =
        u"(K.KEYNAME='LastAfaID' OR K.KEYNAME STARTING WITH 'InvoiceDraftSources')";
    void blankSettings()
    {
        db().execute(u"UPDATE CONFIGKEY K SET KEYVALUE='-' WHERE %1"_s.arg(WrittenKeys));
    }
    QList<QVariantMap> writtenSettings()
    {
        return rowsOf(u"SELECT KEYNAME, KEYVALUE FROM CONFIGKEY K WHERE %1"_s.arg(WrittenKeys), {});
    }
    void restoreSettings(const QList<QVariantMap> &settings)
    {
        for (const QVariantMap &setting : settings)
            db().execute(u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE KEYNAME=?"_s,
                         {setting.value(u"KEYVALUE"_s), setting.value(u"KEYNAME"_s)});
    }

    // The direct form over the settings the program holds.
    void prepareDirect()
    {
        DirectInvoiceDraft::Settings settings =
            DirectInvoiceDraft::Settings::of(config(), editor().environment().user.UserId);
        settings.quotationCaption = editor().environment().text(
            config().GetProForma_Quotation() ? u"InvoiceByThisProFormaCaption"_s
                                             : u"InvoiceByThisQuotationCaption"_s);
        settings.deliveryCaption = editor().environment().text(u"DeliveryByThisInvoiceCaption"_s);
        m_direct.emplace(db(), settings);
    }
    std::optional<DirectInvoiceDraft> m_direct;
    quint64 m_programPrepared = 0;

    // The process's user and system time and its page faults, summed over one form's runs.
    struct Usage
    {
        double userMs = 0, systemMs = 0;
        long minorFaults = 0, majorFaults = 0;
        static Usage now()
        {
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            const auto ms = [](const timeval &t) {
                return double(t.tv_sec) * 1e3 + t.tv_usec / 1e3;
            };
            return {ms(usage.ru_utime), ms(usage.ru_stime), usage.ru_minflt, usage.ru_majflt};
        }
        Usage operator-(const Usage &o) const
        {
            return {userMs - o.userMs, systemMs - o.systemMs, minorFaults - o.minorFaults,
                    majorFaults - o.majorFaults};
        }
        Usage &operator+=(const Usage &o)
        {
            userMs += o.userMs;
            systemMs += o.systemMs;
            minorFaults += o.minorFaults;
            majorFaults += o.majorFaults;
            return *this;
        }
        void print(const char *what, int runs) const
        {
            std::printf("%s, per run over %d runs: user %.3f ms, system %.3f ms, page faults "
                        "%.1f (major %.1f)\n",
                        what, runs, userMs / runs, systemMs / runs, double(minorFaults) / runs,
                        double(majorFaults) / runs);
        }
    };
    Usage m_usage;
    // Each form's CPU split: the calling thread's and the engine's other threads' (process CPU
    // less the calling thread's) during each timed run.
    struct ThreadSplit
    {
        std::vector<double> callingMs, othersMs;
        void add(double calling, const BenchPairs::Sample &sample)
        {
            callingMs.push_back(calling);
            othersMs.push_back(sample.cpuMs - calling);
        }
    };
    ThreadSplit m_programSplit, m_directSplit;
    static double threadCpuMs()
    {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
    }
    template <class Work>
    static BenchPairs::Sample timedSplit(Work &&work, ThreadSplit &split, bool kept)
    {
        const double before = threadCpuMs();
        const BenchPairs::Sample sample = BenchPairs::timed(work);
        if (kept)
            split.add(threadCpuMs() - before, sample);
        return sample;
    }
    void printSplit()
    {
        const auto line = [](const char *form, const ThreadSplit &split) {
            if (split.callingMs.empty())
                return;
            std::printf("  %s: CPU of the calling thread %.3f ms, of the other threads %.3f ms "
                        "(medians; means %.3f and %.3f)\n",
                        form, BenchPairs::median(split.callingMs),
                        BenchPairs::median(split.othersMs), mean(split.callingMs),
                        mean(split.othersMs));
        };
        line("program", m_programSplit);
        line("direct", m_directSplit);
        m_programSplit = {};
        m_directSplit = {};
    }
    static double mean(const std::vector<double> &values)
    {
        double sum = 0;
        for (double value : values)
            sum += value;
        return values.empty() ? 0 : sum / double(values.size());
    }
    static void printPair(const BenchPairs::Pair &pair, const char *what)
    {
        if (s_form.isEmpty())
            pair.print(what);
        else
            BenchPairs::printSingle(what, s_form == u"program"_s ? pair.program : pair.direct);
    }
    // The draft's removal and the read of the written tables after each run of one form.
    std::vector<BenchPairs::Sample> m_after;
    void printUsage()
    {
        printSplit();
        if (s_form.isEmpty())
            return;
        m_usage.print(qPrintable(s_form), s_runs);
        BenchPairs::printSingle("after it: the draft removed, the tables read", m_after);
        m_usage = {};
        m_after.clear();
    }

    int m_currency = 0;
    int m_customer = 0;
    std::vector<int> m_products;
};

TEST_F(DocumentConversionBench, AQuotationAndFiftyNotesToAnInvoiceDraft)
{
    prepareDirect();
    const int quotation = addDocument(u"AJANLF"_s, u"AJANLT"_s, 1);
    // Quotations of the same shape, converted in turn: each conversion's own ids.
    const int quotations[] = {quotation, addDocument(u"AJANLF"_s, u"AJANLT"_s, 2)};
    // After each pair the two drafts are compared column by column; the program's settings are
    // put back before its next conversion.
    const auto checkedPair = [&](const char *what, auto &&program, auto &&direct,
                                 BenchPairs::Pair &pair, bool kept) {
        m_dialogs.confirmationAnswers = {crYes};
        if (kept && !s_form.isEmpty()) {
            const bool programForm = s_form == u"program"_s;
            const Usage before = Usage::now();
            const BenchPairs::Sample sample = programForm
                                                  ? timedSplit(program, m_programSplit, true)
                                                  : timedSplit(direct, m_directSplit, true);
            m_usage += Usage::now() - before;
            ASSERT_GT(draftLines(), 0);
            m_after.push_back(BenchPairs::timed([&] {
                dropDraft();
                sweepWrittenTables();
            }));
            (programForm ? pair.program : pair.direct).push_back(sample);
            return;
        }
        const quint64 before = db().preparedStatements();
        const BenchPairs::Sample programSample = timedSplit(program, m_programSplit, kept);
        m_programPrepared = db().preparedStatements() - before;
        const Draft programDraft = storedDraft();
        const QList<QVariantMap> programSettings = writtenSettings();
        dropDraft();
        blankSettings();
        const BenchPairs::Sample directSample = timedSplit(direct, m_directSplit, kept);
        const Draft directDraft = storedDraft();
        dropDraft();
        restoreSettings(programSettings);
        sweepWrittenTables();
        ASSERT_FALSE(programDraft.lines.isEmpty());
        ASSERT_FALSE(programDraft.settings.isEmpty());
        ASSERT_FALSE(programDraft.sources.isEmpty());
        ASSERT_FALSE(programDraft.seen.isEmpty());
        ASSERT_TRUE(sameDraft(programDraft, directDraft, what)) << what;
        if (kept) {
            pair.program.push_back(programSample);
            pair.direct.push_back(directSample);
        }
    };
    BenchPairs::Pair single;
    for (int run = -1; run < (s_part == u"merge"_s ? -1 : s_runs); ++run) {
        const int source = quotations[(run + 1) % 2];
        checkedPair(
            "quotation",
            [&] { ASSERT_TRUE(conversions().toInvoice(ConversionSource::Quotation, source)); },
            [&] { ASSERT_GT(m_direct->ofQuotation(source), 0); }, single, run >= 0);
        if (HasFatalFailure())
            return;
    }
    if (s_part.isEmpty() || s_part == u"quotation"_s) {
        printPair(single, "quotation of 20 lines to an invoice draft");
        printUsage();
        std::printf("(statements the last conversion prepared: %llu)\n",
                    static_cast<unsigned long long>(m_programPrepared));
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
    for (int run = -1; run < s_runs; ++run) {
        checkedPair(
            "merge",
            [&] {
                ASSERT_TRUE(conversions().groupToInvoice(ConversionSource::DeliveryNote,
                                                         notes.first(), ids.join(u',')));
            },
            [&] { ASSERT_GT(m_direct->ofNotes(notes.first(), notes, merge), 0); }, group, run >= 0);
        if (HasFatalFailure())
            return;
    }
    std::printf("(the 1,000 lines merged into %d)\n",
                scalar(u"SELECT COUNT(*) FROM (%1)"_s.arg(merge)));
    printPair(group, "50 notes of 20 lines merged into one draft");
    printUsage();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 3)
        s_form = QString::fromLocal8Bit(argv[3]);
    if (argc > 2) {
        s_part = QString::fromLocal8Bit(argv[2]);
        argc = 2;
    }
    return BenchPairs::runBenchmarks(argc, argv, s_runs);
}
