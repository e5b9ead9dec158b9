// The accounting exports in the real main window, offscreen: the invoice list's menu offers the
// four programs and one of them posts the listed invoices.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "exchange/accounting/ui/taccountingexportform.h"
#include "foundation/db/connection.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Follows the path from the invoice list's menu to the written files inside the whole application.
// invoice() puts rows straight into the database; the test then starts the program, brings the
// invoice query page to the front and triggers one menu entry, while a queued call fills in the
// modal export window. The result is judged by the folder made, the number of lines in the invoice
// file and the type of the last message.
class AccountingExportPageTest : public ShellTest
{
protected:
    // The id drives the whole row: id 2 gives serial 2, issue date 12 January 2024 and one item
    // with id 102 at 2000.0 plus 27%. An id above 21 would make the date invalid.
    void invoice(int id, const QString &customer)
    {
        // Looked up by code so that no fixed id is needed; the same currency fills both currency
        // columns.
        const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        const QDate issued(2024, 1, 10 + id);
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, "
                     u"VALUTAID, ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, "
                     u"ROGZTIME, TELJDAT, FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA) "
                     u"VALUES (?, ?, 'SZ', '2024', ?, ?, ?, ?, 0, 1, 1, ?, ?, ?, ?, 'Átutalás', "
                     u"1, 0, 1)"_s,
                     {id, id, 9000 + id, customer, huf, huf, issued, QDateTime(issued, QTime(9, 0)),
                      issued, issued.addDays(8)});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MENNYISEG, EGYSEGAR, AFA) "
                     u"VALUES (?, ?, 1, ?, 27)"_s,
                     {100 + id, id, 1000.0 * id});
    }
};

TEST_F(AccountingExportPageTest, TheInvoiceListMenuPostsTheListedInvoices)
{
    invoice(1, u"Kovács & Fia"_s);
    invoice(2, u"Abonyi Bt."_s);
    LedgoraApplication &app = startedAsAdministrator();
    auto *frame = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(frame, nullptr);
    app.MainForm()->show();
    app.MainForm()->tabSheetHandler(true, u"MTsInvoice"_s, true);
    frame->findChild<QTabWidget *>(u"PcInvoice"_s)
        ->setCurrentWidget(frame->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    QApplication::processEvents();

    auto *button = frame->QueryPage()->findChild<QToolButton *>(u"BuAccountingExport"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->menu(), nullptr);
    ASSERT_EQ(button->menu()->actions().size(), 4);
    // Found by object name, so the order of the menu entries does not matter.
    QAction *ntax = button->menu()->findChild<QAction *>(u"MiAccExpNtaxCaption"_s);
    ASSERT_NE(ntax, nullptr);

    const QString destination = folder() + u"/ntax"_s;
    QString caption;
    // Queued before trigger(), which does not return until the modal window has closed.
    QTimer::singleShot(0, [&] {
        auto *window = qobject_cast<TAccountingExportForm *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        caption = window->windowTitle();
        static_cast<QLineEdit *>(window->control(u"EdDestinationDir"_s))->setText(destination);
        static_cast<QPushButton *>(window->control(u"BuExportToNTAX"_s))->click();
    });
    ntax->trigger();
    EXPECT_TRUE(caption.contains(u"NTAX"_s, Qt::CaseInsensitive)) << caption.toStdString();
    QFile partners(destination + u"/PARTNER.CSV"_s);
    EXPECT_FALSE(partners.exists());
    // The files go into a subfolder whose name the test does not know, so it is read back. The
    // size has to be checked before made[0] is used.
    const QStringList made = QDir(destination).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    ASSERT_EQ(made.size(), 1);
    QFile invoices(destination + u'/' + made[0] + u"/SZAMLA.CSV"_s);
    ASSERT_TRUE(invoices.open(QIODevice::ReadOnly));
    // Two invoices make two lines; a header line would make it three.
    EXPECT_EQ(invoices.readAll().count("\r\n"), 2);
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    EXPECT_EQ(m_dialogs.shown.last().type, itOK);
}

} // namespace
