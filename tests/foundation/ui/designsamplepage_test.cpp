/*
 * Drives the sample page inside the design form as a user would: a click on a sample part asks for
 * a colour, paints the part and its twin, and stores the choice in the form's colour scheme. The
 * fixture replaces the colour dialog with a hook that records the starting colour and returns a
 * prepared answer, so no dialog blocks the run. The tests then compare widget palettes, the scheme
 * and the saved design file.
 */
#include "foundation/ui/designsamplepage.h"
#include "foundation/ui/tcolordesigner.h"
#include "foundation/ui/tservicedesignform.h"
#include "uitesting.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace Colors;

namespace {

// The 18 colours of a scheme, to see that nothing changed.
std::vector<TColor> allColors(const ColorScheme &s)
{
    return {s.MainBackgroundColor(),     s.MainFontColor(),         s.EditBoxColor(),
            s.BorderBackgroundColor(),   s.BorderFontColor(),       s.ButtonNormalColor(),
            s.ButtonOverColor(),         s.ButtonDisabledColor(),   s.ButtonNormalLightColor(),
            s.ButtonNormalShadowColor(), s.ButtonOverLightColor(),  s.ButtonOverShadowColor(),
            s.ButtonNormalFontColor(),   s.GridBackgroundColor(),   s.GridInverseColor(),
            s.GridSelectedColor(),       s.GridSelectedItemColor(), s.GridFontColor()};
}

// Each test gets its own form and page. A test sets m_answer before it clicks; an empty m_answer
// stands for a cancelled dialog, and m_asked holds the colours the dialog would have started from.
class DesignSamplePageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The page is looked up by object name once the form is ready. If it is missing, the fatal
        // ASSERT keeps the test body from running with a null m_page.
        m_form.InitNewDesign();
        m_form.show();
        m_page = m_form.findChild<DesignSamplePage *>(u"PaSample"_s);
        ASSERT_NE(m_page, nullptr);
        m_page->AskColor = [this](const QColor &initial) -> std::optional<QColor> {
            m_asked.append(initial);
            return m_answer;
        };
    }

    template <typename W = QWidget>
    W *part(const QString &name)
    {
        // ASSERT cannot be used in a function that returns a value, so a missing part is only
        // recorded here and null is still returned. Renaming a widget in the form therefore breaks
        // these tests at the lookup.
        W *widget = m_form.findChild<W *>(name);
        EXPECT_NE(widget, nullptr) << name.toStdString();
        return widget;
    }

    // Clicks the named part where the user would, with its page in front.
    void click(const QString &name)
    {
        QWidget *widget = part(name);
        auto *pages = part<QTabWidget>(u"PcSample"_s);
        // A tab page can itself be the part to click, as with TsSample1, so the page is compared
        // with the widget as well as searched for it. Parts outside the tabs leave the current
        // page alone.
        for (int i = 0; i < pages->count(); ++i)
            if (pages->widget(i)->isAncestorOf(widget) || pages->widget(i) == widget)
                pages->setCurrentIndex(i);
        // A text memo takes its mouse events on the viewport; a click sent to the outer widget
        // would not arrive as a user's click does.
        if (auto *memo = qobject_cast<QPlainTextEdit *>(widget))
            widget = memo->viewport();
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(3, 3));
    }

    TServiceDesignForm m_form;
    DesignSamplePage *m_page = nullptr;
    QList<QColor> m_asked;
    std::optional<QColor> m_answer;
};

QColor roleColor(QWidget *widget, QPalette::ColorRole role)
{
    return widget->palette().color(role);
}

} // namespace

TEST_F(DesignSamplePageTest, ClickedPartAndItsTwinTakeTheColourAndTheSchemeFollows)
{
    const TColorDesigner &scheme = *m_form.ColorDesigner();
    struct Case
    {
        QString clicked;
        QString twin;
        QPalette::ColorRole role;
        TColor (ColorScheme::*field)() const;
    };
    // The first two cases are the same pair clicked from either side. They check different fields,
    // which shows that one choice sets both the edit box and the grid background.
    const Case cases[] = {
        {u"MeSample"_s, u"EdSample"_s, QPalette::Base, &ColorScheme::EditBoxColor},
        {u"EdSample"_s, u"MeSample"_s, QPalette::Base, &ColorScheme::GridBackgroundColor},
        {u"TsSample1"_s, u"TsSample2"_s, QPalette::Window, &ColorScheme::MainBackgroundColor},
        {u"LaSample2"_s, u"LaSample1"_s, QPalette::WindowText, &ColorScheme::MainFontColor},
        {u"PaBuFontColor"_s, u"PaBuFontColor2"_s, QPalette::WindowText,
         &ColorScheme::ButtonNormalFontColor},
        {u"PaSampleHeader"_s, u"PaSampleHeader"_s, QPalette::Window,
         &ColorScheme::BorderBackgroundColor},
        {u"LaSampleHeader"_s, u"LaSampleHeader"_s, QPalette::WindowText,
         &ColorScheme::BorderFontColor},
    };
    int shade = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.clicked.toStdString());
        const QColor before = roleColor(part(c.clicked), c.role);
        // The shade moves by 20 per case, from (10, 190, 100) to (130, 70, 100), so a colour left
        // over from an earlier case cannot pass for the new one.
        const QColor chosen(shade, 200 - shade, 100);
        shade += 20;
        m_answer = chosen;
        // Cleared for each case, so that a count of one means this click asked exactly once.
        m_asked.clear();
        click(c.clicked);
        ASSERT_EQ(m_asked.size(), 1);
        EXPECT_EQ(m_asked.first(), before); // the dialog starts from the part's colour
        EXPECT_EQ(roleColor(part(c.clicked), c.role), chosen);
        EXPECT_EQ(roleColor(part(c.twin), c.role), chosen);
        EXPECT_EQ((scheme.*c.field)(), fromQColor(chosen));
    }
    // The memo's colour also gives the grid rows; grid text is black.
    EXPECT_EQ(scheme.GridInverseColor(), ColorToDark(scheme.EditBoxColor(), 4));
    // The last choice for this pair came from EdSample, so the equality holds after a click on
    // either twin.
    EXPECT_EQ(scheme.EditBoxColor(), scheme.GridBackgroundColor());
    EXPECT_EQ(scheme.GridFontColor(), clBlack);
}

TEST_F(DesignSamplePageTest, CancelledDialogChangesNothing)
{
    const std::vector<TColor> before = allColors(*m_form.ColorDesigner());
    const QColor memo = roleColor(part(u"MeSample"_s), QPalette::Base);
    m_answer.reset();
    click(u"MeSample"_s);
    // Without this check the test would also pass if the click had missed the memo and nothing had
    // been asked.
    EXPECT_EQ(m_asked.size(), 1);
    EXPECT_EQ(allColors(*m_form.ColorDesigner()), before);
    EXPECT_EQ(roleColor(part(u"MeSample"_s), QPalette::Base), memo);
}

TEST_F(DesignSamplePageTest, TestButtonOnlyTriesTheSwatchColourOut)
{
    const std::vector<TColor> before = allColors(*m_form.ColorDesigner());
    m_answer = QColor(12, 34, 56);
    // The button's own click() is used and not the helper, so this step does not depend on which
    // tab is in front.
    part<QPushButton>(u"BuSampleOk2"_s)->click();
    EXPECT_EQ(roleColor(part(u"PaBuFontColor"_s), QPalette::Window), QColor(12, 34, 56));
    EXPECT_EQ(roleColor(part(u"PaBuFontColor2"_s), QPalette::Window), QColor(12, 34, 56));
    EXPECT_EQ(roleColor(part(u"BuSampleOk1"_s), QPalette::Button), QColor(12, 34, 56));
    // The swatches and the button have changed their palettes by now, but the trial colour must
    // not reach the scheme.
    EXPECT_EQ(allColors(*m_form.ColorDesigner()), before);
}

TEST_F(DesignSamplePageTest, OpensOnTheSchemeAndSavesWhatWasChosen)
{
    m_form.ColorDesigner()->setEditBoxColor(clYellow);
    m_form.ColorDesigner()->setBorderBackgroundColor(RGBColor(0, 0, 128));
    // SetUp has already initialised the form with the earlier colours, so it has to be done again
    // for the sample parts to show the new ones.
    m_form.InitNewDesign();
    EXPECT_EQ(roleColor(part(u"EdSample"_s), QPalette::Base), toQColor(clYellow));
    EXPECT_EQ(roleColor(part(u"PaSampleHeader"_s), QPalette::Window), QColor(0, 0, 128));

    QTemporaryDir dir;
    const QString file = dir.filePath(u"minta.kvd"_s);
    // Stands in for the file dialog. The lambda refers to the local file variable, so saving has
    // to happen within this test.
    m_form.AskDesignFileName = [&](const QString &, const QString &) { return file; };
    m_answer = QColor(250, 240, 200);
    click(u"EdSample"_s);
    part<QLineEdit>(u"EdSchemeName"_s)->setText(u"Minta"_s);
    part<QPushButton>(u"BuSave"_s)->click();
    ColorScheme saved;
    ASSERT_TRUE(saved.LoadFromDesignFile(file));
    EXPECT_EQ(saved.EditBoxColor(), RGBColor(250, 240, 200));
    // The grid shade was set by the click on the sample and went through the file unchanged. It is
    // 4 percent here, whereas deriveRefreshColors uses 3.
    EXPECT_EQ(saved.GridInverseColor(), ColorToDark(RGBColor(250, 240, 200), 4));
    EXPECT_EQ(saved.BorderBackgroundColor(), RGBColor(0, 0, 128));
}

TEST_F(DesignSamplePageTest, Screenshot)
{
    m_form.ColorDesigner()->setBorderBackgroundColor(RGBColor(40, 90, 160));
    m_form.ColorDesigner()->setBorderFontColor(clWhite);
    m_form.ColorDesigner()->setEditBoxColor(RGBColor(255, 250, 235));
    // The registry now points into the fixture's form, so it must be reset before the form is
    // destroyed.
    ColorSchemeRegistry::setInstance(m_form.ColorDesigner());
    m_form.InitNewDesign();
    part<QLineEdit>(u"EdSchemeName"_s)->setText(u"Őszi árnyalatok"_s);
    m_answer = QColor(120, 30, 30);
    click(u"LaSample1"_s);
    const QImage image = UiTesting::saveScreenshot(m_form, u"tservicedesignform_sample"_s);
    // Reset before the ASSERT below, which would leave the test early and let later tests find a
    // pointer to a destroyed scheme.
    ColorSchemeRegistry::setInstance(nullptr);
    ASSERT_FALSE(image.isNull());
    const QWidget *header = part(u"PaSampleHeader"_s);
    // The point lies near the top right of the header, in form coordinates. The image is measured
    // in device pixels, so on a screen with ratio 2 both coordinates double before the pixel is
    // read.
    const QPoint inHeader = header->mapTo(&m_form, QPoint(header->width() - 40, 2));
    EXPECT_EQ(image.pixelColor(inHeader * image.devicePixelRatio()), QColor(40, 90, 160));
}
