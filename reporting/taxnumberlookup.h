#pragma once

#include "reporting/quilmotaxpayer.h"

#include <QString>

#include <functional>

// The customer editor's online tax-number check and the download of a taxpayer's registered
// name and address. The editor shows the messages this class words and writes the fields it
// fills; the query itself goes through GetTaxPayerData (or a replacement in tests).

// How a downloaded text is shaped before it is stored.
enum class TextShapeMode {
    AsDelivered = 0,
    LowerCase = 1,
    FirstLetterUpper = 2,     // of the whole text
    EveryWordFirstUpper = 3,  // words cut at blanks and commas; a quoted part is one word
    AsDeliveredWhenUpper = 4, // as delivered with "all upper case" chosen, else lower case
};

// The four per-user download settings.
struct AddressDownloadSettings
{
    static constexpr auto OverwriteAllDataKey = "QUILMO_CustomerAddressDownload_OverwriteAllData";
    static constexpr auto UppercaseAllDataKey = "QUILMO_CustomerAddressDownload_UppercaseAllData";
    static constexpr auto AllWordsFirstUppercaseKey =
        "CustomerAddressDownload_AllWordsFirstUppercase";
    static constexpr auto FillNameKey = "QUILMO_CustomerAddressDownload_FillName";

    bool OverwriteAllData = true;       // false: fill only empty fields
    bool UppercaseAllData = false;      // keep the authority's upper case
    bool AllWordsFirstUppercase = true; // capitalise every word
    bool FillName = true;

    // The mode of the name and address texts: all upper case 0, every word 3, else first
    // letter only 2.
    TextShapeMode CaseMode() const;
};

QString ShapeDownloadedText(const QString &text, TextShapeMode mode, bool uppercaseAllData);

// The text to store in a field: the current text when only empty fields are filled and it is
// not blank, or when the delivered value is blank; otherwise the delivered value shaped.
QString GetProcessedValue(const QString &current, const QString &delivered, bool onlyEmpty,
                          TextShapeMode mode, bool uppercaseAllData = false);

// The customer fields a download fills (CUSTOMER columns NAME, COUNTRYCODE, ZIP, CITY, ADDRESS,
// ADDRESSTYPE, HOUSENR, BUILDING, STAIRWAYNR, FLOOR, DOORNR).
struct CustomerAddressFields
{
    QString Name;
    QString CountryCode;
    QString Zip;
    QString City;
    QString Address;
    QString AddressType;
    QString HouseNr;
    QString Building;
    QString StairwayNr;
    QString Floor;
    QString DoorNr;
};

// One message for the user: a balloon at a control or an information window.
struct TaxNumberMessage
{
    enum class Kind { None, Balloon, WarningWindow, ErrorWindow };
    enum class Target { Field, Button };
    Kind kind = Kind::None;
    Target target = Target::Field;
    int icon = 0; // balloon icon: 0 information, 1 warning, 2 error
    QString title;
    QString text;
};

class TaxNumberLookup
{
public:
    using Query = std::function<TTaxPayerData(const QString &taxNumber)>;
    // The language's text of a key; empty when the language has none (the default is used).
    using Texts = std::function<QString(const QString &key)>;

    TaxNumberLookup(Query query, Texts texts);

    // The balloon of the check buttons when the logged-in user has no technical user.
    TaxNumberMessage MissingTechnicalUser(const QString &helpAddress) const;

    // Checks the number. silentWhenValid: a valid number shows nothing (the save path);
    // balloons false: information windows instead of balloons.
    TaxNumberMessage VerifyTaxNumberOnline(const QString &number, bool silentWhenValid,
                                           bool balloons) const;

    struct DownloadResult
    {
        bool filled = false; // the fields were written
        TaxNumberMessage message;
    };
    // The download buttons: a blank number asks for one; a valid one fills the fields from the
    // headquarters address with the settings. The fields are left alone on any other outcome.
    // beforeFill runs only for a valid answer, before the fields are read: the editor splits a
    // not yet split address there and refreshes the fields from the row.
    DownloadResult DownloadTaxPayerAddress(const QString &taxNumber,
                                           const AddressDownloadSettings &settings,
                                           CustomerAddressFields &fields,
                                           const std::function<void()> &beforeFill = {}) const;

private:
    QString text(const char *key, const char *fallback) const;
    // An error detail of the look-up in the language (see QuilmoShownErrorText).
    QString shownError(const QString &errorText) const;

    Query m_query;
    Texts m_texts;
};
