/*
 * Drives a clickable link label through its caption, mouse, hover and accelerator behaviour. The
 * tests that open something replace uiEnvironment().openUrl with a recorder, so a click or Execute
 * ends in a list of strings and starts no program. The remaining tests look at the label's
 * geometry, font colour and focus handling and need no recorder.
 */
#include "foundation/ui/colormath.h"
#include "foundation/ui/taslink.h"
#include "foundation/ui/uienvironment.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Catches what the link hands to the desktop's opener.
class OpenedUrls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The function captures this fixture, so TearDown has to clear it before the fixture is
        // gone. Its true result stands for a successful opening.
        uiEnvironment().openUrl = [this](const QUrl &url) {
            m_opened.append(url.toString());
            return true;
        };
    }
    void TearDown() override { uiEnvironment().openUrl = nullptr; }

    QStringList m_opened;
};

} // namespace

TEST_F(OpenedUrls, ClickOpensTheCaptionWithItsScheme)
{
    TASLink link;
    link.setCaption(u"info@pelda.hu"_s);
    int clicks = 0;
    link.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&link, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(m_opened, QStringList{u"mailto:info@pelda.hu"_s});

    // With the addition switched off the caption is opened as it stands, so it must bring its own
    // scheme.
    link.setURLTypeAdd(false);
    link.setCaption(u"https://www.pelda.hu/árak"_s);
    EXPECT_TRUE(link.Execute());
    EXPECT_EQ(m_opened.last(), u"https://www.pelda.hu/árak"_s);
}

TEST_F(OpenedUrls, NothingOpensWhenEmptyDisabledOrAProgram)
{
    TASLink link;
    EXPECT_FALSE(link.Execute()); // empty caption
    link.setCaption(u"info@pelda.hu"_s);
    link.setURLEnabled(false);
    EXPECT_FALSE(link.Execute());
    link.setURLEnabled(true);
    link.setURLTypeAdd(false);
    // A bare path has no scheme, and nothing adds one here.
    link.setCaption(u"/bin/sh"_s);
    EXPECT_FALSE(link.Execute());
    // Now the type is a file one and the addition is on, yet a local path must still not reach the
    // opener.
    link.setURLType(utFile);
    link.setURLTypeAdd(true);
    link.setCaption(u"/tmp/install.sh"_s);
    EXPECT_FALSE(link.Execute());
    EXPECT_TRUE(m_opened.isEmpty());
}

TEST(ASLink, AutoSizeMeasuresTheShadowedTextAndKeepsARightEdge)
{
    QWidget parent;
    auto *link = new TASLink(&parent);
    EXPECT_TRUE(link->AutoSize());
    link->setCaption(u"Árvíztűrő"_s);
    const QFontMetrics metrics(link->font());
    const QSize withShadow1 = link->size();
    EXPECT_GE(withShadow1.width(), metrics.horizontalAdvance(u"Árvíztűrő"_s));
    EXPECT_EQ(withShadow1.height(), metrics.height() + 1 + 2); // text, shadow, a pixel each side

    link->setShadowSize(4); // the shadow moves 3 pixels further
    EXPECT_EQ(link->size(), withShadow1 + QSize(3, 3));

    // With right alignment a shorter caption has to raise x by as much as the width falls, so the
    // edge recorded below stays put.
    link->setAlignment(Qt::AlignRight);
    link->move(100, 10);
    const int right = link->x() + link->width();
    link->setCaption(u"Rövid"_s);
    EXPECT_EQ(link->x() + link->width(), right);
    EXPECT_LT(link->width(), withShadow1.width());

    link->setAutoSize(false);
    link->setCaption(u"Egy sokkal hosszabb felirat"_s);
    EXPECT_EQ(link->x() + link->width(), right);
}

TEST(ASLink, HoverTakesTheLinkColourAndGivesItBack)
{
    TASLink link;
    link.setFontColor(Colors::clGreen);
    // Enter and leave are sent by hand, so the result doesn't depend on where the real pointer is.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(&link, &enter);
    EXPECT_EQ(link.FontColor(), Colors::clBlue);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&link, &leave);
    EXPECT_EQ(link.FontColor(), Colors::clGreen);
}

TEST(ASLink, AcceleratorFocusesTheFocusControl)
{
    QWidget window;
    auto *edit = new QLineEdit(&window);
    auto *other = new QLineEdit(&window);
    auto *link = new TASLink(&window);
    link->setCaption(u"&Név"_s);
    link->setFocusControl(edit);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus starts on the other field, so only the Alt+N taken from "&Név" can bring it to edit.
    other->setFocus();
    QTest::keyClick(&window, Qt::Key_N, Qt::AltModifier);
    EXPECT_TRUE(edit->hasFocus());
}
