/*
 * Drives the page scroller through its setters and its named child widgets, then draws it once
 * beside three other controls. A test puts a plain widget inside the scroller, which takes it as
 * the control to scroll, and reads the control's x and the enabled state of the two buttons. A
 * held button moves the control from a timer, so the sliding test has to run the event loop until
 * the state it expects arrives.
 */
#include "foundation/ui/talignedit.h"
#include "foundation/ui/taslink.h"
#include "foundation/ui/tballooninfo.h"
#include "foundation/ui/tkvpagescroller.h"
#include "uitesting.h"

#include <QDeadlineTimer>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

QToolButton *button(TKvPageScroller &scroller, const QString &name)
{
    return scroller.findChild<QToolButton *>(name);
}

// Lets the timers run until the condition holds; false when it does not within a minute.
bool waitFor(const std::function<bool()> &condition)
{
    // The condition is tested before the deadline, so one that holds already returns true without
    // any wait.
    QDeadlineTimer deadline(60000);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        // The wait runs the event loop; a plain sleep would keep the scroll timer from firing and
        // the condition from ever changing.
        QTest::qWait(5);
    }
    return true;
}

} // namespace

TEST(KvPageScroller, BuildsItsPartsWithTheirDefaults)
{
    TKvPageScroller scroller;
    EXPECT_EQ(scroller.size(), QSize(200, 60));
    EXPECT_EQ(scroller.BorderSize(), 3);
    EXPECT_EQ(scroller.ButtonWidth(), 16);
    EXPECT_EQ(scroller.scrollDirection(), sdNone);
    auto *timer = scroller.findChild<QTimer *>(u"ScrollTimer"_s);
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), 10);
    EXPECT_FALSE(timer->isActive());
    auto *left = scroller.findChild<QWidget *>(u"PaLeftScroll"_s);
    ASSERT_NE(left, nullptr);
    // The panel is the button with a border on both sides: 16 + 2 * 3 = 22, and 20 + 2 * 3 = 26
    // after the change below.
    EXPECT_EQ(left->width(), 22);
    scroller.setButtonWidth(20);
    EXPECT_EQ(left->width(), 26);
    // The border also insets the button from the top and bottom: 60 - 2 * 3 = 54 high.
    EXPECT_EQ(button(scroller, u"BuScrollLeft"_s)->geometry(), QRect(3, 3, 20, 54));
}

TEST(KvPageScroller, ANarrowControlLeavesBothButtonsOff)
{
    TKvPageScroller scroller;
    auto *control = new QWidget(&scroller); // becomes the control by being put inside
    EXPECT_EQ(scroller.Control(), control);
    control->setGeometry(0, 0, 40, 60); // narrower than the two 22-pixel panels
    scroller.resize(300, 60);
    scroller.show();
    EXPECT_FALSE(button(scroller, u"BuScrollLeft"_s)->isEnabled());
    EXPECT_FALSE(button(scroller, u"BuScrollRight"_s)->isEnabled());
    EXPECT_TRUE(button(scroller, u"BuScrollRight"_s)->toolTip().isEmpty());
}

TEST(KvPageScroller, HoldingAButtonSlidesTheControlUpToItsEdge)
{
    TKvPageScroller scroller;
    scroller.setButtonsHint(u"Görgetés"_s);
    auto *control = new QWidget(&scroller);
    // An x of 22 is the left stop, just right of the left panel, so the left button starts off.
    // The control reaches 22 + 400 = 422, beyond the scroller's 200, so the right one starts on.
    control->setGeometry(22, 0, 400, 60);
    scroller.show();
    QToolButton *left = button(scroller, u"BuScrollLeft"_s);
    QToolButton *right = button(scroller, u"BuScrollRight"_s);
    EXPECT_FALSE(left->isEnabled());
    EXPECT_TRUE(right->isEnabled());
    EXPECT_EQ(right->toolTip(), u"Görgetés"_s);

    QTest::mousePress(right, Qt::LeftButton);
    EXPECT_EQ(scroller.scrollDirection(), sdRight);
    // The button stays pressed through both waits, so the sliding goes on by itself from one to
    // the other.
    ASSERT_TRUE(waitFor([&] { return control->x() < 22; }));
    EXPECT_EQ((22 - control->x()) % 2, 0); // 2 pixels a tick
    // The right end: 200 - 22 - 400 = -222 is as far as the control goes.
    ASSERT_TRUE(waitFor([&] { return !right->isEnabled(); }));
    // From 22 to -222 is 244 pixels, or 122 ticks of 2; the range allows for one tick more.
    EXPECT_GE(control->x(), -224);
    EXPECT_LE(control->x(), -222);
    QTest::mouseRelease(right, Qt::LeftButton);
    EXPECT_TRUE(left->isEnabled());

    QTest::mousePress(left, Qt::LeftButton);
    ASSERT_TRUE(waitFor([&] { return !left->isEnabled(); }));
    // On the way back the control must stop at exactly 22, with no tick of tolerance.
    EXPECT_EQ(control->x(), 22);
    QTest::mouseRelease(left, Qt::LeftButton);
    EXPECT_TRUE(right->isEnabled());
}

TEST(KvPageScroller, AnotherControlSendsThePreviousToTheScrollersParent)
{
    QWidget window;
    auto *scroller = new TKvPageScroller(&window);
    auto *first = new QWidget(scroller);
    auto *second = new QWidget(&window);
    scroller->setControl(second);
    EXPECT_EQ(scroller->Control(), second);
    EXPECT_EQ(second->parentWidget(), scroller);
    // The replaced control is handed over, not deleted, so its pointer can still be used here.
    EXPECT_EQ(first->parentWidget(), &window);
    // The control can be deleted from outside; the scroller must then forget it rather than keep a
    // dangling pointer.
    delete second;
    EXPECT_EQ(scroller->Control(), nullptr);
}

TEST(OwnControls, Screenshot)
{
    QWidget window;
    window.resize(420, 150);
    auto *scroller = new TKvPageScroller(&window);
    scroller->setGeometry(10, 10, 400, 40);
    auto *row = new QWidget(scroller);
    // The row starts at the left stop and ends at 722, past the 400 of the scroller, which is why
    // the left button is off and the right one on below.
    row->setGeometry(22, 0, 700, 40);
    auto *layout = new QHBoxLayout(row);
    for (const QString &text : {u"Számlák"_s, u"Szállítólevelek"_s, u"Árajánlatok"_s,
                                u"Bevételezések"_s, u"Pénztárbizonylatok"_s})
        layout->addWidget(new QPushButton(text, row));
    auto *link = new TASLink(&window);
    link->move(10, 60);
    link->setCaption(u"ügyfélszolgálat@példa.hu"_s);
    auto *edit = new TAlignEdit(&window);
    edit->setGeometry(10, 90, 150, 22);
    edit->setAlignment(Qt::AlignRight);
    edit->setText(u"1 234,50 Ft"_s);
    auto *info = new TBalloonInfo(&window);
    info->move(170, 93);
    window.show();
    const QImage shot = UiTesting::saveScreenshot(window, u"owncontrols"_s);
    EXPECT_FALSE(shot.isNull());
    EXPECT_FALSE(button(*scroller, u"BuScrollLeft"_s)->isEnabled());
    EXPECT_TRUE(button(*scroller, u"BuScrollRight"_s)->isEnabled());
}
