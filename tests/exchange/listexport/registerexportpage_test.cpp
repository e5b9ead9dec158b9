// The invoice page's Queries tab of the real main window, offscreen: the list export button
// opens the export window over the register's list, and the form filler's button its window.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "exchange/listexport/ui/tformfillerexportform.h"
#include "exchange/listexport/ui/tinvoiceexportform.h"
#include "exchange/listexport/ui/ttaxauditexportform.h"
#include "foundation/db/connection.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST_F(ShellTest, TheQueriesTabOpensTheListExportAndTheFormFillerWindows)
{
    LedgoraApplication &app = startedAsAdministrator();
    auto *frame = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(frame, nullptr);
    app.MainForm()->show();
    app.MainForm()->tabSheetHandler(true, u"MTsInvoice"_s, true);
    auto *tabs = frame->findChild<QTabWidget *>(u"PcInvoice"_s);
    tabs->setCurrentWidget(frame->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    QApplication::processEvents();
    TInvoiceQueryPage &page = *frame->QueryPage();

    QString opened;
    // Serves both buttons. It runs while a window is modal, adds a word to opened for the type it
    // finds, and rejects the dialog so that the click that opened it can return. A modal window of
    // another type is closed too but leaves no word, so the final comparison fails instead of the
    // test hanging.
    const auto closeModal = [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (qobject_cast<TInvoiceExportForm *>(modal))
            opened += u"export;"_s;
        if (qobject_cast<TFormFillerExportForm *>(modal))
            opened += u"form filler;"_s;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    };
    auto *listExport = page.findChild<QPushButton *>(u"BuInvoiceListExport"_s);
    ASSERT_NE(listExport, nullptr);
    // Queued before the click on purpose. A modal window keeps click() from returning until it is
    // closed, so the closing has to come from a timer that fires inside the window's own event
    // loop.
    QTimer::singleShot(0, &page, closeModal);
    listExport->click();
    auto *formFiller = page.findChild<QPushButton *>(u"BuAnykExport"_s);
    ASSERT_NE(formFiller, nullptr);
    QTimer::singleShot(0, &page, closeModal);
    formFiller->click();
    // One string covers both windows: a missing, repeated or swapped opening gives a different
    // text.
    EXPECT_EQ(opened, u"export;form filler;"_s);
}

// The utilities settings page's tab of the audit data supply opens its window.
TEST_F(ShellTest, TheUtilitiesPageOpensTheTaxAuditWindow)
{
    LedgoraApplication &app = startedAsAdministrator();
    QWidget *utils = app.MainForm()->SettingsPage()->Page(u"Utils"_s);
    ASSERT_NE(utils, nullptr);
    auto *button = utils->findChild<QPushButton *>(u"BuAEAWindow"_s);
    ASSERT_NE(button, nullptr);
    bool opened = false;
    // The timer is set before the click, since click() comes back only after the modal window has
    // been closed. The lambda may capture opened by reference because the test function is still
    // waiting in click() when it runs.
    QTimer::singleShot(0, button, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        opened = qobject_cast<TTaxAuditExportForm *>(modal) != nullptr;
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    button->click();
    EXPECT_TRUE(opened);
}
