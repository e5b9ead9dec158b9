#pragma once

#include "printing/engine/reportengine.h"

#include <QString>

class TReportForm;

// One envelope's addresses: the seller's (sender) and the customer's (recipient).
struct TEnvelopeData
{
    QString SenderName, SenderAddress, SenderZip, SenderCountry;
    QString RecipientName, ContactName, RecipientCity, RecipientAddress, RecipientZip,
        RecipientCountry;
};

// One row of ENVELOPETEMPLATES: the paper and where the two blocks stand (millimetres).
struct TEnvelopeTemplate
{
    int PaperSize = 27; // DL
    int SenderLeft = 10, SenderTop = 10, SenderWidth = 80;
    int RecipientLeft = 110, RecipientTop = 60, RecipientWidth = 90;
    QString FontName = QStringLiteral("Arial");
    int FontSizeSender = 9, FontSizeRecipient = 11;
    bool ContactPerson = false, PrintInvoiceAddress = false, PrintCountry = false;
    bool RecipientInBorder = false;
    bool LongEdgeFeed = true; // ORIENTATION index 0: portrait, width and height exchanged
    int Quantity = 1;
    // The picture file printed at the sender's place instead of the sender text; with the
    // switch on and no readable file the sender's place stays empty.
    bool SenderLogo = false;
    QString SenderLogoPath;
};

// The envelope of one customer, as the invoice close prints it: the last used envelope
// template (the first by name when it is gone, the built-in layout when there is none), the
// customer's postal or invoice address, the seller's postal or own address from the settings.
class EnvelopePrint
{
public:
    explicit EnvelopePrint(TReportForm &form);

    TEnvelopeTemplate LoadEnvelopeTemplate(int templateId) const;
    TEnvelopeData GetEnvelopeDataByCustomer(int customerId, bool useInvoiceAddress) const;
    // The envelopes of the customer: the template's number of copies, one a page.
    PreparedReport prepare(int customerId) const;
    static PreparedReport build(const TEnvelopeData &data, const TEnvelopeTemplate &layout);
    // Prints on the envelope printer of the settings; throws PrinterNotAvailable when it
    // cannot take the print (nothing is printed), ReportError when the print fails.
    void print(int customerId) const;

private:
    TReportForm &m_form;
};
