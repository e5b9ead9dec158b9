/*
 * Runs the copying and deleting of documents against a Firebird database: drafts into stored
 * tables, stored rows or query results back into drafts, and whole documents out of the tables.
 * DocumentRows writes and reads rows by plain SQL, so the checks do not lean on the datasets that
 * the copies work with. The ClosingCopies tests prepare rows, open or bind the datasets, place the
 * source header, call documentCopies() and then read the tables again. Several also check that the
 * semaphore, the tags and the progress depth are back at rest, after success as well as after a
 * refused line. The last test kills a child process during a closing and opens the database file
 * again.
 */
#include "data/datamodule/storeddocumentpages.h"
#include "data/datamodule/documentcopies.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using Values = QList<std::pair<QString, QVariant>>;

// Test data goes in by statements of the test's own, outside the data module.
class DocumentRows
{
public:
    // The id of the 27 % rate is looked up once by its name, so that line() can write a rate and a
    // tax id that belong together.
    explicit DocumentRows(Connection &db)
        : m_db(db)
        , m_vat27(db.scalar(u"SELECT ID FROM TAX WHERE NAME='27%'"_s).toInt())
    {}

    // Builds the statement from the column names and binds the values, so texts with quotes need
    // no escaping. The columns ID and NAME give the list (ID, NAME) and the marks (?, ?). Table
    // and column names are pasted in as they are.
    void insert(const QString &table, const Values &values)
    {
        QStringList columns;
        QStringList marks;
        QVariantList params;
        for (const auto &[column, value] : values) {
            columns.append(column);
            marks.append(u"?"_s);
            params.append(value);
        }
        m_db.execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table, columns.join(u", "_s),
                                                              marks.join(u", "_s)),
                     params);
    }
    // A row with a new id from the shared generator; returns the id.
    int insertWithId(const QString &table, Values values)
    {
        // Steps the generator by one and returns the new value; RDB$DATABASE has exactly one row,
        // so the select gives exactly one id. Headers and lines, drafts and stored rows alike,
        // draw from this generator, so their ids do not collide across the tables.
        const int id = m_db.scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
        values.prepend({u"ID"_s, id});
        insert(table, values);
        return id;
    }
    // The fixed columns are put in front of those of the caller. A caller must not pass one of
    // them again, since the insert would then name a column twice and be refused; the fee refresh
    // test therefore sets its currencies by an update afterwards.
    int header(const QString &table, int userId, const QString &customer, Values more = {})
    {
        more.prepend({u"VEVONEV"_s, customer});
        more.prepend({u"ALAPVALUTAID"_s, 1});
        more.prepend({u"VALUTAID"_s, 1});
        more.prepend({u"USERID"_s, userId});
        return insertWithId(table, more);
    }
    // Each line has quantity 2 and 27 % tax unless the test changes the row later; the expected
    // prices below rest on that rate. The same rule against repeated columns holds as for
    // header().
    int line(const QString &table, int headerId, const QString &name, Values more = {})
    {
        more.prepend({u"AFAAZO"_s, m_vat27});
        more.prepend({u"AFA"_s, 27});
        more.prepend({u"ME"_s, u"db"_s});
        more.prepend({u"MENNYISEG"_s, 2});
        more.prepend({u"CIKKNEV"_s, name});
        more.prepend({u"SZAMLAAZO"_s, headerId});
        return insertWithId(table, more);
    }
    // Fee rows have no id of their own here: they hang on a line through SZLAKITID, in the draft
    // table and in the stored table alike.
    void feeRow(const QString &table, int lineId, int feeId, double quantity, double charges)
    {
        insert(table, {{u"SZLAKITID"_s, lineId},
                       {u"ENVFEEID"_s, feeId},
                       {u"QUANTITY"_s, quantity},
                       {u"CHARGES"_s, charges},
                       {u"NAME"_s, u"Csomagolás"_s},
                       {u"TAX"_s, 27},
                       {u"TAXID"_s, 1}});
    }

    // Collects the first column of the result. No rows give an empty list, which the deletion test
    // uses to tell a missing header from a marked one.
    QVariantList column(const QString &sql, const QVariantList &params = {})
    {
        QVariantList values;
        Cursor rows = m_db.openCursor(sql, params);
        while (rows.next())
            values.append(rows.value(0));
        return values;
    }
    // Values as text, so that a joined name and number can be compared in one go and a failure
    // prints readably.
    QStringList texts(const QString &sql, const QVariantList &params = {})
    {
        QStringList values;
        for (const QVariant &value : column(sql, params))
            values.append(value.toString());
        return values;
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        return m_db.scalar(sql, params).toInt();
    }

private:
    // A reference, so closing and reopening the same connection object leaves this helper usable;
    // the test with the killed process relies on that.
    Connection &m_db;
    int m_vat27;
};

// The deposit-return rows of invoice lines, as the invoice page keeps them: the rows of the
// current line of the line dataset.
void bindDepositReturnRows(DataSet &rows, Connection &db, DataSet &lines)
{
    // Draft and stored lines share this one table, so a row's owner shows only in SZLAKITID. That
    // works because the line ids of both come from one generator.
    auto provider = std::make_shared<TableProvider>(db, u"SZLAKIT_DRS"_s, u"SZLAKITID;DRSID"_s);
    provider->setFetchByMaster(u"SZLAKITID"_s);
    rows.setProvider(provider);
    // Ties SZLAKITID to the ID of the current line, so the rows seen change when the line dataset
    // moves.
    rows.setMasterSource(&lines, u"ID"_s, u"SZLAKITID"_s);
}

// Can be called again on the same dataset: it is closed before the provider is exchanged, and the
// parameter is set before the query opens.
void bindQuery(DataSet &query, Connection &db, const QString &sql, int id)
{
    auto provider = std::make_shared<QueryProvider>(db, sql);
    provider->setParam(u"ID"_s, id);
    query.close();
    query.setProvider(provider);
    query.open();
}

// Refuses, like a database that cannot take it, every line of the table with that name.
void refuseLinesNamed(Connection &db, const QString &table, const QString &name)
{
    // The exception has to exist before the trigger that raises it. Both have fixed names, so a
    // second call on the same database would fail.
    db.execute(u"CREATE EXCEPTION E_LINE_REFUSED 'line refused by the database'"_s);
    // Table and name are pasted into the statement, because a trigger definition takes no
    // parameters; a name with an apostrophe would break it.
    db.execute(u"CREATE TRIGGER T_REFUSE_LINE FOR %1 BEFORE INSERT AS BEGIN "
               "IF (NEW.CIKKNEV = '%2') THEN EXCEPTION E_LINE_REFUSED; END"_s.arg(table, name));
}

// Fixture with the datasets of a closing. The logged-in user is 7 while many source rows belong to
// user 3, so the USERID of a copy shows whether it was taken over or set anew.
class ClosingCopies : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A fatal failure in the base set-up returns only from that function, so it is checked
        // here before the connection is used.
        if (HasFailure())
            return;
        m_neighbours.loginedUserId = 7;
        rows = std::make_unique<DocumentRows>(db());
    }
    void TearDown() override
    {
        // The helper refers to the connection, so it goes before the base class tears its part
        // down.
        rows.reset();
        MasterDataTest::TearDown();
    }

    // Puts the header dataset on the draft, then makes sure that lines and fee rows are open. A
    // failed assertion leaves just this helper, not the calling test.
    void openInvoiceDraft(int headerId)
    {
        TDataForm &f = form();
        f.SzlakifT_TMP.open();
        ASSERT_TRUE(f.SzlakifT_TMP.locate(u"ID"_s, headerId));
        for (DataSet *detail : {&f.SzlakitT_TMP, &f.SzlakitT_TMP_EnvFee}) {
            if (!detail->isActive())
                detail->open();
        }
    }
    // The stored invoice's header and lines, as the invoice page reads them for a change.
    void readStoredInvoice(int id)
    {
        // Head and lines are two separate queries without a master link; both get the header id,
        // and ordering by ID gives the lines in the order they were inserted.
        bindQuery(storedHead, form().DataBase, u"SELECT * FROM SZLAKIF WHERE ID=:ID"_s, id);
        bindQuery(storedLines, form().DataBase,
                  u"SELECT * FROM SZLAKIT WHERE SZAMLAAZO=:ID ORDER BY ID"_s, id);
    }
    // The pages keep their drafts open.
    void openDrafts()
    {
        // Unlike openInvoiceDraft, this places no header, since the copies that follow add their
        // own.
        TDataForm &f = form();
        for (DataSet *drafts : {&f.SzlakifT_TMP, &f.SzlakitT_TMP, &f.SzlakitT_TMP_EnvFee}) {
            if (!drafts->isActive())
                drafts->open();
        }
    }
    // After a copy into drafts the cursor stands on the new header, so this gives the id of the
    // copy.
    int currentId(DataSet &rows) { return int(rows.fieldByName(u"ID"_s).asInteger()); }

    std::unique_ptr<DocumentRows> rows;
    DataSet storedHead, storedLines;
};

TEST_F(ClosingCopies, ADraftBecomesAStoredDocumentWithNewIdsFeeAndDepositReturnRows)
{
    // Quotes of both kinds stay as typed.
    const QString customer = u"Kovács \"Bt.\" O'Brien"_s;
    // The draft belongs to user 3. The stored copy must carry 7, the logged-in user, and the draft
    // must still carry 3 afterwards.
    const int draft = rows->header(u"SZLAKIF_TMP"_s, 3, customer);
    // The additional rows are spread unevenly: two fees on the first line, a deposit row on the
    // second, one fee on the third. Rows that all landed on one line, or on the wrong one, would
    // show.
    const int lineA = rows->line(u"SZLAKIT_TMP"_s, draft, u"Csavar 'M6'"_s, {{u"ROWNR"_s, 1}});
    const int lineB = rows->line(u"SZLAKIT_TMP"_s, draft, u"Üveg"_s, {{u"ROWNR"_s, 2}});
    const int lineC = rows->line(u"SZLAKIT_TMP"_s, draft, u"Doboz"_s, {{u"ROWNR"_s, 3}});
    rows->feeRow(u"SZLAKIT_TMP_ENVFEE"_s, lineA, 11, 0.2, 57);
    rows->feeRow(u"SZLAKIT_TMP_ENVFEE"_s, lineA, 12, 0.1, 30);
    rows->feeRow(u"SZLAKIT_TMP_ENVFEE"_s, lineC, 13, 0.5, 19.4);
    rows->insert(u"SZLAKIT_DRS"_s, {{u"SZLAKITID"_s, lineB}, {u"DRSID"_s, 77}});

    TDataForm &f = form();
    openInvoiceDraft(draft);
    DataSet draftDRS, storedDRS;
    bindDepositReturnRows(draftDRS, f.DataBase, f.SzlakitT_TMP);
    bindDepositReturnRows(storedDRS, f.DataBase, f.SzlakitT);
    // The source of the deposit rows is opened; the target is bound but handed over closed.
    draftDRS.open();

    f.documentCopies().CopyCertToCert(f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakifT, f.SzlakitT, f.SzlakitT_TMP_EnvFee,
                     f.SzlakitT_EnvFee, &draftDRS, &storedDRS);

    const QVariantList stored = rows->column(u"SELECT ID FROM SZLAKIF"_s);
    // There is no condition on the query, so this also relies on the stored table being empty when
    // the test starts.
    ASSERT_EQ(stored.size(), 1);
    const int invoice = stored[0].toInt();
    EXPECT_NE(invoice, draft);
    EXPECT_EQ(rows->column(u"SELECT USERID FROM SZLAKIF"_s), QVariantList{7});
    EXPECT_EQ(rows->texts(u"SELECT VEVONEV FROM SZLAKIF"_s), QStringList{customer});
    EXPECT_EQ(
        rows->texts(u"SELECT CIKKNEV FROM SZLAKIT WHERE SZAMLAAZO=? ORDER BY ID"_s, {invoice}),
        (QStringList{u"Csavar 'M6'"_s, u"Üveg"_s, u"Doboz"_s}));
    // None of the draft's line ids may appear again among the stored lines.
    EXPECT_EQ(
        rows->count(u"SELECT COUNT(*) FROM SZLAKIT WHERE ID IN (?, ?, ?)"_s, {lineA, lineB, lineC}),
        0);
    // Line name and fee id are joined into one text, so a fee row hung on the wrong line changes
    // the result.
    EXPECT_EQ(rows->texts(u"SELECT T.CIKKNEV || '/' || E.ENVFEEID FROM SZLAKIT_ENVFEE E "
                          "JOIN SZLAKIT T ON T.ID = E.SZLAKITID ORDER BY E.ENVFEEID"_s),
              (QStringList{u"Csavar 'M6'/11"_s, u"Csavar 'M6'/12"_s, u"Doboz/13"_s}));
    // The draft's own deposit row is in the same table, but its line id is not in SZLAKIT, so the
    // join drops it and one text remains.
    EXPECT_EQ(rows->texts(u"SELECT T.CIKKNEV || '/' || D.DRSID FROM SZLAKIT_DRS D "
                          "JOIN SZLAKIT T ON T.ID = D.SZLAKITID"_s),
              QStringList{u"Üveg/77"_s});

    // The draft is as it was.
    EXPECT_EQ(rows->column(u"SELECT USERID FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}),
              QVariantList{3});
    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft}), 3);
    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN (?, ?, ?)"_s,
                          {lineA, lineB, lineC}),
              3);

    // And back into the drafts, as a change of the stored invoice starts.
    ASSERT_TRUE(f.SzlakifT.locate(u"ID"_s, invoice));
    f.documentCopies().CopyCertToCert(f.SzlakifT, f.SzlakitT, f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakitT_EnvFee,
                     f.SzlakitT_TMP_EnvFee, &storedDRS, &draftDRS);
    // The first draft is still there and is left out by its id; what remains must be the one new
    // draft.
    const QVariantList drafts =
        rows->column(u"SELECT ID FROM SZLAKIF_TMP WHERE ID<>? ORDER BY ID"_s, {draft});
    ASSERT_EQ(drafts.size(), 1);
    const int newDraft = drafts[0].toInt();
    EXPECT_NE(newDraft, invoice);
    EXPECT_EQ(rows->texts(u"SELECT CIKKNEV FROM SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ROWNR"_s,
                          {newDraft}),
              (QStringList{u"Csavar 'M6'"_s, u"Üveg"_s, u"Doboz"_s}));
    EXPECT_EQ(rows->texts(u"SELECT T.CIKKNEV || '/' || E.ENVFEEID FROM SZLAKIT_TMP_ENVFEE E "
                          "JOIN SZLAKIT_TMP T ON T.ID = E.SZLAKITID WHERE T.SZAMLAAZO=? "
                          "ORDER BY E.ENVFEEID"_s,
                          {newDraft}),
              (QStringList{u"Csavar 'M6'/11"_s, u"Csavar 'M6'/12"_s, u"Doboz/13"_s}));
    // By now the deposit table serves the first draft, the stored invoice and the new draft; the
    // condition on the header picks the rows of the last.
    EXPECT_EQ(rows->texts(u"SELECT T.CIKKNEV || '/' || D.DRSID FROM SZLAKIT_DRS D "
                          "JOIN SZLAKIT_TMP T ON T.ID = D.SZLAKITID WHERE T.SZAMLAAZO=?"_s,
                          {newDraft}),
              QStringList{u"Üveg/77"_s});
}

TEST_F(ClosingCopies, AnInheritedIdIsKeptAndTheCopyStandsWithoutItsCustomerAndProduct)
{
    // The customer and the product were deleted while the document was edited: the copy takes
    // the document as it stands.
    const int product = insertProduct(u"Kifutott termék"_s);
    db().execute(u"DELETE FROM PRODUCT WHERE ID=?"_s, {product});
    const int draft =
        rows->header(u"SZLAKIF_TMP"_s, 7, u"Megszűnt Kft."_s, {{u"VEVOAZO"_s, 987654}});
    rows->line(u"SZLAKIT_TMP"_s, draft, u"Kifutott termék"_s,
               {{u"ROWNR"_s, 1}, {u"CIKKAZO"_s, product}});
    openInvoiceDraft(draft);
    TDataForm &f = form();

    // The stored header is expected under the id 57 passed in here. This call hands over no fee or
    // deposit datasets.
    f.documentCopies().CopyCertToCert(f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakifT, f.SzlakitT, 57);

    EXPECT_EQ(rows->column(u"SELECT VEVOAZO FROM SZLAKIF WHERE ID=57"_s), QVariantList{987654});
    EXPECT_EQ(rows->column(u"SELECT CIKKAZO FROM SZLAKIT WHERE SZAMLAAZO=57"_s),
              QVariantList{product});
}

TEST_F(ClosingCopies, AStoredInvoiceComesBackIntoTheDraftsWithPricesConvertedByKind)
{
    struct Row
    {
        int convType;
        double storedPrice;
        int envFeeEnabled; // of the stored invoice: its lines' fee comes off the price
        double draftPrice;
    };
    // At 27 % a net 100 becomes 127 and a gross 127 becomes 100. The fee is 2 × 9.7 = 19.4, so
    // 80.6 is left, and 80.6 × 1.27 = 102.362; converting first and taking the fee off after would
    // give 107.6.
    const Row cases[] = {
        {0, 100, 0, 100},     {1, 100, 0, 127}, // net into gross at 27 %
        {2, 127, 0, 100},                       // gross into net
        {5, 100, 0, 0},                         // an unknown kind leaves the price 0
        {0, 100, 1, 80.6},                      // less the fee of 2 × 9.7
        {1, 100, 1, 102.362},                   // the fee comes off before the conversion
    };
    TDataForm &f = form();
    openDrafts();
    for (const Row &row : cases) {
        SCOPED_TRACE(row.convType);
        SCOPED_TRACE(row.envFeeEnabled);
        // Each case stores its own invoice and the drafts pile up, so the queries below always
        // name the draft they mean.
        const int invoice = rows->header(u"SZLAKIF"_s, 3, u"Alfa Kft."_s,
                                         {{u"ENVFEE_ENABLED"_s, row.envFeeEnabled}});
        const int line =
            rows->line(u"SZLAKIT"_s, invoice, u"Festék"_s, {{u"EGYSEGAR"_s, row.storedPrice}});
        // The fee row is put in for every case, also where the flag is 0, so an unreduced price
        // there shows that the flag decides.
        rows->feeRow(u"SZLAKIT_ENVFEE"_s, line, 21, 2, 9.7);
        readStoredInvoice(invoice);

        f.documentCopies().CopySqlToTable(storedHead, storedLines, f.SzlakifT_TMP, f.SzlakitT_TMP, row.convType);

        const int draft = currentId(f.SzlakifT_TMP);
        EXPECT_NE(draft, invoice);
        EXPECT_EQ(rows->column(u"SELECT USERID FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}),
                  QVariantList{7});
        const QVariantList prices =
            rows->column(u"SELECT EGYSEGAR FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft});
        ASSERT_EQ(prices.size(), 1);
        EXPECT_NEAR(prices[0].toDouble(), row.draftPrice, 1e-9);
        // Without fee rows in the copy, the draft line has none.
        EXPECT_EQ(f.SzlakitT_TMP_EnvFee.recordCount(), 0);
        // The semaphore and both tags must be back at rest before the next case runs on the same
        // datasets.
        EXPECT_TRUE(f.KitoltSemafor);
        EXPECT_EQ(f.SzlakifT_TMP.Tag, 0);
        EXPECT_EQ(f.SzlakitT_TMP.Tag, 0);
    }
    // Each progress window opened by the copies has been closed again.
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

TEST_F(ClosingCopies, StoredLineNumbersAndFeeRowsComeAlongIntoTheDrafts)
{
    m_shell.config()->SetEnvFeeHandleEnabled(true);
    const int invoice = rows->header(u"SZLAKIF"_s, 3, u"Béta Bt."_s);
    const int numbered =
        rows->line(u"SZLAKIT"_s, invoice, u"Négyes sor"_s, {{u"ROWNR"_s, 4}, {u"EGYSEGAR"_s, 100}});
    // A line without a number is expected to get 5, one above the highest number 4. Numbering by
    // position would give 2.
    rows->line(u"SZLAKIT"_s, invoice, u"Szám nélkül"_s, {{u"ROWNR"_s, 0}, {u"EGYSEGAR"_s, 50}});
    rows->feeRow(u"SZLAKIT_ENVFEE"_s, numbered, 31, 0.25, 57);
    rows->feeRow(u"SZLAKIT_ENVFEE"_s, numbered, 32, 0.5, 30);
    readStoredInvoice(invoice);
    TDataForm &f = form();
    openDrafts();

    f.documentCopies().CopySqlToTable(storedHead, storedLines, f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakitT_TMP_EnvFee,
                     0);

    const int draft = currentId(f.SzlakifT_TMP);
    // The last part of the text is ENVFEEADDED, the number of fee rows that came along: 2 for the
    // first line and 0 for the other.
    EXPECT_EQ(rows->texts(u"SELECT CIKKNEV || '/' || ROWNR || '/' || ENVFEEADDED FROM "
                          "SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ROWNR"_s,
                          {draft}),
              (QStringList{u"Négyes sor/4/2"_s, u"Szám nélkül/5/0"_s}));
    EXPECT_EQ(rows->texts(u"SELECT T.CIKKNEV || '/' || E.ENVFEEID FROM SZLAKIT_TMP_ENVFEE E "
                          "JOIN SZLAKIT_TMP T ON T.ID = E.SZLAKITID WHERE T.SZAMLAAZO=? "
                          "ORDER BY E.ENVFEEID"_s,
                          {draft}),
              (QStringList{u"Négyes sor/31"_s, u"Négyes sor/32"_s}));
    // The stored rows stay where they are.
    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE WHERE SZLAKITID=?"_s, {numbered}),
              2);

    // With fee handling switched off the fee rows stay behind.
    m_shell.config()->SetEnvFeeHandleEnabled(false);
    f.documentCopies().CopySqlToTable(storedHead, storedLines, f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakitT_TMP_EnvFee,
                     0);
    // The cursor has moved on to the second draft, so this counts the fee rows of that one and not
    // those copied before.
    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE E JOIN SZLAKIT_TMP T "
                          "ON T.ID = E.SZLAKITID WHERE T.SZAMLAAZO=?"_s,
                          {currentId(f.SzlakifT_TMP)}),
              0);
}

TEST_F(ClosingCopies, AHeaderAloneGoesIntoANewDraftOrOverTheCurrentOne)
{
    const int invoice = rows->header(u"SZLAKIF"_s, 3, u"Théta Bt."_s);
    const int current = rows->header(u"SZLAKIF_TMP"_s, 7, u"Régi vevő"_s);
    readStoredInvoice(invoice);
    TDataForm &f = form();
    openInvoiceDraft(current);
    const int draftsBefore = rows->count(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s);
    // Opened by the test in the role of the caller. The depth is 0 after the copy, so copying a
    // header alone also ends a progress that its caller began.
    m_dialogs.InitProgress(1, u"caller's progress"_s);

    // With false the current draft row is overwritten: the number of drafts stays and the old
    // customer name gives way to that of the invoice.
    f.documentCopies().CopySqlToTable(storedHead, f.SzlakifT_TMP, 1, false);

    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), draftsBefore);
    EXPECT_EQ(rows->texts(u"SELECT VEVONEV FROM SZLAKIF_TMP WHERE ID=?"_s, {current}),
              QStringList{u"Théta Bt."_s});
    EXPECT_EQ(m_dialogs.progressDepth, 0);
    EXPECT_TRUE(f.KitoltSemafor);

    // With true a new row is added instead; it gets its own id and the logged-in user 7 in place
    // of the invoice's user 3.
    f.documentCopies().CopySqlToTable(storedHead, f.SzlakifT_TMP, 1, true);

    const int added = currentId(f.SzlakifT_TMP);
    EXPECT_NE(added, current);
    EXPECT_NE(added, invoice);
    EXPECT_EQ(
        rows->texts(u"SELECT VEVONEV || '/' || USERID FROM SZLAKIF_TMP WHERE ID=?"_s, {added}),
        QStringList{u"Théta Bt./7"_s});
}

TEST_F(ClosingCopies, DeliveryNoteLinesBringTheirUnitPriceIntoAnInvoiceDraft)
{
    const int note = rows->header(u"SZLEVF"_s, 3, u"Gamma Zrt."_s);
    rows->line(u"SZLEVT"_s, note, u"Cement"_s, {{u"EGYSEGAR"_s, 100}});
    rows->line(u"SZLEVT"_s, note, u"Homok"_s, {{u"EGYSEGAR"_s, 10}});
    bindQuery(storedHead, form().DataBase, u"SELECT * FROM SZLEVF WHERE ID=:ID"_s, note);
    // The price arrives under the name UNITPRICE and there is no EGYSEGAR column, so the copy has
    // to take the draft price from there. ROWNR is missing too, yet the checks order by it, so the
    // copy must number the lines in query order.
    bindQuery(storedLines, form().DataBase,
              u"SELECT ID, CIKKNEV, MENNYISEG, ME, AFA, AFAAZO, EGYSEGAR AS UNITPRICE FROM SZLEVT "
              "WHERE SZAMLAAZO=:ID ORDER BY ID"_s,
              note);
    TDataForm &f = form();
    openDrafts();

    f.documentCopies().CopyModSqlToTable(storedHead, storedLines, f.SzlakifT_TMP, f.SzlakitT_TMP, 1);

    const int draft = currentId(f.SzlakifT_TMP);
    EXPECT_EQ(
        rows->texts(u"SELECT CIKKNEV FROM SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ROWNR"_s, {draft}),
        (QStringList{u"Cement"_s, u"Homok"_s}));
    const QVariantList prices = rows->column(
        u"SELECT EGYSEGAR FROM SZLAKIT_TMP WHERE SZAMLAAZO=? ORDER BY ROWNR"_s, {draft});
    ASSERT_EQ(prices.size(), 2);
    // Kind 1 turns net into gross: 100 × 1.27 = 127 and 10 × 1.27 = 12.7.
    EXPECT_NEAR(prices[0].toDouble(), 127, 1e-9);
    EXPECT_NEAR(prices[1].toDouble(), 12.7, 1e-9);
    // One progress window was opened, with the two lines as its maximum.
    EXPECT_EQ(m_dialogs.progressMaxima, QList<int>{2});
    EXPECT_EQ(m_dialogs.progressDepth, 0);
    EXPECT_TRUE(f.KitoltSemafor);
}

TEST_F(ClosingCopies, ANewDocumentFromQueriesKeepsItsUserAndLinksItsLines)
{
    const int quotation = rows->header(u"AJANLF"_s, 3, u"Delta Kft."_s);
    rows->line(u"AJANLT"_s, quotation, u"Tégla"_s);
    rows->line(u"AJANLT"_s, quotation, u"Cserép"_s);
    // Source and target are the same tables here, so the copy is told from the quotation by its
    // new id alone.
    bindQuery(storedHead, form().DataBase, u"SELECT * FROM AJANLF WHERE ID=:ID"_s, quotation);
    bindQuery(storedLines, form().DataBase,
              u"SELECT * FROM AJANLT WHERE SZAMLAAZO=:ID ORDER BY ID"_s, quotation);
    TDataForm &f = form();
    f.AjanlfT.open();
    f.AjanltT.open();

    f.documentCopies().CreateNewCertBySQL(storedHead, storedLines, f.AjanlfT, f.AjanltT);

    const int copy = currentId(f.AjanlfT);
    EXPECT_NE(copy, quotation);
    // This copy keeps user 3 of the source, whereas the copies into invoice drafts and stored
    // invoices set the logged-in user.
    EXPECT_EQ(rows->column(u"SELECT USERID FROM AJANLF WHERE ID=?"_s, {copy}), QVariantList{3});
    EXPECT_EQ(rows->texts(u"SELECT CIKKNEV FROM AJANLT WHERE SZAMLAAZO=? ORDER BY ID"_s, {copy}),
              (QStringList{u"Tégla"_s, u"Cserép"_s}));
    EXPECT_TRUE(f.KitoltSemafor);
}

TEST_F(ClosingCopies, ALineTheDatabaseRefusesLeavesNoHalfStoredDocument)
{
    // The middle one of three lines is refused, so the header, the first line and its fee row come
    // before the failure and have to be undone.
    refuseLinesNamed(db(), u"SZLAKIT"_s, u"Hibás"_s);
    const int draft = rows->header(u"SZLAKIF_TMP"_s, 7, u"Epszilon Kft."_s);
    const int first = rows->line(u"SZLAKIT_TMP"_s, draft, u"Első"_s, {{u"ROWNR"_s, 1}});
    const int refused = rows->line(u"SZLAKIT_TMP"_s, draft, u"Hibás"_s, {{u"ROWNR"_s, 2}});
    rows->line(u"SZLAKIT_TMP"_s, draft, u"Harmadik"_s, {{u"ROWNR"_s, 3}});
    rows->feeRow(u"SZLAKIT_TMP_ENVFEE"_s, first, 11, 0.2, 57);
    openInvoiceDraft(draft);
    TDataForm &f = form();

    // Caught by hand because the message is checked too: the database's own text must reach the
    // caller.
    try {
        f.documentCopies().CopyCertToCert(f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakifT, f.SzlakitT,
                         f.SzlakitT_TMP_EnvFee, f.SzlakitT_EnvFee, nullptr, nullptr);
        FAIL() << "the refused line did not stop the copy";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().contains(u"line refused by the database"_s))
            << e.message().toStdString();
    }
    for (const QString &table : {u"SZLAKIF"_s, u"SZLAKIT"_s, u"SZLAKIT_ENVFEE"_s}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM "_s + table), 0);
    }
    // The stored datasets hold nothing of it and have nothing left to send.
    for (DataSet *stored : {&f.SzlakifT, &f.SzlakitT, &f.SzlakitT_EnvFee}) {
        SCOPED_TRACE(stored->objectName.toStdString());
        EXPECT_EQ(stored->recordCount(), 0);
        // A change left pending would be sent along with the next copy, which uses these same
        // datasets.
        EXPECT_EQ(stored->pendingCount(), 0);
        EXPECT_EQ(stored->state(), DataSetState::Browse);
    }

    // Once the line is put right the same datasets store the document whole, and once.
    db().execute(u"UPDATE SZLAKIT_TMP SET CIKKNEV='Második' WHERE ID=?"_s, {refused});
    f.SzlakitT_TMP.refresh();
    f.documentCopies().CopyCertToCert(f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakifT, f.SzlakitT, f.SzlakitT_TMP_EnvFee,
                     f.SzlakitT_EnvFee, nullptr, nullptr);
    // Exactly one header and one fee row: nothing of the failed attempt comes along with the
    // second.
    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
    EXPECT_EQ(rows->texts(u"SELECT CIKKNEV FROM SZLAKIT ORDER BY ID"_s),
              (QStringList{u"Első"_s, u"Második"_s, u"Harmadik"_s}));
    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE"_s), 1);
}

TEST_F(ClosingCopies, ALineTheDraftRefusesLeavesNoHalfDraft)
{
    refuseLinesNamed(db(), u"SZLAKIT_TMP"_s, u"Hibás"_s);
    const int invoice = rows->header(u"SZLAKIF"_s, 3, u"Zéta Kft."_s);
    // The good line comes first, so a draft header and a draft line are already under way when the
    // refusal arrives.
    rows->line(u"SZLAKIT"_s, invoice, u"Jó"_s);
    rows->line(u"SZLAKIT"_s, invoice, u"Hibás"_s);
    readStoredInvoice(invoice);
    TDataForm &f = form();
    openDrafts();
    const int draftsBefore = f.SzlakifT_TMP.recordCount();

    EXPECT_THROW(f.documentCopies().CopySqlToTable(storedHead, storedLines, f.SzlakifT_TMP, f.SzlakitT_TMP, 0),
                 DbError);

    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s), draftsBefore);
    EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s), 0);
    // The dataset is checked besides the table, because a row could be gone from the database and
    // still stand in memory.
    EXPECT_EQ(f.SzlakifT_TMP.recordCount(), draftsBefore);
    EXPECT_EQ(f.SzlakifT_TMP.pendingCount(), 0);
    EXPECT_EQ(f.SzlakitT_TMP.pendingCount(), 0);
    // Line posts are checked again and the progress window is gone.
    EXPECT_TRUE(f.KitoltSemafor);
    EXPECT_EQ(f.SzlakifT_TMP.Tag, 0);
    EXPECT_EQ(f.SzlakitT_TMP.Tag, 0);
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

// The webshop module's fee rows of its current product.
class FollowingProductEnvFeeRows : public ProductEnvFeeRows
{
public:
    FollowingProductEnvFeeRows(Connection &db, DataSet &products)
    {
        // The key is product and fee together, and the rows follow the ID of the product dataset,
        // so moving to another product changes what is seen. The product dataset has to outlive
        // this object.
        auto provider =
            std::make_shared<TableProvider>(db, u"PRODUCT_ENVFEE"_s, u"PRODUCTID;ENVFEEID"_s);
        provider->setFetchByMaster(u"PRODUCTID"_s);
        rows.setProvider(provider);
        rows.setMasterSource(&products, u"ID"_s, u"PRODUCTID"_s);
    }
    DataSet &ProductEnvFeeT() override { return rows; }
    DataSet rows;
};

TEST_F(ClosingCopies, AfterACopyTheDraftLinesTakeTheirProductsFeeRowsAndLoseTheDepositMark)
{
    m_shell.config()->SetEnvFeeFunction(1);
    const int feeCode = newId();
    db().execute(u"INSERT INTO ENVFEECODES (ID, FULLCODE, NAME, CHARGES, CUSTOMERDEBIT) "
                 "VALUES (?, 'KT 1', 'Papír', 19.4, 0)"_s,
                 {feeCode});
    const int withFee = insertProduct(u"Doboz"_s);
    const int withoutFee = insertProduct(u"Szög"_s);
    // Two units at 19.4 make the fee price of 38.8 expected for the boxes.
    rows->insert(u"PRODUCT_ENVFEE"_s,
                 {{u"PRODUCTID"_s, withFee}, {u"ENVFEEID"_s, feeCode}, {u"QUANTITY"_s, 2}});
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
    const int draft = rows->header(u"SZLAKIF_TMP"_s, 7, u"Kappa Kft."_s, {{u"HUFMULTIPLIER"_s, 1}});
    // header() has already written 1 into both currency columns and they cannot be passed to it
    // again, so the real forint id is set here.
    db().execute(u"UPDATE SZLAKIF_TMP SET VALUTAID=?, ALAPVALUTAID=? WHERE ID=?"_s,
                 {huf, huf, draft});
    // The counts 5 and 1 and the deposit marks are deliberately stale. The refresh must bring them
    // to 1 and 0, the real number of product fees, and clear both marks.
    const int boxes = rows->line(
        u"SZLAKIT_TMP"_s, draft, u"Doboz"_s,
        {{u"ROWNR"_s, 1}, {u"CIKKAZO"_s, withFee}, {u"ENVFEEADDED"_s, 5}, {u"DRSITEM"_s, 1}});
    const int nails = rows->line(
        u"SZLAKIT_TMP"_s, draft, u"Szög"_s,
        {{u"ROWNR"_s, 2}, {u"CIKKAZO"_s, withoutFee}, {u"ENVFEEADDED"_s, 1}, {u"DRSITEM"_s, 1}});
    // Fee rows the copy brought along from another time.
    rows->feeRow(u"SZLAKIT_TMP_ENVFEE"_s, boxes, 99, 1, 1);
    rows->feeRow(u"SZLAKIT_TMP_ENVFEE"_s, nails, 99, 1, 1);
    m_webshop->products.open();
    FollowingProductEnvFeeRows productFees(form().DataBase, m_webshop->products);
    productFees.rows.open();
    form().setProductEnvFeeRows(&productFees);
    openInvoiceDraft(draft);
    TDataForm &f = form();

    f.documentCopies().RefreshInvoiceEnvFeeDataAfterCopy();
    f.documentCopies().RefreshInvoiceDRSDataAfterCopy();
    // Taken back before the checks, since an assertion below may leave the test early and the form
    // would keep a pointer to a local object.
    form().setProductEnvFeeRows(nullptr);

    // Both rows with fee id 99 are gone, and the single row left belongs to the product that has a
    // fee.
    EXPECT_EQ(rows->texts(u"SELECT SZLAKITID || '/' || ENVFEEID FROM SZLAKIT_TMP_ENVFEE"_s),
              QStringList{u"%1/%2"_s.arg(boxes).arg(feeCode)});
    struct Expected
    {
        int line;
        int feeRows;
        double feePrice;
    };
    for (const Expected &expected : {Expected{boxes, 1, 38.8}, Expected{nails, 0, 0}}) {
        SCOPED_TRACE(expected.line);
        Cursor line = db().openCursor(
            u"SELECT ENVFEEADDED, ENVFEEPRICE, DRSITEM FROM SZLAKIT_TMP WHERE ID=?"_s,
            {expected.line});
        ASSERT_TRUE(line.next());
        EXPECT_EQ(line.toInt(0), expected.feeRows);
        EXPECT_NEAR(line.toDouble(1), expected.feePrice, 1e-9);
        EXPECT_EQ(line.toInt(2), 0);
    }
    EXPECT_EQ(f.SzlakitT_TMP.Tag, 0);
    // Controls that were switched off during the refresh must be on again.
    EXPECT_FALSE(f.SzlakitT_TMP.controlsDisabled());
}

TEST_F(ClosingCopies, ADocumentIsDeletedWithItsLinesOrMarkedDeleted)
{
    TDataForm &f = form();
    struct Row
    {
        QString head, lines;
        std::function<void(int id)> remove;
        bool logical;
    };
    // Each case wraps its call in a function of the id, so that calls with different parameters
    // run through the same steps. A logical deletion keeps header and lines and sets SZAMLATIP to
    // 3; a physical one removes both.
    const Row cases[] = {
        {u"SZLAKIF"_s, u"SZLAKIT"_s, [&](int id) { f.documentCopies().DeleteLastWrongSzamla(id); }, false},
        {u"AJANLF"_s, u"AJANLT"_s, [&](int id) { f.documentCopies().DelQuotationByID(id, false); }, false},
        {u"AJANLF"_s, u"AJANLT"_s, [&](int id) { f.documentCopies().DelQuotationByID(id, true); }, true},
        {u"BEBIZF"_s, u"BEBIZT"_s, [&](int id) { f.documentCopies().DelIncomingCertByID(id, false); }, false},
        {u"BEBIZF"_s, u"BEBIZT"_s, [&](int id) { f.documentCopies().DelIncomingCertByID(id, true); }, true},
    };
    for (const Row &row : cases) {
        SCOPED_TRACE((row.head + (row.logical ? u" logical"_s : u" physical"_s)).toStdString());
        const int doomed = rows->header(row.head, 3, u"Régi"_s, {{u"SZAMLATIP"_s, 0}});
        rows->line(row.lines, doomed, u"Egy"_s);
        rows->line(row.lines, doomed, u"Kettő"_s);
        // A second document of the same kind shows that the deletion stays within the given id.
        const int other = rows->header(row.head, 3, u"Másik"_s, {{u"SZAMLATIP"_s, 0}});
        rows->line(row.lines, other, u"Marad"_s);

        row.remove(doomed);

        const QString linesOf = u"SELECT COUNT(*) FROM %1 WHERE SZAMLAAZO=?"_s.arg(row.lines);
        const QString typeOf = u"SELECT SZAMLATIP FROM %1 WHERE ID=?"_s.arg(row.head);
        // A physically deleted header gives no row and so an empty list; a marked one gives the
        // single value 3.
        EXPECT_EQ(rows->column(typeOf, {doomed}), row.logical ? QVariantList{3} : QVariantList{});
        EXPECT_EQ(rows->count(linesOf, {doomed}), row.logical ? 2 : 0);
        EXPECT_EQ(rows->column(typeOf, {other}), QVariantList{0});
        EXPECT_EQ(rows->count(linesOf, {other}), 1);
    }
}

// The pages as DeleteAllCertificate tells them.
class RecordingPages : public StoredDocumentPages
{
public:
    // One list for the three kinds of call, so their order can be checked and not just their
    // number.
    QStringList calls;
    void CancelOpenDraft(TMainCertificateType type) override
    {
        calls.append(u"cancel "_s + QString::number(type));
    }
    void StoredDocumentsDeleted(TMainCertificateType type) override
    {
        calls.append(u"deleted "_s + QString::number(type));
    }
    void RebuildStockList() override { calls.append(u"stock"_s); }
};

TEST_F(ClosingCopies, DeletingEveryDocumentEmptiesDocumentsBooksAndStocks)
{
    // The header is inserted while the arguments of line() are worked out, so its id is there for
    // the line. This gives one document with one line for each of the four kinds.
    for (const auto &[head, lines] :
         {std::pair{u"SZLAKIF"_s, u"SZLAKIT"_s}, std::pair{u"SZLEVF"_s, u"SZLEVT"_s},
          std::pair{u"AJANLF"_s, u"AJANLT"_s}, std::pair{u"BEBIZF"_s, u"BEBIZT"_s}})
        rows->line(lines, rows->header(head, 3, u"Bárki"_s), u"Bármi"_s);
    const int product = insertProduct(u"Raktári"_s);
    db().execute(u"UPDATE PRODUCT SET QUANTITY=5, WSQUANTITY=3 WHERE ID=?"_s, {product});
    TDataForm &f = form();
    // Without a book at the start, the empty book table at the end would prove nothing.
    ASSERT_GT(f.InvoiceBooksT.recordCount(), 0);
    RecordingPages pages;
    f.setStoredDocumentPages(&pages);

    f.documentCopies().DeleteAllCertificate();
    f.setStoredDocumentPages(nullptr);

    for (const QString &table : {u"SZLAKIF"_s, u"SZLAKIT"_s, u"SZLEVF"_s, u"SZLEVT"_s, u"AJANLF"_s,
                                 u"AJANLT"_s, u"BEBIZF"_s, u"BEBIZT"_s, u"INVOICEBOOKS"_s,
                                 u"DELIVERYBOOKS"_s, u"QUOTATIONBOOKS"_s, u"INCOMINGCERTBOOKS"_s}) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_EQ(rows->count(u"SELECT COUNT(*) FROM "_s + table), 0);
    }
    // The two quantities were 5 and 3; their sum of 0 stands for both having been cleared, as
    // opposite values are not expected.
    EXPECT_EQ(rows->column(u"SELECT QUANTITY + WSQUANTITY FROM PRODUCT WHERE ID=?"_s, {product}),
              QVariantList{0.0});
    EXPECT_EQ(f.InvoiceBooksT.recordCount(), 0);
    // For each kind the open draft is cancelled before the page hears of the deletion, and the
    // stock list is rebuilt once, after the last kind.
    EXPECT_EQ(pages.calls, (QStringList{u"cancel 0"_s, u"deleted 0"_s, u"cancel 1"_s,
                                        u"deleted 1"_s, u"cancel 2"_s, u"deleted 2"_s,
                                        u"cancel 3"_s, u"deleted 3"_s, u"stock"_s}));
}

// A workstation killed while it closes a document: the closing runs in a process of its own,
// which is killed once it has written part of the lines.
class KilledClosing : public DataModuleTest
{
};

TEST_F(KilledClosing, AProgramKilledWhileClosingLeavesNoHalfDocument)
{
    constexpr int LineCount = 120;
    writeConnectionFile(databaseFileName());
    DocumentRows rows(db());
    const int draft = rows.header(u"SZLAKIF_TMP"_s, 7, u"Omega Kft."_s);
    for (int line = 1; line <= LineCount; ++line)
        rows.line(u"SZLAKIT_TMP"_s, draft, u"Sor %1"_s.arg(line), {{u"ROWNR"_s, line}});
    // The embedded engine gives the database file to one program at a time.
    db().close();

    QProcess child;
    child.start(QString::fromUtf8(CLOSING_COPY_CHILD), {folder(), QString::number(draft), u"40"_s});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    QElapsedTimer waited;
    waited.start();
    // Ends when the marker arrives, when the child stops, or after a minute. The output is
    // gathered across reads because the marker may arrive in pieces, and the short wait lets the
    // other two conditions be looked at again.
    while (!output.contains("written") && child.state() == QProcess::Running &&
           waited.elapsed() < 60000) {
        child.waitForReadyRead(500);
        output += child.readAllStandardOutput();
    }
    // If the child ended early or never got that far, its own output and errors explain why.
    ASSERT_TRUE(output.contains("written"))
        << output.toStdString() << child.readAllStandardError().toStdString();
    // Kill gives the child no chance to roll back or close the database, just like a workstation
    // that loses power.
    child.kill();
    // The child must really be gone before the file is opened again, since it holds the database
    // until then.
    ASSERT_TRUE(child.waitForFinished(30000));
    // Confirms that the child was ended by force and did not finish the closing by itself.
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    // What the child wrote was never committed, so the reopened database must not show it. The row
    // helper works on, as it refers to this same connection object.
    db().open(params());
    EXPECT_EQ(rows.count(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
    EXPECT_EQ(rows.count(u"SELECT COUNT(*) FROM SZLAKIT"_s), 0);
    // The draft was committed before the child started and must still have its 120 lines.
    EXPECT_EQ(rows.count(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft}),
              LineCount);

    // The draft can be closed after all.
    TDataForm &f = startedDataForm();
    // The form keeps pointers to this local object, which is why the form is reset at the end of
    // the test, while the object still exists.
    FakeNeighbours neighbours;
    neighbours.db = &f.DataBase;
    neighbours.loginedUserId = 7;
    f.setMasterDataNeighbours(&neighbours);
    f.setDocumentRounding(&neighbours);
    f.SzlakifT_TMP.open();
    ASSERT_TRUE(f.SzlakifT_TMP.locate(u"ID"_s, draft));
    f.SzlakitT_TMP.open();
    f.documentCopies().CopyCertToCert(f.SzlakifT_TMP, f.SzlakitT_TMP, f.SzlakifT, f.SzlakitT, 0);
    // One header and 120 lines: the second closing stores the whole document, with nothing left
    // over from the first.
    EXPECT_EQ(rows.count(u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
    EXPECT_EQ(rows.count(u"SELECT COUNT(*) FROM SZLAKIT"_s), LineCount);
    resetDataForm();
}

} // namespace
