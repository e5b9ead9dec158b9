// The category, manufacturer and product option commands against the stand-in webshop service.

#include "wscommandtesting.h"

#include "webshop/commands/wscategorycommand.h"

using namespace Qt::StringLiterals;
using Fault = WebshopTestService::Fault;

namespace {

// Adds one lookup to the shared webshop fixture, so the tests can start from a webshop ID and
// reach the local row that carries it.
class CategoryCommandTest : public WebshopCommandTest
{
protected:
    // Gives the local ID of the category linked to a webshop ID. The tests read 0 as "no such
    // row", so check for a non-zero result before using it as a key.
    int categoryOf(int webId)
    {
        return value(u"SELECT ID FROM CATEGORY WHERE WEBID=?"_s, {webId}).toInt();
    }
};

TEST_F(CategoryCommandTest, DownloadBuildsTheTreeAndKeepsUnsentCategories)
{
    // Two local rows that the reply does not mention, with opposite fates: status 2 has not been
    // uploaded yet and must survive, while status 0 with a web ID counts as known to the webshop.
    const int unsent = addCategory(u"Helyi új"_s, 2);
    const int gone = addCategory(u"Megszűnt"_s, 0);
    // Web ID 77 does not occur in the reply, so the download has to treat this row as deleted on
    // the webshop side.
    data().DataBase.execute(u"UPDATE CATEGORY SET WEBID=77 WHERE ID=?"_s, {gone});

    ASSERT_EQ(command<TCategoryCommand>()->GetCategory(account(), {}), 0);
    const int parent = categoryOf(51);
    const int child = categoryOf(52);
    ASSERT_NE(parent, 0);
    ASSERT_NE(child, 0);
    // The child came before its parent and is linked to it all the same.
    EXPECT_EQ(value(u"SELECT PARENTID FROM CATEGORY WHERE ID=?"_s, {child}).toInt(), parent);
    // The apostrophe in the name would end a quoted SQL literal early, so this also checks that
    // names reach the database intact.
    EXPECT_EQ(value(u"SELECT NAME FROM CATEGORY WHERE ID=?"_s, {child}).toString(),
              u"O'Brien csavarok"_s);
    // NAMEWITHORDER is derived during the download: the name, a space and a number in parentheses,
    // here "(2)".
    EXPECT_EQ(value(u"SELECT NAMEWITHORDER FROM CATEGORY WHERE ID=?"_s, {child}).toString(),
              u"O'Brien csavarok (2)"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY WHERE ID=?"_s, {unsent}), 1);
    EXPECT_EQ(value(u"SELECT STATUS FROM CATEGORY WHERE ID=?"_s, {unsent}).toInt(), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY WHERE ID=?"_s, {gone}), 0);
    // The descriptions have to go with their category, or rows pointing at a missing CATEGORYID
    // would stay behind.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {gone}), 0);
}

TEST_F(CategoryCommandTest, PartialTreeDeletesNothing)
{
    // This row would be deleted by a successful download, since web ID 77 is not in the reply. Its
    // survival therefore shows that the deletion step was not reached.
    const int held = addCategory(u"Megvan"_s, 0);
    data().DataBase.execute(u"UPDATE CATEGORY SET WEBID=77 WHERE ID=?"_s, {held});
    for (const Fault fault : {Fault::MissingFile, Fault::GarbageXml}) {
        // Only the description file is damaged. The command must still refuse the whole reply with
        // 5, because the tree is stored from both files together.
        service().setFault(fault, u"category_description.xml"_s);
        EXPECT_EQ(command<TCategoryCommand>()->GetCategory(account(), {}), 5);
        EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY WHERE ID=?"_s, {held}), 1);
        // Category 51 must not be stored either: a failed download leaves no half-built tree
        // behind.
        EXPECT_EQ(categoryOf(51), 0);
    }
}

TEST_F(CategoryCommandTest, UploadFillsWebIdsAndRemovesWithdrawnCategories)
{
    // Status selects the upload file: 2 goes out as an insert in i.category.xml, 4 as a deletion
    // in d.category.xml.
    const int fresh = addCategory(u"Új"_s, 2);
    const int withdrawn = addCategory(u"Törölt"_s, 4);
    data().DataBase.execute(u"UPDATE CATEGORY SET WEBID=78 WHERE ID=?"_s, {withdrawn});

    ASSERT_EQ(command<TCategoryCommand>()->UploadCategory(account()), 0);
    const auto sent = service().last(u"UPLOAD_CATEGORY"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->records(u"i.category.xml"_s).value(0).value(u"ID"_s).toInt(), fresh);
    EXPECT_EQ(sent->records(u"i.categorydescription.xml"_s).value(0).value(u"NAME"_s), u"Új"_s);
    // A deletion is identified by the webshop's own ID, 78, while the insert above carries the
    // local ID so that the answer can be matched to the row.
    EXPECT_EQ(sent->records(u"d.category.xml"_s).value(0).value(u"WEBID"_s), u"78"_s);
    // The web ID assigned by the service is written back to the row, and the status drops to 0, so
    // the next upload does not send it as new again.
    EXPECT_EQ(value(u"SELECT WEBID FROM CATEGORY WHERE ID=?"_s, {fresh}).toInt(),
              service().webIdOf(u"category"_s, fresh));
    EXPECT_EQ(value(u"SELECT STATUS FROM CATEGORY WHERE ID=?"_s, {fresh}).toInt(), 0);
    // A withdrawn category is removed locally once the upload has succeeded.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CATEGORY WHERE ID=?"_s, {withdrawn}), 0);
}

TEST_F(CategoryCommandTest, ManufacturersAreReplacedOnlyByAWholeReply)
{
    // Manufacturers are stored under the webshop's ID directly, as the lookup of 61 below shows.
    // Row 5 is absent from the reply, and row -1 stands for a local entry that a download must
    // leave alone.
    data().DataBase.execute(u"INSERT INTO MANUFACTURER (ID, NAME, STATUS) VALUES (5, 'Régi', 0)"_s);
    data().DataBase.execute(
        u"INSERT INTO MANUFACTURER (ID, NAME, STATUS) VALUES (-1, 'Saját', 0)"_s);
    service().setFault(Fault::GarbageXml, u"data.xml"_s);
    EXPECT_EQ(command<TManufacturerCommand>()->GetManufacturer(account()), 5);
    // Row 5 would be gone after a good reply, so finding it here proves that the old list is not
    // cleared before the new one has been read.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MANUFACTURER WHERE ID=5"_s), 1);

    // Without clearing the fault the second download would fail like the first.
    service().setFault(Fault::None);
    ASSERT_EQ(command<TManufacturerCommand>()->GetManufacturer(account()), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MANUFACTURER WHERE ID=5"_s), 0);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM MANUFACTURER WHERE ID=-1"_s), 1);
    EXPECT_EQ(value(u"SELECT NAME FROM MANUFACTURER WHERE ID=61"_s).toString(), u"Kovács Kft."_s);
}

TEST_F(CategoryCommandTest, ProductOptionsAreReplacedTogether)
{
    // Option 1 is not in the reply, so it disappears only when a replacement really takes place.
    data().DataBase.execute(u"INSERT INTO PRODUCT_OPTION (PRODUCT_OPTIONS_ID, LANGUAGE_ID, "
                            "PRODUCTS_OPTIONS_NAME, STATUS) VALUES (1, 1, 'Méret', 0)"_s);
    // The options themselves arrive undamaged and only the values file is missing, yet the options
    // table must stay as it was: the three tables change together or not at all.
    service().setFault(Fault::MissingFile, u"optionvalues.xml"_s);
    EXPECT_EQ(command<TProductOptionCommand>()->GetProductOption(account()), 5);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_OPTION WHERE PRODUCT_OPTIONS_ID=1"_s), 1);

    service().setFault(Fault::None);
    ASSERT_EQ(command<TProductOptionCommand>()->GetProductOption(account()), 0);
    // A count of 1 means that the old option 1 is gone and only the downloaded option is left,
    // with two values linked to it through PRODUCT_VALUESOFOPTION.
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_OPTION"_s), 1);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_OPTIONVALUES"_s), 2);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PRODUCT_VALUESOFOPTION WHERE PRODUCTS_OPTIONS_ID=81"_s),
              2);

    // Status 1 marks a changed row, so value 83 has to travel in u.values.xml and not among the
    // inserts.
    data().DataBase.execute(u"UPDATE PRODUCT_OPTIONVALUES SET STATUS=1 WHERE "
                            "PRODUCTS_OPTIONS_VALUES_ID=83"_s);
    ASSERT_EQ(command<TProductOptionCommand>()->SetProductValue(account()), 0);
    const auto sent = service().last(u"SET_PRODUCTVALUES"_s);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->records(u"u.values.xml"_s).value(0).value(u"PRODUCTS_OPTIONS_VALUES_NAME"_s),
              u"Fehér"_s);
    EXPECT_EQ(sent->records(u"i.values.xml"_s).size(), 0);
    // The deletion file has to be part of the upload even though no value was withdrawn here.
    ASSERT_NE(sent->entry(u"d.values.xml"_s), nullptr);
}

} // namespace
