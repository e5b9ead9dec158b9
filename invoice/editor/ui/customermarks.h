#pragma once

#include "invoice/editor/invoicepageview.h"

class QLabel;
class QLineEdit;

// The controls of one editor that show the marks of its draft's customer.
struct CustomerMarkControls
{
    QLabel *taxPayerType = nullptr;
    QLabel *printPreference = nullptr;
    QLabel *continuousFulfilment = nullptr;
    QLabel *group = nullptr;
    QLabel *imperative = nullptr; // the dunning mark
    QLineEdit *name = nullptr;    // coloured by the customer's reliability
};

// Shows the marks on the controls: the taxpayer type ("[M]", "[B]", "[E]"), the print
// preference, continuous fulfilment, the group, and the reliability as the name's colours with
// the dunning mark. Both editors of the invoice page show them alike.
void displayCustomerMarks(const CustomerMarkControls &controls,
                          const InvoicePageView::CustomerMarks &marks);
