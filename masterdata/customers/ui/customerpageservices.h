#pragma once

#include "foundation/shared/dialogservice.h"
#include "foundation/shared/mainparams.h"

#include <QString>

#include <functional>

class DataSet;
class DialogService;
class QWidget;
class TKorvProvider;
class ShellServices;
class TDataForm;
class TWSDataForm;
class Users;

// The answer of the online tax-number check, as the editor shows it: a balloon at the number,
// or a warning or error window.
struct CustomerTaxCheckMessage
{
    enum class Kind { None, Balloon, WarningWindow, ErrorWindow };
    Kind kind = Kind::None;
    bool warning = false; // a balloon's icon: warning, else information
    QString title;
    QString text;
};

// Shows the answer: a balloon through balloon, a warning or error window through the dialogs.
inline void showTaxCheckMessage(const CustomerTaxCheckMessage &answer, DialogService &dialogs,
                                const std::function<void(const CustomerTaxCheckMessage &)> &balloon)
{
    switch (answer.kind) {
    case CustomerTaxCheckMessage::Kind::Balloon:
        balloon(answer);
        break;
    case CustomerTaxCheckMessage::Kind::WarningWindow:
    case CustomerTaxCheckMessage::Kind::ErrorWindow:
        dialogs.Information(answer.text, false,
                            answer.kind == CustomerTaxCheckMessage::Kind::ErrorWindow ? itError
                                                                                     : itWarning);
        break;
    case CustomerTaxCheckMessage::Kind::None:
        break;
    }
}

// The customer fields an address download fills (CUSTOMER's NAME, COUNTRYCODE, ZIP, CITY,
// ADDRESS, ADDRESSTYPE, HOUSENR, BUILDING, STAIRWAYNR, FLOOR, DOORNR), and what it did.
struct CustomerAddressDownload
{
    QString Name, CountryCode, Zip, City, Address, AddressType, HouseNr, Building, StairwayNr,
        Floor, DoorNr;
};
struct CustomerAddressDownloadResult
{
    bool filled = false; // the fields were written
    CustomerTaxCheckMessage message;
};

// What the customer windows are made with: the data modules, the lock service, the dialogs and
// the main window's answers.
struct CustomerPageServices
{
    TWSDataForm &ws;
    TDataForm &data;
    Users &users;
    DialogService &dialogs;
    ShellServices &shell;
    // The logged-in user may use the customer page.
    std::function<bool()> accessAllowed;
    std::function<void(TPageType)> setActivePage;
    // Checks a tax number at the tax authority; unset: the check button stays disabled.
    std::function<CustomerTaxCheckMessage(const QString &taxNumber)> checkTaxNumber;
    // The envelope (labels false) or address-label window for the customers; unset: the
    // envelope button says it comes later.
    std::function<void(const QList<int> &customerIds, bool labels)> envelopes = {};
    // Opens the page of the kind on a new draft for the customer (the current row of the
    // customer list), after the user's right and the open drafts are checked; unset: the new
    // document items say they come later.
    std::function<void(TDestType kind, int customerId)> newDocument = {};
    // Downloads the taxpayer's registered name and address into the fields by the user's
    // download settings; unset: the download button stays disabled.
    std::function<CustomerAddressDownloadResult(const QString &taxNumber,
                                                CustomerAddressDownload &fields)>
        downloadAddress = {};
    // The CSV windows, which live above master data: the customer list into a file, its name
    // from chooseFile (unset: the window asks); a file's customers through their preview, in the
    // page's language, true when any were written. Unset: the buttons do nothing.
    std::function<void(QWidget *parent, const std::function<QString()> &chooseFile)> exportCsv = {};
    std::function<bool(QWidget *parent, const QString &file, const TKorvProvider *texts)>
        importCsv = {};
};

// The open draft header of a document kind; null when the kind has no draft here.
DataSet *DraftHeaderFor(TDataForm &data, TDestType kind);
