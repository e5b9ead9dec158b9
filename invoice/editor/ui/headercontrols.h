#pragma once

#include "invoice/editor/invoiceheader.h"

#include <QList>

#include <functional>

class QKeyEvent;
class QMenu;
class QWidget;

// What the header of the invoice tab and of the deposit invoice tab work alike.

// A key typed into the exchange-rate box: Enter leaves for the line grid (when it is enabled);
// only digits, the comma, the point and Backspace go in, any other key is refused in words
// (`refused`, with the words that refuse it). True when the key is taken here.
bool exchangeRateKeyTaken(QKeyEvent &event, QWidget *lineGrid,
                          const std::function<void(const QString &words)> &refused);

// The book menu filled with the books (the draft's one checked); choosing one hands its id to
// chosen, run through the UI guard of the context.
void fillBookMenu(QMenu *menu, const QList<InvoiceHeader::BookItem> &books, QWidget *context,
                  std::function<void(int bookId)> chosen);
