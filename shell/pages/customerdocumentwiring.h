#pragma once

#include "foundation/shared/mainparams.h"

#include <functional>

class TMainForm;

// The customer page's new document items over the document pages: the user's right, the open
// drafts of the kind, the page's new document and the customer written into the draft.
std::function<void(TDestType kind, int customerId)> customerDocumentHook(TMainForm &main);
