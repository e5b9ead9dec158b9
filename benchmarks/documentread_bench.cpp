// One stored invoice's header and its 10 lines read by their keys on a new installation's
// embedded database holding 1,000 invoices: through Connection::openCursor, each read a call of
// its own as the program makes it, against the same two statements run with the Firebird client
// API directly (prepared once, one read-only read-committed transaction kept open, the rows
// fetched into the engine's message buffer). Every column of every row is read on both sides.
// docs/PERFORMANCE.md has the figures.

#include "data/schema/schemainstaller.h"
#include "foundation/db/connection.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <firebird/Interface.h>

#include <cstdlib>
#include <vector>

using namespace Qt::StringLiterals;
using namespace Firebird;

namespace {

// The fill makes 1,000 headers and 10,000 lines, and both benchmarks go through the same invoices
// in the same order.
constexpr int Invoices = 1000;
constexpr int Lines = 10;

// Each text takes the invoice id as its only parameter, which DirectStatement relies on when it
// looks up the offsets of parameter 0 alone. It also converts the text with toLatin1, so
// characters outside Latin-1 would be lost there.
const QString HeaderSql = u"SELECT * FROM SZLAKIF WHERE ID=?"_s;
const QString LinesSql = u"SELECT * FROM SZLAKIT WHERE SZAMLAAZO=? ORDER BY ROWNR"_s;

// These three are filled by the first call of database() and stay empty until then. The client API
// benchmark takes the path and user from s_params, and both take their keys from s_invoices.
QTemporaryDir *s_folder = nullptr;
ConnectionParams s_params;
std::vector<int> s_invoices;

// Creates and fills the database on the first call and returns the same open connection
// afterwards. Both benchmarks call it ahead of their timed loop, so the fill is not measured,
// whichever of them runs first.
Connection &database()
{
    static Connection *db = nullptr;
    if (db)
        return *db;
    s_folder = new QTemporaryDir;
    s_params.database = s_folder->filePath(u"LEDGORA.FDB"_s);
    s_params.user = SchemaInstaller::databaseOwner();
    SchemaInstaller::createDatabase(s_params.database);
    db = new Connection;
    db->open(s_params);
    const int currency = db->scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    // One transaction holds all 11,000 inserts. Its commit is what lets the client API benchmark
    // see the rows, as that reads through an attachment of its own.
    TransactionScope scope(*db);
    Statement header = db->prepare(
        u"INSERT INTO SZLAKIF (ID, ELOTAG, SORSZAM, UTOTAG, VEVONEV, VEVOCIM, FIZMOD, ROGZDAT, "
        "TELJDAT, FIZHATIDO, LEZARVA, SZAMLATIP, EUROSZORZO, VALUTAID, ALAPVALUTAID) VALUES "
        "(?, 'A', ?, 2026, 'Vevő Kft.', 'Budapest, Fő utca 1.', 'Átutalás', '2026.03.01', "
        "'2026.03.01', '2026.03.09', 1, 0, 1, ?, ?)"_s);
    Statement line = db->prepare(
        u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA, ROWNR) "
        "VALUES (?, ?, ?, 'Termék neve', 3, 1250.5, 27, ?)"_s);
    int id = 1000;
    for (int i = 0; i < Invoices; ++i) {
        const int invoice = ++id;
        header.execute({invoice, i + 1, currency, currency});
        for (int row = 0; row < Lines; ++row)
            line.execute({++id, invoice, 100 + row, row + 1});
        s_invoices.push_back(invoice);
    }
    scope.commit();
    return *db;
}

void BM_OneInvoiceByKey_Connection(benchmark::State &state)
{
    Connection &db = database();
    size_t next = 0;
    for (auto _ : state) {
        // The modulo starts again at the first invoice after the last, however many iterations the
        // library chooses.
        const int invoice = s_invoices[next++ % s_invoices.size()];
        int values = 0;
        for (const QString &sql : {HeaderSql, LinesSql}) {
            Cursor cursor = db.openCursor(sql, {invoice});
            while (cursor.next()) {
                for (int i = 0; i < cursor.columnCount(); ++i)
                    values += cursor.value(i).isValid();
            }
        }
        // Keeps the compiler from dropping the reads, whose result is otherwise unused.
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_OneInvoiceByKey_Connection)->Unit(benchmark::kMicrosecond);

// A statement of the client API with its input and output messages.
struct DirectStatement
{
    // Prepares the statement and sizes both message buffers from its metadata once, so that read()
    // only writes the key, opens and fetches. The struct has no destructor: its user releases the
    // interfaces.
    DirectStatement(ThrowStatusWrapper &status, IAttachment *attachment, ITransaction *transaction,
                    const QString &sql)
    {
        const QByteArray text = sql.toLatin1();
        // Length 0 means the text ends at its null character; the 1 after it is the SQL dialect,
        // the same as the attachment's.
        statement = attachment->prepare(&status, transaction, 0, text.constData(), 1,
                                        IStatement::PREPARE_PREFETCH_METADATA);
        input = statement->getInputMetadata(&status);
        output = statement->getOutputMetadata(&status);
        inBuffer.resize(input->getMessageLength(&status));
        outBuffer.resize(output->getMessageLength(&status));
        keyOffset = input->getOffset(&status, 0);
        keyNullOffset = input->getNullOffset(&status, 0);
        columns = output->getCount(&status);
    }

    // Opens the statement for one integer key and counts the non-null values of its rows.
    int read(ThrowStatusWrapper &status, ITransaction *transaction, int key)
    {
        *reinterpret_cast<ISC_SHORT *>(inBuffer.data() + keyNullOffset) = 0;
        *reinterpret_cast<ISC_LONG *>(inBuffer.data() + keyOffset) = key;
        IResultSet *rows =
            statement->openCursor(&status, transaction, input, inBuffer.data(), output, 0);
        int values = 0;
        // Each fetch overwrites outBuffer, so a row is counted before the next one is fetched.
        while (rows->fetchNext(&status, outBuffer.data()) == IStatus::RESULT_OK) {
            for (unsigned i = 0; i < columns; ++i)
                values += *reinterpret_cast<const ISC_SHORT *>(
                              outBuffer.data() + output->getNullOffset(&status, i)) == 0;
        }
        // The cursor has to be closed before the next read() can open the same statement again.
        rows->close(&status);
        return values;
    }

    IStatement *statement = nullptr;
    IMessageMetadata *input = nullptr;
    IMessageMetadata *output = nullptr;
    std::vector<unsigned char> inBuffer;
    std::vector<unsigned char> outBuffer;
    unsigned keyOffset = 0;
    unsigned keyNullOffset = 0;
    unsigned columns = 0;
};

void BM_OneInvoiceByKey_ClientApi(benchmark::State &state)
{
    // Called for its effects: the file must exist and s_params and s_invoices be filled before the
    // code below uses them.
    database();
    IMaster *master = fb_get_master_interface();
    ThrowStatusWrapper status(master->getStatus());
    IProvider *provider = master->getDispatcher();
    IXpbBuilder *dpb =
        master->getUtilInterface()->getXpbBuilder(&status, IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, s_params.user.toUtf8().constData());
    dpb->insertString(&status, isc_dpb_lc_ctype, "WIN1250");
    dpb->insertInt(&status, isc_dpb_sql_dialect, 1);
    const QByteArray path = s_params.database.toUtf8();
    IAttachment *attachment = provider->attachDatabase(
        &status, path.constData(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    // With rec_version a read takes the latest committed version of a row instead of waiting for
    // an uncommitted change.
    const unsigned char readOnly[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                      isc_tpb_rec_version, isc_tpb_wait};
    ITransaction *transaction = attachment->startTransaction(&status, sizeof readOnly, readOnly);
    DirectStatement header(status, attachment, transaction, HeaderSql);
    DirectStatement lines(status, attachment, transaction, LinesSql);
    size_t next = 0;
    for (auto _ : state) {
        const int invoice = s_invoices[next++ % s_invoices.size()];
        int values = header.read(status, transaction, invoice);
        values += lines.read(status, transaction, invoice);
        benchmark::DoNotOptimize(values);
    }
    // The statements go before the transaction ends and the attachment is detached, since they
    // belong to that attachment.
    for (DirectStatement *statement : {&header, &lines}) {
        statement->input->release();
        statement->output->release();
        statement->statement->free(&status);
    }
    transaction->commit(&status);
    attachment->detach(&status);
    dpb->dispose();
    provider->release();
    status.dispose();
}
BENCHMARK(BM_OneInvoiceByKey_ClientApi)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
