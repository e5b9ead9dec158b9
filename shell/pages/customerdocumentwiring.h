#pragma once

class TCustomerServiceFrame;
class TMainForm;

// The customer page's "new document" items: the delivery-note or quotation page comes to the
// front and starts a new draft for the customer under the cursor.
void installCustomerDocumentActions(TMainForm &main, TCustomerServiceFrame &page);
