// The rules of document books on a new installation's database: a prefix is taken once per
// kind and year whatever its letter case (quotes in it are only a value), a book is used once a
// stored document refers to it, and one default per kind, set in one transaction.

#include "documents/editor/documentbooks.h"
#include "foundation/db/connection.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Rows go in through book() with plain SQL, past DocumentBooks, so the calls under test meet data
// they did not write themselves, including states such as two defaults of one kind.
// documentBookKind() turns a document type into the kind that each call takes, and results are
// read back over the same connection.
class DocumentBooksTest : public SchemaDatabaseTest
{
protected:
    // Draws the id from IDGEN before the insert, so it can be returned without a second query. The
    // year goes into SUFFIX. The table name is pasted into the statement because a name cannot be
    // a parameter.
    int book(const QString &table, const QString &prefix, int year, int isDefault = 0)
    {
        const int id = db().scalar(u"SELECT gen_id(IDGEN,1) FROM RDB$DATABASE"_s).toInt();
        db().execute(u"INSERT INTO %1 (ID, NAME, PREFIX, NUMBER, SUFFIX, COPIES, ISDEFAULT) "
                     "VALUES (?, 'T', ?, 1, ?, 1, ?)"_s.arg(table),
                     {id, prefix, year, isDefault});
        return id;
    }
};

TEST_F(DocumentBooksTest, APrefixIsTakenOncePerKindAndYearInAnyLetterCase)
{
    const DocumentBookKind &delivery = documentBookKind(ctDelivery);
    const int own = book(u"DELIVERYBOOKS"_s, u"Áb"_s, 2030);
    book(u"QUOTATIONBOOKS"_s, u"QQ"_s, 2030);
    struct Case
    {
        QString prefix;
        int year;
        int ownId;
        bool exists;
    };
    // Against the stored "Áb" of 2030, "áB" and "ÁB" both match. Passing the row's own id leaves
    // it out, so a book does not clash with itself, and "QQ" is free here because only
    // QUOTATIONBOOKS holds it.
    for (const Case &c : {Case{u"áB"_s, 2030, 0, true}, Case{u"ÁB"_s, 2030, 0, true},
                          Case{u"ÁB"_s, 2030, own, false}, Case{u"ÁB"_s, 2031, 0, false},
                          Case{u"QQ"_s, 2030, 0, false}, Case{u"x' OR '1'='1"_s, 2030, 0, false}}) {
        SCOPED_TRACE(c.prefix.toStdString());
        EXPECT_EQ(DocumentBooks::prefixAndYearExists(db(), delivery, c.prefix, c.year, c.ownId),
                  c.exists);
    }
    EXPECT_TRUE(DocumentBooks::prefixAndYearExists(db(), documentBookKind(ctQuotation), u"qq"_s,
                                                   2030, 0));
}

TEST_F(DocumentBooksTest, OneDefaultPerKindAndABookIsUsedByAStoredDocument)
{
    const DocumentBookKind &delivery = documentBookKind(ctDelivery);
    const int first = book(u"DELIVERYBOOKS"_s, u"A"_s, 2030, 1);
    const int second = book(u"DELIVERYBOOKS"_s, u"B"_s, 2031, 1);
    const int quotation = book(u"QUOTATIONBOOKS"_s, u"Q"_s, 2030, 1);
    const int third = book(u"DELIVERYBOOKS"_s, u"C"_s, 2031);

    DocumentBooks::makeDefault(db(), delivery, third);
    // LIST joins the ids with commas, so a second flagged row would give text that toInt() turns
    // into 0 and the comparison would fail.
    EXPECT_EQ(db().scalar(u"SELECT LIST(ID) FROM DELIVERYBOOKS WHERE ISDEFAULT=1"_s).toInt(),
              third);
    EXPECT_EQ(db().scalar(u"SELECT ISDEFAULT FROM QUOTATIONBOOKS WHERE ID=?"_s, {quotation}).toInt(),
              1);
    // A book gone meanwhile: the flags stay as they were.
    EXPECT_THROW(DocumentBooks::makeDefault(db(), delivery, third + 1000), std::runtime_error);
    EXPECT_EQ(db().scalar(u"SELECT LIST(ID) FROM DELIVERYBOOKS WHERE ISDEFAULT=1"_s).toInt(),
              third);
    (void)second;

    EXPECT_FALSE(DocumentBooks::used(db(), delivery, first));
    db().execute(u"INSERT INTO SZLEVF_TMP (ID, DELIVERYBOOKID, VALUTAID, ALAPVALUTAID) VALUES "
                 "(9001, ?, 1, 1)"_s,
                 {first});
    // The draft row in SZLEVF_TMP refers to the book but does not make it used; the same reference
    // from SZLEVF does.
    EXPECT_FALSE(DocumentBooks::used(db(), delivery, first));
    db().execute(u"INSERT INTO SZLEVF (ID, DELIVERYBOOKID, VALUTAID, ALAPVALUTAID) VALUES "
                 "(9002, ?, 1, 1)"_s,
                 {first});
    EXPECT_TRUE(DocumentBooks::used(db(), delivery, first));
    EXPECT_THROW(documentBookKind(ctInvoice), std::invalid_argument);
}

} // namespace
