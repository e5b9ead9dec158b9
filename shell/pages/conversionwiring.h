#pragma once

#include "documents/conversions/documentconversions.h"

#include <memory>

class TMainForm;

// The conversions of stored delivery notes and quotations over the main window's pages: the
// invoice page's editor and deposit tab, the delivery-note page's editor, the main window's
// balloon and tab switch. Null while the invoice page is not made. Made for each command, so
// that it always reaches the pages as they are.
std::unique_ptr<DocumentConversions> mainWindowConversions(TMainForm &main);
