/*
 * Moves the issuer's data between the settings, an editable set of fields, the bank account table
 * and an open draft document. Loading fills the fields from the settings; saving first runs the
 * checks that can stop it, then writes the settings, adds the first bank account when there is
 * none, and copies the fields into the draft last. Splitting the stored address changes only the
 * fields handed back, so it reaches the settings through a later save. The settings are reached
 * through one accessor that throws when there are none.
 */
#include "masterdata/customers/issuerdata.h"

#include "data/datamodule/issueraddress.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/text/addressexplode.h"
#include "foundation/text/addressjoin.h"
#include "foundation/text/taxnumber.h"
#include "foundation/text/texthelpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <stdexcept>

using namespace Qt::StringLiterals;

IssuerData::IssuerData(TDataForm &data, ShellServices &shell, DialogService &dialogs,
                       const TKorvProvider *texts)
    : m_data(data), m_shell(shell), m_dialogs(dialogs), m_texts(texts)
{
}

TConfig &IssuerData::config() const
{
    // Asked for again at each call, so no settings pointer is kept here between calls.
    TConfig *config = m_shell.config();
    if (!config)
        throw std::logic_error("The issuer editor needs the settings of a logged-in user");
    return *config;
}

IssuerFields IssuerData::load() const
{
    TConfig &c = config();
    IssuerFields f;
    f.name = c.GetSzallito_nev();
    f.country = c.GetSzallito_Orszag();
    f.countryCode = c.GetSzallito_Orszagkod();
    f.zip = c.GetSzallito_irszam();
    f.city = c.GetSzallito_varos();
    f.address = c.GetSzallito_cim();
    f.addressType = c.GetSzallito_KozterJelleg();
    f.houseNr = c.GetSzallito_Hazszam();
    f.lotNumber = c.GetSzallito_HelyrajziSzam();
    f.district = c.GetSzallito_Kerulet();
    f.building = c.GetSzallito_Epulet();
    f.stairway = c.GetSzallito_Lepcsohaz();
    f.floor = c.GetSzallito_Emelet();
    f.door = c.GetSzallito_Ajto();
    f.postCountry = c.GetSzallito_Posta_Orszag();
    f.postZip = c.GetSzallito_Posta_Irszam();
    f.postCity = c.GetSzallito_Posta_Varos();
    f.postAddress = c.GetSzallito_Posta_Cim();
    // Both tax numbers go through shownTaxNumber() for display; save() removes the hyphens again
    // before storing.
    f.taxNumber = shownTaxNumber(c.GetSzallito_adoszam());
    f.groupMemberTaxNumber = shownTaxNumber(c.GetSzallito_CsoportTagAdoszam());
    f.euTaxNumber = c.GetSzallito_KozAdoszam();
    f.registrationNumber = c.GetSzallito_VallIgSzam();
    f.registrationKind = c.GetSzallito_ValligCegjegyzAzo();
    f.phone = c.GetSzallito_tel_fax();
    f.fax = c.GetSzallito_fax();
    f.email = c.GetEmail();
    f.web = c.Getszallito_mail_web();
    f.bankName = c.GetSzallito_BankNev();
    f.iban = c.GetSzallito_IBAN_elotag();
    f.accountNumber = c.GetSzallito_bankszamla();
    f.swift = c.GetSzallito_SwiftCode();
    f.needSecondaryData = c.GetNeed_Szallito_SecondaryData();
    // The setting holds an encoded form of the text; save() encodes it with StringToIniString(),
    // so the two conversions must stay a pair.
    f.secondaryData = IniStringToString(c.GetSzallito_SecondaryData());
    return f;
}

bool IssuerData::addressSplit() const
{
    return IssuerAddressSplit(config());
}

// True while the account table has no row. Opens the table when it is closed and leaves it open.
bool IssuerData::firstBankData()
{
    DataSet &accounts = m_data.ProviderBankT;
    if (!accounts.isActive())
        accounts.open();
    return accounts.isEmpty();
}

IssuerFields IssuerData::splitStored(IssuerFields fields) const
{
    TConfig &c = config();
    // Splits the address in the settings, not the one in the fields passed in; on success the city
    // and the address parts in the fields are replaced, while zip, country and lot number stay.
    const TExplodedAddress split =
        ExplodeAddress(c.GetSzallito_irszam(), c.GetSzallito_varos(), c.GetSzallito_cim());
    // Result 1 hands the fields back unchanged.
    if (split.Result == 1)
        return fields;
    fields.city = split.City;
    fields.address = split.PAName;
    fields.addressType = split.PAType;
    fields.houseNr = split.HouseNr;
    fields.district = split.District;
    fields.building = split.Building;
    fields.stairway = split.StairWay;
    fields.floor = split.Floor;
    fields.door = split.DoorNr;
    return fields;
}

bool IssuerData::complete(const IssuerFields &f)
{
    // The address rule itself lives in MissingAddressParts(); name and tax number count as missing
    // when they hold only blanks.
    return !f.name.trimmed().isEmpty() && !f.taxNumber.trimmed().isEmpty()
           && MissingAddressParts(f.zip, f.city, f.address, f.addressType, f.houseNr, f.lotNumber)
                  .isEmpty();
}

bool IssuerData::isGroupIdentificationNumber(const QString &taxNumber)
{
    // "12345678-5-42" becomes "12345678542": 11 characters with '5' at index 8, so true;
    // "12345678-1-42" gives false. The length is tested first, which keeps at(8) in range.
    const QString digits = taxNumber.trimmed().remove(u'-');
    return digits.size() == 11 && digits.at(8) == u'5';
}

bool IssuerData::groupMemberTaxNumberWanted(const IssuerFields &f)
{
    // A member number already entered keeps the field wanted, even when the main number is not a
    // group one.
    return !f.groupMemberTaxNumber.trimmed().isEmpty() || isGroupIdentificationNumber(f.taxNumber);
}

// Both ways to refuse come before the first write, so a refused save leaves settings, accounts and
// draft as they were. A balloon in the outcome names the control to correct; false without a
// balloon means the user declined the question.
IssuerData::SaveOutcome IssuerData::save(const IssuerFields &f, bool splitDone,
                                         std::optional<TDestType> draftKind, DataSet *draft)
{
    // Decided once, before anything is written, and used again for the insert below: the table is
    // empty and an account number was entered.
    const bool firstAccount = firstBankData() && !f.accountNumber.trimmed().isEmpty();
    // The length matters only when the number is about to go into the table; it is measured
    // trimmed, as it will be inserted.
    if (firstAccount && f.accountNumber.trimmed().size() > AccountNumberColumnSize)
        return {false, BalloonMessage{u"Eszallito_bankszamla"_s,
                                      TextOr(m_texts, u"WarningCaption"_s, u"Warning"_s) + u'!',
                                      AccountNumberTooLongText(m_texts, AccountNumberColumnSize),
                                      BalloonIcon::Warning}};
    // Missing data does not block the save by itself: the user may confirm it, and any answer
    // other than yes gives up.
    if (!complete(f)) {
        ConfirmationRequest question;
        question.text =
            TextOr(m_texts, u"IssuerEdRequiredFieldsMissingWarning"_s,
                   u"A szükséges mezők közül egy vagy több nincs kitöltve!"_s) +
            u'\r' +
            TextOr(m_texts, u"IssuerEdMissingDataBlocksReportingNote"_s,
                   u"Bizonyos adatok hiánya esetén nem tud NAV Online lejelentésköteles számlát "
                   "kiállítani! A cím helyes megadása különösen fontos!"_s) +
            u'\r' +
            TextOr(m_texts, u"IssuerEdSaveAnywayConfirm"_s, u"Biztosan menti így az adatokat?"_s);
        if (m_dialogs.Confirmation(question) != crYes)
            return {false, std::nullopt};
    }
    TConfig &c = config();
    // Only ever switched on here; a save without a split leaves the setting as it is.
    if (splitDone)
        c.SetProviderSepAddr(true);
    c.SetSzallito_nev(f.name.trimmed());
    c.SetSzallito_Orszag(f.country.trimmed());
    // Codes are stored in upper case, as are the IBAN prefix and the SWIFT code below.
    c.SetSzallito_Orszagkod(f.countryCode.trimmed().toUpper());
    c.SetSzallito_irszam(f.zip.trimmed());
    c.SetSzallito_varos(f.city.trimmed());
    c.SetSzallito_cim(f.address.trimmed());
    c.SetSzallito_KozterJelleg(f.addressType.trimmed());
    c.SetSzallito_Hazszam(f.houseNr.trimmed());
    c.SetSzallito_HelyrajziSzam(f.lotNumber.trimmed());
    c.SetSzallito_Kerulet(f.district.trimmed());
    c.SetSzallito_Epulet(f.building.trimmed());
    c.SetSzallito_Lepcsohaz(f.stairway.trimmed());
    c.SetSzallito_Emelet(f.floor.trimmed());
    c.SetSzallito_Ajto(f.door.trimmed());
    c.SetSzallito_Posta_Orszag(f.postCountry.trimmed());
    c.SetSzallito_Posta_Irszam(f.postZip.trimmed());
    c.SetSzallito_Posta_Varos(f.postCity.trimmed());
    c.SetSzallito_Posta_Cim(f.postAddress.trimmed());
    // Stored without hyphens: "12345678-1-42" becomes "12345678142".
    c.SetSzallito_adoszam(f.taxNumber.trimmed().remove(u'-'));
    c.SetSzallito_CsoportTagAdoszam(f.groupMemberTaxNumber.trimmed().remove(u'-'));
    c.SetSzallito_KozAdoszam(f.euTaxNumber.trimmed());
    c.SetSzallito_VallIgSzam(f.registrationNumber.trimmed());
    c.SetSzallito_ValligCegjegyzAzo(f.registrationKind);
    c.SetSzallito_tel_fax(f.phone.trimmed());
    c.SetSzallito_fax(f.fax.trimmed());
    c.SetEmail(f.email.trimmed());
    c.Setszallito_mail_web(f.web.trimmed());
    c.SetSzallito_BankNev(f.bankName.trimmed());
    c.SetSzallito_IBAN_elotag(f.iban.trimmed().toUpper());
    c.SetSzallito_bankszamla(f.accountNumber.trimmed());
    c.SetSzallito_SwiftCode(f.swift.trimmed().toUpper());
    c.SetNeed_Szallito_SecondaryData(f.needSecondaryData);
    c.SetSzallito_SecondaryData(StringToIniString(f.secondaryData));

    // With no account in the table yet, the entered one becomes the first row, marked as default
    // by the literal 1 and given the default currency. The six parameters fill the seven columns
    // in order, skipping DEFAULTRECORD.
    if (firstAccount) {
        TCurrencyData currency;
        m_data.GetDefaultCurrencyData(currency);
        m_data.DataBase.execute(
            u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, IBAN, SWIFTCODE, "
            "DEFAULTRECORD, CURRENCYID) VALUES (?, ?, ?, ?, ?, 1, ?);"_s,
            {m_data.GetNewID(), f.bankName.trimmed(), f.accountNumber.trimmed(),
             f.iban.trimmed().toUpper(), f.swift.trimmed().toUpper(), currency.ID});
    }
    // The insert went straight to the database, past this dataset, so it must read again to show
    // the new row.
    if (m_data.ProviderBankT.isActive())
        m_data.ProviderBankT.refresh();

    // The draft is touched only when its kind is given and it is open with a current row to write
    // to.
    if (draftKind && draft && draft->isActive() && !draft->isEmpty())
        copyIntoDraft(f, *draftKind, *draft);
    return {true, std::nullopt};
}

// Writes the fields into the draft's current row and posts it. The document kind decides which
// group of columns takes the issuer and whether the address goes in as parts or as one line.
void IssuerData::copyIntoDraft(const IssuerFields &f, TDestType kind, DataSet &draft) const
{
    const auto set = [&draft](const QString &name, const QString &value) {
        // A column the draft does not have is skipped, so one list of names can serve drafts with
        // different columns.
        if (Field *field = draft.findField(name))
            field->setAsString(value.trimmed());
    };
    const bool hungarian = config().GetHUNAddressAddition();
    const QString oneLine =
        concateAddress(f.address, f.addressType, f.houseNr, f.lotNumber, f.district, f.building,
                       f.stairway, f.floor, f.door, hungarian);
    // Kind 0 gives "A" and 1 gives "B"; any other value leaves this empty, which the registration
    // number step below relies on.
    QString registrationKind;
    if (f.registrationKind == 0)
        registrationKind = u"A"_s;
    else if (f.registrationKind == 1)
        registrationKind = u"B"_s;

    // A row already being edited or inserted is kept in that state; the post() at the end then
    // stores the caller's pending changes together with these.
    const DataSetState state = draft.state();
    if (state != DataSetState::Edit && state != DataSetState::Insert)
        draft.edit();
    // For this kind the issuer goes into the Vevo columns; the other kinds use the Szallito ones.
    if (kind == dtBebizonylat) {
        set(u"VevoNev"_s, f.name);
        set(u"VevoAdoszam"_s, f.taxNumber);
        set(u"VEVOORSZAG"_s, f.country);
        set(u"VevoIrsz"_s, f.zip);
        set(u"VEVOVAROS"_s, f.city);
        set(u"VevoCim"_s, oneLine);
        set(u"VevoTel"_s, f.phone);
        set(u"Banknev"_s, f.bankName);
        set(u"VevoBankElotag"_s, f.iban);
        set(u"VevoBank"_s, f.accountNumber);
    } else {
        // These two kinds keep the address parts in columns of their own, so the address column
        // takes only f.address; the others get all parts joined into one line.
        const bool structured = kind == dtSzamla || kind == dtElolegSzamla;
        set(u"SzallitoNev"_s, f.name);
        set(u"SzallitoAdoszam"_s, f.taxNumber);
        set(u"SZALLITOORSZAG"_s, f.country);
        set(u"SzallitoIrsz"_s, f.zip);
        set(u"SZALLITOVAROS"_s, f.city);
        set(u"SzallitoCim"_s, structured ? f.address : oneLine);
        if (structured) {
            set(u"PROVIDER_ADDRESSTYPE"_s, f.addressType);
            set(u"PROVIDER_HOUSENR"_s, f.houseNr);
            set(u"PROVIDER_LOTNUMBER"_s, f.lotNumber);
            set(u"PROVIDER_DISTRICT"_s, f.district);
            set(u"PROVIDER_BUILDING"_s, f.building);
            set(u"PROVIDER_STAIRWAYNR"_s, f.stairway);
            set(u"PROVIDER_FLOOR"_s, f.floor);
            set(u"PROVIDER_DOORNR"_s, f.door);
            set(u"PROVIDER_COUNTRYCODE"_s, f.countryCode);
            set(u"PROVIDER_GROUPMEMBERTAXNUMBER"_s, f.groupMemberTaxNumber.trimmed().remove(u'-'));
        }
        set(u"SzallitoTel"_s, f.phone);
        set(u"Banknev"_s, f.bankName);
        set(u"SzallitoBankElotag"_s, f.iban);
        set(u"SzallitoBank"_s, f.accountNumber);
        set(u"SZALLITOSWIFTCODE"_s, f.swift);
    }
    set(u"SzallitoKozAdoszam"_s, f.euTaxNumber);
    // An empty number clears the draft's number. A number whose kind is neither "A" nor "B" is not
    // written, and the draft keeps what it had in both columns.
    if (f.registrationNumber.trimmed().isEmpty()) {
        set(u"VallIgSzam"_s, QString());
    } else if (!registrationKind.isEmpty()) {
        set(u"VallIgSzamAzo"_s, registrationKind);
        set(u"VallIgSzam"_s, f.registrationNumber);
    }
    draft.post();
}

// Copies the picture into the Logo folder under the application folder and returns the new path.
// An empty result means nothing was stored: the setting changes only after the copy is in place.
QString IssuerData::copyLogo(const QString &sourceFile)
{
    const QFileInfo source(sourceFile);
    // Only the file's own name is kept: the copy cannot land outside the folder.
    const QString fileName = source.fileName();
    // isFile() turns away folders and paths that do not exist.
    if (!source.isFile() || fileName.isEmpty() || fileName == u".."_s)
        return {};
    QDir folder(m_shell.appDir());
    // mkpath() also succeeds when the folder already exists; cd() then moves into it, so
    // filePath() below gives a path inside Logo.
    if (!folder.mkpath(u"Logo"_s) || !folder.cd(u"Logo"_s))
        return {};
    const QString target = folder.filePath(fileName);
    // When the chosen file is already the one in the folder, removing the target would delete the
    // source itself, so the copy is skipped and only the setting is written.
    if (QFileInfo(target).absoluteFilePath() != QFileInfo(sourceFile).absoluteFilePath()) {
        // QFile::copy() does not overwrite, so an earlier logo of the same name has to go first.
        QFile::remove(target);
        if (!QFile::copy(sourceFile, target))
            return {};
    }
    config().SetLogoPath(target);
    return target;
}
