/*
 * Opens the application's message windows modally and checks them from inside the wait. Each
 * whileModal call takes two functions: the first opens the window and blocks, the second receives
 * the shown window, inspects it and has to close it so that the first can return. What the window
 * leaves behind, such as its result, the clipboard or a page opened, is checked afterwards.
 * Several tests reuse one form for a series of messages, because texts, positions and timers of
 * one message must not carry over into the next. Controls are reached by object name, so renaming
 * one in a form breaks these tests.
 */
#include "foundation/text/filehelpers.h"
#include "foundation/ui/tconfirmationform.h"
#include "foundation/ui/tinformationform.h"
#include "foundation/ui/tlistinformationform.h"
#include "foundation/ui/windowdialogservice.h"

#include "dialogtesting.h"
#include "uitesting.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class InformationFormTest : public UiEnvironmentTest
{
protected:
    // Finds a control by object name and type; a control of that name but of another type counts
    // as missing. The failure is recorded without ending the test, and null is returned.
    template <typename T = QWidget>
    static T *child(const QWidget *window, const QString &name)
    {
        T *found = window->findChild<T *>(name);
        if (!found)
            ADD_FAILURE() << "no control " << name.toStdString();
        return found;
    }

    // Joins the names of the pictures that are not hidden, so two showing at once give a text that
    // equals neither name. It asks isHidden(), which reflects the control's own state even while
    // the window is not on screen.
    static QString visibleImage(const QWidget *window)
    {
        QString names;
        for (const char *name : {"ImInformation", "ImWarning", "ImError", "ImOK", "ImNAV"}) {
            const auto *image = window->findChild<QLabel *>(QLatin1StringView(name));
            if (image && !image->isHidden())
                names += QLatin1StringView(name);
        }
        return names;
    }
};

} // namespace

TEST_F(InformationFormTest, KindChoosesPictureAndTitle)
{
    struct Row
    {
        TInformationType type;
        QString image;
        QString title;
    };
    // The order of the rows matters: itNone sets no title of its own, so its expected title
    // depends on itError having been shown just before on the same form.
    const Row rows[] = {
        {itInformation, u"ImInformation"_s, u"Information"_s},
        {itWarning, u"ImWarning"_s, u"Warning!"_s},
        {itError, u"ImError"_s, u"Error!"_s},
        {itNone, u"ImInformation"_s, u"Error!"_s}, // the title stays from the row before
        {itOK, u"ImOK"_s, u"Information!"_s},
        {itNAV, u"ImNAV"_s, u"Information!"_s},
    };
    TInformationForm form;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.image.toStdString());
        // done() in the second function ends the modal wait; until then the Information call does
        // not return and the loop cannot reach the next kind.
        whileModal([&] { form.Information(u"Üzenet"_s, false, row.type, iobtDisabled); },
                   [&](QWidget *shown) {
                       EXPECT_EQ(shown, &form);
                       EXPECT_EQ(visibleImage(&form), row.image);
                       EXPECT_EQ(form.windowTitle(), row.title);
                       EXPECT_EQ(child<QLabel>(&form, u"LaMessage"_s)->text(), u"Üzenet"_s);
                       EXPECT_EQ(child<QPushButton>(&form, u"BuOK"_s)->text(), u"OK"_s);
                       form.done(mrOk);
                   });
    }
}

TEST_F(InformationFormTest, OwnTitleStaysAndMovesTheOkButton)
{
    // One form shows both messages, so the second also proves that the button's place is worked
    // out anew: 133 beside the other button, back to 203 without it.
    TInformationForm form;
    whileModal([&] { form.Information(u"Számla"_s, u"Kész"_s, false, itWarning, iobtReleaseNews); },
               [&](QWidget *) {
                   EXPECT_EQ(form.windowTitle(), u"Számla"_s);
                   EXPECT_EQ(visibleImage(&form), u"ImWarning"_s);
                   EXPECT_EQ(child<QPushButton>(&form, u"BuOK"_s)->x(), 133);
                   EXPECT_FALSE(child<QPushButton>(&form, u"BuOther"_s)->isHidden());
                   form.done(mrOk);
               });
    whileModal([&] { form.Information(u"Számla"_s, u"Kész"_s, false, itWarning, iobtDisabled); },
               [&](QWidget *) {
                   EXPECT_EQ(child<QPushButton>(&form, u"BuOK"_s)->x(), 203);
                   EXPECT_TRUE(child<QPushButton>(&form, u"BuOther"_s)->isHidden());
                   form.done(mrOk);
               });
}

// Whatever the text's length, the window shows it whole: the label is as tall as its text needs
// at its width, and the link and the buttons lie below it inside the window. The long text is the
// start-up's own about a connection file it cannot read (six lines with the command to mend it).
TEST_F(InformationFormTest, TheWholeTextShowsWithTheLinkAndTheButtonsBelowIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString connectionFile = folder.filePath(u"Halvrid.ini"_s);
    {
        // The inner scope closes the file before its permissions are taken away.
        QFile file(connectionFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // An empty permission set removes the read right for everyone, which is the state the reason
    // text is meant to explain.
    QFile::setPermissions(connectionFile, QFileDevice::Permissions());
    const QString unreadable =
        UnreadableFileReason(u"A kapcsolati fájl (Halvrid.ini)"_s, connectionFile,
                             u"Permission denied"_s);
    struct Row
    {
        const char *name;
        QString text;
        bool showLink;
        TOtherButtonType otherButton;
    };
    // The rows run from short to long and back on one form, so a window that grows but never
    // shrinks fails on the last row.
    const Row rows[] = {
        {"short", u"Kész"_s, false, iobtDisabled},
        {"unreadable connection file", unreadable, false, iobtDisabled},
        {"long with the link and another button", unreadable + u' ' + unreadable, true,
         iobtReleaseNews},
        {"short again after a long one", u"Kész"_s, true, iobtDisabled},
    };
    TInformationForm form;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        whileModal(
            [&] { form.Information(row.text, row.showLink, itError, row.otherButton); },
            [&](QWidget *) {
                const auto *label = child<QLabel>(&form, u"LaMessage"_s);
                ASSERT_TRUE(label);
                EXPECT_EQ(label->text(), row.text);
                // heightForWidth gives the height the wrapped text needs at the label's present
                // width; a lower label would cut off its last lines.
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                // QRect::bottom() is the last pixel row inside the rectangle. That is why a
                // control must start strictly below the label's bottom, while its own bottom may
                // equal that of the client area.
                const QRect client = form.rect();
                EXPECT_LE(label->geometry().bottom(), client.bottom());
                for (const char *name : {"ASLink", "BuOK", "BuOther"}) {
                    const auto *control = child<QWidget>(&form, QLatin1StringView(name));
                    // A hidden control keeps its old geometry, which says nothing about the
                    // present layout.
                    if (!control || control->isHidden())
                        continue;
                    EXPECT_GT(control->y(), label->geometry().bottom()) << name;
                    EXPECT_LE(control->geometry().bottom(), client.bottom()) << name;
                }
                form.done(mrOk);
            });
    }
    // A short text keeps the window's usual height.
    EXPECT_LT(form.height(), 200);
}

TEST_F(InformationFormTest, LinkShortensTheMessageAndTheScreenScaleAppliesToIt)
{
    // The scale is set before the form is made, so it holds for the construction as well as for
    // each message.
    shell.dpi = 1.5;
    TInformationForm form;
    whileModal([&] { form.Information(u"a"_s, true, itInformation, iobtDisabled); },
               [&](QWidget *) {
                   // 27 × 1.5 gives 40.5, and the fraction is dropped: 40.
                   EXPECT_EQ(child<QLabel>(&form, u"LaMessage"_s)->height(), 40); // 40.5
                   EXPECT_FALSE(child<QWidget>(&form, u"ASLink"_s)->isHidden());
                   EXPECT_EQ(child<QPushButton>(&form, u"BuOK"_s)->x(), 226);
                   form.done(mrOk);
               });
    whileModal([&] { form.Information(u"a"_s, false, itInformation, iobtDisabled); },
               [&](QWidget *) {
                   // Without the link the same label gets its taller height back; the 40 of the
                   // message before must not stick.
                   EXPECT_EQ(child<QLabel>(&form, u"LaMessage"_s)->height(), 84);
                   EXPECT_TRUE(child<QWidget>(&form, u"ASLink"_s)->isHidden());
                   form.done(mrOk);
               });
}

TEST_F(InformationFormTest, AMessageArrivingWhileOneIsShownTakesItsPlace)
{
    TInformationForm form;
    int closings = 0;
    QObject::connect(&form, &QDialog::finished, &form, [&] { ++closings; });
    whileModal([&] { form.Information(u"első"_s, false, itInformation, iobtDisabled); },
               [&](QWidget *) {
                   // The second call comes while the first still waits. It replaces the contents
                   // and returns at once, since a wait of its own would need a second closing.
                   form.Information(u"második"_s, false, itError, iobtDisabled); // returns
                   EXPECT_EQ(child<QLabel>(&form, u"LaMessage"_s)->text(), u"második"_s);
                   EXPECT_EQ(visibleImage(&form), u"ImError"_s);
                   // Still 0, because the replacement must not close and reopen the window, which
                   // would end the first caller's wait too early. The single done() below then
                   // closes it once.
                   EXPECT_EQ(closings, 0);
                   form.done(mrOk);
               });
    EXPECT_EQ(closings, 1);
}

// A window left on the screen by a wait that ended without it (the program was asked to quit
// while it was up) is not an open message: the next message shows modally and waits for the
// user, and once closed nothing of it stays on the screen.
TEST_F(InformationFormTest, AWindowLeftShownWithoutItsWaitIsShownAgainAndWaitedFor)
{
    TInformationForm form;
    int closings = 0;
    QObject::connect(&form, &QDialog::finished, &form, [&] { ++closings; });
    form.show(); // as a wait ended from outside leaves it
    ASSERT_TRUE(form.isVisible());

    // Being visible is therefore no proof that somebody waits for the window: were this form taken
    // for an open message, as in the test before, the call would return without waiting.
    whileModal([&] { form.Information(u"újra"_s, false, itWarning, iobtDisabled); },
               [&](QWidget *modal) {
                   EXPECT_EQ(modal, &form);
                   EXPECT_EQ(child<QLabel>(&form, u"LaMessage"_s)->text(), u"újra"_s);
                   form.done(mrOk);
               });

    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(form.isVisible());
}

// Enter on a focused button of a Qt dialog normally presses that button, and Escape normally
// rejects the dialog. This window overrides both: either key closes it with mrOk, even when the
// focus is on the extra button.
TEST_F(InformationFormTest, EnterAndEscapeCloseWithOkWhereverTheFocusIs)
{
    TInformationForm form;
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        whileModal(
            [&] { form.Information(u"a"_s, false, itInformation, iobtTaxService); },
            [&](QWidget *) { QTest::keyClick(child<QPushButton>(&form, u"BuOther"_s), key); });
        EXPECT_EQ(form.result(), mrOk);
        EXPECT_TRUE(shell.shownTabSheet.isEmpty()); // the extra button was not pressed
    }
}

TEST_F(InformationFormTest, ExtraButtonClosesAndTakesTheUserOn)
{
    TInformationForm form;
    // The button's kind decides where it leads: the tax service one opens a tab of the program and
    // selects a settings entry, the news one opens a web page. Both close the message with mrOk
    // first, so the user is not left behind a modal window.
    whileModal([&] { form.Information(u"a"_s, false, itInformation, iobtTaxService); },
               [&](QWidget *) {
                   EXPECT_EQ(child<QPushButton>(&form, u"BuOther"_s)->text(), u"Link"_s);
                   child<QPushButton>(&form, u"BuOther"_s)->click();
               });
    EXPECT_EQ(form.result(), mrOk);
    EXPECT_EQ(shell.shownTabSheet, u"MTsMaintenance"_s);
    EXPECT_EQ(shell.selectedSettingsEntry, 1);

    whileModal([&] { form.Information(u"a"_s, false, itInformation, iobtReleaseNews); },
               [&](QWidget *) {
                   EXPECT_EQ(child<QPushButton>(&form, u"BuOther"_s)->text(), u"View the news"_s);
                   child<QPushButton>(&form, u"BuOther"_s)->click();
               });
    // ASSERT ends the test here if no page was opened, because the next line reads the first
    // element.
    ASSERT_EQ(openedUrls.size(), 1);
    EXPECT_EQ(openedUrls[0], MakerPages::news());
}

TEST_F(InformationFormTest, DelayedMessageCountsDownAndClosesItselfWithOk)
{
    TInformationForm form;
    auto *timer = child<QTimer>(&form, u"TiClose"_s);
    QStringList captions;
    // The ticks are called by hand, so the test does not wait for the timer's seconds. From 3 the
    // first two calls show 2 and 1, and the third closes the window.
    whileModal([&] { form.InformationDelay(u"Mentve"_s, 3); },
               [&](QWidget *) {
                   auto *ok = child<QPushButton>(&form, u"BuOK"_s);
                   EXPECT_TRUE(timer->isActive());
                   EXPECT_EQ(timer->interval(), 1000);
                   captions << ok->text();
                   form.TiCloseTimer();
                   captions << ok->text();
                   form.TiCloseTimer();
                   captions << ok->text();
                   EXPECT_TRUE(form.isVisible());
                   form.TiCloseTimer();
                   EXPECT_FALSE(form.isVisible());
               });
    EXPECT_EQ(captions, (QStringList{u"OK (3)"_s, u"OK (2)"_s, u"OK (1)"_s}));
    EXPECT_EQ(form.result(), mrOk);
    // A timer still running would close the next message shown on this form.
    EXPECT_FALSE(timer->isActive());
}

TEST_F(InformationFormTest, ClosingEarlyStopsTheCountdownForTheNextMessage)
{
    TInformationForm form;
    auto *timer = child<QTimer>(&form, u"TiClose"_s);
    // The countdown in quarters of the real one: a busy machine that holds the window's thread
    // for a tick does not run two ticks before the caption is looked at.
    timer->setInterval(250);
    auto *ok = child<QPushButton>(&form, u"BuOK"_s);
    whileModal([&] { form.InformationDelay(u"Mentve"_s, 3); },
               [&](QWidget *) {
                   // This waits for a real tick. The 60000 ms are just an upper limit for a slow
                   // machine; the wait ends as soon as the caption changes.
                   EXPECT_TRUE(
                       QTest::qWaitFor([&] { return ok->text() == u"OK (2)"_s; }, 60000));
                   ok->click();
               });
    EXPECT_FALSE(timer->isActive());

    bool stillOpen = false;
    whileModal([&] { form.Information(u"Következő"_s, false, itInformation, iobtDisabled); },
               [&](QWidget *) {
                   // At "OK (2)" two ticks were left, one to reach 1 and one to close: 2 × 250 =
                   // 500 ms. Waiting 600 ms is enough to see a countdown that was not stopped.
                   QTest::qWait(600); // the rest of the old countdown and then some
                   stillOpen = form.isVisible();
                   form.done(mrOk);
               });
    EXPECT_TRUE(stillOpen);
    // The caption must lose the count as well, or the new message would seem to be closing by
    // itself.
    EXPECT_EQ(ok->text(), u"OK"_s);
}

TEST_F(InformationFormTest, ListWindowShowsLinesSelectsTheFirstAndCopiesThemAll)
{
    TListInformationForm form;
    whileModal(
        [&] {
            // The last argument asks for the copy button. With it BuOk stands at 296, and without
            // it, as in the single-text test, at 242.
            form.ListInformation(u"Hibás sorok"_s, QStringList{u"1. sor"_s, u"2. sor"_s},
                                 litWarning, true);
        },
        [&](QWidget *) {
            auto *list = child<QListWidget>(&form, u"LbInfoList"_s);
            EXPECT_FALSE(list->isHidden());
            EXPECT_TRUE(child<QWidget>(&form, u"MeInformation"_s)->isHidden());
            // Selecting the first line matters for the hint too, which shows the text of the
            // current line.
            EXPECT_EQ(list->currentRow(), 0);
            EXPECT_EQ(list->toolTip(), u"1. sor"_s);
            EXPECT_EQ(form.windowTitle(), u"Warning!"_s);
            EXPECT_EQ(child<QPushButton>(&form, u"BuOk"_s)->x(), 296);
            EXPECT_TRUE(child<QWidget>(&form, u"AlNAVOffline"_s)->isHidden());
            // The copy has to be pressed before done(), while the window is open; the clipboard
            // outlives the window and is read after the wait.
            child<QPushButton>(&form, u"BuCopyToClipboard"_s)->click();
            form.done(mrOk);
        });
    EXPECT_EQ(QGuiApplication::clipboard()->text(), u"1. sor\n2. sor"_s);
}

// A long line of the list (a remote print's answer) wraps in the list's width: every word of it
// is on screen, with no sideways scroll bar, and its hint shows a marked-up line as written.
TEST_F(InformationFormTest, ListWindowWrapsALongLineInTheListsWidth)
{
    // The line is long enough to need wrapping and ends in a tag, so one text serves both the
    // layout check and the hint check.
    const QString line =
        u"SZ-2026/12: a távnyomtatás nem sikerült, a nyomtatószolgáltatás azt válaszolta, hogy a "
        "megadott nyomtató nem érhető el, kérjük ellenőrizze a beállításokat <b>Kiss</b> Kft."_s;
    TListInformationForm form;
    whileModal(
        [&] {
            form.ListInformation(u"Eredmény"_s, QStringList{line, u"X"_s}, litWarning, false);
        },
        [&](QWidget *) {
            auto *list = child<QListWidget>(&form, u"LbInfoList"_s);
            ASSERT_TRUE(list);
            // Lets pending layout and resize events run first; rectangles read earlier could
            // belong to the size before the window was shown.
            QApplication::processEvents();
            const QRect item = list->visualItemRect(list->item(0));
            EXPECT_LE(item.right(), list->viewport()->width());
            EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
            // Measures the same text independently, wrapped in 8 pixels less than the item's
            // width. The height of 10000 is merely room for the text to grow into.
            const QRect wrapped = list->fontMetrics().boundingRect(
                QRect(0, 0, item.width() - 8, 10000), Qt::TextWordWrap, line);
            EXPECT_GE(item.height(), wrapped.height());
            // Guards the comparison above: if the text fitted on one line, the item's height would
            // prove nothing about wrapping.
            EXPECT_GT(wrapped.height(), list->fontMetrics().height()); // more than one line
            // The hint as Qt draws it: the name's tags as characters.
            QTextDocument hint;
            // A tag left as markup would vanish from the plain text, so the comparison holds only
            // if the hint was escaped before it was set.
            hint.setHtml(list->toolTip());
            EXPECT_EQ(hint.toPlainText(), line);
            form.done(mrOk);
        });
}

TEST_F(InformationFormTest, ListWindowWithOneTextUsesTheMemo)
{
    TListInformationForm form;
    // A plain string in place of a list selects the other form of the call: the text goes into the
    // memo with its line break kept, and the list is hidden.
    whileModal(
        [&] { form.ListInformation(u"Nem érhető el"_s, u"első\nmásodik"_s, litNAVError, false); },
        [&](QWidget *) {
            EXPECT_TRUE(child<QWidget>(&form, u"LbInfoList"_s)->isHidden());
            EXPECT_EQ(child<QPlainTextEdit>(&form, u"MeInformation"_s)->toPlainText(),
                      u"első\nmásodik"_s);
            EXPECT_FALSE(child<QWidget>(&form, u"AlNAVOffline"_s)->isHidden());
            EXPECT_TRUE(child<QWidget>(&form, u"BuCopyToClipboard"_s)->isHidden());
            EXPECT_EQ(child<QPushButton>(&form, u"BuOk"_s)->x(), 242);
            EXPECT_EQ(form.windowTitle(), u"Error!"_s);
            // Escape here too must give mrOk and not the rejected result that a plain QDialog
            // would return.
            QTest::keyClick(&form, Qt::Key_Escape);
        });
    EXPECT_EQ(form.result(), mrOk);
}

TEST_F(InformationFormTest, AnEmptyListLeavesTheHintAsItWas)
{
    TListInformationForm form;
    auto *list = child<QListWidget>(&form, u"LbInfoList"_s);
    // The hint is set by hand because an empty list has no first line to take one from; the old
    // text shows whether the window touched it.
    list->setToolTip(u"régi"_s);
    whileModal([&] { form.ListInformation(u"x"_s, QStringList(), litInformation, false); },
               [&](QWidget *) { form.done(mrOk); });
    EXPECT_EQ(list->toolTip(), u"régi"_s);
    EXPECT_EQ(list->count(), 0);
}

TEST_F(InformationFormTest, OkCancelBoxAnswersTrueOnlyForOk)
{
    // The answer starts as false, so true must come from pressing OK. It is still true when the
    // second box opens, so false must come from Escape.
    WindowDialogService service;
    bool answer = false;
    whileModal([&] { answer = service.InformationOkCancel(u"Hiányzik a Halvrid.ini"_s, itError); },
               [&](QWidget *shown) {
                   // The service shows a Qt message box here, not one of the program's own forms,
                   // so the shown widget is cast before its buttons are used.
                   auto *box = qobject_cast<QMessageBox *>(shown);
                   ASSERT_NE(box, nullptr);
                   EXPECT_EQ(box->windowTitle(), u"Error!"_s);
                   EXPECT_EQ(box->button(QMessageBox::Cancel)->text(), u"Cancel"_s);
                   box->button(QMessageBox::Ok)->click();
               });
    EXPECT_TRUE(answer);

    whileModal([&] { answer = service.InformationOkCancel(u"Hiányzik"_s, itInformation); },
               [&](QWidget *shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    EXPECT_FALSE(answer);
}

TEST_F(InformationFormTest, PlainMessageBoxCarriesTheCallersTitle)
{
    WindowDialogService service;
    // mtCustom stands for a message without a kind: the box shows no icon, and its title is the
    // caller's instead of one derived from a kind.
    whileModal([&] { service.KVShowMessage(u"Eladott mennyiség"_s, u"12 db"_s, mtCustom); },
               [&](QWidget *shown) {
                   auto *box = qobject_cast<QMessageBox *>(shown);
                   ASSERT_NE(box, nullptr);
                   EXPECT_EQ(box->windowTitle(), u"Eladott mennyiség"_s);
                   EXPECT_EQ(box->text(), u"12 db"_s);
                   EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
                   box->accept();
               });
}

TEST_F(InformationFormTest, ScreenshotsOfTheMessageWindows)
{
    TInformationForm information;
    whileModal(
        [&] {
            information.Information(u"A számla lezárása sikeresen megtörtént. Árvíztűrő "
                                    "tükörfúrógép."_s,
                                    true, itWarning, iobtStrictReconing);
        },
        [&](QWidget *) {
            // The picture is taken inside the wait, when the window has been shown with its final
            // texts and positions.
            const QImage image = UiTesting::saveScreenshot(information, u"tinformationform"_s);
            EXPECT_FALSE(image.isNull());
            // The exact sizes are part of the check, so a change to the layout of either window
            // has to be matched here and below.
            EXPECT_EQ(information.size(), QSize(553, 123));
            information.done(mrOk);
        });

    TListInformationForm list;
    whileModal(
        [&] {
            list.ListInformation(u"Az alábbi tételek nem küldhetők el:"_s,
                                 QStringList{u"Őszibarack – 12 kg"_s, u"Fűrészpor – 3 zsák"_s},
                                 litError, true);
        },
        [&](QWidget *) {
            const QImage image = UiTesting::saveScreenshot(list, u"tlistinformationform"_s);
            EXPECT_FALSE(image.isNull());
            EXPECT_EQ(list.size(), QSize(587, 253));
            list.done(mrOk);
        });
}

// A message joins stored texts (a customer's name, which a web-shop buyer chooses) into its
// words: the information, confirmation and list windows show them as they stand, markup and
// all, never as a heading, a hidden text or a picture.
TEST_F(InformationFormTest, AStoredNameWithMarkupShowsAsItsCharacters)
{
    // Each piece would give itself away if it were read as markup: the heading is larger, the
    // image tag disappears from the text, and the span shrinks to one pixel.
    const QString message =
        u"A vevőnek nincs e-mail címe!\r<h1>KIFIZETVE</h1> <img src=\"/tmp/x.png\"> "
        "<span style=\"font-size:1px\">rejtett</span>"_s;
    TInformationForm information;
    TListInformationForm list;
    TConfirmationForm confirmation(dialogs);
    // Pairs each window with the call that opens it, so the same checks run on all three although
    // their calls take different arguments.
    struct Window
    {
        const char *name;
        QWidget *form;
        std::function<void()> show;
    };
    const Window windows[] = {
        {"information", &information,
         [&] { information.Information(message, false, itWarning, iobtDisabled); }},
        {"list", &list,
         [&] { list.ListInformation(message, QStringList{u"sor"_s}, litWarning, false); }},
        {"confirmation", &confirmation,
         [&] {
             confirmation.Confirm(message, false, false, false, false, QString(), false,
                                  cobtDisabled, cobtDisabled, ctConfirmation);
         }},
    };
    for (const Window &window : windows) {
        SCOPED_TRACE(window.name);
        whileModal(window.show, [&](QWidget *shown) {
            EXPECT_EQ(shown, window.form);
            auto *label = child<QLabel>(window.form, u"LaMessage"_s);
            ASSERT_NE(label, nullptr);
            // text() returns the string that was set, however it is drawn, so this proves just
            // that the message arrived unchanged. The layout comparison below shows how it is
            // drawn.
            EXPECT_EQ(label->text(), message);
            // Laid out as the plain characters are: the heading would make it taller.
            QLabel plain;
            // The reference labels share the font and the wrapping with the real one, so a
            // difference in height can come only from how the text is read.
            plain.setFont(label->font());
            plain.setWordWrap(true);
            plain.setTextFormat(Qt::PlainText);
            plain.setText(message);
            // This label keeps Qt's default format, which detects markup by itself; it stands for
            // what the window would look like if the format were not fixed.
            QLabel rich;
            rich.setFont(label->font());
            rich.setWordWrap(true);
            rich.setText(message);
            const int width = label->width();
            // Makes sure that the two readings differ in height at this width. If they did not,
            // the next check would pass for a label that shows markup as well.
            ASSERT_NE(rich.heightForWidth(width), plain.heightForWidth(width));
            EXPECT_EQ(label->heightForWidth(width), plain.heightForWidth(width));
            // close() is used because the window arrives as a plain QWidget, which has no done().
            shown->close();
        });
    }
}
