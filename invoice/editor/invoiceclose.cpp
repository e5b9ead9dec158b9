#include "invoiceclose.h"

#include "invoicecustomer.h"
#include "invoiceeditorenvironment.h"
#include "invoiceheader.h"
#include "invoiceclosetransaction.h"
#include "invoiceprinting.h"
#include "invoicereporting.h"

#include "foundation/settings/tconfig.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/shared/dialogservice.h"

#include "data/datamodule/documentrounding.h"
#include "data/users/users.h"
#include "foundation/db/dberror.h"

#include <QRegularExpression>

#include <exception>

using namespace Qt::StringLiterals;

InvoiceClose::InvoiceClose(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

bool InvoiceClose::checkDraftHeaderStored(int headerId, int diagNumber)
{
    const int count = m_env.data.DataBase
                          .scalar(u"SELECT COUNT(ID) RCOUNT FROM SZLAKIF_TMP WHERE ID = %1;"_s.arg(
                              SqlLiteral::integer(headerId)))
                          .toInt();
    if (count > 0)
        return true;
    m_env.dialogs.Information(
        u"Ismeretlen hiba történt, sajnos nem sikerült a fejléc adatok mentése!\rJavasoljuk, hogy "
        "vesse el a számlát, indítsa újra a programot, majd készítse el újból.  (Diagnum: "_s +
            QString::number(diagNumber) + u')',
        false, itError);
    return false;
}

bool InvoiceClose::hasItemsWithoutVat(int headerId) const
{
    return m_env.data.DataBase
               .scalar(u"SELECT COUNT(ID) IDCOUNT FROM SZLAKIT_TMP WHERE (SZAMLAAZO = %1) AND "
                       "((AFAAZO = 0) OR (AFAAZO IS NULL));"_s.arg(SqlLiteral::integer(headerId)))
               .toInt() > 0;
}

QString InvoiceClose::fulfilmentWarningText(int limit) const
{
    // The text names the limit of its time; the number in it follows the limit that applies.
    QString text = m_env.text(u"InvPrefDateDifferenceInformation"_s);
    text.replace(QRegularExpression(u"\\b15\\b"_s), QString::number(limit));
    return text + u" ("_s + QString::number(limit) + u')';
}

bool InvoiceClose::checkFulfilmentDateDifference(const QDate &issueDate,
                                                 const QDate &fulfilmentDate)
{
    if (!fulfilmentDate.isValid() || !issueDate.isValid())
        return false;
    const int limit = fulfilmentDayLimit(issueDate);
    if (fulfilmentDate.daysTo(issueDate) <= limit)
        return false;
    m_env.dialogs.Information(fulfilmentWarningText(limit), false, itWarning);
    return true;
}

bool InvoiceClose::confirmActiveCustomer(int customerId)
{
    if (customerId < 1 || !InvoiceCustomer(m_env).isCustomerInactive(customerId))
        return true;
    ConfirmationRequest request;
    request.text = m_env.text(u"InactiveCustomerWarningConfirmation"_s);
    request.confirmationType = ctWarning;
    return m_env.dialogs.Confirmation(request) == crYes;
}

bool InvoiceClose::printCustomerEnvelope(int customerId)
{
    if (!m_printing || customerId < 1 || !m_env.config().GetEnvelopePrintOnInvoiceClose())
        return false;
    m_printing->PrintCustomerEnvelope(customerId);
    return true;
}

InvoiceCloseResult InvoiceClose::CloseInvoice(int draftId, const InvoiceCloseChoice &choice)
{
    InvoiceCloseSetup setup;
    setup.moveStock = choice.moveStock;
    setup.userId = m_env.user.UserId;
    setup.userName = m_env.user.UserName;
    setup.logCaption = m_env.text(u"UserLogRecord_NewInvoice"_s);
    setup.stockSensitivity = m_env.rounding.BaseRoundData().Sensitivity;
    setup.stockPrecisionLimit = m_env.config().GetRoundPrecisionLimit();

    InvoiceCloseResult result;
    InvoiceCloseStored stored;
    try {
        InvoiceCloseTransaction transaction(m_env.data.DataBase);
        transaction.setStepObserver(m_stepObserver);
        stored = transaction.close(draftId, setup);
    } catch (const DbError &e) {
        result.error = e.message();
    } catch (const std::exception &e) {
        result.error = QString::fromUtf8(e.what());
    }
    if (!result.error.isEmpty()) {
        // The draft is as it was: the number shown stays the draft's.
        m_env.dialogs.Information(
            m_env.text(u"InvoiceCloseExceptionError"_s).replace(u"%s"_s, QString()) + u'\r' +
                result.error,
            false, itError);
        return result;
    }
    result.closed = true;
    result.invoiceId = stored.invoiceId;
    result.number = stored.number;
    result.gross = stored.gross;

    // After the commit: none of this undoes the stored invoice.
    if (!stored.oneStopShop && m_reporting) {
        if (InvoiceReportingHandler *reporting = m_reporting())
            reporting->InvoiceClosed(stored.invoiceId, stored.referenceId, stored.correcting);
    }
    if (choice.print && m_printing && stored.copies > 0) {
        m_printing->PrintInvoice(stored.invoiceId, stored.copies);
        result.printed = true;
    }
    return result;
}
