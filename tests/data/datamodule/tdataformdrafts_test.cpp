/*
 * Exercises the data form's draft tables, where an invoice, delivery note or quotation lives while
 * it is being written, and the stored tables beside them, against a real test database. Most tests
 * set the configuration or insert rows with plain SQL, append to one of the form's datasets so
 * that its new-row defaults run, and then check both the fields and what reached the database.
 * Line tests need a header posted first, because a new line takes the ID of the header row the
 * dataset stands on. KitoltSemafor is state shared by all these datasets: several appends change
 * it, and the tests preset it to the opposite value so that a change can be seen.
 */
#include "data/datamodule/tdataform.h"

#include "foundation/db/dberror.h"
#include "foundation/settings/tconfig.h"
#include "tests/data/datamodule/masterdatatesting.h"
#include "foundation/text/numberinput.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DraftNeighbours : public FakeNeighbours
{
};

// Wires the form to fakes for the logged-in user, the rounding and the web shop, and offers short
// cuts for reading fields and making drafts. The user ID 7 set here is the one the tests expect in
// USERID and write literally into their SQL.
class Drafts : public MasterDataTest
{
protected:
    void SetUp() override
    {
        MasterDataTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so a failed start
        // has to be caught here before form() is used.
        if (HasFailure())
            return;
        // The fake works on the form's own connection, so both see the same database.
        m_draftNeighbours.db = &form().DataBase;
        m_draftNeighbours.loginedUserId = 7;
        form().setMasterDataNeighbours(&m_draftNeighbours);
        form().setDocumentRounding(&m_draftNeighbours);
        m_countingWebshop = std::make_unique<CountingWebshop>(form().DataBase);
        form().setWebshopDataModule(m_countingWebshop.get());
    }
    void TearDown() override
    {
        // The form was given a raw pointer to the web shop module, so it is reset before the
        // module is destroyed.
        resetDataForm();
        m_countingWebshop.reset();
        MasterDataTest::TearDown();
    }

    TConfig &config() { return *m_shell.currentConfig; }
    QVariant value(DataSet &dataSet, const QString &name)
    {
        return dataSet.fieldByName(name).value();
    }
    int intOf(DataSet &dataSet, const QString &name)
    {
        return int(dataSet.fieldByName(name).asInteger());
    }
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
    // The VAT keys are looked up by name because their IDs are not fixed in these tests; "5%" and
    // "27%" have to be in TAX already.
    int taxId(const QString &name)
    {
        return db().scalar(u"SELECT ID FROM TAX WHERE NAME=?"_s, {name}).toInt();
    }
    // The only default invoice book: prefix "SZ", three copies, this year.
    int makeDefaultInvoiceBook()
    {
        db().execute(u"UPDATE INVOICEBOOKS SET ISDEFAULT=0"_s);
        const int id = newId();
        // PREFIX, SUFFIX and COPIES come back in a new header as ELOTAG, UTOTAG and PELDANYSZAM,
        // so the values differ from one another to show a mix-up.
        db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, "
                     "ISDEFAULT, ISACTIVE) VALUES (?, 'Fő', 'SZ', 1, ?, 3, 1, 1)"_s,
                     {id, QDate::currentDate().year()});
        return id;
    }
    // A draft invoice header of the user, posted through the dataset.
    int newInvoiceDraft(int converseVatPay = 0, int export_ = 0)
    {
        DataSet &header = form().SzlakifT_TMP;
        // The header dataset stays open between calls, so a test may make several drafts in a row.
        // The last one posted remains the current row, and lines appended afterwards belong to it.
        if (!header.isActive())
            header.open();
        header.append();
        // Both flags are written over whatever the append took from the configuration, so the
        // result depends on the arguments alone.
        header.fieldByName(u"CONVERSEVATPAY"_s).setAsInteger(converseVatPay);
        header.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(export_);
        header.post();
        return intOf(header, u"ID"_s);
    }

    // A line without product or price, posted as the bulk copies post theirs: without the
    // line-completeness check.
    void postUnchecked(DataSet &lines)
    {
        // Appending an invoice line sets this flag to true, so it has to be cleared after the
        // append and directly before the post; clearing it earlier would have no effect.
        form().KitoltSemafor = false;
        lines.post();
    }

    DraftNeighbours m_draftNeighbours;
    std::unique_ptr<CountingWebshop> m_countingWebshop;
};

TEST_F(Drafts, NewInvoiceDraftTakesItsUserBookDatesAndSettings)
{
    // The book and the settings must be in place before the append, since that is when the header
    // takes its defaults.
    const int bookId = makeDefaultInvoiceBook();
    config().SetConverseVatPay_Default(true);
    config().SetExportSzamlaDef(true);
    config().SetRoundToFive(true);
    // Off while the other switches are on, so the expected 0 in ENVFEE_ENABLED stands apart from
    // the 1s around it.
    config().SetEnvFeeHandleEnabled(false);
    const int forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
    DataSet &header = form().SzlakifT_TMP;
    header.open();
    // Starts false so that the true checked after the append can only come from the append.
    form().KitoltSemafor = false;

    header.append();

    EXPECT_GT(intOf(header, u"ID"_s), 0);
    EXPECT_EQ(intOf(header, u"USERID"_s), 7);
    EXPECT_EQ(intOf(header, u"INVOICEBOOKID"_s), bookId);
    EXPECT_EQ(value(header, u"ELOTAG"_s).toString(), u"SZ"_s);
    EXPECT_EQ(intOf(header, u"UTOTAG"_s), QDate::currentDate().year());
    EXPECT_EQ(intOf(header, u"PELDANYSZAM"_s), 3);
    EXPECT_EQ(intOf(header, u"ACTIVE_INVOICE"_s), 1);
    EXPECT_EQ(intOf(header, u"INVOICECAST"_s), 1);
    // All four dates are today at midnight, without a time of day.
    for (const QString &date : {u"ROGZDAT"_s, u"TELJDAT"_s, u"FIZHATIDO"_s, u"FIZETVEDATUM"_s})
        EXPECT_EQ(header.fieldByName(date).asDateTime(),
                  QDateTime(QDate::currentDate(), QTime(0, 0)))
            << date.toStdString();
    EXPECT_EQ(intOf(header, u"CONVERSEVATPAY"_s), 1);
    EXPECT_EQ(intOf(header, u"EXPORTSZAMLA"_s), 1);
    EXPECT_EQ(intOf(header, u"ROUNDTOFIVE"_s), 1);
    EXPECT_EQ(intOf(header, u"ENVFEE_ENABLED"_s), 0);
    EXPECT_EQ(intOf(header, u"VALUTAID"_s), forint);
    EXPECT_EQ(intOf(header, u"ALAPVALUTAID"_s), forint);
    EXPECT_EQ(value(header, u"RIGHTSYMBOL"_s).toString(), u"Ft"_s);
    EXPECT_EQ(value(header, u"DEFAULTRIGHTSYMBOL"_s).toString(), u"Ft"_s);
    EXPECT_EQ(header.fieldByName(u"EUROSZORZO"_s).asFloat(), 1.0);
    EXPECT_EQ(header.fieldByName(u"HUFMULTIPLIER"_s).asFloat(), form().GetHUFFactor());
    EXPECT_EQ(header.fieldByName(u"RETENTION_W_AMOUNT"_s).asFloat(), 0.0);
    EXPECT_TRUE(form().KitoltSemafor);

    header.post();
    // Counted with SQL rather than in the dataset: the post alone has to bring the row into the
    // table, with no separate apply.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE USERID=7 AND ELOTAG='SZ'"_s), 1);
}

TEST_F(Drafts, DeliveryAndQuotationDraftsDifferAsTheirKindsNeed)
{
    // Both settings are on, so a 0 in a draft below means that its kind ignores the setting, not
    // that the setting was off.
    config().SetConverseVatPay_Default(true);
    config().SetExportSzamlaDef(true);

    DataSet &delivery = form().SzlevfT_TMP;
    delivery.open();
    // Starts true, the opposite of what the delivery append must leave behind.
    form().KitoltSemafor = true;
    delivery.append();
    EXPECT_EQ(intOf(delivery, u"USERID"_s), 7);
    EXPECT_EQ(intOf(delivery, u"DELIVERYBOOKID"_s), form().GetDefaultCertificateBookID(ctDelivery));
    EXPECT_EQ(intOf(delivery, u"EXPORTSZAMLA"_s), 0);
    EXPECT_FALSE(form().KitoltSemafor); // the first new line sets it again
    delivery.post();

    DataSet &quotation = form().AjanlfT_TMP;
    quotation.open();
    quotation.append();
    EXPECT_EQ(intOf(quotation, u"QUOTATIONBOOKID"_s),
              form().GetDefaultCertificateBookID(ctQuotation));
    // A quotation follows the reverse charge setting but, like the delivery note, not the export
    // one.
    EXPECT_EQ(intOf(quotation, u"CONVERSEVATPAY"_s), 1);
    EXPECT_EQ(intOf(quotation, u"EXPORTSZAMLA"_s), 0);
    EXPECT_FALSE(form().KitoltSemafor); // untouched
    quotation.post();

    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLEVF_TMP WHERE USERID=7"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM AJANLF_TMP WHERE USERID=7"_s), 1);
}

TEST_F(Drafts, WithoutDefaultCurrencyTheForintOrElseTheFirstCurrencyIsTaken)
{
    struct Row
    {
        const char *name;
        QStringList codes; // the first one is the row the currency list stands on, id 0
        QString expectedCode;
    };
    // In the second case EUR is inserted last and ZZZ holds the lowest ID, yet EUR is expected:
    // "first" means neither insertion order nor ID order, and EUR is the first of the three
    // alphabetically.
    const Row rows[] = {
        {"forint in lower case", {u"ZZZ"_s, u"EUR"_s, u"huf"_s}, u"huf"_s},
        {"no forint", {u"ZZZ"_s, u"USD"_s, u"EUR"_s}, u"EUR"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        db().execute(u"DELETE FROM CURRENCY"_s);
        // No row is marked as default, which forces the fallback. The symbols are built from the
        // code so that the header shows which row it took them from: "huf" gives "<hu" on the left
        // and "huf" on the right.
        for (int i = 0; i < row.codes.size(); ++i)
            db().execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, LEFTSYMBOL, RIGHTSYMBOL, CVALUE, "
                         "ISDEFAULT) VALUES (?, ?, ?, ?, ?, 1, 0)"_s,
                         {i == 0 ? 0 : newId(), row.codes[i], row.codes[i],
                          u"<"_s + row.codes[i].left(2), row.codes[i].left(3)});
        // The rows were changed by SQL behind the dataset's back, so the open currency list has to
        // be read again.
        form().ForceRefreshTable(form().CurrencyT);
        // The default currency's own fallback reads the list's current row.
        ASSERT_TRUE(form().CurrencyT.locate(u"ID"_s, 0));
        DataSet &header = form().SzlakifT_TMP;
        if (!header.isActive())
            header.open();

        header.append();

        // The expected currency got its ID from newId(), so it is found again by its code.
        const int expectedId =
            db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE=?"_s, {row.expectedCode}).toInt();
        EXPECT_EQ(intOf(header, u"VALUTAID"_s), expectedId);
        EXPECT_EQ(intOf(header, u"ALAPVALUTAID"_s), expectedId);
        EXPECT_EQ(value(header, u"RIGHTSYMBOL"_s).toString(), row.expectedCode.left(3));
        EXPECT_EQ(value(header, u"LEFTSYMBOL"_s).toString(), u"<"_s + row.expectedCode.left(2));
        EXPECT_EQ(value(header, u"DEFAULTRIGHTSYMBOL"_s), value(header, u"RIGHTSYMBOL"_s));
        EXPECT_EQ(value(header, u"DEFAULTLEFTSYMBOL"_s), value(header, u"LEFTSYMBOL"_s));
        // Drops the unsaved header so that the next case begins with a fresh append on the dataset
        // that is still open.
        header.cancel();
    }
}

TEST_F(Drafts, NewInvoiceLineTakesTheVatKeyTheHeaderCallsFor)
{
    // The export key is 5% and the ordinary one 27%, so the key on the line tells which rule chose
    // it.
    const int exportKey = taxId(u"5%"_s);
    config().SetLastUsedExportVatID(exportKey);
    TQUData unit;
    form().GetDefaultQU(unit);
    struct Row
    {
        const char *name;
        int converseVatPay;
        int exportInvoice;
        int vatId;
        double rate;
    };
    // Reverse charge is decided first and gives key 0 with rate 0, even when the export flag is
    // set too. Export alone takes the last used export key, and a header with neither flag takes
    // the 27% key.
    const Row rows[] = {
        {"reverse charge", 1, 0, 0, 0},
        {"reverse charge beats export", 1, 1, 0, 0},
        {"export", 0, 1, exportKey, 5},
        {"ordinary", 0, 0, taxId(u"27%"_s), 27},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each case gets a header of its own, which is why ROWNR is 1 every time and the count at
        // the end stays 1.
        const int headerId = newInvoiceDraft(row.converseVatPay, row.exportInvoice);
        DataSet &lines = form().SzlakitT_TMP;
        if (!lines.isActive())
            lines.open();
        form().KitoltSemafor = false;

        lines.append();

        EXPECT_EQ(intOf(lines, u"SZAMLAAZO"_s), headerId);
        EXPECT_EQ(intOf(lines, u"ROWNR"_s), 1);
        EXPECT_EQ(intOf(lines, u"AFAAZO"_s), row.vatId);
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"AFA"_s).asFloat(), row.rate);
        EXPECT_EQ(value(lines, u"ME"_s).toString(), unit.Name);
        EXPECT_EQ(intOf(lines, u"MEID"_s), unit.ID);
        EXPECT_EQ(lines.fieldByName(u"MENNYISEG"_s).asFloat(), 1.0);
        EXPECT_EQ(intOf(lines, u"ENVFEEADDED"_s), 0);
        EXPECT_TRUE(form().KitoltSemafor);
        postUnchecked(lines);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(headerId)), 1);
    }
}

TEST_F(Drafts, LineNumbersContinueAfterTheHighestStoredOne)
{
    // Three lines get the numbers 1, 2 and 3, then number 2 is removed. The next line must get 4,
    // the highest number plus one; counting the remaining lines would give 3 a second time.
    const int headerId = newInvoiceDraft();
    DataSet &lines = form().SzlakitT_TMP;
    lines.open();
    for (const QString &name : {u"első"_s, u"második"_s, u"harmadik"_s}) {
        lines.append();
        lines.fieldByName(u"CIKKNEV"_s).setAsString(name);
        postUnchecked(lines);
    }
    ASSERT_TRUE(lines.locate(u"ROWNR"_s, 2));
    // The answer has to be queued before the call, because remove() asks for the confirmation
    // while it runs.
    m_dialogs.confirmationAnswers.push_back(crYes); // the user confirms the delete
    lines.remove();

    lines.append();
    postUnchecked(lines);

    EXPECT_EQ(
        db().scalar(u"SELECT MAX(ROWNR) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {headerId}).toInt(),
        4);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=%1"_s.arg(headerId)), 3);
}

TEST_F(Drafts, DeliveryAndQuotationLinesAlwaysTakeTheDefaultVatKey)
{
    // An invoice under reverse charge would give its lines key 0. With the setting on, the lines
    // of these two kinds must still take the 27% key.
    config().SetConverseVatPay_Default(true);
    const int defaultKey = taxId(u"27%"_s);
    // Pointers are paired because the datasets are members of the form and the loop must work on
    // those very objects.
    for (auto [header, lines] : {std::pair{&form().SzlevfT_TMP, &form().SzlevtT_TMP},
                                 std::pair{&form().AjanlfT_TMP, &form().AjanltT_TMP}}) {
        SCOPED_TRACE(header->objectName.toStdString());
        header->open();
        header->append();
        header->post();
        lines->open();
        form().KitoltSemafor = false;

        lines->append();

        EXPECT_EQ(intOf(*lines, u"SZAMLAAZO"_s), intOf(*header, u"ID"_s));
        EXPECT_EQ(intOf(*lines, u"AFAAZO"_s), defaultKey);
        EXPECT_FALSE(value(*lines, u"ME"_s).toString().isEmpty());
        EXPECT_TRUE(form().KitoltSemafor);
        postUnchecked(*lines);
    }
}

TEST_F(Drafts, StoredInvoiceRowsTakeTheirOwnDefaultsAndTheVersionStamp)
{
    config().SetEnvFeeFunction(2);
    const int customer = newId();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, TAXPAYERTYPE) VALUES (?, 'Vevő Kft.', 1)"_s,
                 {customer});
    form().OpenEventualTables(ctInvoice);
    DataSet &header = form().SzlakifT;
    // Unlike a draft line, neither a stored header nor a stored line may switch this flag on; it
    // is checked after both appends.
    form().KitoltSemafor = false;

    header.append();
    EXPECT_EQ(intOf(header, u"USERID"_s), 7);
    EXPECT_EQ(intOf(header, u"ENVFEEINPRODUCTPRICE"_s), 1);
    EXPECT_EQ(intOf(header, u"SEPADDR"_s), 1);
    EXPECT_EQ(intOf(header, u"ENVFEEFUNCTION"_s), 2);
    EXPECT_EQ(intOf(header, u"RP_STATUS"_s), 0);
    EXPECT_FALSE(form().KitoltSemafor);
    // The stamp depends on the customer's tax-payer kind, so the header points to a customer that
    // has one.
    header.fieldByName(u"VEVOAZO"_s).setAsInteger(customer);
    header.post();

    const QString stamp =
        db().scalar(u"SELECT PROGRAMVERSION FROM SZLAKIF WHERE ID=?"_s, {intOf(header, u"ID"_s)})
            .toString();
    // The pattern wants the version, a whole number and the letter D, as in "12.2.00 / 45 / D".
    EXPECT_TRUE(QRegularExpression(u"^12\\.2\\.00 / \\d+ / D$"_s).match(stamp).hasMatch())
        << stamp.toStdString();
    EXPECT_LE(stamp.size(), 32);

    DataSet &lines = form().SzlakitT;
    // A stored line takes only the link to its header here. Unit, VAT key and row number stay
    // empty, where a draft line would have them filled in.
    lines.append();
    EXPECT_EQ(intOf(lines, u"SZAMLAAZO"_s), intOf(header, u"ID"_s));
    EXPECT_EQ(value(lines, u"ME"_s).toString(), QString());
    EXPECT_EQ(intOf(lines, u"AFAAZO"_s), 0);
    EXPECT_TRUE(lines.fieldByName(u"ROWNR"_s).isNull());
    EXPECT_FALSE(form().KitoltSemafor);
    // A plain post is enough, as the append left KitoltSemafor false.
    lines.post();
    EXPECT_EQ(
        count(u"SELECT COUNT(*) FROM SZLAKIT WHERE SZAMLAAZO=%1"_s.arg(intOf(header, u"ID"_s))), 1);
}

TEST_F(Drafts, AnInvoiceIsStoredEvenWhenItsStampCannotBeMade)
{
    // Without the tax-payer column the customer's kind cannot be read.
    db().execute(u"ALTER TABLE CUSTOMER DROP TAXPAYERTYPE"_s);
    form().OpenEventualTables(ctInvoice);
    DataSet &header = form().SzlakifT;
    header.append();

    // A failure while the stamp is made must not stop the save: the row is stored and
    // PROGRAMVERSION stays NULL.
    EXPECT_NO_THROW(header.post());

    const QVariant stamp =
        db().scalar(u"SELECT PROGRAMVERSION FROM SZLAKIF WHERE ID=?"_s, {intOf(header, u"ID"_s)});
    EXPECT_TRUE(stamp.isNull());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIF"_s), 1);
}

// A change the database refuses must not pass for saved: the post reports it and the change waits
// for the next apply.
TEST_F(Drafts, ARejectedDraftChangeReachesTheCallerAndStaysPending)
{
    newInvoiceDraft();
    DataSet &lines = form().SzlakitT_TMP;
    lines.open();
    lines.append();
    postUnchecked(lines);
    // This line is already in the database, so its ID is taken when the second line tries to use
    // it.
    const int takenId = intOf(lines, u"ID"_s);

    lines.append();
    lines.fieldByName(u"ID"_s).setAsInteger(takenId); // the unique index refuses it
    lines.fieldByName(u"CIKKNEV"_s).setAsString(u"ütköző"_s);
    EXPECT_THROW(postUnchecked(lines), DbError);
    // The post threw, but the row is still held by the dataset as one pending change, while the
    // table has nothing of it.
    EXPECT_EQ(lines.pendingCount(), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKNEV='ütköző'"_s), 0);

    // Removing the first line frees the ID, so the same pending row goes through on the second try
    // without being typed again.
    db().execute(u"DELETE FROM SZLAKIT_TMP WHERE ID=?"_s, {takenId});
    lines.applyUpdates();
    EXPECT_EQ(lines.pendingCount(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE CIKKNEV='ütköző'"_s), 1);
}

TEST_F(Drafts, InvoiceDraftsMarkTheirOpeningAndReopenTheProductList)
{
    // Notes the dataset's Tag at the moment it reports itself open. The mark is back to 0 once
    // open() returns, so reading it afterwards would miss it.
    struct TagAtOpen : DataLink
    {
        DataSet *dataSet = nullptr;
        // Stays -1 if no opening was reported, which tells a missing call from a Tag of 0.
        int tag = -1;
        void activeChanged(bool active) override
        {
            if (active)
                tag = dataSet->Tag;
        }
    } link;
    link.dataSet = &form().SzlakifT_TMP;
    form().SzlakifT_TMP.addLink(&link);

    form().SzlakifT_TMP.open();
    // The link is a local object and the dataset outlives it, so it has to be taken off before the
    // test ends.
    form().SzlakifT_TMP.removeLink(&link);
    EXPECT_EQ(link.tag, 1);
    EXPECT_EQ(form().SzlakifT_TMP.Tag, 0);

    form().SzlakitT_TMP.open();
    form().SzlevtT_TMP.open();
    form().AjanltT_TMP.open();
    // One reopening is expected for each of the three line tables and none for the header.
    EXPECT_EQ(m_countingWebshop->productListReopened, 3);
}

TEST_F(Drafts, RetentionIsAlwaysStoredNegative)
{
    struct Row
    {
        QString typed;
        double stored;
        bool refused = false; // in words (TypedNumberRefused), the value as it was
    };
    // The sign typed does not matter: "12" and "-12" both end as -12. A point followed by three
    // digits could be a decimal mark or a thousands separator, so "1.500" is refused while "12.5"
    // is taken.
    const Row rows[] = {
        {u"-12"_s, -12},
        {u"12"_s, -12},
        {u"12,5"_s, -12.5}, // the program's comma decimals
        {u"12.5"_s, -12.5}, // the point is a decimal mark too
        {u"a"_s, -3, true},
        {u"1.500"_s, -3, true}, // 1,5 or 1 500
    };
    DataSet &header = form().SzlakifT_TMP;
    header.open();
    header.append();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        Field &retention = header.fieldByName(u"RETENTION_W_AMOUNT"_s);
        // Every case starts from -3, so a refused text is seen to leave the old value, and no
        // result can be left over from the case before.
        retention.setAsFloat(-3);
        if (row.refused)
            EXPECT_THROW(retention.setText(row.typed), TypedNumberRefused);
        else
            retention.setText(row.typed);
        EXPECT_DOUBLE_EQ(retention.asFloat(), row.stored);
    }
}

// Fills the draft tables of four document kinds for two users with SQL and counts what is left of
// each. User 7 is the one logged in; user 8 is there to show that another user's drafts are not
// touched.
class EmptyDrafts : public Drafts
{
protected:
    // A header of the user with two lines; invoice lines carry one fee row each.
    void insertDraft(const QString &headerTable, const QString &lineTable, int user)
    {
        const int header = newId();
        db().execute(
            u"INSERT INTO %1 (ID, USERID, VALUTAID, ALAPVALUTAID) VALUES (?, ?, 1, 1)"_s.arg(
                headerTable),
            {header, user});
        for (int i = 0; i < 2; ++i) {
            const int line = newId();
            db().execute(u"INSERT INTO %1 (ID, SZAMLAAZO) VALUES (?, ?)"_s.arg(lineTable),
                         {line, header});
            // Only invoice lines have a fee table here, so a user has two fee rows in all, one for
            // each of the two invoice lines.
            if (lineTable == u"SZLAKIT_TMP"_s)
                db().execute(
                    u"INSERT INTO SZLAKIT_TMP_ENVFEE (SZLAKITID, ENVFEEID) VALUES (?, 1)"_s,
                    {line});
        }
    }
    void insertAllDrafts()
    {
        for (int user : {7, 8})
            for (const auto &[header, lines] : kinds)
                insertDraft(header, lines, user);
    }
    // Headers, lines and fee rows of a user in each draft table, in kind order.
    QList<int> rowsOf(int user)
    {
        // The result has nine numbers: headers and lines by turns for the four kinds, at positions
        // 0 to 7, and the fee rows of the invoice lines at position 8.
        QList<int> counts;
        for (const auto &[header, lines] : kinds) {
            counts.append(
                count(u"SELECT COUNT(*) FROM %1 WHERE USERID=%2"_s.arg(header).arg(user)));
            counts.append(count(u"SELECT COUNT(*) FROM %1 WHERE SZAMLAAZO IN "
                                "(SELECT ID FROM %2 WHERE USERID=%3)"_s.arg(lines, header)
                                    .arg(user)));
        }
        counts.append(count(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE WHERE SZLAKITID IN (SELECT "
                            "ID FROM SZLAKIT_TMP WHERE SZAMLAAZO IN (SELECT ID FROM SZLAKIF_TMP "
                            "WHERE USERID=%1))"_s.arg(user)));
        return counts;
    }
    // rowsOf() reaches the fee rows through their lines and headers, so a fee row whose line is
    // gone would not show there. This count has no such condition and includes it.
    int allFeeRows() { return count(u"SELECT COUNT(*) FROM SZLAKIT_TMP_ENVFEE"_s); }

    // The order is part of the tests: the pair at index 0 is what EmptyTmpTables() calls kind 1,
    // and so on up to kind 4.
    const QList<std::pair<QString, QString>> kinds{{u"SZLAKIF_TMP"_s, u"SZLAKIT_TMP"_s},
                                                   {u"AJANLF_TMP"_s, u"AJANLT_TMP"_s},
                                                   {u"SZLEVF_TMP"_s, u"SZLEVT_TMP"_s},
                                                   {u"BEBIZF_TMP"_s, u"BEBIZT_TMP"_s}};
};

TEST_F(EmptyDrafts, EmptiesOneKindOfTheLoggedInUserOnly)
{
    const QList<int> full{1, 2, 1, 2, 1, 2, 1, 2, 2};
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        // The round before left the rows of user 8 and of the other kinds behind. Everything is
        // cleared, fee rows first, then lines, then headers, so that each round starts from the
        // same counts.
        db().execute(u"DELETE FROM SZLAKIT_TMP_ENVFEE"_s);
        for (const auto &[header, lines] : kinds) {
            db().execute(u"DELETE FROM %1"_s.arg(lines));
            db().execute(u"DELETE FROM %1"_s.arg(header));
        }
        insertAllDrafts();

        form().EmptyTmpTables(kind);

        QList<int> expected = full;
        // Kind 3, for example, clears positions 4 and 5, the SZLEVF_TMP headers and the SZLEVT_TMP
        // lines. Kind 1 clears positions 0 and 1 and the fee rows at 8 as well.
        expected[2 * (kind - 1)] = 0;
        expected[2 * (kind - 1) + 1] = 0;
        if (kind == 1)
            expected[8] = 0;
        EXPECT_EQ(rowsOf(7), expected);
        EXPECT_EQ(rowsOf(8), full);
        // Two users with two invoice lines each make 4 fee rows; emptying the invoices of user 7
        // leaves the 2 of user 8.
        EXPECT_EQ(allFeeRows(), kind == 1 ? 2 : 4); // no fee row left without its line
    }
}

TEST_F(EmptyDrafts, OtherKindsEmptyNothing)
{
    insertAllDrafts();
    // 0 and 5 lie just outside the valid kinds 1 to 4.
    for (int kind : {0, 5, -1}) {
        form().EmptyTmpTables(kind);
        EXPECT_EQ(rowsOf(7), (QList<int>{1, 2, 1, 2, 1, 2, 1, 2, 2}));
    }
}

TEST_F(Drafts, MarksDocumentsAsInvoicedByIdOrByAListOfIds)
{
    QList<int> ids;
    for (int i = 0; i < 4; ++i) {
        ids.append(newId());
        db().execute(u"INSERT INTO SZLEVF (ID, VALUTAID, ALAPVALUTAID) VALUES (?, 1, 1)"_s,
                     {ids.last()});
    }
    auto marks = [this] {
        QList<int> result;
        // Ordering by ID lines the marks up with ids, which holds as long as newId() hands out
        // rising numbers.
        Cursor rows = db().openCursor(u"SELECT INVOICEFROMTHIS FROM SZLEVF ORDER BY ID"_s);
        while (rows.next())
            result.append(int(rows.toInt(0)));
        return result;
    };

    form().SetInvoiceFromThis(u"SZLEVF"_s, ids[0]);
    // The table name is accepted in lower case too, and the third argument is the mark to write;
    // when it is left out, the mark is 1.
    form().SetInvoiceFromThis(u"szlevf"_s, ids[1], 2);
    EXPECT_EQ(marks(), (QList<int>{1, 2, 0, 0}));
    form().SetInvoiceFromThis(u"SZLEVF"_s, ids[1], 0);

    // Anything but whole numbers marks nothing, so no typed text reaches the statement.
    for (const QString &list : {u"%1) OR (1=1"_s.arg(ids[2]), u"%1,x"_s.arg(ids[2]), u""_s,
                                u"%1;%2"_s.arg(ids[2]).arg(ids[3])})
        form().SetInvoiceFromThisByIDs(u"SZLEVF"_s, list);
    EXPECT_EQ(marks(), (QList<int>{1, 0, 0, 0}));

    // A space after the comma is allowed, and the first document keeps the mark it had.
    form().SetInvoiceFromThisByIDs(u"SZLEVF"_s, u"%1, %2"_s.arg(ids[2]).arg(ids[3]));
    EXPECT_EQ(marks(), (QList<int>{1, 0, 1, 1}));

    // A table name cannot be bound as a parameter, so anything but a plain name is refused with an
    // exception instead of being put into the statement.
    EXPECT_THROW(form().SetInvoiceFromThis(u"SZLEVF WHERE 1=1 --"_s, 1), std::invalid_argument);
}

TEST_F(Drafts, LinesTakeTheVatKeyOfTheirProduct)
{
    const int vat27 = taxId(u"27%"_s);
    const int vat5 = taxId(u"5%"_s);
    const int bread = insertProduct(u"kenyér"_s, vat5);
    db().execute(u"UPDATE PRODUCT SET TAX=5 WHERE ID=?"_s, {bread});
    const int pen = insertProduct(u"toll"_s, vat27);

    // need starts true and the two results start at -1, so the first call shows that a matching
    // key turns need off and leaves the results alone.
    bool need = true;
    int newKey = -1;
    double newRate = -1;
    EXPECT_TRUE(form().CheckAfaKeyByCikkazo(pen, vat27, need, newKey, newRate));
    EXPECT_FALSE(need);
    EXPECT_EQ(newKey, -1);
    // The return value tells whether the product was found, while need tells whether the line's
    // key differs from the product's.
    EXPECT_FALSE(form().CheckAfaKeyByCikkazo(999999, vat27, need, newKey, newRate));
    EXPECT_TRUE(form().CheckAfaKeyByCikkazo(bread, vat27, need, newKey, newRate));
    EXPECT_TRUE(need);
    EXPECT_EQ(newKey, vat5);
    EXPECT_DOUBLE_EQ(newRate, 5);

    newInvoiceDraft();
    DataSet &lines = form().SzlakitT_TMP;
    lines.open();
    // All three lines start with the 27% key: bread has to change to 5%, the pen already agrees,
    // and 999999 is a product that does not exist.
    for (int product : {bread, pen, 999999}) {
        lines.append();
        lines.fieldByName(u"CIKKAZO"_s).setAsInteger(product);
        lines.fieldByName(u"AFAAZO"_s).setAsInteger(vat27);
        lines.fieldByName(u"AFA"_s).setAsFloat(27);
        postUnchecked(lines);
    }

    form().UpdateAfaKeyInTetelTable(lines);

    // The update walks through the dataset, and afterwards the mark and the controls must be back
    // in their normal state.
    EXPECT_EQ(lines.Tag, 0);
    EXPECT_FALSE(lines.controlsDisabled());
    // Reads the table itself, so the new key must have been saved and not merely set in the
    // dataset.
    auto keyOf = [this](int product) {
        return db().scalar(u"SELECT AFAAZO FROM SZLAKIT_TMP WHERE CIKKAZO=?"_s, {product}).toInt();
    };
    EXPECT_EQ(keyOf(bread), vat5);
    EXPECT_EQ(db().scalar(u"SELECT AFA FROM SZLAKIT_TMP WHERE CIKKAZO=?"_s, {bread}).toDouble(),
              5.0);
    EXPECT_EQ(keyOf(pen), vat27);
    EXPECT_EQ(keyOf(999999), vat27); // the product is gone: the line keeps its key
}

TEST_F(Drafts, StoredDocumentLookUps)
{
    const int invoice = newId();
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, MODKESZLET, EGYEBSZOVEG) "
                 "VALUES (?, 1, 1, 1, 'Köszönjük a vásárlást!')"_s,
                 {invoice});
    // Key 9 occurs twice and 5 and 7 once each, so 9 is the most common; it is neither the first
    // nor the last one inserted.
    for (int key : {5, 9, 9, 7})
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, AFAAZO) VALUES (?, ?, ?)"_s,
                     {newId(), invoice, key});
    const int quotation = newId();
    db().execute(
        u"INSERT INTO AJANLF (ID, VALUTAID, ALAPVALUTAID, MODKESZLET) VALUES (?, 1, 1, 0)"_s,
        {quotation});

    EXPECT_EQ(form().GetEgyebszovegFromSzamla(invoice), u"Köszönjük a vásárlást!"_s);
    EXPECT_EQ(form().GetEgyebszovegFromSzamla(999999), QString());
    EXPECT_TRUE(form().IsCertificateModifyStock(ctInvoice, invoice));
    EXPECT_FALSE(form().IsCertificateModifyStock(ctQuotation, quotation));
    EXPECT_FALSE(form().IsCertificateModifyStock(ctDelivery, 999999));
    // The invoice with this ID does modify the stock, but asked for as a receipt it must give
    // false: the kind decides where the ID is looked up.
    EXPECT_FALSE(form().IsCertificateModifyStock(ctReceipt, invoice));
    EXPECT_EQ(form().GetMostCommonTaxIDInCert(ctInvoice, invoice), 9);
    // A document without lines and one that does not exist both give 0.
    EXPECT_EQ(form().GetMostCommonTaxIDInCert(ctQuotation, quotation), 0);
    EXPECT_EQ(form().GetMostCommonTaxIDInCert(ctIncomingCert, 999999), 0);
}

TEST_F(Drafts, LocatesTheTypedBeginningInAnyLetterCase)
{
    // A list built in memory, with no database table behind it, is enough for the search.
    DataSet list;
    list.addField(u"NAME"_s, FieldType::String, 20);
    bool one = true;
    EXPECT_FALSE(form().LocateInputValue(u"abc"_s, list, u"NAME"_s, one));
    EXPECT_TRUE(one); // a closed list leaves it as it was

    list.open();
    for (const QString &name : {u"XYZ"_s, u"ABCD"_s, u"abcde"_s}) {
        list.append();
        list.fieldByName(u"NAME"_s).setAsString(name);
        list.post();
    }
    list.first();
    EXPECT_TRUE(form().LocateInputValue(u"abc"_s, list, u"NAME"_s, one));
    // Both ABCD and abcde begin with the typed text in some letter case; the earlier row in the
    // list is the one found.
    EXPECT_EQ(list.fieldByName(u"NAME"_s).asString(), u"ABCD"_s);
    EXPECT_FALSE(one); // three rows in the list, whatever matched
    EXPECT_FALSE(form().LocateInputValue(u"q"_s, list, u"NAME"_s, one));

    // With the filter on, only ABCD is left in the list, so the flag for a single row turns true.
    list.setFilter(u"NAME='ABCD'"_s);
    list.setFiltered(true);
    EXPECT_TRUE(form().LocateInputValue(u"aB"_s, list, u"NAME"_s, one));
    EXPECT_TRUE(one);
}

} // namespace
