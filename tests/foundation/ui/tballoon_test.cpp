/*
 * Checks the balloon hint at three levels: TBalloonTip, which shows a balloon when the mouse rests
 * on its owner; TBalloonInfo, a small widget that makes such a tip once activated; and
 * BalloonWidget, the window that is drawn. Settings travel downwards, so the tests set a value on
 * an outer object and read it from the inner widget. The later tests place the window itself on
 * the screen and measure its position, text and icon.
 */
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tballooninfo.h"
#include "foundation/ui/tballoontip.h"
#include "uitesting.h"

#include <QApplication>
#include <QScreen>
#include <QHelpEvent>
#include <QLabel>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;
using namespace Colors;

TEST(BalloonTip, StartsInactiveAndEverySetterButTheWidthActivates)
{
    QWidget owner;
    TBalloonTip tip(&owner);
    EXPECT_FALSE(tip.isActive());
    // The starting text is one space and not an empty string.
    EXPECT_EQ(tip.text(), u" "_s);
    EXPECT_EQ(tip.balloon()->maxWidth(), 350);
    EXPECT_EQ(tip.balloon()->icon(), 1);

    // The width is tried before the other setters because the tip must still be inactive
    // afterwards; each row below would switch it on.
    tip.SetBalloonMaxWidth(200);
    EXPECT_FALSE(tip.isActive());
    EXPECT_EQ(tip.balloon()->maxWidth(), 200);

    struct Row
    {
        const char *name;
        std::function<void()> set;
    };
    const Row rows[] = {
        {"message", [&] { tip.SetMessage(u"Szöveg"_s); }},
        {"title", [&] { tip.SetTitle(u"Cím"_s, 6); }},
        {"background", [&] { tip.SetBackColor(clYellow); }},
        {"text colour", [&] { tip.SetTextColor(clNavy); }},
        {"show", [&] { tip.Show(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Switched off before each row, so an activation left by the previous setter can't make
        // this one pass.
        tip.DeActivate();
        row.set();
        EXPECT_TRUE(tip.isActive());
    }
    // The rows worked on the same tip, so their values are all still there after the loop.
    EXPECT_EQ(tip.balloon()->message(), u"Szöveg"_s);
    EXPECT_EQ(tip.balloon()->title(), u"Cím"_s);
    EXPECT_EQ(tip.balloon()->icon(), 2); // 6 mod 4
    EXPECT_EQ(tip.balloon()->backgroundColor(), toQColor(clYellow));
    EXPECT_EQ(tip.balloon()->textColor(), toQColor(clNavy));
}

TEST(BalloonTip, ShowsOnlyWhileActiveWhenTheMouseRestsOnTheOwner)
{
    QWidget owner;
    owner.resize(50, 50);
    owner.show();
    TBalloonTip tip(&owner);
    // Sends the tooltip event that Qt would produce after a pause of the mouse, so the test waits
    // for no timer.
    auto rest = [&] {
        QHelpEvent event(QEvent::ToolTip, QPoint(5, 5), owner.mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(&owner, &event);
    };
    // The same event is sent three times: before activation, while active and after DeActivate.
    // Only the second may show the balloon, and leaving the owner must hide it again.
    rest();
    EXPECT_FALSE(tip.balloon()->isVisible());
    tip.SetMessage(u"Segítség"_s);
    rest();
    EXPECT_TRUE(tip.balloon()->isVisible());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&owner, &leave);
    EXPECT_FALSE(tip.balloon()->isVisible());
    tip.DeActivate();
    rest();
    EXPECT_FALSE(tip.balloon()->isVisible());
}

TEST(BalloonInfo, DefaultsAndIconTypeRange)
{
    TBalloonInfo info;
    EXPECT_EQ(info.size(), QSize(16, 16));
    EXPECT_FALSE(info.Active());
    EXPECT_EQ(info.TitleText(), u"Information"_s);
    EXPECT_EQ(info.MessageText(), u"..."_s);
    EXPECT_EQ(info.BackgrountColor(), RGBColor(0xFF, 0xF6, 0xD8));
    EXPECT_EQ(info.FontColor(), RGBColor(0x20, 0x20, 0x20));
    EXPECT_EQ(info.BalloonMaxWidth(), 350);
    EXPECT_EQ(info.IconType(), 1);
    struct Row
    {
        quint8 set;
        quint8 kept;
    };
    // Values from 0 to 4 are kept and larger ones become 0. It is no remainder as in the tip's
    // SetTitle: 5 gives 0 here, where 5 mod 4 would be 1.
    for (const Row &row : {Row{0, 0}, Row{3, 3}, Row{4, 4}, Row{5, 0}, Row{7, 0}, Row{255, 0}}) {
        info.setIconType(row.set);
        EXPECT_EQ(info.IconType(), row.kept) << int(row.set);
    }
}

TEST(BalloonInfo, ActivationMakesABalloonThatTakesLaterChanges)
{
    TBalloonInfo info;
    info.setTitleText(u"Adószám"_s);
    info.setMessageText(u"Nyolc számjegy, kötőjel, egy, kötőjel, kettő."_s);
    info.setActive(true);
    // The lines below dereference this pointer, so the test has to stop here if activation made no
    // tip.
    ASSERT_NE(info.balloon(), nullptr);
    BalloonWidget *balloon = info.balloon()->balloon();
    EXPECT_TRUE(info.balloon()->isActive());
    EXPECT_EQ(balloon->title(), u"Adószám"_s);
    EXPECT_EQ(balloon->message(), u"Nyolc számjegy, kötőjel, egy, kötőjel, kettő."_s);
    EXPECT_EQ(balloon->backgroundColor(), toQColor(info.BackgrountColor()));
    EXPECT_EQ(balloon->icon(), 1);

    // The info is already active, so each change from here on has to be passed to the existing
    // balloon at once.
    info.setIconType(3);
    EXPECT_EQ(balloon->icon(), 3);
    info.setIconType(4);
    EXPECT_EQ(balloon->icon(), 0); // 4 shows no icon
    info.setBalloonMaxWidth(500);
    EXPECT_EQ(balloon->maxWidth(), 500);
    info.setActive(false);
    // Switching off keeps the tip object; it is only marked inactive.
    EXPECT_FALSE(info.balloon()->isActive());
    int clicks = 0;
    info.OnClick = [&] { ++clicks; };
    QTest::mouseClick(&info, Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
    EXPECT_EQ(clicks, 1);
}

TEST(BalloonWidget, Screenshot)
{
    BalloonWidget balloon;
    balloon.setTitle(u"Adószám"_s, 2);
    balloon.setMessage(
        u"A közösségi adószám formátuma: HU12345678. Ellenőrizze a beírt értéket!"_s);
    balloon.setColors(toQColor(14219007), toQColor(2105376));
    balloon.showAt(QPoint(100, 100));
    const QImage shot = UiTesting::saveScreenshot(balloon, u"balloon"_s);
    // The image is measured in device pixels and the width limit of 350 in logical ones, hence the
    // factor.
    EXPECT_LE(shot.width(), 350 * balloon.devicePixelRatio());
    // Samples the middle column four rows from the image's end, where the plain background colour
    // is expected.
    EXPECT_EQ(shot.pixelColor(shot.width() / 2, shot.height() - 4), toQColor(14219007));
}

// Below its point where the screen has room, above the given height (a control's top) with its
// tail down where it has none; on the screen either way.
TEST(BalloonWidget, StandsAboveAPointAtTheScreensBottomEdge)
{
    // The available area may not start at 0, so the positions below are all counted from its own
    // edges.
    const QRect area = QApplication::primaryScreen()->availableGeometry();
    BalloonWidget balloon;
    balloon.setTitle(u"Figyelmeztetés!"_s, 2);
    balloon.setMessage(u"Nincs kijelölve egy rekord sem!"_s);
    // The second argument is the height above which the balloon goes if it can't stand below the
    // point. Here there is room, so it is not used and the balloon's top lies exactly on the
    // point.
    balloon.showAt(QPoint(100, area.top() + 40), area.top() + 20);
    EXPECT_FALSE(balloon.pointsDown());
    EXPECT_EQ(balloon.y(), area.top() + 40);

    const int buttonTop = area.bottom() - 30;
    // Only a few pixels remain below this point, so the balloon has to turn over and stand on the
    // button's top edge.
    balloon.showAt(QPoint(100, area.bottom() - 2), buttonTop);
    EXPECT_TRUE(balloon.pointsDown());
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row beneath
    // the balloon. That row must be the button's top, with neither gap nor overlap.
    EXPECT_EQ(balloon.geometry().bottom() + 1, buttonTop);
    EXPECT_TRUE(area.contains(balloon.geometry()));
    // The message still whole inside the body above the tail.
    auto *label = balloon.findChild<QLabel *>(u"BalloonMessage"_s);
    ASSERT_NE(label, nullptr);
    // The lowest 10 pixels are left to the tail, so the text must end above them.
    EXPECT_LE(label->geometry().bottom(), balloon.rect().bottom() - 10);
}

TEST(BalloonWidgetText, ALongMessageWithCarriageReturnsShowsEveryLineWhole)
{
    BalloonWidget balloon;
    balloon.setMaxWidth(300);
    // The two carriage returns stand together, so they make one empty line between the paragraphs.
    // The label must hold two line feeds in their place, while message() still returns the
    // original characters.
    const QString message =
        u"There was an error checking the tax number! It may be incomplete or incorrect!\r\r"
        "No answer from the tax authority's server (api.example): the connection failed, timed "
        "out or the server could not be trusted."_s;
    balloon.setMessage(message);
    balloon.showAt(QPoint(50, 50));
    EXPECT_EQ(balloon.message(), message); // as given
    auto *label = balloon.findChild<QLabel *>(u"BalloonMessage"_s);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->text().contains(u'\r'));
    EXPECT_EQ(label->text().count(u'\n'), 2);
    // The wrapped text's whole height fits the label, and the label the balloon.
    const QRect needed = label->fontMetrics().boundingRect(
        QRect(0, 0, label->width(), 10000), Qt::TextWordWrap, label->text());
    EXPECT_GE(label->height(), needed.height());
    EXPECT_LE(label->width(), 300);
    EXPECT_LE(label->geometry().bottom(), balloon.rect().bottom());
}

// The icon's picture is the style's standard one, made when the balloon shows (a balloon never
// shown reads no icon theme); the balloon has the same size before and after the picture comes,
// and a visible balloon takes a new icon at once.
TEST(BalloonWidget, TheIconsPictureComesWithTheShowingAndKeepsTheBalloonsSize)
{
    struct Case
    {
        int icon;
        // Without a value the balloon is to show no picture at all.
        std::optional<QStyle::StandardPixmap> picture;
    };
    // Pixmaps are turned into images because those can be compared pixel by pixel.
    const auto standard = [](QStyle::StandardPixmap kind) {
        return QApplication::style()->standardIcon(kind).pixmap(16, 16).toImage();
    };
    for (const Case test : {Case{0, std::nullopt}, Case{1, QStyle::SP_MessageBoxInformation},
                            Case{2, QStyle::SP_MessageBoxWarning},
                            Case{3, QStyle::SP_MessageBoxCritical}}) {
        SCOPED_TRACE(test.icon);
        // A new balloon for each case, since the label can only be seen without its picture before
        // the first showing.
        BalloonWidget balloon;
        balloon.setTitle(u"Adószám"_s, test.icon);
        balloon.setMessage(u"A közösségi adószám formátuma: HU12345678."_s);
        auto *label = balloon.findChild<QLabel *>(u"BalloonIcon"_s);
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->pixmap().isNull());
        // Taken while the label has no pixmap yet. Equality after the showing means that the
        // picture's space was already counted.
        const QSize before = balloon.sizeHint();
        balloon.showAt(QPoint(100, 100));
        EXPECT_EQ(balloon.sizeHint(), before);
        // Asks whether the label itself is hidden within the balloon, which doesn't depend on the
        // balloon being on the screen.
        EXPECT_EQ(label->isVisibleTo(&balloon), test.picture.has_value());
        if (test.picture)
            EXPECT_EQ(label->pixmap().toImage(), standard(*test.picture));
        else
            EXPECT_TRUE(label->pixmap().isNull());

        // Changed while the balloon is visible. In the case of icon 0 the label was hidden until
        // now, so it has to appear as well as get its picture.
        balloon.setTitle(u"Hiba"_s, 3);
        EXPECT_TRUE(label->isVisibleTo(&balloon));
        EXPECT_EQ(label->pixmap().toImage(), standard(QStyle::SP_MessageBoxCritical));
    }
}
