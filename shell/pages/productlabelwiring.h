#pragma once

#include "printing/labels/barcodelabels.h"

class LedgoraApplication;
class TMainForm;
class TProductListFrame;

// The products page's barcodes: the business's EAN-13 codes of its GS1 prefix for the barcode
// items and the product editor, and the barcode label window.
void installProductLabelLinks(LedgoraApplication &app, TMainForm &main, TProductListFrame &page);

// The preview of the label windows (envelopes, address and barcode labels) in the program's
// preview window; empty without one.
LabelPreview labelPreview(LedgoraApplication &app);
