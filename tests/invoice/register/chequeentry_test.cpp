// The invoice list's postal cheque in the real main window, offscreen: the list menu's cheque
// items reach the cheque window, whose preview shows the current invoice's cheque; the direct
// print stops at the printer test when no printer is installed, and asks first when one is.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/labels/ui/tchequeform.h"
#include "shell/tmainform.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ChequeEntryTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        const QDate issued = QDate::currentDate().addDays(-5);
        // 1000 + 27 % VAT: 1270 to pay.
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VEVOIRSZ, VEVOVAROS, VEVOCIM, VALUTAID, ALAPVALUTAID, SZAMLATIP, "
                     u"INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, "
                     u"INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, ENVFEEFUNCTION, "
                     u"ENVFEEINPRODUCTPRICE) VALUES (7, 7, 'SZ', '2024', 9007, 'Csekkes Kft.', "
                     u"'6720', 'Szeged', 'Kárász utca 1.', ?, ?, 0, 1, 1, ?, ?, ?, ?, "
                     u"'Csekk', 1, 0, 1, '', 'Ft', 0, 0)"_s,
                     {huf, huf, issued, QDateTime(issued, QTime(9, 0)), issued,
                      issued.addDays(8)});
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME) VALUES (9007, 'Csekkes Kft.')"_s);
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, "
                     u"EGYSEGAR, AFA) VALUES (107, 7, 0, 'Termék', 1, 1000, 27)"_s);
    }
    void TearDown() override
    {
        uiEnvironment().printerNames = {}; // the system's printers again
        ShellTest::TearDown();
    }
};

} // namespace

TEST_F(ChequeEntryTest, TheListMenusChequeItemsReachTheChequeWindowAndItsPreview)
{
    // No printer installed.
    uiEnvironment().printerNames = [] { return QStringList(); };
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openInvoiceQueries(app);
    page.BuRefreshInvoiceListClick();
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 7));
    page.InvoiceListPopup();
    QMenu *menu = page.InvoiceListMenu();
    QAction *cheque = menu->findChild<QAction *>(u"MiCheque"_s);
    ASSERT_NE(cheque, nullptr);
    EXPECT_TRUE(cheque->isEnabled());
    ASSERT_NE(cheque->menu(), nullptr);
    QAction *setUp = menu->findChild<QAction *>(u"MiChequeTemplate"_s);
    QAction *print = menu->findChild<QAction *>(u"MiPrintCheque"_s);
    ASSERT_NE(setUp, nullptr);
    ASSERT_NE(print, nullptr);

    QString opened;
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TChequeForm *>(QApplication::activeModalWidget());
        if (!window)
            return;
        opened = window->objectName();
        window->ui.BuPreview->click();
        window->ui.BuClose->click();
    });
    setUp->trigger();
    QApplication::processEvents();
    EXPECT_EQ(opened, u"ChequeForm"_s);
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    ASSERT_EQ(preview->Report().pages.size(), 1);
    const QString text = preview->Report().pageText(0);
    for (const QString &expected : {u"***1270***"_s, u"*EGYEZERKETTŐSZÁZHETVEN*"_s,
                                    u"Csekkes Kft."_s, u"Szeged"_s, u"6720"_s})
        EXPECT_TRUE(text.contains(expected)) << qPrintable(text);

    // The direct print without a printer: the cheque question, and its yes shows the cheque in
    // the preview (which saves it as a PDF file), with no message; a no shows nothing.
    const auto directPrint = [&](const QString &button) {
        m_dialogs.shown.clear();
        preview->ShowReport(PreparedReport{});
        bool asked = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *window = QApplication::activeModalWidget()) {
                asked = true;
                window->findChild<QPushButton *>(button)->click();
            }
        });
        print->trigger();
        QApplication::processEvents();
        EXPECT_TRUE(asked);
        EXPECT_TRUE(m_dialogs.shown.isEmpty());
    };
    directPrint(u"BuNo"_s);
    EXPECT_TRUE(preview->Report().pages.isEmpty());
    directPrint(u"BuYes"_s);
    ASSERT_EQ(preview->Report().pages.size(), 1);
    EXPECT_TRUE(preview->Report().pageText(0).contains(u"Csekkes Kft."_s));
    page.ReleaseDataModule();
}

// With a printer: the cheque question with the cheque printer comes first; a no prints nothing,
// a yes sends the cheque to the printer chosen in it (which cannot take it here: told by name).
TEST_F(ChequeEntryTest, TheDirectPrintAsksWithTheChequePrinterFirst)
{
    uiEnvironment().printerNames = [] { return QStringList{u"Csekk nyomtató"_s}; };
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openInvoiceQueries(app);
    page.BuRefreshInvoiceListClick();
    ASSERT_TRUE(app.DataForm()->SzlalistQ.locate(u"ID"_s, 7));
    page.InvoiceListPopup();
    QAction *print = page.InvoiceListMenu()->findChild<QAction *>(u"MiPrintCheque"_s);
    ASSERT_NE(print, nullptr);
    m_dialogs.shown.clear();
    QString asked;
    QTimer::singleShot(0, [&asked] {
        if (QWidget *window = QApplication::activeModalWidget()) {
            asked = window->objectName();
            window->findChild<QPushButton *>(u"BuNo"_s)->click();
        }
    });
    print->trigger();
    QApplication::processEvents();
    EXPECT_EQ(asked, u"TemplateConfirmationForm"_s);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(app.MainForm()->config()->GetChequePrinter(), u"Csekk nyomtató"_s);

    asked.clear();
    QTimer::singleShot(0, [&asked] {
        if (QWidget *window = QApplication::activeModalWidget()) {
            asked = window->objectName();
            window->findChild<QPushButton *>(u"BuYes"_s)->click();
        }
    });
    print->trigger();
    QApplication::processEvents();
    EXPECT_EQ(asked, u"TemplateConfirmationForm"_s);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown[0].text.contains(u"Csekk nyomtató"_s));
    page.ReleaseDataModule();
}
