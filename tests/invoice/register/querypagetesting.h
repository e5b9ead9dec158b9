/*
 * Brings the started application to the point where a test can drive the real Queries page.
 */
#pragma once

#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QTabWidget>

// The invoice page's Queries tab of the started main window, shown.
inline TInvoiceQueryPage &openInvoiceQueries(LedgoraApplication &app)
{
    auto *frame = app.MainForm()->findChild<TInvoiceFrame *>(QStringLiteral("InvoiceFrame"));
    app.MainForm()->show();
    app.MainForm()->tabSheetHandler(true, QStringLiteral("MTsInvoice"), true);
    auto *tabs = frame->findChild<QTabWidget *>(QStringLiteral("PcInvoice"));
    tabs->setCurrentWidget(frame->findChild<QWidget *>(QStringLiteral("MTsInvoiceQuery")));
    // Pending events run before the page is handed over, so what showing the tab has queued is
    // done when the test begins.
    QApplication::processEvents();
    return *frame->QueryPage();
}
