/*
 * Works out the passes of a paper print and supplies the default bodies of the printing and
 * delivery interfaces. Those defaults do nothing and report no result, so an implementation
 * without group printing need not override them.
 */
#include "invoiceprinting.h"

#include "printing/engine/reportengine.h"

#include <QtGlobal>

InvoicePrinting::~InvoicePrinting() = default;

bool InvoicePrinting::SaveInvoicesPdf(const QList<int> &, const QList<PreparedReport> &)
{
    return false;
}

void InvoicePrinting::PreviewInvoices(std::function<QList<PreparedReport>()>) {}

InvoiceDelivery::~InvoiceDelivery() = default;

QList<PreparedReport> InvoiceDelivery::PrintRunReports(QList<PrintRun> &)
{
    return {};
}

void InvoiceDelivery::RecordPrintRuns(const QList<PrintRun> &) {}

InvoicePrintPlan planInvoicePrint(int kind, bool eInvoice, int bookCopies, int remoteCopies)
{
    InvoicePrintPlan plan;
    plan.copy = kind == ipkCopy;
    plan.remoteCopy = kind == ipkRemoteCopy;
    // These prints make one pass whatever the book's copies are.
    const bool single = kind == ipkCopy || kind == ipkRemoteCopy || eInvoice;
    // A negative number of copies counts as 0, which gives a plan without passes.
    const int passes = single ? 1 : qMax(0, bookCopies);
    // With 2 remote copies so far the total is 3; a remote copy is then numbered 3 of 3, while a
    // reprint or an e-invoice stays at 1. A first print with 3 book copies runs 1 to 3 of 3.
    plan.copyCount = single ? qMax(0, remoteCopies) + 1 : passes;
    for (int r = 1; r <= passes; ++r) {
        InvoicePrintPass pass;
        pass.first = r == 1 && kind != ipkCopy && kind != ipkRemoteCopy;
        pass.total = plan.copyCount;
        pass.current = kind == ipkRemoteCopy ? plan.copyCount : r;
        plan.passes.append(pass);
    }
    return plan;
}

InvoicePrintPlan planDepositInvoicePrint(int kind, int bookCopies)
{
    InvoicePrintPlan plan;
    plan.copy = kind == ipkCopy;
    // Only ipkCopy is special here; other kinds run the book's copies.
    const int passes = kind == ipkCopy ? 1 : qMax(0, bookCopies);
    plan.copyCount = passes;
    for (int r = 1; r <= passes; ++r)
        plan.passes.append({r == 1 && kind != ipkCopy, r, passes});
    return plan;
}
