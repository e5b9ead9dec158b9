#include "reporting/invoicevalidation.h"

#include "reporting/invoicedataprovider.h"
#include "reporting/quilmorequest.h"
#include "reporting/xsdvalidator.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace InvoiceDataValidation {

namespace {

QString filePath(const QString &folder, const char *name)
{
    return QDir(folder).absoluteFilePath(QString::fromLatin1(name));
}

} // namespace

TXSDExistsState CheckXSDFiles(const QString &programFolder)
{
    const bool api = QFileInfo::exists(filePath(programFolder, ApiXSD));
    const bool data = QFileInfo::exists(filePath(programFolder, DataXSD));
    if (api && data)
        return TXSDExistsState::OK;
    if (!api && !data)
        return TXSDExistsState::MissingAllXSD;
    return api ? TXSDExistsState::MissingInvoiceDataXSD : TXSDExistsState::MissingInvoiceApiXSD;
}

QString HintedReason(const QString &reason, const std::function<QString(int)> &hintText)
{
    const struct
    {
        QStringList fragments;
        int hint;
    } hints[] = {
        {{u"countryCode"_s}, 1},        {{u"taxpayer"_s, u"vatCode"_s}, 2},
        {{u"BankAccountNumber"_s}, 3},  {{u"currencyCode"_s}, 4},
        {{u"communityVatNumber"_s}, 5}, {{u"postalCode"_s}, 6},
        {{u"advancePaymentDate"_s}, 7},
    };
    QStringList lines;
    for (const auto &h : hints)
        for (const QString &fragment : h.fragments)
            if (reason.contains(fragment, Qt::CaseSensitive)) {
                lines.append(hintText ? hintText(h.hint) : QString());
                break;
            }
    if (lines.isEmpty())
        return reason;
    return lines.join(u'\r') + u'\r' + reason;
}

TXMLValidationResult IsValidXMLFromInvoice(TKorvanaInvoiceProvider &provider,
                                           TXSDValidator &validator, const QString &programFolder,
                                           int invoiceID, QString &errorText, bool fromTMP,
                                           const QString &providerSecondaryData,
                                           const std::function<QString(int)> &hintText)
{
    switch (CheckXSDFiles(programFolder)) {
    case TXSDExistsState::MissingInvoiceApiXSD:
        errorText = filePath(programFolder, ApiXSD);
        return TXMLValidationResult::MissingInvoiceApiXSD;
    case TXSDExistsState::MissingInvoiceDataXSD:
        errorText = filePath(programFolder, DataXSD);
        return TXMLValidationResult::MissingInvoiceDataXSD;
    case TXSDExistsState::MissingAllXSD:
        errorText = filePath(programFolder, ApiXSD) + u'\r' + filePath(programFolder, DataXSD);
        return TXMLValidationResult::MissingAllXSD;
    case TXSDExistsState::OK:
        break;
    }
    provider.ProviderSecondaryData = providerSecondaryData;
    const QByteArray document = provider.InvoiceDataXML(invoiceID, fromTMP);

    validator.ClearCache();
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Common),
                            filePath(programFolder, CommonXSD));
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Base),
                            filePath(programFolder, BaseXSD));
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Api),
                            filePath(programFolder, ApiXSD));
    validator.AddXSDToCache(QString::fromLatin1(QuilmoNamespaces::Data),
                            filePath(programFolder, DataXSD));
    const bool valid = validator.IsValidXML(document);
    errorText = HintedReason(validator.ErrorReason, hintText);
    return valid ? TXMLValidationResult::OK : TXMLValidationResult::ValidationError;
}

} // namespace InvoiceDataValidation
