/*
 * Checks a tree view built from a dataset whose records name their parent's key. The fixture opens
 * eight categories and configures the tree, but leaves it unbound, so a test can still change
 * rows, filter or field names before SetDataSource builds the roots. Deeper nodes appear when
 * their parent is opened or when the dataset moves to a record below it. Tests then act on one
 * side, the dataset or the tree, and read the other, looking nodes up again by key after a change.
 * Messages go to a scripted dialog service, which records their texts and supplies the answers to
 * questions.
 */
#include "foundation/dataset/provider.h"
#include "foundation/ui/tdtdbtreeview.h"
#include "tests/support/scripteddialogs.h"
#include "uitesting.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace UiTesting;

namespace {

// Rows that come back every time the dataset opens; changes go nowhere.
class RowsProvider : public DataSetProvider
{
public:
    // Takes the rows by value and moves them in, so the provider owns its copy for as long as the
    // dataset keeps it.
    explicit RowsProvider(std::vector<QVariantList> rows)
        : m_rows(std::move(rows))
    {}
    // Hands the stored rows over in their given order, repeated keys included; the duplicate test
    // relies on that order to know which row is met first.
    void load(DataSet &dataSet, const QVariantList &) override
    {
        for (const QVariantList &row : m_rows)
            dataSet.loadRow(row);
    }
    void apply(DataSet &, const PendingChange &) override {}
    bool isReadOnly() const override { return false; }

private:
    std::vector<QVariantList> m_rows;
};

// Élelmiszer (1) holds Tejtermék (2: Sajt 4, Vaj 5) and Pékáru (3); Ital (6) holds Bor (7);
// Árva (8) names a parent that does not exist.
class DBTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_categories.objectName = u"CategoryT"_s;
        m_categories.addField(u"ID"_s, FieldType::Integer);
        m_categories.addField(u"PARENTID"_s, FieldType::Integer);
        m_categories.addField(u"NAME"_s, FieldType::String, 40);
        openWithRows(m_categories, {{1, 0, u"Élelmiszer"_s},
                                    {2, 1, u"Tejtermék"_s},
                                    {3, 1, u"Pékáru"_s},
                                    {4, 2, u"Sajt"_s},
                                    {5, 2, u"Vaj"_s},
                                    {6, 0, u"Ital"_s},
                                    {7, 6, u"Bor"_s},
                                    {8, 99, u"Árva"_s}});
        m_tree.setDialogService(&m_dialogs);
        configure(m_tree);
    }

    // Takes the tree as a parameter so that tests with a tree of their own share the setup. A
    // parent value of "0" marks a root: with the fixture's rows that makes records 1 and 6
    // top-level nodes.
    void configure(TDTDBTreeView &tree)
    {
        tree.DBTreeFields().setKeyFieldName(u"ID"_s);
        tree.DBTreeFields().setParentFieldName(u"PARENTID"_s);
        tree.DBTreeFields().setListFieldName(u"NAME"_s);
        tree.DBTreeFields().setParentOfRootValue(u"0"_s);
    }

    // The tree keys its nodes by text, so the integer ID is converted first. The result is null
    // while no node exists for the record, for instance because its parent has not been opened.
    QTreeWidgetItem *node(int id) const { return m_tree.nodeByKey(QString::number(id)); }
    // Gives a null string when the tree has no current item, so comparing it with a key fails
    // cleanly instead of dereferencing null.
    QString currentKey() const
    {
        return m_tree.currentItem() ? m_tree.GetListNode(m_tree.currentItem())->FKey : QString();
    }
    // A failed ASSERT returns from this helper alone: the failure is recorded, but the calling
    // test goes on with the cursor wherever it was.
    void locate(int id) { ASSERT_TRUE(m_categories.locate(u"ID"_s, id)); }
    // Collects the texts in the order they were shown, so one comparison checks the wording, the
    // order and the absence of further messages.
    QStringList messages() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            texts.append(shown.text);
        return texts;
    }

    // The tree comes last because members are destroyed in reverse order: it goes first, while the
    // dataset and the dialog service it was given still exist.
    DataSet m_categories;
    ScriptedDialogs m_dialogs;
    TDTClientTree m_tree;
};

} // namespace

TEST_F(DBTreeTest, RootsFirstAndChildrenWhenANodeIsOpened)
{
    m_categories.setRecNo(6); // Ital
    m_tree.SetDataSource(&m_categories);
    // Records 1 and 6 are the roots. Record 8 names parent 99, so it is neither a root nor a child
    // of a known node, and binding passes over it without a message.
    ASSERT_EQ(m_tree.topLevelItemCount(), 2);
    EXPECT_EQ(m_tree.topLevelItem(0)->text(0), u"Élelmiszer"_s);
    EXPECT_EQ(m_tree.topLevelItem(1)->text(0), u"Ital"_s);
    EXPECT_EQ(m_tree.nodes().Count(), 2);
    // The indicator has to be forced on: the child items do not exist before the node is opened,
    // and Qt by default draws the expander only for an item that has children.
    EXPECT_EQ(node(1)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_EQ(currentKey(), u"6"_s);
    EXPECT_EQ(currentId(m_categories), 6); // the tree walked its own cursor

    node(1)->setExpanded(true);
    ASSERT_EQ(node(1)->childCount(), 2);
    EXPECT_EQ(node(1)->child(0)->text(0), u"Tejtermék"_s);
    EXPECT_EQ(node(3)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(node(2)->childCount(), 0); // not opened yet
    EXPECT_EQ(m_tree.GetListNode(node(3))->FCaption, u"Pékáru"_s);
    EXPECT_EQ(currentId(m_categories), 6);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(DBTreeTest, TreeAndDataSetFollowEachOther)
{
    m_tree.SetDataSource(&m_categories);
    // The parents run 4, 2, 1, and none of 4 and 2 has a node yet, so the tree must find the way
    // up from the records and open it from the root down.
    locate(4); // Sajt: its ancestors are opened to show it
    EXPECT_EQ(currentKey(), u"4"_s);
    EXPECT_TRUE(node(1)->isExpanded());
    EXPECT_TRUE(node(2)->isExpanded());

    m_tree.setCurrentItem(node(6));
    EXPECT_EQ(currentId(m_categories), 6);
    m_tree.setCurrentItem(node(3));
    EXPECT_EQ(currentId(m_categories), 3);
}

TEST_F(DBTreeTest, RecordWithAMissingParentIsReportedAndNotSelected)
{
    m_tree.SetDataSource(&m_categories);
    // Record 8 can be reached in the dataset although the tree cannot show it; the cursor move
    // succeeds and the tree answers with the message.
    locate(8);
    EXPECT_EQ(messages(), QStringList{u"Can not find parent (ID=99). Wrong database."_s});
    EXPECT_NE(currentKey(), u"8"_s);
    EXPECT_EQ(node(8), nullptr);
}

// Record 20 names 21 as its parent and 21 names 20, so a climb that looks for a root would never
// end without a stop of its own.
TEST_F(DBTreeTest, ParentsRunningInACircleEndWithTheParentMessage)
{
    m_categories.append();
    m_categories.fieldByName(u"ID"_s).setAsInteger(20);
    m_categories.fieldByName(u"PARENTID"_s).setAsInteger(21);
    m_categories.post();
    m_categories.append();
    m_categories.fieldByName(u"ID"_s).setAsInteger(21);
    m_categories.fieldByName(u"PARENTID"_s).setAsInteger(20);
    m_categories.post();
    m_tree.SetDataSource(&m_categories);
    // The cursor stands on a record of the circle when the tree is bound, which may already bring
    // up the message. Emptying the record here leaves just what locate(20) causes to be counted.
    m_dialogs.shown.clear();
    locate(20);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    // The ID is left out of the comparison, because which of the two records the climb stops at is
    // not part of the rule.
    EXPECT_TRUE(m_dialogs.shown.first().text.startsWith(u"Can not find parent (ID="_s));
    EXPECT_EQ(node(20), nullptr);
}

// Binding to a dataset that is already open builds the tree inside the SetDataSource call, so the
// error reaches the caller as an exception. The next test covers the build started by the
// dataset's own opening.
TEST_F(DBTreeTest, DuplicateKeyIsRefusedWithTheKey)
{
    m_categories.append();
    m_categories.fieldByName(u"ID"_s).setAsInteger(6);
    m_categories.fieldByName(u"PARENTID"_s).setAsInteger(0);
    m_categories.fieldByName(u"NAME"_s).setAsString(u"Másik ital"_s);
    m_categories.post();
    try {
        m_tree.SetDataSource(&m_categories);
        FAIL() << "a second root with key 6 was accepted";
    } catch (const TDTNodeListError &error) {
        EXPECT_EQ(error.message(), u"Duplicate list ID 6"_s);
    }
}

// Here the build runs as a reaction to open() and to expanding a node, where the test has no
// binding call to catch from. The error is shown as a dialog instead, and the dataset stays open.
TEST_F(DBTreeTest, DuplicateKeyFoundWhenTheDataSetOpensIsShown)
{
    // A provider is needed here because the repeated keys must arrive with open() itself, after
    // the tree has been bound to the closed dataset.
    DataSet categories;
    categories.addField(u"ID"_s, FieldType::Integer);
    categories.addField(u"PARENTID"_s, FieldType::Integer);
    categories.addField(u"NAME"_s, FieldType::String, 40);
    categories.setProvider(
        std::make_shared<RowsProvider>(std::vector<QVariantList>{{1, 0, u"a"_s},
                                                                 {1, 0, u"a again"_s},
                                                                 {2, 1, u"b"_s},
                                                                 {3, 1, u"c"_s},
                                                                 {2, 1, u"b again"_s}}));
    TDTClientTree tree;
    configure(tree);
    tree.setDialogService(&m_dialogs);
    tree.SetDataSource(&categories); // closed: nothing to build yet
    categories.open();
    EXPECT_EQ(messages(), QStringList{u"Duplicate list ID 1"_s});
    EXPECT_TRUE(categories.isActive());
    // The first row with key 1 keeps its node and "a again" gets none.
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    tree.nodeByKey(u"1"_s)->setExpanded(true); // children are read when opened
    EXPECT_EQ(messages(), (QStringList{u"Duplicate list ID 1"_s, u"Duplicate list ID 2"_s}));
    // The children arrive as 2, 3, 2. The nodes for "b" and "c" are made before the repeated 2 is
    // refused, and they stay.
    EXPECT_EQ(tree.nodeByKey(u"1"_s)->childCount(), 2);
}

TEST_F(DBTreeTest, BoundFilterIsKeptAndTextKeysAreQuoted)
{
    m_categories.setFilter(u"ID<>5"_s);
    m_categories.setFiltered(true);
    m_tree.SetDataSource(&m_categories);
    // The parentheses keep the two conditions apart: a bound filter with an OR in it would
    // otherwise combine wrongly with the parent condition.
    EXPECT_EQ(m_tree.BuildParentFilter(u"2"_s), u"(ID<>5) AND (PARENTID=2)"_s);
    node(1)->setExpanded(true);
    node(2)->setExpanded(true);
    // Tejtermék holds records 4 and 5, and the bound filter takes away 5, so Sajt is the one child
    // left.
    ASSERT_EQ(node(2)->childCount(), 1);
    EXPECT_EQ(node(2)->child(0)->text(0), u"Sajt"_s);

    DataSet codes;
    codes.addField(u"CODE"_s, FieldType::String, 10);
    codes.addField(u"PARENT"_s, FieldType::String, 10);
    codes.addField(u"NAME"_s, FieldType::String, 40);
    openWithRows(codes, {{u"A"_s, u""_s, u"Első"_s},
                         {u"O'B"_s, u"A"_s, u"Idézőjeles"_s},
                         {u"C"_s, u"O'B"_s, u"Alatta"_s}});
    TDTClientTree tree;
    tree.DBTreeFields().setKeyFieldName(u"CODE"_s);
    tree.DBTreeFields().setParentFieldName(u"PARENT"_s);
    tree.DBTreeFields().setListFieldName(u"NAME"_s);
    tree.SetDataSource(&codes);
    // The apostrophe inside the key is doubled. Written once, it would end the quoted text after
    // the O and leave a broken filter.
    EXPECT_EQ(tree.BuildParentFilter(u"O'B"_s), u"PARENT='O''B'"_s);
    // C lies under O'B, which lies under A, so showing it means fetching the children of the key
    // with the apostrophe, not just building its filter text.
    ASSERT_TRUE(codes.locate(u"CODE"_s, u"C"_s));
    EXPECT_EQ(tree.currentItem()->text(0), u"Alatta"_s);
}

TEST_F(DBTreeTest, DeletingTheFocusedRecordSelectsANeighbour)
{
    struct Row
    {
        int deleted;
        int selected;
    };
    const Row rows[] = {
        {4, 5}, // the next sibling
        {5, 4}, // the last one: the previous sibling
        {7, 6}, // the only child: the parent
    };
    // Each case gets a new dataset and tree, since the deletion changes the siblings the next case
    // depends on.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.deleted);
        DataSet categories;
        categories.addField(u"ID"_s, FieldType::Integer);
        categories.addField(u"PARENTID"_s, FieldType::Integer);
        categories.addField(u"NAME"_s, FieldType::String, 40);
        openWithRows(categories, {{1, 0, u"a"_s},
                                  {2, 1, u"b"_s},
                                  {4, 2, u"d"_s},
                                  {5, 2, u"e"_s},
                                  {6, 0, u"f"_s},
                                  {7, 6, u"g"_s}});
        TDTClientTree tree;
        configure(tree);
        tree.SetDataSource(&categories);
        ASSERT_TRUE(categories.locate(u"ID"_s, row.deleted));
        categories.remove();
        EXPECT_EQ(tree.nodeByKey(QString::number(row.deleted)), nullptr);
        ASSERT_NE(tree.currentItem(), nullptr);
        // Both sides are checked: the tree's current node and the dataset's current record must
        // agree on the neighbour, or the next edit would go to a record other than the one
        // highlighted.
        EXPECT_EQ(tree.GetListNode(tree.currentItem())->FKey, QString::number(row.selected));
        EXPECT_EQ(currentId(categories), row.selected);
    }
}

TEST_F(DBTreeTest, NewRecordsGetANodeUnderTheirParent)
{
    m_tree.SetDataSource(&m_categories);
    // Locating Sajt opens Tejtermék, so the new record's parent already has its children in place
    // and the node must be added to them: Sajt, Vaj and Túró make 3.
    locate(4); // Tejtermék is open
    m_categories.append();
    m_categories.fieldByName(u"ID"_s).setAsInteger(9);
    m_categories.fieldByName(u"PARENTID"_s).setAsInteger(2);
    m_categories.fieldByName(u"NAME"_s).setAsString(u"Túró"_s);
    m_categories.post();
    ASSERT_NE(node(9), nullptr);
    EXPECT_EQ(node(9)->parent(), node(2));
    EXPECT_EQ(node(2)->childCount(), 3);
    EXPECT_EQ(currentKey(), u"9"_s);

    m_categories.append();
    m_categories.fieldByName(u"ID"_s).setAsInteger(10);
    m_categories.fieldByName(u"PARENTID"_s).setAsInteger(0);
    m_categories.fieldByName(u"NAME"_s).setAsString(u"Vegyiáru"_s);
    m_categories.post();
    ASSERT_NE(node(10), nullptr);
    EXPECT_EQ(node(10)->parent(), nullptr);
    // Parent 0 makes the record a root beside 1 and 6, so the top level grows from 2 to 3.
    EXPECT_EQ(m_tree.topLevelItemCount(), 3);
    EXPECT_EQ(currentKey(), u"10"_s);
}

// Follows field changes before the post: the node takes the new caption and moves to its new
// parent while the record is still being edited.
TEST_F(DBTreeTest, CaptionAndParentChangesShowAtOnce)
{
    m_tree.SetDataSource(&m_categories);
    locate(5);
    m_categories.edit();
    m_categories.fieldByName(u"NAME"_s).setAsString(u"Vaj és margarin"_s);
    EXPECT_EQ(node(5)->text(0), u"Vaj és margarin"_s);

    // Moving the node must not move the dataset's cursor, since leaving a record under edit would
    // end that edit. The node is looked up again by key, so the test holds whether the item was
    // moved or made anew.
    m_categories.fieldByName(u"PARENTID"_s).setAsInteger(6);
    ASSERT_NE(node(5), nullptr);
    EXPECT_EQ(node(5)->parent(), node(6));
    EXPECT_EQ(m_categories.state(), DataSetState::Edit); // the edit goes on undisturbed
    m_categories.post();
    EXPECT_EQ(node(5)->parent(), node(6));
    // Vaj has left, so Sajt alone remains; a node left behind at the old place would make this 2.
    EXPECT_EQ(node(2)->childCount(), 1);
    EXPECT_EQ(currentKey(), u"5"_s);
}

TEST_F(DBTreeTest, CaptionEditedInTheTreeIsPostedToTheRecord)
{
    m_tree.setEditTriggers(QAbstractItemView::EditKeyPressed);
    m_tree.SetDataSource(&m_categories);
    m_tree.show();
    m_tree.editItem(node(6));
    // Qt's item delegate creates the line edit inside the view once editing starts, so it is found
    // by searching the tree's descendants.
    auto *editor = m_tree.findChild<QLineEdit *>();
    ASSERT_NE(editor, nullptr);
    editor->setText(u"Italok"_s);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits through a queued call
    ASSERT_TRUE(m_categories.locate(u"ID"_s, 6));
    EXPECT_EQ(m_categories.fieldByName(u"NAME"_s).asString(), u"Italok"_s);
    // Browse shows that the caption was posted and not left as a pending edit.
    EXPECT_EQ(m_categories.state(), DataSetState::Browse);

    // Code that sets an item's text raises the same item change as a user's edit does, so the tree
    // has to tell the two apart or its own caption updates would be written back to the record.
    node(1)->setText(0, u"Nem a felhasználó írta"_s); // not an edit of the user's
    ASSERT_TRUE(m_categories.locate(u"ID"_s, 1));
    EXPECT_EQ(m_categories.fieldByName(u"NAME"_s).asString(), u"Élelmiszer"_s);
}

TEST_F(DBTreeTest, DroppingANodeAsksAndPostsItsNewParent)
{
    m_tree.SetDataSource(&m_categories);
    locate(3);
    // The answers are used in order: the first drop is declined and the identical second one is
    // accepted.
    m_dialogs.confirmationAnswers = {crNo, crYes};
    m_tree.DragDropNode(node(3), node(6));
    EXPECT_EQ(messages(), QStringList{u"Move node Pékáru into node Ital?"_s});
    EXPECT_EQ(node(3)->parent(), node(1)); // declined

    m_tree.DragDropNode(node(3), node(6));
    ASSERT_TRUE(m_categories.locate(u"ID"_s, 3));
    EXPECT_EQ(m_categories.fieldByName(u"PARENTID"_s).asInteger(), 6);
    EXPECT_EQ(node(3)->parent(), node(6));

    m_dialogs.shown.clear();
    locate(4);
    // Node 4 lies under 2, which lies under 1, so this drop would cut the branch off from the
    // root. It is turned down before the question is asked, as is dropping a node on itself.
    m_tree.DragDropNode(node(1), node(4)); // into its own descendant
    m_tree.DragDropNode(node(4), node(4));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(DBTreeTest, NextWalksTheTreeDepthFirstToItsEnd)
{
    m_tree.SetDataSource(&m_categories);
    // Starts away from the first root so that GoTop has to move.
    locate(5);
    m_tree.GoTop();
    QList<int> walked{currentId(m_categories)};
    // The guard ends the loop after 20 steps should EndOfTree never turn true; the walk needs 7.
    for (int guard = 0; guard < 20 && !m_tree.EndOfTree(); ++guard) {
        m_tree.Next();
        // The step that discovers the end leaves the cursor on the last record, so appending
        // without this check would list 7 twice.
        if (!m_tree.EndOfTree())
            walked.append(currentId(m_categories));
    }
    // Children come before the next sibling: from 2 the walk goes to 4 and 5 before 3. Record 8 is
    // absent because it has no node.
    EXPECT_EQ(walked, (QList<int>{1, 2, 4, 5, 3, 6, 7}));
    EXPECT_EQ(currentId(m_categories), 7);
    m_tree.Next(); // nothing once the end is reached
    EXPECT_EQ(currentId(m_categories), 7);

    locate(4);
    EXPECT_FALSE(m_tree.CanGoDown());
    EXPECT_TRUE(m_tree.CanGoUp());
    m_tree.GoUp();
    EXPECT_EQ(currentId(m_categories), 2);
    EXPECT_TRUE(m_tree.CanGoDown());
    m_tree.GoDown();
    EXPECT_EQ(currentId(m_categories), 4);
    locate(1);
    EXPECT_FALSE(m_tree.CanGoUp());
}

TEST_F(DBTreeTest, HasChildrenFieldDecidesTheIndicator)
{
    m_categories.close();
    DataSet categories;
    categories.addField(u"ID"_s, FieldType::Integer);
    categories.addField(u"PARENTID"_s, FieldType::Integer);
    categories.addField(u"NAME"_s, FieldType::String, 40);
    categories.addField(u"BoolHasChild"_s, FieldType::Boolean);
    // The flags contradict the rows: record 1 has a child but says false, record 3 has none but
    // says true. The indicator can therefore match only if it comes from the field.
    openWithRows(categories, {{1, 0, u"a"_s, false}, {2, 1, u"b"_s, false}, {3, 0, u"c"_s, true}});
    TDTClientTree tree;
    configure(tree);
    tree.DBTreeFields().setHasChildrenFieldName(u"BoolHasChild"_s);
    // Two plain colours let one pixel in the middle of the icon tell which image was chosen.
    QPixmap folder(16, 16);
    folder.fill(Qt::yellow);
    QPixmap leaf(16, 16);
    leaf.fill(Qt::green);
    tree.setImages({QIcon(folder), QIcon(leaf)});
    tree.DBTreeImages().HasChildrenImageIndex = 0;
    tree.DBTreeImages().NoChildrenImageIndex = 1;
    int made = 0;
    // The handler gets the dataset the tree reads through, which must stand on the record whose
    // node is being made: "a" first, then "c". Record 2 is not among them, as its parent is not
    // opened.
    tree.OnDBTreeCreateNode = [&](TDTDBTreeView *, QTreeWidgetItem *, DataSet &clone) {
        EXPECT_EQ(clone.fieldByName(u"NAME"_s).asString(), made == 0 ? u"a"_s : u"c"_s);
        ++made;
    };
    tree.SetDataSource(&categories);
    EXPECT_EQ(made, 2);
    EXPECT_EQ(tree.nodeByKey(u"1"_s)->childIndicatorPolicy(), QTreeWidgetItem::DontShowIndicator);
    EXPECT_EQ(tree.nodeByKey(u"3"_s)->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    const QImage icon = tree.nodeByKey(u"3"_s)->icon(0).pixmap(16, 16).toImage();
    EXPECT_EQ(icon.pixelColor(8, 8), QColor(Qt::yellow));
    EXPECT_TRUE(categories.locate(u"ID"_s, 1));
    EXPECT_FALSE(tree.CanGoDown()); // the field says so
}

TEST_F(DBTreeTest, MissingFieldsOrAClosedDataSetLeaveTheTreeEmpty)
{
    m_tree.DBTreeFields().setListFieldName(u"NINCS"_s);
    m_tree.SetDataSource(&m_categories);
    EXPECT_EQ(m_tree.topLevelItemCount(), 0);
    // With a field name the dataset does not have, the tree does not even create its own cursor.
    EXPECT_EQ(m_tree.cloneDataSet(), nullptr);
    m_tree.DBTreeFields().setListFieldName(u"NAME"_s); // a new name builds it
    EXPECT_EQ(m_tree.topLevelItemCount(), 2);
    m_categories.close();
    EXPECT_EQ(m_tree.topLevelItemCount(), 0);
    EXPECT_EQ(m_tree.nodes().Count(), 0);
    // Once unbound, the tree must no longer react, so reopening the dataset builds nothing.
    m_tree.SetDataSource(nullptr);
    m_categories.open();
    EXPECT_EQ(m_tree.topLevelItemCount(), 0);
}

TEST_F(DBTreeTest, Screenshot)
{
    m_tree.SetDataSource(&m_categories);
    // The two moves open both branches before the picture is taken: 4 opens nodes 1 and 2, then 7
    // opens node 6.
    locate(4);
    locate(7);
    m_tree.resize(220, 180);
    m_tree.show();
    const QImage shot = saveScreenshot(m_tree, u"dbtree"_s);
    EXPECT_FALSE(shot.isNull());
}
