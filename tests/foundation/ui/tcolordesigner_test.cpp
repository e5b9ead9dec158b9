/*
 * Checks a colour scheme that paints the windows and frames entered in its lists, and the design
 * form that holds such a scheme, derives further colours from it and saves it to a file. The usual
 * order is to set colours, add windows or frames and then call RefreshColors, which colours the
 * widgets and then notifies the listener. The form's tests replace its questions and outputs with
 * functions that record what they get. Some tests change process-wide state, such as the language
 * or the exception handler, and put it back themselves.
 */
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/componenttag.h"
#include "foundation/ui/tbaseframe.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/tkvpagescroller.h"
#include "foundation/ui/tservicedesignform.h"
#include "foundation/ui/uienvironment.h"
#include "uitesting.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QSplitter>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Colors;

namespace {

// A panel of a class of its own: the scheme leaves it to paint itself.
class OwnPanel : public QFrame
{
public:
    using QFrame::QFrame;
};

// Makes a panel whose tag selects its colours; the parent owns it. In the tests, 1 takes the
// border colours, 2 the main background and 3 the normal button colour.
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

// Gives each role a colour of its own, so that a panel painted with the wrong role's colour is
// noticed.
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
    // Tag 4 lies just outside the range of 1 to 3 and must have no effect, like tag 0 on the panel
    // above.
    QFrame *odd = panel(&form, u"PaOdd"_s, 4);
    // Has the header's tag but a derived class. OwnPanel declares no Q_OBJECT, so its meta-object
    // still names QFrame, and a comparison of className() could not tell the two apart.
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
    // A frame within a frame: its panel may be reached through the window, but not through the
    // outer frame's own entry.
    auto *nestedFrame = new TBaseFrame(frame);
    QFrame *inNested = panel(nestedFrame, u"PaInNested"_s, 2);
    const QColor before = windowColor(inNested);

    scheme.AddFrame(frame);
    scheme.RefreshColors();
    EXPECT_EQ(windowColor(inFrame), toQColor(clSilver));
    EXPECT_EQ(windowColor(inNested), before); // a listed frame is coloured without descent

    scheme.RemoveFrame(frame);
    // A different colour for the second round, so silver left from the first can't be mistaken for
    // a new painting.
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
    // The notice is expected once for each RefreshColors call, with the scheme itself as the
    // sender.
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

    // Passing a scheme stores it as the one for grids, and the same call hands it on to the grid
    // found in the window.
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
        // Destroyed at the end of the block while still listed. The later refresh must skip it
        // without touching the dead object.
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
    // No RefreshColors call follows, so the activation itself has to paint the windows that are
    // still listed.
    scheme.setActive(true);
    EXPECT_TRUE(scheme.Active());
    EXPECT_EQ(windowColor(keptPanel), toQColor(clSilver));
    EXPECT_EQ(windowColor(removedPanel), before);
}

TEST(ColorDesigner, RegistryInstanceIsTheProgramsScheme)
{
    EXPECT_EQ(ColorSchemeRegistry::instance(), nullptr);
    {
        // Destroyed with this block, so the registry must drop its pointer and not keep one to a
        // dead scheme.
        TColorDesigner scheme;
        ColorSchemeRegistry::setInstance(&scheme);
        EXPECT_EQ(ColorSchemeRegistry::instance(), &scheme);
    }
    EXPECT_EQ(ColorSchemeRegistry::instance(), nullptr); // a released scheme leaves
}

TEST(ServiceDesignForm, StartingValuesPassThroughTheSetters)
{
    TServiceDesignForm form;
    const TColorDesigner &scheme = *form.ColorDesigner();
    EXPECT_EQ(scheme.MainBackgroundColor(), clBtnFace);
    EXPECT_EQ(scheme.ButtonOverColor(), RGBColor(255, 255, 255));
    EXPECT_EQ(scheme.ButtonNormalShadowColor(), RGBColor(0, 0, 0));
    EXPECT_EQ(scheme.GridInverseColor(), clBtnFace);
    EXPECT_EQ(scheme.GridSelectedColor(), clActiveCaption);
    EXPECT_EQ(scheme.GridSelectedItemColor(), clBlack);
    EXPECT_FALSE(scheme.Active());
}

TEST(ServiceDesignForm, EveryRefreshDerivesTheProgramColours)
{
    TServiceDesignForm form;
    TColor balloon = 0;
    TColor discount = 0;
    // These two functions stand for the parts of the program that take derived colours, and they
    // keep the last value received.
    form.SetInformationBalloonDesign = [&](const QFont &, TColor color) { balloon = color; };
    form.SetProductListDiscountColor = [&](TColor color) { discount = color; };
    form.ColorDesigner()->setEditBoxColor(RGBColor(250, 240, 230));
    // The setter alone is not relied on for the derived colours; they are expected after this
    // call, some written back into the scheme and others sent outside it.
    form.ColorDesigner()->RefreshColors();

    // One value, the edit box colour lightened by 4, has to reach three places: the balloon, the
    // discount colour and the tooltip palette.
    const TColor hint = ColorToLight(RGBColor(250, 240, 230), 4);
    EXPECT_EQ(form.ColorDesigner()->GridSelectedItemColor(),
              ColorToDark(RGBColor(250, 240, 230), 12));
    EXPECT_EQ(form.ColorDesigner()->GridInverseColor(), ColorToDark(RGBColor(250, 240, 230), 3));
    EXPECT_EQ(programColors().SearchFoundColor, RGBColor(250, 240, 230));
    EXPECT_EQ(programColors().SearchNotFoundColor, TColor(7703295));
    EXPECT_EQ(balloon, hint);
    EXPECT_EQ(discount, hint);
    EXPECT_EQ(QToolTip::palette().color(QPalette::ToolTipBase), toQColor(hint));
}

TEST(ServiceDesignForm, AccentColourBuildsTheHeaderAndButtons)
{
    TServiceDesignForm form;
    int refreshed = 0;
    form.SetProductListDiscountColor = [&](TColor) { ++refreshed; };
    // The low three bytes of the accent value are 0, 120 and 215, while the header is expected at
    // 24, 131 and 216, so the colour is not copied as it stands. The button colour is then derived
    // from the header's.
    form.RefreshColorByWindows({true, 0xC40078D7, 89, 1});
    EXPECT_EQ(form.ColorDesigner()->BorderBackgroundColor(), RGBColor(24, 131, 216));
    EXPECT_EQ(form.ColorDesigner()->BorderFontColor(), clWhite);
    EXPECT_EQ(form.ColorDesigner()->ButtonNormalColor(), ColorToLight(RGBColor(24, 131, 216), 5));
    // Several colours were set, but the whole call may refresh only once.
    EXPECT_EQ(refreshed, 1);

    // Without arguments the header falls back to the system's named caption colours, replacing
    // those built from the accent above.
    form.RefreshColorByWindows(); // no accent colour on this desktop
    EXPECT_EQ(form.ColorDesigner()->BorderBackgroundColor(), clGradientActiveCaption);
    EXPECT_EQ(form.ColorDesigner()->BorderFontColor(), clCaptionText);
}

TEST(ServiceDesignForm, SavesNewAndModifiedDesigns)
{
    QTemporaryDir dir;
    TServiceDesignForm form;
    QString askedFolder, askedName;
    const QString newFile = dir.filePath(u"ősz.kvd"_s);
    // Takes the place of the file question, noting the folder and name offered and answering with
    // a path in the temporary folder.
    form.AskDesignFileName = [&](const QString &folder, const QString &name) {
        askedFolder = folder;
        askedName = name;
        return newFile;
    };
    form.InitNewDesign();
    auto *name = form.findChild<QLineEdit *>(u"EdSchemeName"_s);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isEnabled());
    // The spaces around the name must be gone both in the name offered for the file and in the one
    // saved in it.
    name->setText(u"  Őszi színek "_s);
    form.findChild<QPushButton *>(u"BuSave"_s)->click();
    EXPECT_EQ(askedName, u"Őszi színek"_s);
    EXPECT_TRUE(askedFolder.endsWith(u"Design"_s));
    EXPECT_EQ(form.result(), mrOk);
    QString version, saved;
    // Read back from the disk, so it proves that the file was written and not just that the form
    // closed.
    ASSERT_TRUE(ColorScheme::GetDesignInfo(newFile, version, saved));
    EXPECT_EQ(saved, u"Őszi színek"_s);

    TServiceDesignForm modify;
    bool asked = false;
    // Should not be called, because a modified design goes back into the file it was opened from.
    // The empty answer offers no other target.
    modify.AskDesignFileName = [&](const QString &, const QString &) {
        asked = true;
        return QString();
    };
    modify.InitModifyDesign(newFile);
    auto *modifyName = modify.findChild<QLineEdit *>(u"EdSchemeName"_s);
    EXPECT_FALSE(modifyName->isEnabled());
    EXPECT_EQ(modifyName->text(), u"Őszi színek"_s);
    modify.ColorDesigner()->setEditBoxColor(clYellow);
    modify.findChild<QPushButton *>(u"BuSave"_s)->click();
    EXPECT_FALSE(asked);
    // A separate scheme loads the file, so the colour can't come from the editor's memory.
    ColorScheme loaded;
    ASSERT_TRUE(loaded.LoadFromDesignFile(newFile));
    EXPECT_EQ(loaded.EditBoxColor(), clYellow);
}

TEST(ServiceDesignForm, UnwritableDesignIsReportedAndTheEditorStays)
{
    QStringList errors;
    // This handler captures a local list and the test has no fixture to reset it, so it is removed
    // below before the first assertion that could leave the test early.
    setExceptionHandler(
        [&](QWidget *, std::exception_ptr error) { errors.append(exceptionText(error)); });
    QTemporaryDir dir;
    TServiceDesignForm form;
    form.AskDesignFileName = [&](const QString &, const QString &) {
        // The folders in this path don't exist, so opening the file for writing has to fail.
        return dir.filePath(u"nincs/ilyen/mappa/x.kvd"_s);
    };
    form.InitNewDesign();
    form.show();
    form.findChild<QPushButton *>(u"BuSave"_s)->click();
    setExceptionHandler(nullptr);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors.first().contains(u"x.kvd"_s));
    // The window stays open after the failure, so the design being edited is not lost.
    EXPECT_TRUE(form.isVisible());
}

// The scheme's holder is made at the start; its editor only when a design is begun or it shows,
// then with the texts of the language in use.
TEST(ServiceDesignForm, TheEditorIsMadeAtItsFirstUseWithItsTexts)
{
    TKorvLanguage language;
    language.setItems({u"ServiceDesignFormCaption=Színséma szerkesztő"_s, u"SaveCaption=Mentés"_s,
                       u"CancelCaption=Mégsem"_s, u"ColorSchemeCaption=Színséma neve"_s});
    // Points to a local object, so it has to be set back to null before the test ends.
    uiEnvironment().language = &language;
    // Each way to the editor is tried on a new form, because the first use of a form happens only
    // once.
    const std::function<void(TServiceDesignForm &)> firstUses[] = {
        [](TServiceDesignForm &form) { form.InitNewDesign(); },
        [](TServiceDesignForm &form) { form.show(); },
    };
    for (const auto &use : firstUses) {
        TServiceDesignForm form;
        // A missing save button shows that the editor's widgets have not been made yet.
        EXPECT_EQ(form.findChild<QPushButton *>(u"BuSave"_s), nullptr);
        // The scheme works without the editor.
        TColor balloon = 0;
        form.SetInformationBalloonDesign = [&](const QFont &, TColor color) { balloon = color; };
        form.ColorDesigner()->setEditBoxColor(RGBColor(250, 240, 230));
        form.ColorDesigner()->RefreshColors();
        EXPECT_EQ(balloon, ColorToLight(RGBColor(250, 240, 230), 4));

        use(form);
        ASSERT_NE(form.SamplePage(), nullptr);
        EXPECT_EQ(form.findChild<QPushButton *>(u"BuSave"_s)->text(), u"Mentés"_s);
        EXPECT_EQ(form.findChild<QPushButton *>(u"BuCancel"_s)->text(), u"Mégsem"_s);
        EXPECT_EQ(form.windowTitle(), u"Színséma szerkesztő"_s);
    }
    uiEnvironment().language = nullptr;
}

TEST(ServiceDesignForm, Screenshot)
{
    TKorvLanguage language;
    language.setItems({u"ServiceDesignFormCaption=Színséma szerkesztő"_s, u"SaveCaption=Mentés"_s,
                       u"CancelCaption=Mégsem"_s, u"ColorSchemeCaption=Színséma neve"_s});
    uiEnvironment().language = &language;
    {
        // The inner block destroys the form while the language is still set and alive.
        TServiceDesignForm form;
        form.InitNewDesign();
        form.findChild<QLineEdit *>(u"EdSchemeName"_s)->setText(u"Őszi árnyalatok"_s);
        form.show();
        EXPECT_EQ(form.windowTitle(), u"Színséma szerkesztő"_s);
        EXPECT_FALSE(UiTesting::saveScreenshot(form, u"tservicedesignform"_s).isNull());
    }
    uiEnvironment().language = nullptr;
}

TEST(ServiceDesignForm, PicturesAreShrunkToTheirBoundsNeverEnlarged)
{
    QLabel image;
    image.setPixmap(QPixmap(400, 100));
    // The factor is the smaller of 200/400 and 200/100, that is 0.5, so 400 x 100 becomes 200 x 50
    // and keeps its proportions. The label takes the new size and scales its contents to fit.
    SetImageSize(&image, 200, 200);
    EXPECT_EQ(image.size(), QSize(200, 50));
    EXPECT_TRUE(image.hasScaledContents());
    image.setPixmap(QPixmap(50, 50));
    // A 50 x 50 picture would need a factor of 4 to fill the bounds, so it keeps its own size.
    SetImageSize(&image, 200, 200);
    EXPECT_EQ(image.size(), QSize(50, 50));
}
