#pragma once

#include <functional>

class TMainForm;
struct OrderSheetData;

// The orders page's invoice, deposit-invoice and pro forma buttons over the main window's pages:
// the invoice page's editor and deposit tab, the quotation page's editor and pro forma box, the
// customer window, the balloon, the busy window and the tab switch.
std::function<void(int orderId, int kind)> orderDocumentHook(TMainForm &main);

// The details window's print: the order sheet in the print colour, with the program's footer
// line, into the main window's preview window.
std::function<void(const OrderSheetData &sheet)> orderSheetPrintHook(TMainForm &main);
