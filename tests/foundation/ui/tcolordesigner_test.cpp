#include "foundation/ui/componenttag.h"
#include "foundation/ui/tbaseframe.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tkvpagescroller.h"

#include <QFrame>
#include <QSplitter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Colors;

namespace {

// A panel of a class of its own: the scheme leaves it to paint itself.
class OwnPanel : public QFrame
{
public:
    using QFrame::QFrame;
};

QFrame *panel(QWidget *parent, const QString &name, int tag)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(name);
    setComponentTag(frame, tag);
    return frame;
}

QColor windowColor(const QWidget *widget)
{
    return widget->palette().color(QPalette::Window);
}

struct Scheme : TColorDesigner
{
    Scheme()
    {
        setBorderBackgroundColor(clNavy);
        setBorderFontColor(clYellow);
        setMainBackgroundColor(clSilver);
        setButtonNormalColor(clTeal);
    }
};

} // namespace

TEST(ColorDesigner, PanelsAreColouredByTagAndExactClassOnly)
{
    Scheme scheme;
    QWidget form;
    QFrame *header = panel(&form, u"PaHeader"_s, 1);
    QFrame *main = panel(&form, u"PaMain"_s, 2);
    QFrame *buttons = panel(main, u"PaButtons"_s, 3); // nested inside another panel
    QFrame *plain = panel(&form, u"PaPlain"_s, 0);
    QFrame *odd = panel(&form, u"PaOdd"_s, 4);
    auto *own = new OwnPanel(&form);
    setComponentTag(own, 1);
    const QColor plainBefore = windowColor(plain);
    const QColor ownBefore = windowColor(own);

    scheme.Addform(&form);
    scheme.RefreshColors();

    EXPECT_EQ(windowColor(header), toQColor(clNavy));
    EXPECT_EQ(header->palette().color(QPalette::WindowText), toQColor(clYellow));
    EXPECT_TRUE(header->autoFillBackground());
    EXPECT_EQ(windowColor(main), toQColor(clSilver));
    EXPECT_EQ(windowColor(buttons), toQColor(clTeal));
    EXPECT_EQ(windowColor(plain), plainBefore);
    EXPECT_EQ(windowColor(odd), plainBefore);
    EXPECT_EQ(windowColor(own), ownBefore);
}

TEST(ColorDesigner, ListedFramesAreColouredWithoutDescentAndWindowsWithIt)
{
    Scheme scheme;
    QWidget form;
    auto *frame = new TBaseFrame(&form);
    QFrame *inFrame = panel(frame, u"PaInFrame"_s, 2);
    auto *nestedFrame = new TBaseFrame(frame);
    QFrame *inNested = panel(nestedFrame, u"PaInNested"_s, 2);
    const QColor before = windowColor(inNested);

    scheme.AddFrame(frame);
    scheme.RefreshColors();
    EXPECT_EQ(windowColor(inFrame), toQColor(clSilver));
    EXPECT_EQ(windowColor(inNested), before); // a listed frame is coloured without descent

    scheme.RemoveFrame(frame);
    scheme.setMainBackgroundColor(clOlive);
    scheme.Addform(&form);
    scheme.RefreshColors();
    EXPECT_EQ(windowColor(inFrame), toQColor(clOlive));
    EXPECT_EQ(windowColor(inNested), toQColor(clOlive));
}

TEST(ColorDesigner, GridsGetTheStoredSchemeScrollersAndSplittersTheirColours)
{
    Scheme scheme;
    int refreshed = 0;
    QObject *sender = nullptr;
    scheme.OnRefreshColor = [&](QObject *s) {
        ++refreshed;
        sender = s;
    };
    QWidget form;
    auto *grid = new TKvDBGridXE(&form);
    auto *scroller = new TKvPageScroller(&form);
    auto *splitter = new QSplitter(&form);
    scheme.Addform(&form);

    scheme.RefreshColors();
    EXPECT_EQ(grid->ColorDesigner(), nullptr); // no scheme stored for grids yet
    EXPECT_EQ(scroller->MainColor(), clSilver);
    EXPECT_EQ(splitter->palette().color(QPalette::Button), toQColor(clTeal));
    EXPECT_EQ(refreshed, 1);
    EXPECT_EQ(sender, &scheme);

    scheme.RefreshColors(&scheme);
    EXPECT_EQ(grid->ColorDesigner(), &scheme);
    EXPECT_EQ(scheme.gridScheme(), &scheme);
    EXPECT_EQ(refreshed, 2);
}

TEST(ColorDesigner, RemovedAndReleasedWindowsAreLeftAlone)
{
    Scheme scheme;
    QWidget kept;
    QFrame *keptPanel = panel(&kept, u"PaKept"_s, 2);
    {
        QWidget released;
        panel(&released, u"PaGone"_s, 2);
        scheme.Addform(&released);
    }
    QWidget removed;
    QFrame *removedPanel = panel(&removed, u"PaRemoved"_s, 2);
    const QColor before = windowColor(removedPanel);
    scheme.Addform(&removed);
    scheme.Addform(&kept);
    scheme.Addform(&removed); // twice: one removal leaves the other entry
    scheme.RemoveForm(&removed);
    scheme.RemoveForm(&removed);
    scheme.RemoveForm(&removed); // absent: nothing happens
    scheme.setActive(true);
    EXPECT_TRUE(scheme.Active());
    EXPECT_EQ(windowColor(keptPanel), toQColor(clSilver));
    EXPECT_EQ(windowColor(removedPanel), before);
}

TEST(ColorDesigner, RegistryInstanceIsTheProgramsScheme)
{
    EXPECT_EQ(ColorSchemeRegistry::instance(), nullptr);
    {
        TColorDesigner scheme;
        ColorSchemeRegistry::setInstance(&scheme);
        EXPECT_EQ(ColorSchemeRegistry::instance(), &scheme);
    }
    EXPECT_EQ(ColorSchemeRegistry::instance(), nullptr); // a released scheme leaves
}
