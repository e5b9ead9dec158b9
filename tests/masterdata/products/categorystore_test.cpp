// The category tree's writes: drafts, names and order, the delete with its in-use check and
// taking back a removal mark.

#include "masterdata/products/categorystore.h"
#include "productstesting.h"

using namespace Qt::StringLiterals;

namespace {

// Builds category trees directly in the tables, with raw status numbers. In these tests 4 equals
// CategoryStore::Removed, a row with 2 is treated as new and can be deleted outright, and rows
// with 0 or 1 count as uploaded and are only marked.
class CategoryStoreTest : public WebshopTest
{
protected:
    // The parent is set by a plain UPDATE, so the status passed in stays as given.
    int child(int parent, const QString &name, int status)
    {
        const int id = addCategory(name, status);
        data().DataBase.execute(u"UPDATE CATEGORY SET PARENTID=? WHERE ID=?"_s, {parent, id});
        return id;
    }
    // 0 is a status in its own right, so a test that must know whether the row survived asks
    // exists() instead.
    int statusOf(int id) { return value(u"SELECT STATUS FROM CATEGORY WHERE ID=?"_s, {id}).toInt(); }
    bool exists(int id)
    {
        return value(u"SELECT COUNT(*) FROM CATEGORY WHERE ID=?"_s, {id}).toInt() == 1;
    }
    // Puts a product into the category, which makes it in use for the delete check. The category's
    // id goes into the product name to keep the names apart.
    void link(int category)
    {
        data().DataBase.execute(
            u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID) VALUES (?, ?, ?)"_s,
            {data().GetNewID(), addProduct(u"Termék "_s + QString::number(category)), category});
    }
};

} // namespace

// A draft needs a row before the user has named it, so it gets the name "_" and its own negated id
// as WEBID: id 57 would get -57. Each language passed in adds one description row, and
// removeDraft() has to take those along.
TEST_F(CategoryStoreTest, DraftIsRemovedWithItsDescriptions)
{
    CategoryStore store(data());
    const int id = store.createDraft(0, {u"hu"_s, u"en"_s});
    EXPECT_EQ(value(u"SELECT NAME FROM CATEGORY WHERE ID=?"_s, {id}).toString(), u"_"_s);
    EXPECT_EQ(value(u"SELECT WEBID FROM CATEGORY WHERE ID=?"_s, {id}).toInt(), -id);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {id}).toInt(),
              2);
    store.removeDraft(id);
    EXPECT_FALSE(exists(id));
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {id}).toInt(),
              0);
}

TEST_F(CategoryStoreTest, NamesAreCheckedAndSavedAsTyped)
{
    CategoryStore store(data());
    addCategory(u"Kert"_s, 0);
    const int id = store.createDraft(0, {u"hu"_s});
    const QString hu = u"hu"_s;
    EXPECT_EQ(store.checkNames(id, {{hu, u"  "_s}}, hu), CategoryStore::NamesCheck::Missing);
    // The draft's own placeholder counts as no name at all.
    EXPECT_EQ(store.checkNames(id, {{hu, u"_"_s}}, hu), CategoryStore::NamesCheck::Missing);
    EXPECT_EQ(store.checkNames(id, {{hu, u"Kert"_s}}, hu), CategoryStore::NamesCheck::Duplicate);
    // The duplicate check is case-sensitive, so kert may stand beside Kert, whereas findByName()
    // ignores case.
    EXPECT_EQ(store.checkNames(id, {{hu, u"kert"_s}}, hu), CategoryStore::NamesCheck::Ok);

    // The quotes and the semicolon must reach the table as plain characters, in the category and
    // in its description alike.
    const QString name = u"Bob's \"kert\"'; DROP"_s;
    store.saveNames(id, {{hu, name}}, hu, 1000000);
    EXPECT_EQ(value(u"SELECT NAME FROM CATEGORY WHERE ID=?"_s, {id}).toString(), name);
    EXPECT_EQ(value(u"SELECT CORDER FROM CATEGORY WHERE ID=?"_s, {id}).toInt(), 1000000);
    const QString caption = value(u"SELECT NAMEWITHORDER FROM CATEGORY WHERE ID=?"_s, {id}).toString();
    EXPECT_EQ(caption, name + u" (1000000)"_s);
    EXPECT_EQ(value(u"SELECT NAME FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {id}).toString(),
              name);
    // Saving a draft leaves it New; only an uploaded category turns into Changed.
    EXPECT_EQ(statusOf(id), CategoryStore::New);
}

// The name gives way, not the order: 32 characters plus the 10 of " (1000000)" would make 42, so
// the name is cut to 30 and the caption ends at 40.
TEST_F(CategoryStoreTest, CaptionFitsItsColumn)
{
    const QString longName(32, u'x');
    const QString caption = CategoryStore::nameWithOrder(longName, 1000000);
    EXPECT_EQ(caption.size(), 40);
    EXPECT_TRUE(caption.endsWith(u" (1000000)"_s));
    EXPECT_EQ(CategoryStore::nameWithOrder(u"Kert"_s, 3), u"Kert (3)"_s);
}

TEST_F(CategoryStoreTest, SavingAnUploadedCategoryMarksItChanged)
{
    CategoryStore store(data());
    const int id = addCategory(u"Régi"_s, 0);
    store.saveNames(id, {{u"hu"_s, u"Új"_s}}, u"hu"_s, 2);
    EXPECT_EQ(statusOf(id), CategoryStore::Changed);
}

// The product hangs two levels below the category being deleted, so the check has to cover the
// whole subtree before the first write. Otherwise top would be gone or middle marked by the time
// Alsó is found to be in use.
TEST_F(CategoryStoreTest, CategoryInUseBelowBlocksTheWholeDelete)
{
    CategoryStore store(data());
    const int top = addCategory(u"Felső"_s, 2);
    const int middle = child(top, u"Közép"_s, 0);
    const int bottom = child(middle, u"Alsó"_s, 2);
    link(bottom);
    const CategoryStore::DeleteResult result = store.deleteCategory(top, true);
    EXPECT_FALSE(result.deleted);
    EXPECT_EQ(result.blocking, QStringList{u"Alsó"_s});
    EXPECT_TRUE(exists(top));
    EXPECT_EQ(statusOf(middle), 0);
}

// A category that was never uploaded can simply go, but an uploaded one keeps its row with a
// removal mark. This holds even when the second argument is false.
TEST_F(CategoryStoreTest, DeleteRemovesNewAndMarksUploaded)
{
    CategoryStore store(data());
    const int top = addCategory(u"Felső"_s, 0);
    const int fresh = child(top, u"Új"_s, 2);
    const int uploaded = child(top, u"Régi"_s, 1);
    EXPECT_TRUE(store.deleteCategory(top, false).deleted);
    EXPECT_EQ(statusOf(top), CategoryStore::Removed);
    EXPECT_FALSE(exists(fresh));
    EXPECT_EQ(statusOf(uploaded), CategoryStore::Removed);
}

// A new parent would normally be deleted outright. Its uploaded child stays as a marked row that
// still points to it through PARENTID, so the parent has to stay and be marked too.
TEST_F(CategoryStoreTest, NewParentOfAnUploadedChildIsMarkedNotOrphaned)
{
    CategoryStore store(data());
    const int parent = addCategory(u"Szülő"_s, 2);
    const int uploaded = child(parent, u"Gyerek"_s, 0);
    EXPECT_TRUE(store.deleteCategory(parent, true).deleted);
    EXPECT_EQ(statusOf(uploaded), CategoryStore::Removed);
    ASSERT_TRUE(exists(parent));
    EXPECT_EQ(statusOf(parent), CategoryStore::Removed);
}

// Deleting a category that is already marked restores it, together with its marked ancestors. From
// statuses 4, 0, 4 the tree goes to Changed, 0, Changed: the unmarked middle one is left as it is
// but does not stop the walk up to top.
TEST_F(CategoryStoreTest, DeletingAMarkedCategoryTakesBackTheMarks)
{
    CategoryStore store(data());
    const int top = addCategory(u"Felső"_s, 4);
    const int middle = child(top, u"Közép"_s, 0);
    const int bottom = child(middle, u"Alsó"_s, 4);
    // Without the webshop nothing changes.
    EXPECT_FALSE(store.deleteCategory(bottom, false).deleted);
    EXPECT_EQ(statusOf(bottom), CategoryStore::Removed);
    // deleted is true here although the row was restored, so it must not be read as proof that a
    // category is gone.
    EXPECT_TRUE(store.deleteCategory(bottom, true).deleted);
    EXPECT_EQ(statusOf(bottom), CategoryStore::Changed);
    EXPECT_EQ(statusOf(middle), 0);
    EXPECT_EQ(statusOf(top), CategoryStore::Changed);
}

TEST_F(CategoryStoreTest, GroupAssignFindsOrCreatesByName)
{
    CategoryStore store(data());
    const int existing = addCategory(u"Kert"_s, 0);
    // The whole name has to match, ignoring case; 0 means that none was found, as with "Ker".
    EXPECT_EQ(store.findByName(u"KERT"_s), existing);
    EXPECT_EQ(store.findByName(u"Ker"_s), 0);
    const int created = store.createNamed(u"O'Brien"_s, {u"hu"_s, u"en"_s});
    EXPECT_EQ(value(u"SELECT NAMEWITHORDER FROM CATEGORY WHERE ID=?"_s, {created}).toString(),
              u"O'Brien (1)"_s);
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM CATEGORYDESCRIPTION WHERE CATEGORYID=?"_s, {created})
                  .toInt(),
              2);
    EXPECT_EQ(statusOf(created), CategoryStore::New);
}

TEST_F(CategoryStoreTest, GroupAssignLinksEachProductOnce)
{
    CategoryStore store(data());
    const int category = addCategory(u"Akció"_s, 0);
    const int webshopProduct = addProduct(u"A"_s, 0, 0, 0, 1);
    const int marked = addProduct(u"B"_s);
    data().DataBase.execute(u"INSERT INTO PRODUCT_CATEGORY (ID, PRODUCTID, CATEGORYID, STATUS) "
                            "VALUES (?, ?, ?, 4)"_s,
                            {data().GetNewID(), marked, category});
    // Three entries end as two links: the repeated product is linked once, and the product whose
    // link carried the removal mark gets that row back as Changed instead of a second one.
    store.assignProducts(category, {webshopProduct, marked, webshopProduct});
    EXPECT_EQ(value(u"SELECT COUNT(*) FROM PRODUCT_CATEGORY WHERE CATEGORYID=?"_s, {category})
                  .toInt(),
              2);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {marked}).toInt(),
              CategoryStore::Changed);
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT_CATEGORY WHERE PRODUCTID=?"_s, {webshopProduct})
                  .toInt(),
              CategoryStore::New);
    // Linking also marks the webshop product itself as changed, not just the link row.
    EXPECT_EQ(value(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {webshopProduct}).toInt(),
              CategoryStore::Changed);
}
