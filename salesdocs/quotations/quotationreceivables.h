#pragma once

#include "documents/editor/documentlist.h"

#include "data/datamodule/paymentrecords.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class Connection;
class DataSet;
class DialogService;
class DocumentRounding;
class TConfig;
class TDataForm;

// The filters of the quotation receivables list.
struct QuotationCreditFilter
{
    bool dateOn = false;
    QDate from, to;
    int expiry = 2; // 0 not yet due, 1 overdue, 2 all
    bool depositOnly = false; // only those a deposit invoice was made from
    int order = 5; // 0 overdue days, 1 date, 2 number, 3 customer, 4 debit, other: due date
};

// The unpaid and partly paid stored quotations with their gross total: never a deleted one and
// never a draft. Every value is bound.
DocumentListStatement quotationCreditListStatement(const QuotationCreditFilter &filter,
                                                   const QDate &today);
// Builds the list into the data module's QuotationCreditListQ (with its row marks), on the row
// of the quotation it stood on when the list still holds it.
void openQuotationCreditList(TDataForm &data, const QuotationCreditFilter &filter);

// What is still to pay on a stored quotation, in its own currency: its gross total less the
// recorded payments, each converted from its own currency into the quotation's.
double quotationDebit(Connection &db, int quotationId, double gross);
// The pro forma letter of the receivables list's current row, its debit so computed: from the
// quotation's VAT table's total when quotations are pro formas (proForma), as the pro forma
// prints it, else from the sum of its lines.
TProformaData currentProformaRequest(TDataForm &data, DocumentRounding &rounding, bool proForma);

// The pro forma payment requests of the receivables list: to the customer of the current row,
// one per marked row, and one for the marked rows of one customer. Each asks first, sends over
// one SMTP connection, records only what was sent, and tells the user what came of it.
class QuotationProformaMails
{
public:
    enum class Refusal {
        None,
        NoSmtpServer,   // at the template button
        NothingMarked,  // at the action's button
        NotOneCustomer, // at the action's button
    };
    struct Outcome
    {
        Refusal refusal = Refusal::None;
        bool rebuild = false; // something was sent: the list is built again
    };

    QuotationProformaMails(TDataForm &data, DocumentRounding &rounding, DialogService &dialogs,
                           std::function<QString(const QString &key)> text,
                           std::function<TConfig &()> config);
    // Extra trusted CAs of the SMTP connection (tests); unset: the program's CA file.
    void setCAFile(const QString &filePath) { m_caFile = filePath; }

    Outcome sendCurrent();
    Outcome sendMarked();
    Outcome sendGrouped();

private:
    QList<TProformaData> markedRequests();
    std::optional<Outcome> refused(bool oneCustomer);
    template <typename Send>
    void withSender(Send send);

    TDataForm &m_data;
    DocumentRounding &m_rounding;
    DialogService &m_dialogs;
    std::function<QString(const QString &)> m_text;
    std::function<TConfig &()> m_config;
    std::optional<QString> m_caFile;
};
