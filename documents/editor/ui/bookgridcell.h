#pragma once

#include <QString>

#include <functional>

struct TKvGridDrawCell;

// A cell of a grid of document books (invoice books, delivery-note, quotation, goods-receipt and
// cash-voucher books): the default book bold (only while active, when boldOnlyWhenActive), an
// inactive one grey, italic and struck out; the default mark, the bank-account mark, the
// numbers right-aligned. ownColumn decides the text and alignment of the page's own columns
// (true when it took the field).
using BookOwnColumn = std::function<bool(const TKvGridDrawCell &cell, const QString &field,
                                         QString &shown, int &flags)>;
void drawBookGridCell(const TKvGridDrawCell &cell, bool boldOnlyWhenActive,
                      const BookOwnColumn &ownColumn = {});
