#pragma once

class LedgoraApplication;
class TMainForm;
class TProductListFrame;

// The products page's barcodes: the business's EAN-13 codes of its GS1 prefix for the barcode
// items and the product editor, and the barcode label window.
void installProductLabelLinks(LedgoraApplication &app, TMainForm &main, TProductListFrame &page);
