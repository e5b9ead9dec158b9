#pragma once

#include <QString>

class DeliveryNoteEditor;

// The list menu's hand-set mark "an invoice was made from it" of a stored note, for a note whose
// mark the invoice's close missed or set wrongly: the right to make invoices (refused: the
// balloon at the control), the warning, the question with the note's number; on yes the mark
// is written. True when it was written.
bool setDeliveryInvoicedMark(DeliveryNoteEditor &editor, int noteId, const QString &fullNumber,
                             bool invoiced, const QString &control);
