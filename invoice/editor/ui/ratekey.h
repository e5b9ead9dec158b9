#pragma once

class QKeyEvent;
class QWidget;

// A key typed into the exchange-rate box of either tab: Enter leaves for the line grid (when it
// is enabled); only digits, the decimal separator and Backspace go in. True when the key is
// taken here.
bool exchangeRateKeyTaken(QKeyEvent &event, QWidget *lineGrid);
