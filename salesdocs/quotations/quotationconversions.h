#pragma once

#include <QString>

// What the quotation list's conversion buttons start: a stored quotation (or the marked ones)
// turned into another document's draft. Set on the page by the shell; while it is unset the
// buttons stay disabled.
class QuotationConversions
{
public:
    virtual ~QuotationConversions() = default;

    enum class Target {
        Invoice,        // BuQuotationToInvoice
        PaidInvoice,    // BuQuotationToPaidInvoice
        DepositInvoice, // BuQuotationToDepositInvoice
        DeliveryNote,   // BuCreatetDelivery
        Quotation,      // BuQuotationToQuotation
        GroupInvoice,   // BuQuotationGroupToInvoice: the marked rows
    };
    // quotationId: the list's current row; markedIds: the marked rows' ids joined by "," (the
    // group conversion). The list is built again when it returns true.
    virtual bool convertQuotation(Target target, int quotationId, const QString &markedIds) = 0;
};
