/*
 * Checks the host of the settings pages: which rows of a page table it registers, in what order
 * and under which parent, and what happens to the selection, the captions and the calls to the
 * pages when that set changes. host() builds a frame with five counting pages and runs
 * RegisterFrame, SetLanguage and LoadSettings on it. The tests then flip m_conditionOn or
 * m_webshopOn, which the frame reads through callbacks, and call the frame again.
 */
#include "shell/maintenance/tmaintenanceframe.h"

#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tbasesettingsframe.h"
#include "foundation/ui/tsettingcontrollframe.h"
#include "foundation/ui/uienvironment.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A page that counts what the host asks of it.
class CountingPage : public TBaseSettingsFrame
{
public:
    explicit CountingPage(QWidget *parent)
        : TBaseSettingsFrame(parent)
    {
        LoadFrame();
    }
    void Load() override { ++loads; }
    void UserTiltHandler() override { ++tilts; }
    int loads = 0;
    int tilts = 0;
    QList<bool> webshopCalls;
};

class MaintenanceHostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_language.setItems({u"ACaption=Alfa"_s, u"BCaption=Béta"_s, u"CCaption=Céta"_s,
                             u"WCaption=Webáruház"_s, u"W2Caption=Szállítás"_s});
        uiEnvironment().language = &m_language;
    }
    // The environment holds a plain pointer to a member of this fixture, which must not outlive
    // the test.
    void TearDown() override { uiEnvironment().language = nullptr; }

    MaintenancePage page(const QString &name, const QString &captionKey, const QString &parent = {})
    {
        // The row takes the parent before the caption key, the reverse of this function's
        // parameters. Both are strings, so a mix-up would still compile.
        MaintenancePage row{name, parent, captionKey,
                            [](QWidget *owner) { return new CountingPage(owner); }};
        // The cast is valid because the factory above makes nothing but CountingPage objects.
        row.webshopHandler = [](TBaseSettingsFrame *frame, bool on) {
            static_cast<CountingPage *>(frame)->webshopCalls.append(on);
        };
        return row;
    }
    std::unique_ptr<TMaintenanceFrame> host()
    {
        MaintenancePage conditional = page(u"B"_s, u"BCaption"_s);
        // Reads the flag at the time of the call, so a change made after host() counts at the next
        // rebuild.
        conditional.registeredWhen = [this] { return m_conditionOn; };
        MaintenancePage webshop = page(u"Webshop"_s, u"WCaption"_s);
        webshop.webshopPage = true;
        // The parent is written in lower case though the page is named "Webshop"; the lookup must
        // ignore case for the shipping page to find its place.
        MaintenancePage shipping = page(u"Shipping"_s, u"W2Caption"_s, u"webshop"_s);
        shipping.webshopPage = true;
        auto made = std::make_unique<TMaintenanceFrame>(
            QList<MaintenancePage>{page(u"A"_s, u"ACaption"_s), conditional,
                                   page(u"C"_s, u"CCaption"_s), webshop, shipping},
            [this] { return m_webshopOn; });
        made->RegisterFrame();
        made->SetLanguage();
        made->LoadSettings();
        return made;
    }
    static QStringList captions(const TMaintenanceFrame &host)
    {
        QStringList texts;
        for (const auto &entry : host.SettingControllFrame()->SettingFrames())
            texts.append(entry->VisibleName());
        return texts;
    }

    TKorvLanguage m_language;
    bool m_conditionOn = false;
    bool m_webshopOn = false;
};

} // namespace

TEST_F(MaintenanceHostTest, RegistersThePagesOfTheTableInOrderAndAbsentOnesMoveTheRestUp)
{
    auto maintenance = host();
    // B waits for its condition and the last two pages for the webshop, so only A and C of the
    // five rows remain, and C moves up to index 1.
    EXPECT_EQ(captions(*maintenance), (QStringList{u"Alfa"_s, u"Céta"_s}));
    TSettingControllFrame *tree = maintenance->SettingControllFrame();
    EXPECT_EQ(tree->ActiveFrame()->Frame(), maintenance->Page(u"a"_s)); // the root is shown
    EXPECT_EQ(static_cast<CountingPage *>(maintenance->Page(u"C"_s))->loads, 1);

    m_conditionOn = true;
    m_webshopOn = true;
    maintenance->ReloadSettings();
    EXPECT_EQ(captions(*maintenance),
              (QStringList{u"Alfa"_s, u"Béta"_s, u"Céta"_s, u"Webáruház"_s, u"Szállítás"_s}));
    // The shipping page hangs under the webshop page.
    EXPECT_EQ(tree->FindEntryByName(u"Shipping"_s)->TreeNode()->parent(),
              tree->FindEntryByName(u"Webshop"_s)->TreeNode());
}

TEST_F(MaintenanceHostTest, ARebuildKeepsThePositionWhileItExists)
{
    m_webshopOn = true;
    auto maintenance = host();
    TSettingControllFrame *tree = maintenance->SettingControllFrame();
    // With B absent the indexes are 0 for A, 1 for C, 2 for Webshop and 3 for Shipping.
    tree->SetSelected(1);
    EXPECT_EQ(tree->ActiveFrame()->Name(), u"C"_s);
    maintenance->ReloadSettings();
    EXPECT_EQ(tree->Selected(), 1);
    EXPECT_EQ(tree->ActiveFrame()->Name(), u"C"_s);

    tree->SetSelected(3); // the shipping page
    m_webshopOn = false;
    maintenance->WebshopGUIHandler(false);
    EXPECT_EQ(captions(*maintenance), (QStringList{u"Alfa"_s, u"Céta"_s}));
    // Index 3 no longer exists among the two pages left, so the selection falls back to the first
    // page.
    EXPECT_EQ(tree->ActiveFrame()->Name(), u"A"_s);
    EXPECT_TRUE(maintenance->Page(u"A"_s)->isVisibleTo(tree));
    EXPECT_FALSE(maintenance->Page(u"Shipping"_s)->isVisibleTo(tree));
    // C is no webshop page but is told of the switch as well. The single false also shows that
    // neither host() nor ReloadSettings called the handler.
    EXPECT_EQ(static_cast<CountingPage *>(maintenance->Page(u"C"_s))->webshopCalls,
              QList<bool>{false});
}

TEST_F(MaintenanceHostTest, RightsAreAskedOfTheWebshopPagesOnlyWhileTheWebshopIsOn)
{
    auto maintenance = host();
    maintenance->UserTiltHandler();
    // B is not registered while its condition is off, yet it is still asked; only the webshop
    // pages are left out.
    EXPECT_EQ(static_cast<CountingPage *>(maintenance->Page(u"B"_s))->tilts, 1);
    EXPECT_EQ(static_cast<CountingPage *>(maintenance->Page(u"Webshop"_s))->tilts, 0);
    // No reload follows: the webshop state is read afresh when the rights are asked.
    m_webshopOn = true;
    maintenance->UserTiltHandler();
    EXPECT_EQ(static_cast<CountingPage *>(maintenance->Page(u"Webshop"_s))->tilts, 1);
}

TEST_F(MaintenanceHostTest, ALanguageChangeRenamesTheNodes)
{
    auto maintenance = host();
    maintenance->SettingControllFrame()->SetSelected(1);
    m_language.setItems({u"ACaption=Alpha"_s, u"CCaption=Gamma"_s});
    maintenance->SetLanguage();
    EXPECT_EQ(captions(*maintenance), (QStringList{u"Alpha"_s, u"Gamma"_s}));
    EXPECT_EQ(maintenance->SettingControllFrame()->Selected(), 1);
}
