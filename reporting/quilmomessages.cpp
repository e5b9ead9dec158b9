// The reporting handler's messages: the authority's validation messages in the user's language,
// the error records with the invoices they concern, and the system log.

#include "reporting/quilmohandler.h"

#include "foundation/db/connection.h"

#include <QLoggingCategory>

#include <exception>

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcQuilmoHandler, "ledgora.reporting.handler")

QString TQuilmoHandler::GetTechnicalMessagesToString(const TTechnicalValidationMessages &messages)
{
    // Messages without text are skipped. With a GUI, both the result and the message are put into
    // the user's language; with none, the brackets stay empty and the authority's own text is
    // kept.
    QString result;
    for (const TTechnicalValidationMessage &m : messages) {
        if (m.Message.isEmpty())
            continue;
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoTechnicalValidationResultByLanguage(m.Result, resultText);
        // The GUI gets the error code as an enum together with the original message, so it can
        // choose its text by the code and still has the authority's words at hand.
        const QString text =
            m_gui ? m_gui->GetQuilmoTechnicalValidationMessageByLanguage(
                        TechnicalValidationCodeFromText(m.ErrorCode), m.Message)
                  : m.Message;
        result += u"\r["_s + resultText + u"] - "_s + text + u"\r"_s;
    }
    return result;
}

QString TQuilmoHandler::GetBusinessMessagesToString(const TBusinessValidationMessages &messages)
{
    // Works like the technical variant, except that only the result is translated: the message
    // itself stays as the authority sent it.
    QString result;
    for (const TBusinessValidationMessage &m : messages) {
        if (m.Message.isEmpty())
            continue;
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoBusinessValidationResultByLanguage(m.Result, resultText);
        result += u"\r["_s + resultText + u"] - "_s + m.Message + u"\r"_s;
    }
    return result;
}

void TQuilmoHandler::AddDetailedTechnicalMessagesToStrings(
    const TTechnicalValidationMessages &messages, QStringList &container)
{
    for (qsizetype n = 0; n < messages.size(); ++n) {
        const TTechnicalValidationMessage &m = messages.at(n);
        // A Default result becomes a lone dash but still uses up its number. If the second of
        // three messages is Default, the others are numbered 1 and 3, so the numbers match the
        // positions in the list.
        if (m.Result == TQuilmoTechnicalValidationResult::Default) {
            container << u"-"_s;
            continue;
        }
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoTechnicalValidationResultByLanguage(m.Result, resultText);
        container << u"\r"_s;
        container << u"("_s + QString::number(n + 1) + u".) ["_s + resultText + u": "_s +
                         m.ErrorCode + u"] - "_s + m.Message;
    }
}

void TQuilmoHandler::AddDetailedBusinessMessagesToStrings(
    const TBusinessValidationMessages &messages, QStringList &container)
{
    for (qsizetype n = 0; n < messages.size(); ++n) {
        const TBusinessValidationMessage &m = messages.at(n);
        if (m.Result == TQuilmoBusinessValidationResult::Default) {
            container << u"-"_s;
            continue;
        }
        QString resultText;
        if (m_gui)
            m_gui->GetQuilmoBusinessValidationResultByLanguage(m.Result, resultText);
        container << u"\r"_s;
        container << u"("_s + QString::number(n + 1) + u".) ["_s + resultText + u": "_s +
                         m.ErrorCode + u"] - "_s + m.Message;
        // The pointer line, in the form tag|value|line, appears only when a tag was given; a value
        // or line without a tag is not shown.
        if (!m.Pointer.Tag.isEmpty())
            container << m.Pointer.Tag + u"|"_s + m.Pointer.Value + u"|"_s + m.Pointer.Line;
    }
}

void TQuilmoHandler::AddQuilmoErrorRecord(int invoiceID, const QString &errorText)
{
    // An id of 0 or below stands for an error tied to no invoice, and the record then names none.
    writeErrorRecord(errorText, invoiceID > 0 ? GetInvoiceNumberByID(invoiceID) : QString());
}

void TQuilmoHandler::AddQuilmoErrorRecord(const TQuilmoInvoices &invoices,
                                          const QString &errorText)
{
    QStringList numbers;
    for (const TQuilmoManageInvoiceInvoiceConfig &invoice : invoices) {
        // The lookup is caught for each invoice on its own, so one failure puts a placeholder in
        // its place while the other numbers and the error itself are still recorded.
        try {
            numbers << GetInvoiceNumberByID(invoice.InvoiceIdentifier);
        } catch (const std::exception &) {
            numbers << u"<UNKNOWN>"_s;
        }
    }
    writeErrorRecord(errorText, numbers.join(u", "_s));
}

void TQuilmoHandler::writeErrorRecord(const QString &errorText, const QString &relatedInvoices)
{
    // The log text is built from the whole error before the insert shortens it. Of a 300 character
    // error the table keeps the first 256, while the system log gets all 300 with the related
    // invoices.
    QString logText = errorText + u"\r( "_s + relatedInvoices + u" )"_s;
    try {
        m_connection.execute(
            u"INSERT INTO QUILMOERRORS (CREATED, ERRORTEXT, RELATEDINVOICES) VALUES (?, ?, ?)"_s,
            {QDateTime::currentDateTime(), errorText.left(ErrorTextSize), relatedInvoices});
    } catch (const std::exception &e) {
        // The record is lost; the system log keeps the error and why it was not stored.
        logText += u"\r(the error record could not be stored: "_s + QString::fromUtf8(e.what()) + u")"_s;
        qCWarning(lcQuilmoHandler) << "An error record could not be stored:" << e.what();
    }
    if (m_gui)
        m_gui->AddQuilmoErrorToSystemLog(logText);
}

QString TQuilmoHandler::GetInvoiceStatusByLanguage(int status)
{
    // The GUI leaves the text untouched for a status it does not know, so an unknown status gives
    // an empty string, just as a missing GUI does.
    QString text;
    if (m_gui)
        m_gui->GetQuilmoInvoiceStatusByLanguage(status, text);
    return text;
}

void TQuilmoHandler::CallProgress()
{
    if (!m_gui)
        return;
    // The GUI's method must not throw; if it does, the exception ends here, so that a display
    // problem cannot break off the list or exchange that reported its progress.
    try {
        m_gui->QuilmoCallProgress();
    } catch (...) {
    }
}
