// The data-erasing codes: the import, the checks of a typed code and the codes of draft invoice
// lines, on a new installation's database.

#include "codetabletesting.h"

#include "masterdata/codetables/dataerasingcodes.h"
#include "invoice/editor/dataerasinglines.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

namespace {

using DataErasingCodesTest = CodeTableTest;

// Sorted by code, so the result can be compared with a fixed list whatever the order of insertion.
QStringList codes(Connection &db)
{
    QStringList stored;
    Cursor rows = db.openCursor(u"SELECT CODE FROM DATAERASINGCODE ORDER BY CODE"_s);
    while (rows.next())
        stored.append(rows.toString(0));
    return stored;
}

} // namespace

TEST_F(DataErasingCodesTest, ImportAddsNewCodesAndCountsDuplicatesAndWrongLines)
{
    database().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES "
                       "(9001, 'AAAABBBBCCCCDDD1', 0)"_s);
    const QStringList lines{u"Kód"_s,
                            u"aaaa-bbbb-cccc-ddd1"_s, // stored already
                            u"AAAA-BBBB-CCCC-DDD2"_s,
                            u"aaaabbbbccccddd3"_s,
                            u"AAAABBBBCCCCDDD3"_s, // twice in the file
                            u"AAAABBBBCCCCDD4"_s,  // 15 characters
                            u"AAAABBBBCCCCDDD55"_s, // 17 characters
                            u"x' OR ''='xxxxxxxxxx"_s,
                            u""_s};
    // Of the nine lines two are added, two are duplicates and three are wrong. The heading and the
    // empty line appear in none of the three counts.
    const DataErasingCodes::ImportResult result = DataErasingCodes::importCodes(data(), lines);
    EXPECT_EQ(result.added, 2);
    EXPECT_EQ(result.duplicates, 2);
    EXPECT_EQ(result.skipped, 3);
    // Codes are stored in capitals without dashes, which is why the different spellings in the
    // file meet as duplicates.
    EXPECT_EQ(codes(database()), (QStringList{u"AAAABBBBCCCCDDD1"_s, u"AAAABBBBCCCCDDD2"_s,
                                              u"AAAABBBBCCCCDDD3"_s}));
}

TEST_F(DataErasingCodesTest, ATypedCodeMustBeSixteenLettersOrDigitsAndUnique)
{
    database().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES "
                       "(9001, 'AAAABBBBCCCCDDD1', 0)"_s);
    struct Case
    {
        QString typed;
        int ownId;
        QString refusal;
    };
    // An ownId of 0 stands for a new code; with 9001 the stored row is the one being edited and
    // does not count as a duplicate of itself. The code with the quote has sixteen characters, so
    // it is refused for the character, under the same message key as a wrong length.
    for (const Case &c :
         {Case{u"aaaa-bbbb-cccc-ddd1"_s, 0, u"DataErasingCodeExistsWarning"_s},
          Case{u"AAAABBBBCCCCDDD1"_s, 9001, QString()}, // its own code
          Case{u"AAAABBBBCCCCDDD"_s, 0, u"DataErasingCodeLengthWarning"_s},
          Case{u"AAAABBBBCCCCDD'1"_s, 0, u"DataErasingCodeLengthWarning"_s},
          Case{u"AAAABBBBCCCCDDD9"_s, 0, QString()}}) {
        SCOPED_TRACE(c.typed.toStdString());
        // The typed text is cleaned first: "aaaa-bbbb-cccc-ddd1" has 19 characters and becomes the
        // 16 of the stored code.
        EXPECT_EQ(DataErasingCodes::refusalOf(database(), DataErasingCodes::CleanCode(c.typed),
                                              c.ownId),
                  c.refusal);
    }
}

TEST_F(DataErasingCodesTest, DraftLinesTakeFreeCodesAndDiscardingTheDraftFreesThem)
{
    database().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES "
                       "(9001, 'AAAABBBBCCCCDDD1', 0)"_s);
    database().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES "
                       "(9002, 'AAAABBBBCCCCDDD2', 0)"_s);
    DataSet &header = data().SzlakifT_TMP;
    DataSet &lines = data().SzlakitT_TMP;
    if (!header.isActive())
        header.open();
    if (!lines.isActive())
        lines.open();
    // The header is posted before its lines because its ID identifies the draft, and release()
    // needs that ID at the end.
    header.append();
    header.post();
    const int draft = int(header.fieldByName(u"ID"_s).asInteger());
    lines.append();
    lines.fieldByName(u"CIKKNEV"_s).setAsString(u"Laptop"_s);
    lines.post();
    // attach() works on the current, already posted line and returns the ID of the code it took.
    // With 9001 and 9002 both free, 9002 is expected first.
    EXPECT_EQ(DataErasingLines::attach(data(), lines), 9002);
    lines.append();
    lines.fieldByName(u"CIKKNEV"_s).setAsString(u"Telefon"_s);
    lines.post();
    EXPECT_EQ(DataErasingLines::attach(data(), lines), 9001);
    // None is left for a third line.
    lines.append();
    lines.fieldByName(u"CIKKNEV"_s).setAsString(u"Tablet"_s);
    lines.post();
    // 0 means that no free code was left; nothing is marked as attached in that case.
    EXPECT_EQ(DataErasingLines::attach(data(), lines), 0);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM DATAERASINGCODE WHERE ATTACHED=1"_s), 2);

    // The cursor is still on the third line, which has no code, so the line to be freed has to be
    // located first.
    ASSERT_TRUE(lines.locate(u"CIKKNEV"_s, u"Telefon"_s));
    EXPECT_TRUE(DataErasingLines::remove(data(), lines));
    EXPECT_EQ(scalarInt(u"SELECT ATTACHED FROM DATAERASINGCODE WHERE ID=9001"_s), 0);
    // 9002 is still held by the first line, so the code just given back is the one free code.
    EXPECT_EQ(DataErasingLines::attach(data(), lines), 9001);

    // Frees the codes of the whole draft in one call, both 9001 and 9002, without visiting the
    // lines.
    DataErasingLines::release(data(), draft);
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM DATAERASINGCODE WHERE ATTACHED=1"_s), 0);
}
