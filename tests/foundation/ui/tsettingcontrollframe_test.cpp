/*
 * Checks the page tree of a settings window and how its pages load and lock. The tree tests
 * register plain widgets under a name, a caption and an optional parent name, then select by index
 * and compare the active entry, the header and the page left unhidden. The page tests use a check
 * box page whose load toggles its own box, to tell changes made while loading from later ones.
 */
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/tbasesettingsframe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "foundation/ui/uienvironment.h"
#include "uitesting.h"

#include <QCheckBox>
#include <QLabel>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A page that counts its loads and the change events that reach it while not loading.
class CountingPage : public TBaseSettingsFrame
{
public:
    explicit CountingPage(QWidget *parent = nullptr)
        : TBaseSettingsFrame(parent)
        , box(new QCheckBox(this))
    {
        box->setObjectName(u"ChbOption"_s);
        // Connected before LoadFrame, so the toggle made by the load does reach this slot and only
        // the loading flag keeps it out of the count.
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!FrameLoadingProgress())
                ++userChanges;
        });
        // Called here and not left to the base constructor, where the virtual Load would not yet
        // resolve to this class.
        LoadFrame();
    }
    void Load() override
    {
        ++loads;
        loadedWhileFlagged = FrameLoadingProgress();
        // Flipping the state makes sure toggled is emitted, since setChecked with the current
        // value emits nothing.
        box->setChecked(!box->isChecked());
    }

    QCheckBox *box;
    int loads = 0;
    int userChanges = 0;
    bool loadedWhileFlagged = false;
};

struct TreeFixture
{
    TSettingControllFrame control;
    std::vector<QWidget *> pages;

    QWidget *page(const QString &name)
    {
        auto *widget = new QWidget(&control);
        widget->setObjectName(name);
        pages.push_back(widget);
        return widget;
    }
    QString header() const { return panelCaption(control.PaHeader()); }
    QList<QWidget *> visiblePages() const
    {
        QList<QWidget *> shown;
        // Uses each widget's own hidden flag: the control is not shown in these tests, so
        // isVisible would be false even for the selected page.
        for (QWidget *widget : pages) {
            if (!widget->isHidden())
                shown.append(widget);
        }
        return shown;
    }
};

} // namespace

TEST(SettingControllFrame, RegistrationOrderIsTheTreeOrderAndTheFirstPageIsShown)
{
    TreeFixture tree;
    QWidget *program = tree.page(u"program"_s);
    QWidget *internet = tree.page(u"internet"_s);
    QWidget *style = tree.page(u"style"_s);
    QWidget *users = tree.page(u"users"_s);
    tree.control.RegisterSettingFrame(program, u"Program"_s, u"Base settings"_s);
    tree.control.RegisterSettingFrame(internet, u"Internet"_s, u"Internet"_s, u"program"_s);
    tree.control.RegisterSettingFrame(style, u"Style"_s, u"Appearance"_s, u"Program"_s);
    tree.control.RegisterSettingFrame(users, u"Users"_s, u"Users"_s, u"NoSuchParent"_s);
    tree.control.ExpandAll();

    // The top level holds Program and Users: the parent name program matches Program whatever its
    // case, and an unknown parent puts the page at the root. Indexes count nested nodes too:
    // Program 0, Internet 1, Style 2, Users 3.
    ASSERT_EQ(tree.control.TvSettings()->topLevelItemCount(), 2);
    EXPECT_EQ(tree.control.TvSettings()->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.control.RootFrame()->Name(), u"Program"_s);
    EXPECT_EQ(tree.control.Selected(), 0);
    EXPECT_EQ(tree.header(), u"Base settings"_s);
    EXPECT_EQ(tree.visiblePages(), QList<QWidget *>{program});
    EXPECT_EQ(program->parentWidget(), tree.control.PaContent());

    tree.control.SetSelected(3);
    EXPECT_EQ(tree.control.Selected(), 3);
    EXPECT_EQ(tree.control.ActiveFrame()->Name(), u"Users"_s);
    EXPECT_EQ(tree.visiblePages(), QList<QWidget *>{users});
    EXPECT_EQ(tree.header(), u"Users"_s);

    // Past the last node nothing changes.
    tree.control.SetSelected(4);
    tree.control.SetSelected(-1);
    EXPECT_EQ(tree.control.Selected(), 3);
    EXPECT_EQ(tree.visiblePages(), QList<QWidget *>{users});

    tree.control.SetSelected(2);
    EXPECT_EQ(tree.visiblePages(), QList<QWidget *>{style});
}

TEST(SettingControllFrame, EqualCaptionsEachOpenTheirOwnPage)
{
    TreeFixture tree;
    QWidget *first = tree.page(u"first"_s);
    QWidget *second = tree.page(u"second"_s);
    tree.control.RegisterSettingFrame(first, u"Invoice"_s, u"Invoice"_s);
    tree.control.RegisterSettingFrame(second, u"InvoiceSettings"_s, u"Invoice"_s);
    // With equal captions only the index or the name tells the entries apart; finding the page by
    // its caption would open the first one.
    tree.control.SetSelected(1);
    EXPECT_EQ(tree.control.ActiveFrame()->Name(), u"InvoiceSettings"_s);
    EXPECT_EQ(tree.visiblePages(), QList<QWidget *>{second});
}

TEST(SettingControllFrame, RebuildKeepsTheSelectionWhileItExistsElseTheRoot)
{
    TreeFixture tree;
    QWidget *a = tree.page(u"a"_s);
    QWidget *b = tree.page(u"b"_s);
    QWidget *c = tree.page(u"c"_s);
    const auto build = [&](bool withC) {
        // Read before Clear, because the tree is empty afterwards. The same widgets are registered
        // again, so Clear must leave them alive.
        const int remembered = tree.control.Selected();
        tree.control.Clear();
        tree.control.RegisterSettingFrame(a, u"A"_s, u"Page A"_s);
        tree.control.RegisterSettingFrame(b, u"B"_s, u"Page B"_s);
        if (withC)
            tree.control.RegisterSettingFrame(c, u"C"_s, u"Page C"_s, u"B"_s);
        tree.control.ExpandAll();
        tree.control.SetSelected(remembered);
    };
    build(true);
    tree.control.SetSelected(1);
    build(true);
    EXPECT_EQ(tree.control.Selected(), 1);
    EXPECT_EQ(tree.visiblePages(), QList<QWidget *>{b});

    tree.control.SetSelected(2);
    // Index 2 was C; with only A and B left, SetSelected(2) is out of range and changes nothing,
    // so the root selected on registration stays.
    build(false);
    EXPECT_EQ(tree.control.Selected(), 0);
    EXPECT_EQ(tree.control.ActiveFrame()->Name(), u"A"_s);
    EXPECT_EQ(tree.visiblePages(), QList<QWidget *>{a});
}

TEST(SettingControllFrame, RenamingFollowsTheEntryAndTheHeader)
{
    TreeFixture tree;
    tree.control.RegisterSettingFrame(tree.page(u"p"_s), u"Program"_s, u"Base settings"_s);
    // Entries are found by name whatever its case, and the name outlives a new caption: program
    // still finds the entry, while the unknown name neither fails nor adds one.
    tree.control.ChangeSettingFrameVisibleName(u"PROGRAM"_s, u"Alapbeállítások"_s);
    tree.control.ChangeSettingFrameVisibleName(u"Missing"_s, u"x"_s);
    EXPECT_EQ(tree.control.TvSettings()->topLevelItem(0)->text(0), u"Alapbeállítások"_s);
    EXPECT_EQ(tree.control.FindEntryByName(u"program"_s)->VisibleName(), u"Alapbeállítások"_s);
    EXPECT_EQ(tree.header(), u"Alapbeállítások"_s);
    EXPECT_EQ(tree.control.FindEntryByName(u"x"_s), nullptr);
}

TEST(BaseSettingsFrame, LoadsOnceAtCreationWithItsOwnChangesMuted)
{
    CountingPage page;
    EXPECT_EQ(page.loads, 1);
    EXPECT_TRUE(page.loadedWhileFlagged);
    EXPECT_FALSE(page.FrameLoadingProgress());
    EXPECT_EQ(page.userChanges, 0);
    page.box->setChecked(!page.box->isChecked());
    EXPECT_EQ(page.userChanges, 1);
}

TEST(BaseSettingsFrame, TheCoverHidesAndDisablesThePageWithoutTheRight)
{
    TKorvLanguage language;
    language.setItems({u"AccessDeniedInformation=Nincs jogosultsága ehhez a funkcióhoz!"_s});
    // The language is set only while the page is built and cleared before its local object goes
    // away. The cover text checked below must therefore be taken during construction, not in
    // SetAccessAllowed.
    uiEnvironment().language = &language;
    CountingPage page;
    uiEnvironment().language = nullptr;
    page.resize(300, 200);
    page.show();
    page.SetAccessAllowed(false);
    EXPECT_FALSE(page.AccessAllowed());
    EXPECT_TRUE(page.IpFrame_Hider()->isVisible());
    EXPECT_EQ(page.IpFrame_Hider()->geometry(), page.rect());
    EXPECT_FALSE(page.box->isEnabled());
    EXPECT_EQ(page.IpFrame_Hider()->text(), u"Nincs jogosultsága ehhez a funkcióhoz!"_s);
    page.resize(400, 300);
    EXPECT_EQ(page.IpFrame_Hider()->geometry(), page.rect());

    page.SetAccessAllowed(true);
    EXPECT_FALSE(page.IpFrame_Hider()->isVisible());
    EXPECT_TRUE(page.box->isEnabled());
}
