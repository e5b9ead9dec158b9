// The totals the invoice templates print: one computation for every amount of the summary.

#include "invoicefill.h"
#include "reportenvironment.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"

using namespace Qt::StringLiterals;

const InvoiceSums &InvoiceFill::sums() const
{
    if (!m_sums)
        m_sums = invoiceSums(m_data.DataBase, rowInt(m_data.Qprintszamla_fej, u"ID"_s),
                             fromTmp() ? InvoiceRows::Draft : InvoiceRows::Stored);
    return *m_sums;
}
