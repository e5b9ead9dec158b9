#pragma once

#include "masterdata/customers/customereditor.h"
#include "masterdata/customers/editorballoon.h"

#include <QString>

#include <optional>

class DataSet;
class DialogService;
class ShellServices;
class TConfig;
class TDataForm;
class TKorvProvider;

// The issuer's data as the issuer editor shows them (the settings Szallito_* and their kin).
struct IssuerFields
{
    QString name, country, countryCode, zip, city, address, addressType, houseNr, lotNumber,
        district, building, stairway, floor, door;
    QString postCountry, postZip, postCity, postAddress;
    QString taxNumber, euTaxNumber, registrationNumber;
    // A VAT group member's own tax number; taxNumber is then the group's identification number.
    QString groupMemberTaxNumber;
    int registrationKind = 0; // 0 sole trader's number, 1 company registration number
    QString phone, fax, email, web;
    QString bankName, iban, accountNumber, swift;
    bool needSecondaryData = false;
    QString secondaryData; // with real line breaks
};

// The issuer editor's work: loading and writing the issuer settings, the split of the stored
// address, the first bank account, the copy into the open draft and the logo.
class IssuerData
{
public:
    static constexpr int AccountNumberColumnSize = 26;

    IssuerData(TDataForm &data, ShellServices &shell, DialogService &dialogs,
               const TKorvProvider *texts);

    IssuerFields load() const;
    // The stored address is held split: split once (ProviderSepAddr), or its parts are filled.
    bool addressSplit() const;
    // True while the issuer has no bank account: the bank fields are typed here.
    bool firstBankData();
    // The split of the stored ZIP, city and address (not those on screen): the fields it
    // fills taken into the copy; ZIP and lot number stay. Result 1 changes nothing.
    IssuerFields splitStored(IssuerFields fields) const;
    // The fields the online invoice data need are all filled.
    static bool complete(const IssuerFields &fields);
    // A VAT group's identification number: 11 digits (hyphens aside) whose ninth is "5".
    static bool isGroupIdentificationNumber(const QString &taxNumber);
    // The group member's tax number is asked for: one is stored, or the tax number is a group's.
    static bool groupMemberTaxNumberWanted(const IssuerFields &fields);

    struct SaveOutcome
    {
        bool close = false;
        std::optional<BalloonMessage> balloon;
    };
    // Closing with OK. draftKind: the document the editor was opened for (none from the settings
    // page), draft its open header.
    SaveOutcome save(const IssuerFields &fields, bool splitDone,
                     std::optional<TDestType> draftKind, DataSet *draft);
    // Copies the picture into the folder "Logo" of the program folder under its own file name
    // and stores the copy's path; empty when it could not be copied.
    QString copyLogo(const QString &sourceFile);

private:
    TConfig &config() const;
    void copyIntoDraft(const IssuerFields &fields, TDestType kind, DataSet &draft) const;

    TDataForm &m_data;
    ShellServices &m_shell;
    DialogService &m_dialogs;
    const TKorvProvider *m_texts;
};
