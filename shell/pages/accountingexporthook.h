#pragma once

class LedgoraApplication;
class TInvoiceFrame;
class TMainForm;

// The accounting exports' menu on the invoice list of the invoice page.
void hookAccountingExports(TInvoiceFrame *frame, TMainForm &main, LedgoraApplication &app);
