#include "tests/support/qstringprinting.h"
#include "shell/tsplashform.h"
#include "foundation/ui/tconfirmationform.h"
#include "foundation/ui/windowdialogservice.h"

#include <QApplication>
#include <QTimer>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(TSplashForm, ShowsThePositionItsPercentAndTheStatusLine)
{
    TSplashForm splash;
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaVersion"_s)->text(), u"Ver. 12.2.00 - Network"_s);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(),
              u"> Ablakok inicializálása ..."_s);

    splash.AddProgress(45);
    splash.AddProgress(30); // a position, not an increment
    EXPECT_EQ(splash.findChild<QProgressBar *>(u"Gauge"_s)->value(), 30);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaPercent"_s)->text(), u"30%"_s);

    splash.AddProgress(250);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaPercent"_s)->text(), u"100%"_s);

    splash.SetLoadInfoText(u"Adatbázis megnyitás"_s);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Adatbázis megnyitás ..."_s);
}

// The start-up runs before the event loop: each new position or status line must be on the
// window at once, every part of it as a fresh painting of the window would show it.
TEST(TSplashForm, ShowsEachChangeOnTheWindowAtOnceWithoutTheEventLoop)
{
    TSplashForm splash;
    splash.show();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    const auto onScreen = [&splash] {
        return splash.screen()->grabWindow(splash.winId()).toImage().convertToFormat(
            QImage::Format_RGB32);
    };
    const auto painted = [&splash] {
        return splash.grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    ASSERT_EQ(onScreen(), painted());

    const struct
    {
        const char *step;
        std::function<void()> change;
    } steps[] = {
        {"a position", [&] { splash.AddProgress(3); }},
        {"a status line", [&] { splash.SetLoadInfoText(u"Adatbázis megnyitás"_s); }},
        {"a longer status line", [&] { splash.SetLoadInfoText(u"Betöltés kész, kezdőoldal indítása"_s); }},
        {"a shorter status line", [&] { splash.SetLoadInfoText(u"Adatok"_s); }},
        {"the last position", [&] { splash.AddProgress(100); }},
    };
    for (const auto &step : steps) {
        const QImage before = onScreen();
        step.change();
        const QImage after = onScreen();
        EXPECT_NE(after, before) << step.step;
        EXPECT_EQ(after, painted()) << step.step;
    }
}

// The start shows the window and paints its steps without an event loop, waiting for nothing: a
// window on the screen has its first painting there before the first step; one the window system
// does not expose costs the start no time.
TEST(TSplashForm, IsOnTheScreenBeforeTheStartPaintsItsFirstStep)
{
    TSplashForm splash;
    ASSERT_TRUE(splash.showOnScreen());
    EXPECT_TRUE(splash.windowHandle()->isExposed());
    splash.AddProgress(1);
    EXPECT_EQ(splash.screen()->grabWindow(splash.winId()).toImage().convertToFormat(
                  QImage::Format_RGB32),
              splash.grab().toImage().convertToFormat(QImage::Format_RGB32));

    TSplashForm hidden;
    hidden.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_FALSE(hidden.showOnScreen());
    hidden.AddProgress(2);
    EXPECT_EQ(hidden.findChild<QLabel *>(u"LaPercent"_s)->text(), u"2%"_s);
}

namespace {

// The start-up window, or the window of a database upgrade at the start.
std::unique_ptr<QWidget> startWindow(bool upgrade)
{
    if (upgrade)
        return std::make_unique<TUpgradeSplashForm>();
    return std::make_unique<TSplashForm>();
}

} // namespace

// A window that tells or asks something during the start shows above the start-up window: it is
// the start-up window's modal transient, which the window system stacks above it, and the
// start-up window does not keep itself above every other window.
TEST(TSplashForm, AnErrorWindowDuringTheStartIsAboveTheStartUpWindow)
{
    for (const bool upgrade : {false, true}) {
        SCOPED_TRACE(upgrade ? "upgrade window" : "start-up window");
        const std::unique_ptr<QWidget> start = startWindow(upgrade);
        start->show();
        QApplication::processEvents();
        EXPECT_FALSE(start->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // In the middle of the screen, whatever the desktop does with a window of its kind.
        const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
        EXPECT_LE((start->geometry().center() - middle).manhattanLength(), 2)
            << start->geometry().x() << "," << start->geometry().y();

        WindowDialogService dialogs;
        // The box and its window are gone once the message returns: what the test checks is
        // taken while the box is up.
        bool boxShown = false;
        QWindow *boxTransientParent = nullptr;
        Qt::WindowModality modality = Qt::NonModal;
        QTimer::singleShot(0, start.get(), [&] {
            QWidget *box = QApplication::activeModalWidget();
            ASSERT_NE(box, nullptr);
            ASSERT_NE(box->windowHandle(), nullptr);
            boxShown = true;
            boxTransientParent = box->windowHandle()->transientParent();
            modality = box->windowModality();
            box->close();
        });
        dialogs.KVShowMessage(u"Korvana Számlázó"_s, u"A telepítési kulcs hiányzik."_s, mtError);

        ASSERT_TRUE(boxShown);
        EXPECT_EQ(boxTransientParent, start->windowHandle());
        EXPECT_EQ(modality, Qt::ApplicationModal);
    }
}

namespace {

// Where a text of the start-up window stands on the screen.
QRect textOnScreen(const QLabel &label)
{
    const QRect text = label.style()
                           ->itemTextRect(label.fontMetrics(), label.contentsRect(),
                                          int(label.alignment()), true, label.text())
                           .intersected(label.contentsRect());
    return QRect(label.mapToGlobal(text.topLeft()), text.size());
}

} // namespace

// A question of the start is centred over the start-up window whatever its size: a text of the
// window it overlaps is hidden while it is up, never left as a strip beside its edge (the
// installation key's binding question over the program's name, a short question over the status
// line); after the answer the window shows its texts again at once, without an event loop.
TEST(TSplashForm, AQuestionDuringTheStartLeavesNoTextOfTheStartUpWindowCut)
{
    // Questions of one to sixteen lines and a short one, in the two kinds of window: whatever the
    // fonts, some of them end across a text of the start-up window.
    QStringList lengths;
    for (const int lines : {1, 2, 3, 4, 5, 6, 8, 10, 12, 16}) {
        QStringList text;
        for (int line = 0; line < lines; ++line)
            text << (line % 2 ? u"Ez a kulcs az adatbázis saját kulcsa?"_s
                              : u"Az adatbázis még egyetlen telepítési kulcshoz sincs kötve."_s);
        lengths << text.join(u'\n');
    }
    lengths << u"Nincs adatbázis."_s;
    for (const bool upgrade : {false, true}) {
        for (const bool confirmation : {true, false}) {
            for (const QString &question : std::as_const(lengths)) {
                SCOPED_TRACE(std::string(upgrade ? "upgrade window, " : "start-up window, ") +
                             (confirmation ? "question of " : "message of ") +
                             std::to_string(question.count(u'\n') + 1) + " lines");
                const std::unique_ptr<QWidget> start = startWindow(upgrade);
                start->show();
                QApplication::processEvents();
                const QList<QLabel *> texts = start->findChildren<QLabel *>();
                ASSERT_FALSE(texts.isEmpty());

                WindowDialogService dialogs;
                bool asked = false;
                QTimer::singleShot(0, start.get(), [&] {
                    QWidget *box = QApplication::activeModalWidget();
                    ASSERT_NE(box, nullptr);
                    asked = true;
                    const QRect over = box->frameGeometry();
                    // Over the start-up window, in its middle (to the rounding of both halves).
                    EXPECT_LE((over.center() - start->geometry().center()).manhattanLength(), 4);
                    for (const QLabel *label : texts) {
                        const QRect text = textOnScreen(*label);
                        EXPECT_TRUE(!label->isVisible() || !over.intersects(text) ||
                                    over.contains(text))
                            << label->objectName().toStdString() << " '"
                            << label->text().toStdString() << "' at " << text.x() << "," << text.y()
                            << " " << text.width() << "x" << text.height() << ", the question at "
                            << over.x() << "," << over.y() << " " << over.width() << "x"
                            << over.height();
                    }
                    // The question's own text shows.
                    const QList<QLabel *> asking = box->findChildren<QLabel *>();
                    EXPECT_TRUE(std::any_of(asking.cbegin(), asking.cend(), [&](QLabel *label) {
                        return label->isVisible() &&
                               label->text().contains(question.section(u'\n', 0, 0));
                    }));
                    // Answered through its own button.
                    if (auto *form = qobject_cast<TConfirmationForm *>(box))
                        form->buttonByNumber(2)->click();
                    else if (auto *message = qobject_cast<QMessageBox *>(box))
                        message->button(QMessageBox::Ok)->click();
                    else {
                        ADD_FAILURE() << "the question is neither of the two windows";
                        box->close();
                    }
                });
                if (confirmation) {
                    ConfirmationRequest request;
                    request.text = question;
                    request.confirmationType = ctWarning;
                    EXPECT_EQ(dialogs.Confirmation(request), crNo);
                } else {
                    dialogs.KVShowMessage(u"Korvana Számlázó"_s, question, mtError);
                }
                ASSERT_TRUE(asked);

                // The start goes on without an event loop: the texts are back on the window.
                for (const QLabel *label : texts)
                    EXPECT_TRUE(label->isVisible()) << label->objectName().toStdString();
                EXPECT_EQ(start->screen()
                              ->grabWindow(start->winId())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32),
                          start->grab().toImage().convertToFormat(QImage::Format_RGB32));
            }
        }
    }
}

TEST(TUpgradeSplashForm, ShowsTheUpgradeStepWithoutTrailingPoints)
{
    TUpgradeSplashForm splash;
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Adatbázis upgrade..."_s);

    splash.SetLoadInfoText(u"Táblák módosítása"_s, 140);
    EXPECT_EQ(splash.findChild<QLabel *>(u"LaLoadInfo"_s)->text(), u"> Táblák módosítása"_s);
    EXPECT_EQ(splash.findChild<QProgressBar *>(u"Gauge"_s)->value(), 100);
}
