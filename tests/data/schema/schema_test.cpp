/*
 * Checks the database that SchemaInstaller makes, both its structure and its first rows, along
 * with the installer's own entry points. The SchemaTables tests work through db(): columns() and
 * indexes() turn Firebird's system tables into plain text lists, which are compared with literal
 * expectations, while other tests run the statements the program uses. The SchemaInstaller tests
 * instead build a temporary program folder, call the install step on it and look at the result
 * code and at what is left on disk. The last test feeds scripts to the statement splitter and
 * needs no database. A change to the schema or the default rows has to be matched by the literals
 * and counts here.
 */
#include "data/schema/schemainstaller.h"
#include "data/users/passwordhash.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/schemadatabase.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Every table of the version-85 schema: the document, master-data, user/settings/template and
// webshop/stock/exchange tables, legacy and staging tables included.
constexpr int TableCount = 123;

// Turns the numeric type code of RDB$FIELDS into the SQL type as it would be declared, so that
// expectations can be written like DDL. The arguments come in the order in which columns() selects
// them; each type uses only those it needs.
QString typeText(int type, int subType, int scale, int precision, int length)
{
    switch (type) {
    case 7:
    case 8:
        // Firebird stores a NUMERIC of small precision as a scaled integer with a negative scale.
        // Scale -2 with precision 3 therefore reads NUMERIC(3,2), as expected for KEDVEZMENY;
        // without this test first, the column would pass for a plain SMALLINT or INTEGER.
        if (scale < 0)
            return u"NUMERIC(%1,%2)"_s.arg(precision).arg(-scale);
        return type == 7 ? u"SMALLINT"_s : u"INTEGER"_s;
    case 10:
        return u"FLOAT"_s;
    case 27:
        return u"DOUBLE PRECISION"_s;
    case 35:
        return u"TIMESTAMP"_s; // DATE in dialect 1
    case 37:
        // The length is RDB$CHARACTER_LENGTH, counted in characters rather than bytes, so it
        // equals the number in the declaration whatever the character set.
        return u"VARCHAR(%1)"_s.arg(length);
    case 14:
        return u"CHAR(%1)"_s.arg(length);
    case 261:
        return u"BLOB SUB_TYPE %1"_s.arg(subType);
    }
    // A code not listed above still gives a readable text, so a column of an unexpected type fails
    // its comparison with the code shown instead of being mistaken for another type.
    return u"type %1"_s.arg(type);
}

// The schema as the installer leaves it, read from the system tables.
class SchemaTables : public SchemaDatabaseTest
{
protected:
    // Each column as "NAME TYPE [DEFAULT x] [NOT NULL]", in column order.
    QStringList columns(const QString &table)
    {
        // The type lives in RDB$FIELDS, while the name, position, default and null flag are read
        // from the table's own entry in RDB$RELATION_FIELDS. The cursor calls below address the
        // fields by number, 0 to 7, so a change to the select list must be carried over to them.
        // System names are padded, hence the TRIM, and unquoted names are stored in upper case, so
        // the table must be passed that way.
        Cursor cursor = db().openCursor(
            u"SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, COALESCE(F.RDB$FIELD_SUB_TYPE, 0), "
            "COALESCE(F.RDB$FIELD_SCALE, 0), COALESCE(F.RDB$FIELD_PRECISION, 0), "
            "COALESCE(F.RDB$CHARACTER_LENGTH, 0), COALESCE(RF.RDB$NULL_FLAG, 0), "
            "RF.RDB$DEFAULT_SOURCE FROM RDB$RELATION_FIELDS RF "
            "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
            "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION"_s,
            {table});
        QStringList result;
        while (cursor.next()) {
            QString column =
                cursor.toString(0) + u' ' +
                typeText(int(cursor.toInt(1)), int(cursor.toInt(2)), int(cursor.toInt(3)),
                         int(cursor.toInt(4)), int(cursor.toInt(5)));
            // RDB$DEFAULT_SOURCE already holds the word DEFAULT, so its text is appended as it is:
            // CURRENCY's first column becomes "ISDEFAULT SMALLINT DEFAULT 0".
            if (!cursor.isNull(7))
                column += u' ' + cursor.toString(7).trimmed();
            // Comes after the default, which fixes the word order that expectations must follow,
            // as in "SEENMODIFICATIONS INTEGER DEFAULT 0 NOT NULL".
            if (cursor.toInt(6) == 1)
                column += u" NOT NULL"_s;
            result.append(column);
        }
        // A table that does not exist gives an empty list and no error, so a caller that indexes
        // into the list has to check for that first.
        return result;
    }

    // Sorted by name, not by creation, so expected lists must be written alphabetically. Indexes
    // that back a primary key or unique constraint are in RDB$INDICES too and appear here, such as
    // TAX_PK.
    QStringList indexes(const QString &table)
    {
        Cursor cursor = db().openCursor(u"SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES "
                                        "WHERE RDB$RELATION_NAME = ? ORDER BY 1"_s,
                                        {table});
        QStringList result;
        while (cursor.next())
            result.append(cursor.toString(0));
        return result;
    }

    // Reads the first value of a query as an integer; besides COUNT(*) it also serves for MAX(ID)
    // further down.
    int count(const QString &sql) { return db().scalar(sql).toInt(); }
};

TEST_F(SchemaTables, HasEveryTableWithTheColumnsOfItsGroupInOrder)
{
    // Views are listed in RDB$RELATIONS as well; they are left out by their RDB$VIEW_BLR, and
    // Firebird's own tables by the system flag, so only the schema's tables are counted.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM RDB$RELATIONS WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 "
                    "AND RDB$VIEW_BLR IS NULL"_s),
              TableCount);

    struct Spot
    {
        QString table;
        int position; // 0-based; -1 means the last column, -2 the one before
        QString column;
    };
    // Picks single columns whose place or type is easy to get wrong. Positions from the end pin
    // down what was appended last; a column added at the end of a table therefore shifts its
    // negative positions here and also changes its total in the counts below.
    const Spot spots[] = {
        // Documents
        {u"SZLAKIF"_s, 0, u"ROGZDAT TIMESTAMP"_s},
        {u"SZLAKIF"_s, 24, u"VALUTAID INTEGER NOT NULL"_s},
        {u"SZLAKIF"_s, 26, u"KEDVEZMENY NUMERIC(3,2)"_s},
        {u"SZLAKIF"_s, -5, u"EINVOICEUPLOADED SMALLINT DEFAULT 0"_s},
        {u"SZLAKIF"_s, -3, u"QUILMOREQUESTTIME TIMESTAMP"_s},
        {u"SZLAKIF"_s, -2, u"GROSSTOTAL DOUBLE PRECISION"_s}, // kept for the receivables
        {u"SZLAKIF"_s, -1, u"DUEAMOUNT DOUBLE PRECISION"_s},
        {u"SZLEVF_TMP"_s, 35, u"ROGZDAT TIMESTAMP"_s}, // after VALLIGSZAMAZO, not first
        {u"AJANLF"_s, -2, u"PARTNERTEL VARCHAR(80)"_s},
        {u"AJANLF"_s, -1, u"MODIFYCOUNT INTEGER DEFAULT 0"_s}, // what invoice drafts saw of it
        {u"SZLEVF"_s, -1, u"MODIFYCOUNT INTEGER DEFAULT 0"_s},
        {u"DRAFTSOURCES"_s, -1, u"SEENMODIFICATIONS INTEGER DEFAULT 0 NOT NULL"_s},
        {u"SZLAKIT"_s, 16, u"ME VARCHAR(8)"_s}, // re-typed: after the columns of 3.2
        {u"SZLAKIT_TMP"_s, -1, u"DRSKIND SMALLINT DEFAULT 0"_s},
        {u"KIPENZTARBIZ"_s, -1, u"CERTTYPE SMALLINT DEFAULT 0"_s},
        // Master data and books
        {u"CURRENCY"_s, 0, u"ISDEFAULT SMALLINT DEFAULT 0"_s},
        {u"TAX"_s, 7, u"NAME VARCHAR(32)"_s},
        {u"PRODUCT"_s, 2, u"MANUFACTURERID INTEGER DEFAULT NULL"_s},
        {u"CUSTOMER"_s, -6, u"CONTINUOUSFULFILLMENT SMALLINT DEFAULT 0"_s},
        {u"CUSTOMER"_s, -5, u"NAMEKEY VARCHAR(400)"_s}, // the customer page's sort keys
        {u"CUSTOMER"_s, -1, u"COUNTRYKEY VARCHAR(100)"_s},
        {u"CATEGORYDESCRIPTION"_s, 2, u"LOCALE VARCHAR(3) DEFAULT '0'"_s},
        {u"INVOICEBOOKS"_s, -1, u"TEMPLATEID INTEGER"_s},
        // Users, settings, reporting and templates
        {u"USERLIST"_s, 3, u"USERPASSWORD VARCHAR(128)"_s},
        {u"LOCKTABLE"_s, 2, u"LOCKEDBY VARCHAR(128)"_s},
        {u"BARCODESABLON"_s, 3, u"ID INTEGER NOT NULL"_s},
        {u"QUILMOERRORS"_s, -1, u"RELATEDINVOICES BLOB SUB_TYPE 1"_s},
        // Webshop, stock, cash register and exchange
        {u"EXTRACONTENT"_s, -1, u"SHOWINBOX INTEGER DEFAULT 1 NOT NULL"_s},
        {u"STOCK_CORRECTION"_s, 2, u"DIFFERENCE FLOAT"_s},
        {u"SZLAIMPORT"_s, -1, u"ARTICLEVATCODE VARCHAR(8)"_s},
        {u"CIKK_IMPORT_TMP"_s, 16, u"ID INTEGER"_s},
    };
    for (const Spot &spot : spots) {
        SCOPED_TRACE(spot.column.toStdString());
        const QStringList all = columns(spot.table);
        // Ends the test at a missing table with its name in the message, before the list is
        // indexed.
        ASSERT_FALSE(all.isEmpty()) << spot.table.toStdString();
        // A negative position counts back from the end: with SZLAKIF's 111 columns, -1 is index
        // 110 and -5 is index 106, while 24 stays 24.
        const qsizetype at = spot.position < 0 ? all.size() + spot.position : spot.position;
        ASSERT_LT(at, all.size());
        EXPECT_EQ(all[at], spot.column);
    }

    struct Count
    {
        QString table;
        int columns;
    };
    // Complements the spots: a column too many or too few between two checked positions shows up
    // in the total even when the spots themselves still match.
    const Count counts[] = {
        {u"SZLAKIF"_s, 111}, {u"SZLAKIF_TMP"_s, 96}, {u"AJANLF"_s, 64},
        {u"SZLAKIT"_s, 25},  {u"PRODUCT"_s, 51},     {u"CUSTOMER"_s, 52},
        {u"ORDERS"_s, 33},   {u"SZLAIMPORT"_s, 59},  {u"ENVELOPETEMPLATES"_s, 22},
    };
    // PRODUCT's last two are the sort keys of the item number and the barcode.
    for (const Count &c : counts)
        EXPECT_EQ(columns(c.table).size(), c.columns) << c.table.toStdString();
}

TEST_F(SchemaTables, TablesAddedForTheProgramsReadsHaveTheirColumns)
{
    // For these tables the whole column list is compared, so a wrong order, an extra column or a
    // changed default fails as surely as a missing column.
    struct Row
    {
        QString table;
        QStringList columns;
    };
    const Row rows[] = {
        {u"SETUP"_s,
         {u"ID INTEGER NOT NULL"_s, u"NEEDUSERLOGIN INTEGER DEFAULT 0"_s, u"DBVERSION VARCHAR(8)"_s,
          u"QUILMO_LOGIN VARCHAR(128)"_s, u"QUILMO_PASSWORD VARCHAR(128)"_s,
          u"QUILMO_SIGNATUREKEY VARCHAR(128)"_s, u"QUILMO_EXCHANGEKEY VARCHAR(128)"_s,
          u"UPGRADEINPROGRESS SMALLINT DEFAULT 0"_s}},
        {u"VEVOSYNC"_s,
         {u"ID INTEGER NOT NULL"_s, u"VEVOID INTEGER"_s, u"FOREIGNKEY INTEGER"_s,
          u"FOREIGNNAME VARCHAR(128)"_s, u"ISLOCAL SMALLINT"_s}},
        {u"ORDERS_TOTAL"_s,
         {u"ORDERS_ID INTEGER"_s, u"TITLE VARCHAR(255)"_s, u"CLASS VARCHAR(32)"_s}},
        {u"SZLAKIT_DRS"_s, {u"SZLAKITID INTEGER NOT NULL"_s, u"DRSID INTEGER NOT NULL"_s}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(columns(row.table), row.columns) << row.table.toStdString();

    // Statements that other parts of the program run against these tables.
    const QString reads[] = {
        u"SELECT PARTNERTEL, SZALLITOTEL FROM AJANLF"_s,
        u"SELECT CikkID FROM CikkSync WHERE  ForeignKey=1"_s,
        u"SELECT ID FROM LANGITEMSHEAD WHERE STATUS<>0"_s,
        u"SELECT PRODUCT_OPTIONS_ID FROM PRODUCT_OPTION WHERE STATUS=4"_s,
        u"SELECT PRODUCTS_OPTIONS_VALUES_ID FROM PRODUCT_OPTIONVALUES WHERE STATUS=4"_s,
        u"SELECT ID FROM PRODUCT_VALUESOFOPTION WHERE STATUS=4"_s,
        u"SELECT ORDERSTATUSID, SENDDEFAULT, TEMPLATE FROM ORDERTEMPLATE"_s,
    };
    for (const QString &sql : reads) {
        SCOPED_TRACE(sql.toStdString());
        // Opening the cursor is enough, because Firebird resolves table and column names when it
        // prepares a statement. The rows are not read, and an empty table passes.
        EXPECT_NO_THROW(db().openCursor(sql));
    }
}

TEST_F(SchemaTables, KeysAndIndexesAreThoseOfAnUpgradedDatabase)
{
    // Comparing the complete list also catches an index too many, which the contains() checks on
    // the document tables below would let through.
    EXPECT_EQ(indexes(u"SZLAKIF_TMP"_s), QStringList{u"SZLAKIF_TMP_IDX_1"_s});
    EXPECT_EQ(indexes(u"SZLAKIT_ENVFEE"_s), (QStringList{u"ENVFEECODE_IDX"_s, u"SZLAKITID_IDX"_s}));
    EXPECT_EQ(indexes(u"SZLAKIT_TMP_ENVFEE"_s),
              (QStringList{u"TMP_ENVFEECODE_IDX"_s, u"TMP_SZLAKITID_IDX"_s}));
    // Stored documents are read by their keys: the lines by their document, a header by its ID.
    for (const char *lines : {"SZLAKIT", "SZLEVT", "AJANLT", "BEBIZT"})
        EXPECT_TRUE(indexes(QString::fromLatin1(lines)).contains(QString::fromLatin1(lines) + u"_SZAMLAAZO"_s))
            << lines;
    for (const char *headers : {"SZLAKIF", "SZLEVF", "AJANLF", "BEBIZF"})
        EXPECT_TRUE(indexes(QString::fromLatin1(headers)).contains(QString::fromLatin1(headers) + u"_ID"_s))
            << headers;
    EXPECT_EQ(indexes(u"TAX"_s), QStringList{u"TAX_PK"_s}); // no index on NAME
    EXPECT_EQ(indexes(u"ENVFEECODES"_s), (QStringList{u"ENVFEECODES_PK"_s, u"FULLCODE_IDX"_s}));
    EXPECT_EQ(indexes(u"ORDERS"_s), QStringList{u"ORDERS_PK"_s}); // no second index on ID

    // A draft ID is unique; stored headers and LOCKTABLE take duplicates.
    const QString draft =
        u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (7, 1, 1)"_s;
    // The same statement runs twice: the first insert has to succeed, so that the refusal of the
    // second can only come from the repeated ID 7.
    db().execute(draft);
    EXPECT_THROW(db().execute(draft), DbError);
    // The second round repeats both rows exactly. Nothing is caught here, so a unique key added to
    // either table would throw and fail the test.
    for (int i = 0; i < 2; ++i) {
        db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID) VALUES (7, 1, 1)"_s);
        db().execute(u"INSERT INTO LOCKTABLE (TABLENAME, LOCKEDBY) VALUES ('SZLAKIF', 'a-b')"_s);
    }
    // Copies the currency IDs onto themselves, so each row collides with its own original. The
    // check relies on the default rows: with an empty CURRENCY nothing would be inserted and
    // nothing thrown.
    EXPECT_THROW(db().execute(u"INSERT INTO CURRENCY (ID) SELECT ID FROM CURRENCY"_s), DbError);
}

// Imitates older databases by dropping objects from a new one and then lets
// completeCurrentVersion() repair it. The call returns the names of what it made, in its own
// order, and the steps share one database, so each has to end complete. That is why an empty list
// is expected after every repair: a second run must find nothing left to do.
TEST_F(SchemaTables, ANewDatabaseHasEveryLaterObjectAndAMissingOneIsMadeAgain)
{
    // Every object the start completes is in the schema of a new database: nothing to add.
    EXPECT_EQ(SchemaInstaller::completeCurrentVersion(db()), QStringList{});
    // A database made before the import's look-up indexes gets them, and only them.
    db().execute(u"DROP INDEX VEVOSYNC_FOREIGNKEY"_s);
    db().execute(u"DROP INDEX SZLAIMPORT_ARTICLEID"_s);
    EXPECT_EQ(SchemaInstaller::completeCurrentVersion(db()),
              (QStringList{u"VEVOSYNC_FOREIGNKEY"_s, u"SZLAIMPORT_ARTICLEID"_s}));
    EXPECT_TRUE(indexes(u"VEVOSYNC"_s).contains(u"VEVOSYNC_FOREIGNKEY"_s));
    EXPECT_TRUE(indexes(u"SZLAIMPORT"_s).contains(u"SZLAIMPORT_ARTICLEID"_s));
    EXPECT_EQ(SchemaInstaller::completeCurrentVersion(db()), QStringList{});

    // A database made before the customer page's sort keys gets the columns, the indexes and
    // the trigger that drops a changed value's key.
    for (const QString &drop :
         {u"DROP TRIGGER CUSTOMER_SORTKEYS"_s, u"DROP INDEX CUSTOMER_NAMEKEYORDER"_s,
          u"DROP INDEX CUSTOMER_CITYKEYORDER"_s, u"DROP INDEX CUSTOMER_TAXNRKEYORDER"_s,
          u"DROP INDEX CUSTOMER_EMAILKEYORDER"_s, u"DROP INDEX CUSTOMER_COUNTRYKEYORDER"_s,
          u"ALTER TABLE CUSTOMER DROP NAMEKEY, DROP CITYKEY, DROP TAXNRKEY, DROP EMAILKEY, "
          "DROP COUNTRYKEY"_s})
        db().execute(drop);
    // Seven names stand for eleven objects: the five key columns are reported together as
    // CUSTOMER.NAMEKEY, followed by the five indexes and the trigger. The drops above run the
    // other way round, trigger and indexes before the columns they depend on.
    EXPECT_EQ(
        SchemaInstaller::completeCurrentVersion(db()),
        (QStringList{u"CUSTOMER.NAMEKEY"_s, u"CUSTOMER_NAMEKEYORDER"_s, u"CUSTOMER_CITYKEYORDER"_s,
                     u"CUSTOMER_TAXNRKEYORDER"_s, u"CUSTOMER_EMAILKEYORDER"_s,
                     u"CUSTOMER_COUNTRYKEYORDER"_s, u"CUSTOMER_SORTKEYS"_s}));
    // Since the report names only one of the five columns, the total shows that all of them are
    // back: 47 after the drop, 52 again now.
    EXPECT_EQ(columns(u"CUSTOMER"_s).size(), 52);
    // The insert supplies a key of its own, 'x', and the column still reads NULL afterwards. This
    // shows that the new trigger works, not merely that it exists.
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, NAMEKEY) VALUES (77, 'Béla', 'x')"_s);
    EXPECT_TRUE(db().scalar(u"SELECT NAMEKEY FROM CUSTOMER WHERE ID=77"_s).isNull());
    EXPECT_EQ(SchemaInstaller::completeCurrentVersion(db()), QStringList{});

    // A database made before the documents counted their modifications, with a quotation and
    // what a draft saw of it: the columns come, the draft's row reads as never modified.
    db().execute(u"ALTER TABLE SZLEVF DROP MODIFYCOUNT"_s);
    db().execute(u"ALTER TABLE AJANLF DROP MODIFYCOUNT"_s);
    db().execute(u"ALTER TABLE DRAFTSOURCES DROP SEENMODIFICATIONS"_s);
    // Both rows go in while the columns are missing, so that the repair has to deal with rows
    // older than the columns it adds.
    db().execute(u"INSERT INTO AJANLF (ID, VALUTAID, ALAPVALUTAID) VALUES (78, 1, 1)"_s);
    db().execute(u"INSERT INTO DRAFTSOURCES (DRAFTID, SOURCEKIND, SOURCEID) VALUES (5, 2, 78)"_s);
    EXPECT_EQ(SchemaInstaller::completeCurrentVersion(db()),
              (QStringList{u"SZLEVF.MODIFYCOUNT"_s, u"AJANLF.MODIFYCOUNT"_s,
                           u"DRAFTSOURCES.SEENMODIFICATIONS"_s}));
    // MODIFYCOUNT may be NULL, and a row older than the column can hold that, so the query reads
    // it through COALESCE. SEENMODIFICATIONS is NOT NULL and is read directly in the next check.
    EXPECT_EQ(db().scalar(u"SELECT COALESCE(MODIFYCOUNT,0) FROM AJANLF WHERE ID=78"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT SEENMODIFICATIONS FROM DRAFTSOURCES WHERE DRAFTID=5"_s).toInt(),
              0);
    EXPECT_EQ(columns(u"AJANLF"_s).size(), 64);
    EXPECT_EQ(SchemaInstaller::completeCurrentVersion(db()), QStringList{});
}

TEST_F(SchemaTables, RecordsTheVersionAndHandsOutIdsAboveTheDefaultRows)
{
    // DBVERSION is a VARCHAR column, so the installer's number is compared as text.
    EXPECT_EQ(db().scalar(u"SELECT DBVERSION FROM SETUP WHERE ID=1"_s).toString(),
              QString::number(SchemaInstaller::SchemaVersion));
    EXPECT_EQ(db().scalar(u"SELECT UPGRADEINPROGRESS FROM SETUP WHERE ID=1"_s).toInt(), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM SETUP"_s), 1);

    // RDB$DATABASE has exactly one row, so each statement advances the generator by exactly one
    // and returns the new value.
    const int first = db().scalar(u"SELECT gen_id(IDGEN,1) AS ID FROM RDB$DATABASE;"_s).toInt();
    const int second = db().scalar(u"SELECT gen_id(IDGEN,1) AS ID FROM RDB$DATABASE;"_s).toInt();
    EXPECT_EQ(second, first + 1);
    // A new book, unit or template must not meet an identifier that the default rows took.
    const QString tables[] = {u"INVOICEBOOKS"_s,
                              u"CHESTOUTBOOKS"_s,
                              u"NAVPAYMENTMETHOD"_s,
                              u"MANUFACTURER"_s,
                              u"ME"_s,
                              u"CONFIGURATION"_s,
                              u"IMPERATIVE_PMAIL_TEMPLATES"_s,
                              u"ENVELOPETEMPLATES"_s};
    // It is enough to compare the first number handed out, since later ones are higher still.
    // Default rows with negative IDs can never collide with it.
    for (const QString &table : tables)
        EXPECT_GT(first, count(u"SELECT MAX(ID) FROM "_s + table)) << table.toStdString();
}

TEST_F(SchemaTables, DefaultRowsLetAFirstStartWork)
{
    // What the program checks before a new document: an active VAT key, a currency, a payment
    // mode; and exactly one default currency, with factor 1.
    EXPECT_GT(count(u"SELECT COUNT(*) FROM TAX WHERE ISACTIVE=1"_s), 0);
    EXPECT_GT(count(u"SELECT COUNT(*) FROM FIZMOD"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CURRENCY WHERE ISDEFAULT=1 AND CVALUE=1"_s), 1);
    EXPECT_EQ(db().scalar(u"SELECT TAXVALUE FROM TAX WHERE ISDEFAULT=1"_s).toDouble(), 27.0);
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM TAX WHERE ID=-100"_s).toString(), u"FA"_s);
    // Follows the default unit through its NAVQUID to the NAVQU row, so both the default flag and
    // the link between the two tables are covered.
    EXPECT_EQ(db().scalar(u"SELECT NAVQU.NAVQU FROM ME JOIN NAVQU ON NAVQU.ID = ME.NAVQUID "
                          "WHERE ME.ISDEFAULT=1"_s)
                  .toString(),
              u"PIECE"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM FIZMOD WHERE INSPECIE=1 AND NAVPAYMENTMETHODID=2"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM NAVQU"_s), 16);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM NAVPAYMENTMETHOD"_s), 5);

    // One default, active book of this year for every document kind, with the default rounding.
    const int year = QDate::currentDate().year();
    // The rounding method is found by its default flag, so the books are checked against whatever
    // ID it was given and not against a fixed number.
    const int rounding = db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE ISDEFAULT=1"_s).toInt();
    const QString books[] = {u"INVOICEBOOKS"_s,      u"DELIVERYBOOKS"_s, u"QUOTATIONBOOKS"_s,
                             u"INCOMINGCERTBOOKS"_s, u"CHESTINBOOKS"_s,  u"CHESTOUTBOOKS"_s};
    for (const QString &table : books) {
        SCOPED_TRACE(table.toStdString());
        // A table name cannot be a statement parameter, so it is put into the text; the names come
        // only from the list above.
        Cursor book =
            db().openCursor(u"SELECT NAME, SUFFIX, NUMBER, ROUNDINGMETHODID, CURRENCYID FROM %1 "
                            "WHERE ISDEFAULT=1 AND ISACTIVE=1"_s.arg(table));
        ASSERT_TRUE(book.next());
        // In 2024, for example, the name is "2024/1" and the suffix 2024.
        EXPECT_EQ(book.toString(0), u"%1/1"_s.arg(year));
        EXPECT_EQ(book.toInt(1), year);
        EXPECT_EQ(book.toInt(2), 1); // the first document gets serial 1
        EXPECT_EQ(book.toInt(3), rounding);
        EXPECT_EQ(book.toInt(4),
                  db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt());
        // The first next() had to find a row and this one must not, which together mean exactly
        // one default, active book.
        EXPECT_FALSE(book.next());
    }
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CHESTINBOOKS WHERE STRICTRECONING=1"_s), 1);

    EXPECT_EQ(count(u"SELECT COUNT(*) FROM BARCODESABLON"_s), 13);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ETIQUETTETEMPLATES"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM ORDERTEMPLATE"_s), 4);
    // The print windows start on the template that their setting names.
    EXPECT_EQ(db().scalar(u"SELECT TEMPLATENAME FROM ENVELOPETEMPLATES WHERE ID = "
                          "(SELECT CAST(KEYVALUE AS INTEGER) FROM CONFIGKEY "
                          "WHERE KEYNAME='LastEnvelopeTemplateId')"_s)
                  .toString(),
              u"C6 (114x162)"_s);
    EXPECT_EQ(db().scalar(u"SELECT SUBJECT FROM PROFORMA_EMAIL_TEMPLATES WHERE ID=1"_s).toString(),
              u"Díjbekérő - Fizetési emlékeztető"_s);
    EXPECT_TRUE(db().scalar(u"SELECT CONTENT FROM IMPERATIVE_EMAIL_TEMPLATES WHERE ID=1"_s)
                    .toString()
                    .contains(u"#szamlaszam#"_s));
}

TEST_F(SchemaTables, ProductViewOfAWorkstationShowsTheAdvancePaymentProduct)
{
    // The statement that the program runs at every start, as the database's owner.
    db().execute(u"CREATE VIEW PW_DESK_01_john AS SELECT PRODUCT.*, PRODUCTDESCRIPTION.NAME "
                 "FROM PRODUCT JOIN PRODUCTDESCRIPTION ON (ID=PRODUCTID) AND "
                 "PRODUCTDESCRIPTION.LOCALE='hu';"_s);
    // The view joins PRODUCT with its Hungarian description, so the row appears only if the
    // installer wrote both. The name is unquoted here and in CREATE VIEW, so its lower-case part
    // is folded to upper case in both and they meet.
    Cursor row =
        db().openCursor(u"SELECT NAME, PRODUCTTYPE, QU FROM PW_DESK_01_john WHERE ID=-1"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toString(0), u"ELŐLEG"_s);
    EXPECT_EQ(row.toInt(1), -1);
    EXPECT_EQ(row.toString(2), u"X"_s);
    // The view above filters on the locale 'hu', so the default language has to carry exactly this
    // code.
    EXPECT_EQ(db().scalar(u"SELECT LOCALE FROM LANGUAGE WHERE ISDEFAULT=1;"_s).toString(), u"hu"_s);
    // Named as the program's language list names it: in its own language.
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM LANGUAGE WHERE ISDEFAULT=1;"_s).toString(),
              u"Magyar"_s);
}

TEST_F(SchemaTables, BuiltInAdministratorHasEveryRightAndTheOneTimePassword)
{
    // There is no WHERE clause on purpose of the last next() below: the administrator must be the
    // only user in a new database.
    Cursor row = db().openCursor(
        u"SELECT ID, USERNAME, USERPASSWORD, ACCESS, SUPERVISOR, LOGINTO FROM USERLIST"_s);
    ASSERT_TRUE(row.next());
    EXPECT_EQ(row.toInt(0), 0);
    EXPECT_EQ(row.toString(1), u"admin"_s);
    EXPECT_TRUE(row.toString(2).startsWith(u"pbkdf2-sha256$"_s)) << qPrintable(row.toString(2));
    // The prefix shows that a hash is stored and not the password itself; whether it belongs to
    // "admin" is left to PasswordHash, the text not being compared with a literal.
    EXPECT_TRUE(PasswordHash::matches(row.toString(2), u"admin"_s));
    EXPECT_EQ(row.toString(3), QString(64, u'1'));
    EXPECT_EQ(row.toInt(4), 1);
    EXPECT_EQ(row.toString(5), QString()); // logged out
    EXPECT_FALSE(row.next());
    // The database itself marks the password as the one to be changed before a login.
    EXPECT_EQ(db().scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='AdminPasswordMustChange'"
                          " AND ISGLOBAL=1"_s)
                  .toString(),
              u"1"_s);
}

TEST_F(SchemaTables, HungarianTextRoundTripsInAWin1250Column)
{
    EXPECT_EQ(db().scalar(u"SELECT TRIM(C.RDB$CHARACTER_SET_NAME) FROM RDB$RELATION_FIELDS RF "
                          "JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
                          "JOIN RDB$CHARACTER_SETS C "
                          "ON C.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
                          "WHERE RF.RDB$RELATION_NAME='CUSTOMER' AND RF.RDB$FIELD_NAME='NAME'"_s)
                  .toString(),
              u"WIN1250"_s);
    // ő and ű exist in Windows-1250 but not in Latin-1, so a wrong conversion on the way in or out
    // changes the text. The mixed case serves the search at the end: upper-casing turns "őűŐŰ€"
    // into "ŐŰŐŰ€", which is the pattern's beginning.
    const QString name = u"őűŐŰ€ Árvíztűrő tükörfúrógép"_s;
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME) VALUES (1, ?)"_s, {name});
    EXPECT_EQ(db().scalar(u"SELECT NAME FROM CUSTOMER WHERE ID=1"_s).toString(), name);
    // Accented letters upper-case on WIN1250 columns, so searches by name find them.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE UPPER(NAME) LIKE 'ŐŰŐŰ€%'"_s), 1);
}

TEST(SchemaInstaller, NeverOverwritesAnExistingFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(u"LEDGORA.FDB"_s);
    {
        // The inner block closes the file, so its content is on disk before the installer looks at
        // the path.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("somebody's data");
    }
    // The file is not a database at all, so the installer has to answer from its existence; the
    // content is read again below to show that it was left as it was.
    EXPECT_EQ(SchemaInstaller::createDatabase(path), SchemaInstaller::CreateResult::AlreadyExists);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("somebody's data"));
}

TEST(SchemaInstaller, InstallStepCreatesTheProgramDatabaseOnce)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    const QString path = SchemaInstaller::programDatabasePath(programFolder.path());
    EXPECT_EQ(path, QDir(programFolder.path()).filePath(u"GDBDatabase/LEDGORA.FDB"_s));

    // Must succeed before anything else, since the rest of the test opens the database made here.
    ASSERT_EQ(SchemaInstaller::installProgramDatabase(programFolder.path()),
              SchemaInstaller::ProgramDatabaseResult::Created);
    Connection db;
    ConnectionParams params;
    params.database = path;
    params.user = SchemaInstaller::databaseOwner();
    db.open(params);
    // Serves as a marker: the column defaults to 0, so a database created afresh by the second
    // install step would lose the 1 that is read at the end.
    db.execute(u"UPDATE SETUP SET NEEDUSERLOGIN=1"_s);
    // The connection is closed before the second install step and opened again after it, so the
    // final value is read from the file and not from a session that was open all along.
    db.close();

    EXPECT_EQ(SchemaInstaller::installProgramDatabase(programFolder.path()),
              SchemaInstaller::ProgramDatabaseResult::AlreadyExists);
    db.open(params);
    EXPECT_EQ(db.scalar(u"SELECT NEEDUSERLOGIN FROM SETUP"_s).toInt(), 1);
}

TEST(SchemaInstaller, InstallStepTakesTheAdministratorsFirstPasswordFromTheSettingsFile)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    // The settings file has to be in the program folder before the install step runs, because the
    // administrator's row is written while the database is created. Closing it below flushes the
    // text to disk.
    QFile settings(QDir(programFolder.path()).filePath(u"Ledgora.ini"_s));
    ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
    settings.write("[Users]\r\nInitialAdministratorPassword=Kezdo-1234\r\n");
    settings.close();

    ASSERT_EQ(SchemaInstaller::installProgramDatabase(programFolder.path()),
              SchemaInstaller::ProgramDatabaseResult::Created);
    Connection db;
    ConnectionParams params;
    params.database = SchemaInstaller::programDatabasePath(programFolder.path());
    params.user = SchemaInstaller::databaseOwner();
    db.open(params);
    // ID 0 is the built-in administrator, as the test of the default user shows.
    const QString stored = db.scalar(u"SELECT USERPASSWORD FROM USERLIST WHERE ID=0"_s).toString();
    EXPECT_TRUE(stored.startsWith(u"pbkdf2-sha256$"_s)) << qPrintable(stored);
    EXPECT_TRUE(PasswordHash::matches(stored, u"Kezdo-1234"_s));
    // A password chosen in the settings file is still a first password: the mark to change it is
    // set just as for the built-in one.
    EXPECT_EQ(db.scalar(u"SELECT KEYVALUE FROM CONFIGKEY WHERE KEYNAME='AdminPasswordMustChange'"_s)
                  .toString(),
              u"1"_s);
}

TEST(SchemaInstaller, LeavesAnOldDatabaseFileForTheProgramToRename)
{
    QTemporaryDir programFolder;
    ASSERT_TRUE(programFolder.isValid());
    ASSERT_TRUE(QDir(programFolder.path()).mkpath(u"GDBDatabase"_s));
    // The old file is empty, so its name alone has to make the install step hold back.
    QFile old(QDir(programFolder.path()).filePath(u"GDBDatabase/LEDGORA.GDB"_s));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.close();

    EXPECT_EQ(SchemaInstaller::installProgramDatabase(programFolder.path()),
              SchemaInstaller::ProgramDatabaseResult::OldDatabaseWaiting);
    // The result code alone would not show whether a new database was made beside the old file, so
    // the disk is checked as well.
    EXPECT_FALSE(QFile::exists(SchemaInstaller::programDatabasePath(programFolder.path())));
}

TEST(SchemaScript, SplitsOnlyAtSemicolonsThatEndAStatement)
{
    struct Row
    {
        QString script;
        QStringList statements;
    };
    // The expected statements come without their closing semicolon and without leading comments. A
    // piece with nothing in it is dropped: the script ending in "; ;" gives one statement, not
    // two. In the trigger row, the word end followed by a semicolon inside a literal must not
    // close the body; only the real END does.
    const Row rows[] = {
        {u"CREATE TABLE A (X INTEGER);\nCREATE INDEX I ON A (X);"_s,
         {u"CREATE TABLE A (X INTEGER)"_s, u"CREATE INDEX I ON A (X)"_s}},
        {u"-- a note; not a statement\nSELECT 1 FROM RDB$DATABASE;"_s,
         {u"SELECT 1 FROM RDB$DATABASE"_s}},
        {u"INSERT INTO T VALUES ('a;b', 'it''s; \"x\"');"_s, // quotes inside a literal
         {u"INSERT INTO T VALUES ('a;b', 'it''s; \"x\"')"_s}},
        {u"/* one; two */ SELECT \"a;b\" FROM T; ;"_s, {u"SELECT \"a;b\" FROM T"_s}},
        // A trigger ends with its END, not with the statements of its body.
        {u"-- the key\nCREATE TRIGGER X FOR T BEFORE INSERT AS\nBEGIN\n    NEW.A = 1;\n"
         "    NEW.B = 'end;';\nEND;\nSELECT 1 FROM T;"_s,
         {u"CREATE TRIGGER X FOR T BEFORE INSERT AS\nBEGIN\n    NEW.A = 1;\n    NEW.B = "
          "'end;';\nEND"_s,
          u"SELECT 1 FROM T"_s}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.script.toStdString());
        // The whole list is compared, so a statement cut in two, two run together or a stray empty
        // one all fail, with the script shown by the trace.
        EXPECT_EQ(SchemaInstaller::splitStatements(row.script), row.statements);
    }
}

} // namespace
