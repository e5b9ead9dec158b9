#pragma once

#include <functional>

class LedgoraApplication;
class TMainForm;

// The goods-receipt page's supplier button: the customer page's editor over the receipt's
// supplier (0: a new customer from the receipt's supplier fields); saved, the customer goes into
// the receipt's supplier fields and VEVOAZO. True when saved.
std::function<bool(int supplierId)> goodsReceiptSupplierEditor(TMainForm &main,
                                                               LedgoraApplication &app);
