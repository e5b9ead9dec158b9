#pragma once

struct InvoiceEditorEnvironment;

// The check before an issued invoice is cancelled or corrected: an invoice whose report to the
// tax authority has no final status yet (waiting or received, no status of the authority) goes
// on only when the user answers yes to the warning; any other answer stops the command.
bool ReportingStatusAllows(InvoiceEditorEnvironment &env, int invoiceId, bool correcting);
