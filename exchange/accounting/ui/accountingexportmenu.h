#pragma once

#include "exchange/accounting/ui/taccountingexportform.h"

#include <functional>

class QMenu;
class QToolButton;
class QWidget;

// The invoice list's menu of the accounting exports: a button "BuAccountingExport" put at the
// end of the list's action strip ("PaInvoiceListButtons") inside the page, with one entry per
// program; each opens that program's window over the list. The host is asked at each opening.
// Answers the button, or null when the page has no such strip.
QToolButton *addAccountingExportMenu(QWidget *invoicePage,
                                     std::function<AccountingExportHost()> host);
