#pragma once

#include "documents/editor/documentoutput.h"
#include "documents/editor/documentpageview.h"

#include <QString>

// What the delivery-note editor shows through its page: the document pages' view.
using DeliveryPageView = DocumentPageView;

// The print of a stored delivery note (set by the printing work area; unset: nothing printed).
class DeliveryPrinting : public DocumentFileOutputs
{
public:
    virtual ~DeliveryPrinting() = default;
    // Prints the stored note in its copies; secondLanguage: the bilingual template. The data
    // module's print datasets (Qprintszlev_fej, Qprintszlev_tetel) hold the note meanwhile.
    virtual bool PrintDeliveryNote(int noteId, int copies, bool secondLanguage) = 0;
};
