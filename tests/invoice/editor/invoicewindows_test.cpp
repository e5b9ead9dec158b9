// The book dialog and the template windows, offscreen, over a started data module.

#include "invoiceeditortesting.h"

#include "invoice/editor/ui/tnewinvoicebookform.h"
#include "invoice/editor/ui/tsablonforms.h"
#include "data/users/accessrights.h"
#include "data/users/users.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the invoice book dialog and the template windows through their named controls and checks
// both what they show and what they store. The fixture lends its language texts to the global UI
// environment for the length of a test, so that message texts can be compared. The dialogs work on
// the data module's tables, and confirmations are answered from a prepared list instead of by a
// user.
class InvoiceWindowsTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        // Each item is a key and its text. The expected balloons below repeat these texts
        // literally, so the two must be changed together.
        m_language.setItems({u"MissingDataInformation=Hiányzó adat!"_s,
                             u"errUjszamlatomb=Ilyen tömb nem nyitható!"_s,
                             u"DeleteConfirm=Biztosan törli?"_s,
                             u"AccessDeniedInformation=Nincs jogosultsága ehhez a funkcióhoz!"_s});
        // The windows take their texts from the main window's language.
        uiEnvironment().language = &m_language;
    }
    void TearDown() override
    {
        // The environment is global and outlives the fixture, so the pointer is cleared before the
        // language object it refers to goes away.
        uiEnvironment().language = nullptr;
        InvoiceEditorTest::TearDown();
    }
    // The tests start with one book, so 1 means that nothing was added and 2 that a new one was
    // saved.
    int books() { return scalar(u"SELECT COUNT(*) FROM INVOICEBOOKS"_s); }
};

TEST_F(InvoiceWindowsTest, TheBookDialogRefusesAtTheControlAndCancelLeavesNoRow)
{
    // The first fields are typed into the dialog; balloon is the message the refusal must show.
    struct Case
    {
        const char *name;
        QString bookName;
        QString copies;
        QString prefix;
        QString balloon;
    };
    // Each case spoils one input and keeps the others valid, so the balloon can be traced to it.
    // In the last one the empty prefix collides with the book that already exists for this year.
    const Case cases[] = {
        {"copies 0", u"új"_s, u"0"_s, u"ZZ"_s, u"Hiányzó adat!"_s},
        {"copies empty", u"új"_s, QString(), u"ZZ"_s, u"Hiányzó adat!"_s},
        {"no name", QString(), u"2"_s, u"ZZ"_s, u"Hiányzó adat!"_s},
        {"prefix of the year's book", u"új"_s, u"2"_s, QString(), u"Ilyen tömb nem nyitható!"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new dialog for every case, so no text or balloon carries over from the one before.
        TNewInvoiceBookForm dialog(form(), config(), m_dialogs);
        dialog.PrepareNew();
        dialog.findChild<QLineEdit *>(u"DbeName"_s)->setText(c.bookName);
        dialog.findChild<QLineEdit *>(u"DbeCopies"_s)->setText(c.copies);
        dialog.findChild<QLineEdit *>(u"EdPrefix"_s)->setText(c.prefix);
        // A refused OK returns false and leaves the dialog in use. The row count is taken after
        // Cancel, which must also drop the row being entered.
        EXPECT_FALSE(dialog.BuOkClick());
        EXPECT_EQ(dialog.lastBalloonText(), c.balloon);
        dialog.BuCancelClick();
        EXPECT_EQ(books(), 1);
    }
}

TEST_F(InvoiceWindowsTest, TheBookDialogSavesANewBookAndShowsItsNumberSample)
{
    TNewInvoiceBookForm dialog(form(), config(), m_dialogs);
    dialog.PrepareNew();
    dialog.findChild<QLineEdit *>(u"EdPrefix"_s)->setText(u"KP"_s);
    // The sample follows the controls before anything is saved: prefix KP and number 25, padded to
    // six digits, give KP000025, then a slash and the year.
    dialog.findChild<QSpinBox *>(u"SeNumber"_s)->setValue(25);
    EXPECT_EQ(dialog.findChild<QLabel *>(u"LaNumberSample"_s)->text(),
              u"KP000025/%1"_s.arg(thisYear()));
    ASSERT_TRUE(dialog.BuOkClick());
    EXPECT_EQ(books(), 2);
    // The book stores the plain number 25; the padding belongs only to the displayed form.
    EXPECT_EQ(scalar(u"SELECT NUMBER FROM INVOICEBOOKS WHERE PREFIX='KP'"_s), 25);
}

TEST_F(InvoiceWindowsTest, AUsedDefaultBookShowsItsNumberingLockedAndCannotBeSwitchedOff)
{
    const int book = scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s);
    // A single invoice that refers to the book is enough to make it a used one, which locks its
    // numbering.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 9100, book, QString(), 1, thisYear());
    form().InvoiceBooksT.open();
    // PrepareModify takes no id, so the table has to stand on the wanted book before the dialog is
    // prepared.
    ASSERT_TRUE(form().InvoiceBooksT.locate(u"ID"_s, book));
    TNewInvoiceBookForm dialog(form(), config(), m_dialogs);
    dialog.PrepareModify();
    EXPECT_FALSE(dialog.findChild<QLineEdit *>(u"EdPrefix"_s)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QSpinBox *>(u"SeNumber"_s)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(u"DbcActive"_s)->isEnabled());
    EXPECT_FALSE(dialog.findChild<QCheckBox *>(u"DbcOSS"_s)->isEnabled());
    dialog.BuCancelClick();
}

TEST_F(InvoiceWindowsTest, TheTemplatePageNeedsItsRightAndAddsTemplatesThroughTheEditor)
{
    m_user.Supervisor = false;
    // With Supervisor off and every position set to 0, the user starts without any right.
    m_user.Access = QString(64, u'0');
    // The check reads m_user each time it is called, so a later change of the rights needs no new
    // page.
    TOtherSablonServiceFrame page(form(), m_dialogs, [this] {
        return AllowedFunctionThisUser(AccessRight::Templates, m_user);
    });
    EXPECT_FALSE(page.AccessAllowed());
    // Position 45 is the one that opens the template page. UserTiltHandler is then called so that
    // the page takes up the changed rights.
    m_user.Access[45] = u'1';
    page.UserTiltHandler();
    EXPECT_TRUE(page.AccessAllowed());

    TSablonEditForm editorWindow(form(), m_dialogs);
    // Opens the editor for a new template, with -1 in place of an existing row's id.
    editorWindow.Prepare(-1, szrtUjsablon);
    editorWindow.findChild<QLineEdit *>(u"Esablonname"_s)->setText(u"Fizetés"_s);
    EXPECT_FALSE(editorWindow.BuOkClick()); // no text yet
    editorWindow.findChild<QPlainTextEdit *>(u"Mszolgreszlet"_s)->setPlainText(u"8 napon belül"_s);
    EXPECT_TRUE(editorWindow.BuOkClick());
    // The row was added through another window, so the page is loaded afterwards to list it.
    page.Load();
    auto *list = page.findChild<QListWidget *>(u"DbgSablonList"_s);
    // Fatal on purpose: with an empty list, item(0) would return null and the next line would
    // dereference it.
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->item(0)->text(), u"Fizetés"_s);
    EXPECT_EQ(page.findChild<QPlainTextEdit *>(u"DbmSablon"_s)->toPlainText(), u"8 napon belül"_s);

    auto *deleteButton = page.findChild<QPushButton *>(u"BuDelete"_s);
    // The answer must be queued before the click, because the question is asked while the click is
    // being handled.
    m_dialogs.confirmationAnswers = {crNo};
    deleteButton->click(); // the data module asks; no keeps the row
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZOLGSABLON"_s), 1);
    m_dialogs.confirmationAnswers = {crYes};
    deleteButton->click();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZOLGSABLON"_s), 0);
}

} // namespace
