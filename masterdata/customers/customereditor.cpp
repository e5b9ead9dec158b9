/*
 * Carries out the field events, address conversions and closing steps of the customer editor on
 * the current row of one shared dataset. Events that change a field put the row into edit state
 * first, except simplifiedChanged(), which does nothing outside it; messages go back to the window
 * as balloons. save() checks the row, takes the customer lock, posts and fills the draft, while
 * cancel() drops the changes. closed() has to follow either of them, because it releases the lock
 * and resets the public flags for the next opening.
 */
#include "masterdata/customers/customereditor.h"

#include "data/datamodule/tdataform.h"
#include "data/users/users.h"
#include "foundation/dataset/dataset.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "foundation/text/addressexplode.h"
#include "foundation/text/addressjoin.h"
#include "webshop/wsdataform.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// save() and closed() must name the same lock, or the one taken would not be the one released.
const QString CustomerLock = u"CUSTOMER"_s;

} // namespace

QStringList CustomerAddressTypes()
{
    // The literals are joined before the split, so each line but the last needs its closing comma;
    // without it two types would merge into one.
    return u"árok,átjáró,bástya,bástyája,dűlő,domb,dűlőút,egyéb,elágazás,erdősor,fasor,fasora,"
           "forduló,főút,gát,helyrajzi szám,hrsz.,hegy,hajóállomás,határsor,határút,hídfő,"
           "játszótér,körút,krt.,körtér,köz,kapu,kert,kikötő,kilátó,körönd,körvasútsor,lakótelep,"
           "lakónegyed,lejtő,lépcső,liget,major,mélykút,ösvény,park,parkja,part,piac,pihenő,puszta,"
           "rét,rakpart,repülőtér,sor,sétány,sétaút,sugárút,sziget,tér,tere,telep,tanya,utca,út,"
           "útja,udvar,üdülőpart,völgy,várkerület,vasútállomás,zug"_s.split(u',');
}

CustomerEditor::CustomerEditor(TWSDataForm &ws, TDataForm &data, Users &users,
                               DialogService &dialogs, const TKorvProvider *texts,
                               ShellServices &shell)
    : m_ws(ws), m_data(data), m_users(users), m_dialogs(dialogs), m_texts(texts), m_shell(shell)
{
}

DataSet &CustomerEditor::customers() const
{
    return m_ws.CustomerT();
}

TConfig &CustomerEditor::config() const
{
    // The settings exist only with a logged-in user. Throwing here spares the callers a null check
    // of their own.
    TConfig *config = m_shell.config();
    if (!config)
        throw std::logic_error("The customer editor needs the settings of a logged-in user");
    return *config;
}

QString CustomerEditor::text(const QString &name) const
{
    return customers().fieldByName(name).asString();
}

void CustomerEditor::set(const QString &name, const QVariant &value)
{
    customers().fieldByName(name).setValue(value);
}

bool CustomerEditor::editing() const
{
    const DataSetState state = customers().state();
    return state == DataSetState::Edit || state == DataSetState::Insert;
}

void CustomerEditor::ensureEditing()
{
    // A row in insert state is left alone: save() and taxPayerTypeChosen() recognise a new
    // customer by that state.
    if (!editing())
        customers().edit();
}

QString CustomerEditor::warningTitle() const
{
    return TextOr(m_texts, u"WarningCaption"_s, u"Warning"_s);
}

bool CustomerEditor::zipLeft()
{
    if (!config().GetFillCityByZip())
        return false;
    // An unknown ZIP leaves the typed city untouched and does not even start an edit.
    const QString city = m_data.GetCityByZip(text(u"ZIP"_s).trimmed());
    if (city.isEmpty())
        return false;
    // The billing address keeps city and district in separate fields, so the text found for the
    // ZIP is taken apart first.
    const TExplodedCity split = ExplodeCity(city);
    ensureEditing();
    set(u"CITY"_s, split.City);
    set(u"DISTRICT"_s, split.District);
    return true;
}

bool CustomerEditor::postalZipLeft()
{
    if (!config().GetFillCityByZip())
        return false;
    // Unlike zipLeft(), an unknown ZIP empties the city here, and a known one is stored unsplit,
    // as the district stays part of POSTCITY.
    const QString city = m_data.GetCityByZip(text(u"POSTZIP"_s).trimmed());
    ensureEditing();
    set(u"POSTCITY"_s, city);
    return !city.isEmpty();
}

void CustomerEditor::countryChosen(const QString &country)
{
    if (country.toUpper() != u"MAGYARORSZÁG"_s)
        return;
    ensureEditing();
    set(u"COUNTRYCODE"_s, u"HU"_s);
}

std::optional<BalloonMessage> CustomerEditor::taxPayerTypeChosen(int index)
{
    const bool inserting = customers().state() == DataSetState::Insert;
    ensureEditing();
    set(u"TAXPAYERTYPE"_s, index);
    // Type 1 forces "HU". Type 2 removes only "HU", so a code such as "DE" stays; the other types
    // leave the code as it is.
    if (index == 1)
        set(u"COUNTRYCODE"_s, u"HU"_s);
    else if (index == 2 && text(u"COUNTRYCODE"_s) == u"HU"_s)
        set(u"COUNTRYCODE"_s, QString());
    // A new row has no earlier type that could be changed by mistake, so the warning is left out.
    if (inserting)
        return std::nullopt;
    return BalloonMessage{u"PaTaxData"_s, warningTitle() + u'!',
                          TextOr(m_texts, u"CustTaxPayerTypeChangeCareInformation"_s,
                                 u"Adóalanyiság változtatásánál körültekintően járjon el és "
                                 "pontosan töltse ki a szükséges mezőket!"_s),
                          BalloonIcon::Information};
}

std::optional<BalloonMessage> CustomerEditor::printPreferenceChosen(int index)
{
    ensureEditing();
    set(u"REMOTEPRINTDISABLED"_s, index);
    // The choice is stored already; the balloon only reminds. An address made of blanks counts as
    // missing.
    if (index == 2 && text(u"EMAIL"_s).trimmed().isEmpty())
        return BalloonMessage{u"DBEemail"_s, TextOr(m_texts, u"AttentionCaption"_s, u"Figyelem!"_s),
                              TextOr(m_texts, u"CustRemotePrintEmailWarning"_s,
                                     u"A távnyomtatáshoz ne felejtse el kitölteni az e-mail cím "
                                     "mezőt!"_s),
                              BalloonIcon::Warning};
    return std::nullopt;
}

QString CustomerEditor::cleanDiscount(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper == u"E"_s || upper == u"-"_s)
        return {};
    bool whole = false;
    // toInt() accepts whole numbers only, so "12,5" comes back unchanged and without a range
    // check. "150" becomes "100" and "-5" becomes "0".
    const int value = text.toInt(&whole);
    if (!whole)
        return text;
    if (value > 100)
        return u"100"_s;
    if (value < 0)
        return u"0"_s;
    return text;
}

CustomerEditor::Reliability CustomerEditor::reliabilityBand(int position)
{
    // Positions 0 to 2 are the reliable band, 3 to 6 the middle one and 7 upwards the last. In
    // stored values that is 10 to 8, 7 to 4 and 3 to 1.
    if (position <= 2)
        return Reliability::Reliable;
    if (position <= 6)
        return Reliability::Middling;
    return Reliability::NotReliable;
}

void CustomerEditor::setSliderPosition(int position)
{
    // RELIABILITY runs against the slider: position 0 is stored as 10 and 9 as 1, while 12 is
    // first limited to 9. sliderPosition() is the reverse, so a stored 8 gives position 2. Change
    // both together.
    ensureEditing();
    set(u"RELIABILITY"_s, 10 - qBound(0, position, 9));
}

std::optional<BalloonMessage> CustomerEditor::splitAddress()
{
    ensureEditing();
    // A foreign address is not taken apart: only its public-place type is emptied, and the row is
    // marked as split.
    if (customers().fieldByName(u"ISFOREIGNADDR"_s).asInteger() == 1) {
        set(u"ADDRESSTYPE"_s, QString());
        set(u"SEPADDR"_s, 1);
        return std::nullopt;
    }
    // The split is complete before the first field is written, because ZIP, CITY and ADDRESS are
    // both its input and part of its output. Afterwards ADDRESS holds only the name of the public
    // place.
    const TExplodedAddress split =
        ExplodeAddress(text(u"ZIP"_s), text(u"CITY"_s), text(u"ADDRESS"_s));
    set(u"ZIP"_s, split.Zip);
    set(u"CITY"_s, split.City);
    set(u"ADDRESS"_s, split.PAName);
    set(u"ADDRESSTYPE"_s, split.PAType);
    set(u"HOUSENR"_s, split.HouseNr);
    set(u"DISTRICT"_s, split.District);
    set(u"BUILDING"_s, split.Building);
    set(u"STAIRWAYNR"_s, split.StairWay);
    set(u"DOORNR"_s, split.DoorNr);
    set(u"FLOOR"_s, StoredFloor(split.Floor));
    set(u"SEPADDR"_s, 1);
    // Any result but 0 means the split was not clean. The fields keep what was found, and the user
    // is asked to check them.
    if (split.Result == 0)
        return std::nullopt;
    return BalloonMessage{u"PaSepAddr"_s, warningTitle() + u'!',
                          TextOr(m_texts, u"CustCheckAddressWarning"_s,
                                 u"Ellenőrizze a címadatokat!"_s),
                          BalloonIcon::Warning};
}

void CustomerEditor::simplifiedChanged(bool checked)
{
    if (!editing())
        return;
    if (checked) {
        // A new row with a blank ADDRESS is not joined, so its address line stays empty; a row
        // being edited is joined in any case.
        if (customers().state() == DataSetState::Edit || !text(u"ADDRESS"_s).trimmed().isEmpty())
            set(u"ADDRESS"_s,
                concateAddress(text(u"ADDRESS"_s), text(u"ADDRESSTYPE"_s), text(u"HOUSENR"_s),
                               QString(), text(u"DISTRICT"_s), text(u"BUILDING"_s),
                               text(u"STAIRWAYNR"_s), text(u"FLOOR"_s), text(u"DOORNR"_s),
                               config().GetHUNAddressAddition()));
        // This has to come after the join above, which still reads these parts. Left filled, they
        // would repeat what the one-line address now contains.
        for (const QString &name : {u"ADDRESSTYPE"_s, u"HOUSENR"_s, u"LOTNUMBER"_s,
                                    u"DISTRICT"_s, u"BUILDING"_s, u"STAIRWAYNR"_s, u"FLOOR"_s,
                                    u"DOORNR"_s})
            set(name, QString());
        return;
    }
    // ZIP and CITY only help the split here and are not written back, unlike in splitAddress();
    // SEPADDR stays as it is too.
    const TExplodedAddress split =
        ExplodeAddress(text(u"ZIP"_s), text(u"CITY"_s), text(u"ADDRESS"_s));
    set(u"ADDRESS"_s, split.PAName);
    set(u"ADDRESSTYPE"_s, split.PAType);
    set(u"HOUSENR"_s, split.HouseNr);
    set(u"DISTRICT"_s, split.District);
    set(u"BUILDING"_s, split.Building);
    set(u"STAIRWAYNR"_s, split.StairWay);
    set(u"FLOOR"_s, split.Floor);
    set(u"DOORNR"_s, split.DoorNr);
}

void CustomerEditor::copyPostalAddress()
{
    // The district goes into POSTCITY together with the city, so its place in the joined address
    // is left empty; otherwise it would appear twice.
    ensureEditing();
    set(u"POSTNAME"_s, text(u"NAME"_s));
    set(u"POSTCOUNTRY"_s, text(u"COUNTRY"_s));
    set(u"POSTZIP"_s, text(u"ZIP"_s));
    set(u"POSTCITY"_s, concateCity(text(u"CITY"_s), text(u"DISTRICT"_s)));
    set(u"POSTADDRESS"_s,
        concateAddress(text(u"ADDRESS"_s), text(u"ADDRESSTYPE"_s), text(u"HOUSENR"_s), QString(),
                       QString(), text(u"BUILDING"_s), text(u"STAIRWAYNR"_s), text(u"FLOOR"_s),
                       text(u"DOORNR"_s), config().GetHUNAddressAddition()));
}

void CustomerEditor::clearGroup()
{
    ensureEditing();
    // NULL, not 0, marks a customer without a group: the customer list finds the ungrouped ones
    // with CUSTOMERGROUPID IS NULL.
    customers().fieldByName(u"CUSTOMERGROUPID"_s).clear();
}

void CustomerEditor::clearPaymentMode()
{
    ensureEditing();
    customers().fieldByName(u"PAYMENTID"_s).clear();
}

CustomerEditor::SaveOutcome CustomerEditor::save(const SaveContext &context)
{
    DataSet &rows = customers();
    Field &discount = rows.fieldByName(u"DISCOUNT"_s);
    // An empty discount becomes 0 before the entry is read from the row, so the checks already see
    // the value that will be stored. This can put a row that was only being viewed into edit
    // state, and it is then posted below.
    if (discount.isNull()) {
        ensureEditing();
        discount.setAsFloat(0);
    }
    const CustomerEntry entry = CustomerEntry::fromRow(rows);
    if (auto failure = CustomerSaveChecks(m_texts).firstFailure(entry))
        return {false, failure};
    // Warnings are shown only after the checks have passed, and they do not stop the save.
    for (const QString &warning : CustomerSaveChecks::warnings(entry, m_texts))
        m_dialogs.Information(warning);
    // The online check of the tax number comes with the reporting client; it never stops a save.

    if (!m_users.LockHandler(CustomerLock, m_shell.lockName()))
        return {false, std::nullopt};
    // Only a new row is compared with the existing customers, so changing a stored one is not
    // refused for its name and address.
    const bool inserting = rows.state() == DataSetState::Insert;
    if (inserting
        && m_data.CheckCustomerExists(entry.name, entry.zip, int(rows.fieldByName(u"ID"_s).asInteger()),
                                      entry.address, entry.city)) {
        // The window stays open after this refusal and the next OK takes the lock again, so it is
        // given back here. After a successful save it is held until closed().
        m_users.UnlockTable(CustomerLock, m_shell.lockName(), false);
        return {false, BalloonMessage{u"DBEvevo_nev"_s, warningTitle() + u'!',
                                      TextOr(m_texts, u"CustomerNameAndAddressExistsWarning"_s,
                                             u"Not be a customer because of its name and address "
                                             "already exists!"_s),
                                      BalloonIcon::Warning}};
    }

    // OK is the user's word to save on every page: the checks have passed, nothing more is asked.
    if (editing())
        rows.post();
    // The draft is filled only after the post, and only when the caller asked for it and the draft
    // is open with a row to receive the customer.
    if (NeedVevoBeir && context.draft && context.draft->isActive()
        && !context.draft->isEmpty())
        m_data.VevoBeir(*context.draft);
    return {true, std::nullopt};
}

void CustomerEditor::cancel()
{
    // After a successful save the row is no longer being edited, and there is nothing to drop.
    if (editing())
        customers().cancel();
}

void CustomerEditor::closed()
{
    NewVevoFromImport = false;
    NeedVevoBeir = false;
    TaxPayerTypeWarningBalloon = false;
    // Each opening names the document it serves; the next one starts from the invoice.
    DestType = dtSzamla;
    // A failed refresh must not get in the way of the unlock below, or the customer lock would
    // stay taken after the window has gone.
    try {
        if (m_ws.CustomerListQ.isActive())
            m_ws.CustomerListQ.refresh();
    } catch (const std::exception &) {
        // The list shows its old rows until its next refresh.
    }
    m_users.UnlockTable(CustomerLock, m_shell.lockName(), false);
}
