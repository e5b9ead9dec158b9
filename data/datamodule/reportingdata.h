#pragma once

#include "data/users/quilmoauthdata.h"
#include "foundation/shared/datetimevalue.h"
#include "foundation/shared/mainparams.h" // TInvoiceIDs, TSzlaSorszam

#include <QList>
#include <QString>

class TDataForm;

// What the online invoice reporting handler asks the database through. The handler does not own
// the object behind it: the data module lives as long as the program.
class IManageQuilmoHandlerData
{
public:
    virtual int GetNewID() = 0;
    virtual int GetCustomerTaxPayerType(int CustomerID) = 0;
    virtual int GetInvoiceCast(int InvoiceID, bool FromTMP) = 0;
    virtual int GetInvoiceType(int InvoiceID, bool FromTMP) = 0;
    virtual int GetReferenceID(int CertificateID, int CertificateType) = 0;
    virtual QString GetProviderSecondaryData() = 0;

protected:
    ~IManageQuilmoHandlerData() = default;
};

// The data module as the reporting handler sees it: every operation goes to the data module's
// method of the same name.
class QuilmoHandlerData final : public IManageQuilmoHandlerData
{
public:
    explicit QuilmoHandlerData(TDataForm &dataForm)
        : m_dataForm(dataForm)
    {}

    int GetNewID() override;
    int GetCustomerTaxPayerType(int CustomerID) override;
    int GetInvoiceCast(int InvoiceID, bool FromTMP) override;
    int GetInvoiceType(int InvoiceID, bool FromTMP) override;
    int GetReferenceID(int CertificateID, int CertificateType) override;
    QString GetProviderSecondaryData() override;

private:
    TDataForm &m_dataForm;
};

// A stored invoice as the reporting windows name it.
struct TInvoiceBaseData
{
    int InvoiceID = 0;
    QString FullInvoiceNumber; // "SZ000042/2024"
    TDateTime CreateDate = 0;
    QString CustomerName;
};

// What the version stamp of a stored invoice tells.
struct TStoredVersionData
{
    QString ProgramVersion;
    int CustomerTaxPayerType = -1; // -1: unknown
};
