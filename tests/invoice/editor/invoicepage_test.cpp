// The invoice page in the real main window, offscreen, on a new installation's database with the
// built-in administrator logged in.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class InvoicePageTest : public ShellTest
{
protected:
    TInvoiceFrame &invoicePage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    template <typename T>
    T *control(TInvoiceFrame &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    int drafts() { return db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(); }
    QString expectedNumber() const
    {
        return u"000001/%1"_s.arg(QDate::currentDate().year());
    }
};

TEST_F(InvoicePageTest, TheInvoicePageHasItsTabsAndNewShowsTheDefaultBooksExpectedNumber)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    auto *tabs = control<QTabWidget>(page, u"PcInvoice"_s);
    ASSERT_EQ(tabs->count(), 3);
    EXPECT_EQ(tabs->widget(0)->objectName(), u"MTsNewInvoice"_s);
    EXPECT_EQ(tabs->widget(1)->objectName(), u"MTsNewDepositInvoice"_s);
    EXPECT_EQ(tabs->widget(2)->objectName(), u"MTsInvoiceQuery"_s);
    auto *newButton = control<QPushButton>(page, u"BuNewSzamla"_s);
    auto *cancelButton = control<QPushButton>(page, u"BuCancelszamla"_s);
    EXPECT_TRUE(newButton->isEnabled());
    EXPECT_FALSE(cancelButton->isEnabled());

    newButton->click();

    EXPECT_EQ(drafts(), 1);
    EXPECT_EQ(control<QLabel>(page, u"PinvoiceHeader"_s)->text().trimmed(), expectedNumber());
    EXPECT_FALSE(newButton->isEnabled());
    EXPECT_TRUE(cancelButton->isEnabled());
    EXPECT_TRUE(app.DataForm()->SzlakifT_TMP.isActive());
}

TEST_F(InvoicePageTest, ADraftLeftByAnEndedProgramIsOfferedAtTheNextStartAndDiscardLeavesNoRow)
{
    int draftId = 0;
    {
        LedgoraApplication &app = startedAsAdministrator();
        control<QPushButton>(invoicePage(app), u"BuNewSzamla"_s)->click();
        ASSERT_EQ(drafts(), 1);
        draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
        // The program ends without closing or discarding the draft.
        m_application.reset();
    }
    ASSERT_EQ(drafts(), 1);

    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    DataSet &header = app.DataForm()->SzlakifT_TMP;
    ASSERT_TRUE(header.isActive());
    EXPECT_EQ(header.fieldByName(u"ID"_s).asInteger(), draftId);
    EXPECT_EQ(control<QLabel>(page, u"PinvoiceHeader"_s)->text().trimmed(), expectedNumber());
    EXPECT_TRUE(control<QPushButton>(page, u"BuCancelszamla"_s)->isEnabled());

    // New opens no second draft while one is open.
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    EXPECT_EQ(drafts(), 1);

    m_dialogs.confirmationAnswers = {crYes};
    control<QPushButton>(page, u"BuCancelszamla"_s)->click();
    EXPECT_EQ(drafts(), 0);
    EXPECT_FALSE(header.isActive());
    EXPECT_TRUE(control<QPushButton>(page, u"BuNewSzamla"_s)->isEnabled());
    EXPECT_TRUE(control<QLabel>(page, u"PinvoiceHeader"_s)->text().trimmed().isEmpty());
}

TEST_F(InvoicePageTest, TheDataModuleReachesThePageThroughItsLinks)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);

    // Removing every stored document cancels the page's open draft through the link.
    static_cast<StoredDocumentPages &>(page.Editor()).CancelOpenDraft(ctInvoice);
    EXPECT_EQ(drafts(), 0);
    EXPECT_EQ(page.Editor().ActualPage(), app.MainForm()->ActualPage);
}

} // namespace

namespace {

TEST_F(InvoicePageTest, CloseTurnsATypedDraftIntoANumberedInvoiceAndEmptiesTheEditor)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = invoicePage(app);
    auto *closeButton = control<QPushButton>(page, u"BuCloseszamla"_s);
    EXPECT_FALSE(closeButton->isEnabled());
    control<QPushButton>(page, u"BuNewSzamla"_s)->click();
    ASSERT_EQ(drafts(), 1);
    EXPECT_TRUE(closeButton->isEnabled());
    const int draftId = app.DataForm()->SzlakifT_TMP.fieldByName(u"ID"_s).asInteger();
    // What the user typed, stored as the editor stores it.
    db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                 "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', SZALLITOADOSZAM='12345678-1-41', "
                 "VEVONEV='Vevő Kft.', VEVOIRSZ='2000', VEVOVAROS='Szentendre', VEVOCIM='Kossuth', "
                 "CUSTOMER_ADDRESSTYPE='utca', CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0, "
                 "FIZMOD='Készpénz' WHERE ID=?"_s,
                 {draftId});
    db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                 "AFA, AFAAZO) VALUES (gen_id(IDGEN,1), ?, 0, 'Munkadíj', 1, 1000, 27, 1)"_s,
                 {draftId});
    m_dialogs.confirmationAnswers = {crYes, crNo, crNo}; // close; no stock, no print

    closeButton->click();

    EXPECT_EQ(drafts(), 0);
    EXPECT_EQ(db().scalar(u"SELECT ELOTAG || SORSZAM || '/' || UTOTAG FROM SZLAKIF WHERE "
                          "LEZARVA=1"_s).toString(),
              u"1/%1"_s.arg(QDate::currentDate().year()));
    EXPECT_FALSE(closeButton->isEnabled());
    EXPECT_TRUE(control<QPushButton>(page, u"BuNewSzamla"_s)->isEnabled());
    EXPECT_FALSE(app.DataForm()->SzlakifT_TMP.isActive());
}

} // namespace
