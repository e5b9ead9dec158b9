/*
 * Follows windows and page frames through their life: the first showing or RegisterFrame enters
 * them in the colour scheme's and the language's lists, and Free takes them out before the object
 * is deleted. Test subclasses count how often their provider asks for texts, which shows whether
 * the language still reaches them. The fixture supplies a recording scheme and a language. Further
 * tests cover the base layout, dragging, change notices, enabling and closing.
 */
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/componenttag.h"
#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tbaseframe.h"

#include "dialogtesting.h"
#include "uitesting.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>

using namespace Qt::StringLiterals;

namespace {

// A window as the system's windows are built: content on the main panel.
class SampleForm : public TBaseForm
{
public:
    explicit SampleForm(QWidget *parent = nullptr)
        : TBaseForm(parent)
    {
        // The title is set only inside this handler, so until the provider asks for texts the
        // window keeps the base class's title.
        Provider()->setOnNeedSet([this](QObject *sender) {
            ++needSetCount;
            needSetSender = sender;
            setWindowTitle(Provider()->GetValue(u"InformationCaption"_s));
        });
    }
    QFrame *mainPanel() const { return PaMain(); }
    QFrame *header() const { return PaHeader(); }
    using TBaseForm::setClientSize;

    int needSetCount = 0;
    // Starts as a non-null marker that is never dereferenced. The first showing passes a null
    // sender, which could not be told from "never called" if this began as null.
    QObject *needSetSender = reinterpret_cast<QObject *>(1);
};

// A page frame that counts how often it is told to set its texts.
class SampleFrame : public TBaseFrame
{
public:
    explicit SampleFrame(QWidget *parent = nullptr)
        : TBaseFrame(parent)
    {
        Provider()->setOnNeedSet([this](QObject *sender) {
            ++needSetCount;
            needSetSender = sender;
        });
    }
    int needSetCount = 0;
    QObject *needSetSender = nullptr;
};

// Adds direct mouse events to the common environment, so a drag needs no real pointer.
class BaseFormTest : public UiEnvironmentTest
{
protected:
    static void sendMouse(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButtons held)
    {
        // The global position is worked out when the event is sent, so after the window has moved
        // the same local point gives another global one.
        QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &event);
    }
};

} // namespace

TEST_F(BaseFormTest, FirstShowingRegistersTheWindowAndHasItSetItsTexts)
{
    SampleForm form;
    EXPECT_FALSE(form.Started());
    // Construction alone must not register the window; that belongs to the first showing.
    EXPECT_TRUE(scheme.forms.isEmpty());

    form.show();

    EXPECT_TRUE(form.Started());
    EXPECT_EQ(scheme.forms, QList<QWidget *>{&form});
    EXPECT_EQ(scheme.refreshed, QList<QWidget *>{&form}); // coloured at once
    EXPECT_EQ(form.needSetCount, 1);
    EXPECT_EQ(form.needSetSender, nullptr);
    EXPECT_EQ(form.windowTitle(), u"Information"_s);
    EXPECT_EQ(form.Provider()->objectName(), u"Provider"_s);
    EXPECT_EQ(form.Provider()->KorvLanguage(), &language);

    // The language's list now holds the window: a language change reaches it.
    language.loaddeflanguage();
    EXPECT_EQ(form.needSetCount, 2);
}

TEST_F(BaseFormTest, ShowingAgainDoesNotRegisterAgainButPlacesTheCloseButton)
{
    SampleForm form;
    form.show();
    form.hide();
    // Resized while hidden, so the close button's place is out of date until the next showing puts
    // it right.
    form.setClientSize(300, 100);

    form.show();

    EXPECT_EQ(scheme.forms.size(), 1);
    EXPECT_EQ(form.needSetCount, 1);
    auto *close = form.findChild<QPushButton *>(u"BuClose"_s);
    ASSERT_NE(close, nullptr);
    // With a header 300 wide and a button 16 wide, x has to be 300 - 16 - 3 = 281.
    EXPECT_EQ(close->x(), form.header()->width() - close->width() - 3);
    EXPECT_EQ(form.header()->width(), 300);
}

TEST_F(BaseFormTest, BaseLayoutCarriesTheNamesTagsAndSizes)
{
    SampleForm form;
    EXPECT_EQ(form.windowTitle(), u"BaseForm"_s);
    EXPECT_EQ(form.size(), QSize(542, 306));
    EXPECT_EQ(form.mainPanel()->objectName(), u"PaMain"_s);
    EXPECT_EQ(componentTag(form.mainPanel()), 2);
    EXPECT_EQ(componentTag(form.header()), 1);
    EXPECT_TRUE(form.header()->isHidden());
    EXPECT_EQ(form.header()->height(), 0);
    auto *close = form.findChild<QPushButton *>(u"BuClose"_s);
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->size(), QSize(16, 15));
    EXPECT_EQ(close->text(), u"X"_s);
}

TEST_F(BaseFormTest, VisualCaptionReadsTheHeaderAndWritesTheTitle)
{
    SampleForm form;
    // The spaces around the text are trimmed on reading. The getter and the setter don't mirror
    // each other: a value written goes to the window title and leaves this caption as it was.
    setPanelCaption(form.header(), u"  Számlák  "_s);
    form.setVisualCaption(u"Új számla"_s);

    EXPECT_EQ(form.VisualCaption(), u"Számlák"_s);
    EXPECT_EQ(form.windowTitle(), u"Új számla"_s);
}

TEST_F(BaseFormTest, FramesOnPagesInsidePanelsRegisterButNotInsideAScrollArea)
{
    SampleForm form;
    auto *panel = new QFrame(form.mainPanel());
    auto *pages = new QTabWidget(panel);
    auto *sheet = new QWidget;
    // addTab moves the sheet under the tab widget's own inner widgets, so the search for frames
    // has to go down several levels to find the one on it.
    pages->addTab(sheet, u"Lap"_s);
    auto *onSheet = new SampleFrame(sheet);
    auto *inGroup = new SampleFrame(new QGroupBox(form.mainPanel()));
    auto *scroll = new QScrollArea(form.mainPanel());
    auto *scrolled = new QWidget;
    auto *inScroll = new SampleFrame(scrolled);
    // setWidget makes the frame a descendant of the window too. It must still be passed over, so
    // it gets no language either.
    scroll->setWidget(scrolled);

    form.show();

    EXPECT_TRUE(scheme.frames.contains(onSheet));
    EXPECT_TRUE(scheme.frames.contains(inGroup));
    EXPECT_FALSE(scheme.frames.contains(inScroll));
    EXPECT_EQ(onSheet->Provider()->KorvLanguage(), &language);
    EXPECT_EQ(inScroll->Provider()->KorvLanguage(), nullptr);
}

TEST_F(BaseFormTest, BuCloseEndsAModalShowingWithCancel)
{
    SampleForm form;
    int result = -1;
    // exec blocks until the window closes, so the click has to come from the second function,
    // which runs while the window is modal.
    whileModal([&] { result = form.exec(); },
               [&](QWidget *) { form.findChild<QPushButton *>(u"BuClose"_s)->click(); });
    EXPECT_EQ(result, mrCancel);
}

TEST_F(BaseFormTest, FreeTakesTheWindowOutOfTheListsAndReleasesIt)
{
    // Made with new because Free ends in the object's deletion.
    auto *form = new SampleForm;
    form->show();
    QPointer<SampleForm> watch(form);

    form->Free();

    EXPECT_TRUE(scheme.forms.isEmpty());
    language.loaddeflanguage();
    // The object still exists here, since its deletion waits for the event delivered on the next
    // line. Reading the counter after that would be invalid.
    EXPECT_EQ(form->needSetCount, 1); // the language no longer serves it
    // No event loop runs in the test, so the posted deletion is delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(BaseFormTest, DraggingABoundPanelMovesTheWindowWhileMoveable)
{
    SampleForm form;
    auto *strip = new QFrame(form.mainPanel());
    strip->setGeometry(0, 0, 200, 20);
    form.bindHeaderDrag(strip);
    form.move(100, 100);
    form.show();

    // The pointer goes from (5, 5) to (25, 15), a step of (20, 10), so the window moves from (100,
    // 100) to (120, 110). The release must not shift it further.
    sendMouse(strip, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseMove, {25, 15}, Qt::LeftButton);
    sendMouse(strip, QEvent::MouseButtonRelease, {25, 15}, Qt::NoButton);
    EXPECT_EQ(form.pos(), QPoint(120, 110));

    form.setMoveable(false);
    sendMouse(strip, QEvent::MouseButtonPress, {5, 5}, Qt::LeftButton);
    // If the setting were ignored, this step of (40, 40) would take the window to (160, 150).
    sendMouse(strip, QEvent::MouseMove, {45, 45}, Qt::LeftButton);
    EXPECT_EQ(form.pos(), QPoint(120, 110));
}

TEST_F(BaseFormTest, ContentChangeRaisesOnChangeOnlyWhenAssignedAndRunning)
{
    struct Row
    {
        const char *name;
        bool assigned;
        bool running;
        int expected;
    };
    const Row rows[] = {
        {"assigned and running", true, true, 1},
        {"not running", true, false, 0},
        {"no handler", false, true, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SampleFrame frame;
        int changes = 0;
        if (row.assigned)
            frame.setOnChange([&] { ++changes; });
        // The handler and this switch are both required; the rows leave out one of them at a time.
        frame.setRunOnChange(row.running);
        frame.ContentChange(&frame);
        EXPECT_EQ(changes, row.expected);
    }
}

TEST_F(BaseFormTest, ReleasingAFrameTakesItsNestedFramesOutOfTheListsToo)
{
    QWidget page;
    auto *outer = new SampleFrame(&page);
    // A plain panel stands between the two frames, so registering the outer one has to look
    // through it to reach the inner one.
    auto *inner = new SampleFrame(new QFrame(outer));
    outer->RegisterFrame();
    ASSERT_EQ(scheme.frames.size(), 2);
    language.loaddeflanguage();
    ASSERT_EQ(inner->needSetCount, 1);
    QPointer<SampleFrame> watch(outer);

    // Only the outer frame is released, but deleting it will delete the inner one too, so both
    // must leave the lists now.
    outer->Free();

    EXPECT_TRUE(scheme.frames.isEmpty());
    language.loaddeflanguage();
    EXPECT_EQ(outer->needSetCount, 1);
    EXPECT_EQ(inner->needSetCount, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
}

TEST_F(BaseFormTest, AFrameThatMayNotBeFreedStaysRegistered)
{
    // Refuses its release, so Free has to ask CanFree before it touches the lists or deletes
    // anything.
    class KeptFrame : public SampleFrame
    {
    public:
        bool CanFree() override { return false; }
    };
    KeptFrame frame;
    frame.RegisterFrame();

    frame.Free();

    EXPECT_EQ(scheme.frames, QList<QWidget *>{&frame});
}

TEST_F(BaseFormTest, DisableSetsGroupBoxChildrenOneByOneButPanelsAsAWhole)
{
    SampleFrame frame;
    auto *group = new QGroupBox(&frame);
    auto *inGroup = new QLineEdit(group);
    auto *panel = new QFrame(&frame);
    auto *inPanel = new QLineEdit(panel);
    // Both fields are disabled on their own before the frame is, so that Enable shows which of
    // them had their own state overwritten.
    inGroup->setEnabled(false);
    inPanel->setEnabled(false);

    frame.Disable();
    EXPECT_FALSE(group->isEnabled());
    EXPECT_FALSE(panel->isEnabled());
    // True whichever way the panel was disabled, because a child of a disabled widget counts as
    // disabled.
    EXPECT_FALSE(inPanel->isEnabled());

    frame.Enable();
    // The group box's edit was set on its own; the panel's keeps its earlier state.
    EXPECT_TRUE(inGroup->isEnabled());
    EXPECT_TRUE(panel->isEnabled());
    EXPECT_FALSE(inPanel->isEnabled());
}

TEST_F(BaseFormTest, SetLanguageHasTheFrameSetItsTexts)
{
    SampleFrame frame;
    frame.SetLanguage();
    EXPECT_EQ(frame.needSetCount, 1);
    // Here the sender is the frame itself, unlike the null sender at a window's first showing.
    EXPECT_EQ(frame.needSetSender, &frame);
}

TEST_F(BaseFormTest, ScreenshotOfABaseWindowWithItsHeader)
{
    SampleForm form;
    // The header starts hidden with a height of 0, so it needs a size and a show call to be seen
    // in the picture.
    form.header()->setGeometry(0, 0, 542, 20);
    form.header()->show();
    setPanelCaption(form.header(), u"Árvíztűrő tükörfúrógép"_s);
    form.show();

    const QImage image = UiTesting::saveScreenshot(form, u"tbaseform"_s);

    EXPECT_FALSE(image.isNull());
    // The image is in device pixels, so the logical size is multiplied by the screen's ratio.
    EXPECT_EQ(image.size(), QSize(542, 306) * form.devicePixelRatio());
}
