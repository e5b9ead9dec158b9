#pragma once

#include <QColor>
#include <QString>

struct TKvGridDrawCell;

// How one cell of the quotation list is drawn: a deleted quotation silver and struck out; the
// paid column of a part-paid quotation in the instalment colour; the "made from it" column a
// picture of the invoice (1) or deposit invoice (2) made from it, nothing for 0, and the
// currency column a picture for a foreign-currency quotation.
struct QuotationListCellPaint
{
    QColor pen;          // invalid: the grid's own text colour
    bool strikeOut = false;
    bool keepAsPainted = false; // the grid's own drawing is left alone
    QString icon;        // a picture instead of the text (empty: the text)
    bool textShown = true;
};

// The cell of column `field` for a row of document type `type`, paid state `paid`, "made from
// it" value `invoiceFrom` and foreign-currency flag `foreign`; `instalment` is the colour of
// part-paid documents.
QuotationListCellPaint quotationListCellPaint(const QString &field, int type, int paid,
                                              int invoiceFrom, int foreign,
                                              const QColor &instalment);

// Draws a cell of the quotation list grid by quotationListCellPaint.
void drawQuotationListCell(const TKvGridDrawCell &cell, const QColor &instalment);

// The colours of the receivables grid: unpaid and part-paid quotations (shown on overdue rows
// only, which are also bold) and the marked rows' background.
struct QuotationCreditColours
{
    QColor unpaid, instalment, marked;
};

// Draws a cell of the quotation receivables grid: the mark, the paid-state colour of an overdue
// row in bold, the pictures of the invoice or deposit invoice made from it and of the requests
// sent (with their number).
void drawQuotationCreditCell(const TKvGridDrawCell &cell, const QuotationCreditColours &colours);
