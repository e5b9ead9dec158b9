#pragma once

#include <functional>

class TMainForm;

// The orders page's invoice, deposit-invoice and pro forma buttons over the main window's pages:
// the invoice page's editor and deposit tab, the quotation page's editor and pro forma box, the
// customer window, the balloon, the busy window and the tab switch.
std::function<void(int orderId, int kind)> orderDocumentHook(TMainForm &main);
