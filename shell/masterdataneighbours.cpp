/*
 * Answers the data module's questions about the main window and the program by passing each one on
 * to the main form, the application object or the formatting functions. It stores no values of its
 * own, only two references, so every answer is current at the time of the call, and both objects
 * must outlive this one. Parts that may not exist yet, such as the data form, the stock form or
 * the invoice page, are tested on each call.
 */
#include "shell/masterdataneighbours.h"

#include "shell/ledgoraapplication.h"
#include "shell/tmainform.h"

#include "data/datamodule/tdataform.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "printing/invoice/invoiceprinthelpers.h"
#include "stock/tstockdataform.h"
#include "foundation/dataset/displayformat.h"

#include <QLocale>

using namespace Qt::StringLiterals;

MainFormMasterDataNeighbours::MainFormMasterDataNeighbours(const TMainForm &mainForm,
                                                           const LedgoraApplication &application)
    : m_mainForm(mainForm)
    , m_application(application)
{
}

QString MainFormMasterDataNeighbours::ConcateAddress(
    const QString &StreetName, const QString &StreetType, const QString &HouseNumber,
    const QString &LotNumber, const QString &District, const QString &Building,
    const QString &Stairway, const QString &Floor, const QString &Door, bool HungarianStyle) const
{
    return TMainForm::ConcateAddress(StreetName, StreetType, HouseNumber, LotNumber, District,
                                     Building, Stairway, Floor, Door, HungarianStyle);
}

QString MainFormMasterDataNeighbours::ConcateCity(const QString &City,
                                                  const QString &District) const
{
    return TMainForm::ConcateCity(City, District);
}

bool MainFormMasterDataNeighbours::WebShopEnabled() const
{
    return m_application.WebshopEnabled;
}

QString MainFormMasterDataNeighbours::GetAsSecondLanguage(const QString &Key) const
{
    return m_mainForm.GetAsSecondLanguage(Key);
}

// Without a data form the answer is false. Otherwise the currency record is read by its id and
// judged by the free function of the same name; the leading :: is needed because this member hides
// it.
bool MainFormMasterDataNeighbours::IsHUFCurrency(int CurrencyID) const
{
    TDataForm *data = m_application.DataForm();
    if (!data)
        return false;
    TCurrencyData currency;
    data->GetCurrencyDataByID(CurrencyID, currency);
    return ::IsHUFCurrency(currency);
}

int MainFormMasterDataNeighbours::LoginedUserId() const
{
    return m_application.LoginedUser.UserId;
}

// A default-constructed QLocale is the program's default locale, so the format follows what was
// set with QLocale::setDefault.
NumberFormat MainFormMasterDataNeighbours::ProgramNumberFormat() const
{
    return NumberFormat::fromLocale(QLocale());
}

QString MainFormMasterDataNeighbours::ShortDateText(const QDate &Date) const
{
    return DisplayFormat::screenDate(Date);
}

// The cast gives null when there is no invoice page or the frame is of another type, and the call
// is then ignored.
void MainFormMasterDataNeighbours::InvoiceRefreshPaymodeList()
{
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(m_mainForm.InvoiceFrame))
        invoice->RefreshPaymodeList();
}

// The data set is a member of the stock form, which keeps ownership: the pointer is valid only as
// long as that form, and null means there is no form yet.
DataSet *MainFormMasterDataNeighbours::IncomingCertDraftHeader()
{
    TStockDataForm *stock = m_application.StockDataForm();
    return stock ? &stock->BebizfT_TMP : nullptr;
}

// Ignored without an invoice page, just like the payment modes.
void MainFormMasterDataNeighbours::InvoiceRefreshCurrencyList()
{
    if (auto *invoice = qobject_cast<TInvoiceFrame *>(m_mainForm.InvoiceFrame))
        invoice->RefreshCurrencyList();
}
