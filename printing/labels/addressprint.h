#pragma once

#include "printing/documents/envelopeprint.h"
#include "printing/labels/addresstemplates.h"

#include <QList>
#include <QString>
#include <QStringList>

class TReportForm;

// Where the addresses of a run come from: the one customer handed in (printed as many times as
// the copies say) or the customers of the rows selected in the customer list, the invoice list
// or the list of outstanding claims (each once).
enum class AddressSource { OneCustomer, CustomerList, InvoiceList, CreditsList };

// One address label.
struct AddressLabel
{
    QString Recipient, City, Address, Zip, Country;
};

// Envelopes and address labels of customers over the report window's data and environment.
// Every envelope is laid out for its own customer (the contact band of one customer never
// decides another's). A run is checked before anything is built: customers without an address,
// names wider than their place and a label larger than its page are told, and nothing prints.
class AddressPrint
{
public:
    explicit AddressPrint(TReportForm &form);

    // The customers' addresses, in the order given; customers that no longer exist are left
    // out. For OneCustomer the first id is taken copies times.
    QList<TEnvelopeData> addresses(AddressSource source, const QList<int> &customerIds,
                                   int copies, bool useInvoiceAddress) const;
    static AddressLabel label(const TEnvelopeData &address);

    // What stops the run, one line each; empty when it may print.
    QStringList envelopeProblems(const QList<TEnvelopeData> &addresses,
                                 const TEnvelopeTemplate &layout) const;
    QStringList labelProblems(const QList<AddressLabel> &labels,
                              const TEtiquetteTemplate &layout) const;

    // One page an envelope.
    static PreparedReport envelopes(const QList<TEnvelopeData> &addresses,
                                    const TEnvelopeTemplate &layout);
    // The labels column after column on A4 sheets (210 x 297), pages of the template's size or a
    // roll as long as its labels.
    static PreparedReport labels(const QList<AddressLabel> &labels,
                                 const TEtiquetteTemplate &layout);

private:
    QString text(const QString &key, const QString &fallback) const;

    TReportForm &m_form;
};
