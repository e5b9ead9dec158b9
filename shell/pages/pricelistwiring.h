#pragma once

class LedgoraApplication;
class TMainForm;
class TProductListFrame;

// The products page's price-list menu: the price list of every listed product (Ctrl+L), of the
// selected rows (Alt+L), and the product settings page where its layout is set.
void installPriceListMenu(LedgoraApplication &app, TMainForm &main, TProductListFrame &page);
