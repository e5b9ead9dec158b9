/*
 * Checks the customer editor from single field rules up to a full save into the database. The
 * first tests hand plain CustomerEntry values to CustomerSaveChecks or call static helpers of
 * CustomerEditor. The CustomerEditing tests instead work on the current row of the shared CUSTOMER
 * dataset: they append or locate a row, fill its fields, and then call the editor, which reads and
 * changes that same row. A save answers with an outcome, either close or a balloon naming the
 * control to correct, and the tests then look at the stored rows and at the customer locks left
 * behind.
 */
#include "customertesting.h"

#include "foundation/settings/tconfig.h"
#include "masterdata/customers/customersavecheck.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// An entry that passes every save check and raises no warning, so that a test can spoil one thing
// and know what caused the answer.
CustomerEntry completeEntry()
{
    CustomerEntry entry;
    entry.name = u"Alfa Kft."_s;
    entry.zip = u"1111"_s;
    entry.city = u"Budapest"_s;
    entry.address = u"Fő"_s;
    entry.addressType = u"utca"_s;
    entry.houseNr = u"1"_s;
    entry.taxNr = u"12345678-1-42"_s;
    // Type 1 belongs with the filled tax number: without the number it is refused, and with type 0
    // this number is refused unless taxNumberType is 1.
    entry.taxPayerType = 1;
    return entry;
}

// Pins both the rules and their order, since firstFailure reports a single balloon: an entry with
// several faults must be stopped by the earliest step.
TEST(CustomerSaveChecks, TheFirstFailingStepNamesItsControl)
{
    struct Row
    {
        const char *what;
        std::function<void(CustomerEntry &)> change;
        QString control; // empty: the save goes on
    };
    const Row rows[] = {
        {"complete", [](CustomerEntry &) {}, {}},
        {"no name", [](CustomerEntry &e) { e.name.clear(); }, u"DBEvevo_nev"_s},
        {"name before zip",
         [](CustomerEntry &e) {
             // Both fields are wrong here and the name is reported, so the name is checked before
             // the zip.
             e.name.clear();
             e.zip = u"11"_s;
         },
         u"DBEvevo_nev"_s},
        {"3-letter zip", [](CustomerEntry &e) { e.zip = u"111"_s; }, u"DBEvevo_irszam"_s},
        {"3-letter zip, simplified",
         [](CustomerEntry &e) {
             // The same three characters that are refused in the row above pass once the address
             // is simplified.
             e.zip = u"111"_s;
             e.simplified = true;
         },
         {}},
        {"no city", [](CustomerEntry &e) { e.city.clear(); }, u"DBEvevo_varos"_s},
        {"lot number on a street",
         [](CustomerEntry &e) { e.lotNumber = u"123/4"_s; }, u"DbcAddressType"_s},
        {"hrsz. without name and house number",
         [](CustomerEntry &e) {
             // With this address type the lot number takes the place of the public-place name and
             // the house number, so both may be empty.
             e.addressType = u"hrsz."_s;
             e.address.clear();
             e.houseNr.clear();
             e.lotNumber = u"123/4"_s;
         },
         {}},
        {"hrsz. without lot number",
         [](CustomerEntry &e) { e.addressType = u"hrsz."_s; }, u"DbeLotNumber"_s},
        {"no public-place name", [](CustomerEntry &e) { e.address.clear(); }, u"DBEvevo_cim"_s},
        {"simplified address still needs its text",
         [](CustomerEntry &e) {
             // Simplifying lifts the zip length, but not the need for an address text; the cleared
             // type is not what gets reported.
             e.simplified = true;
             e.addressType.clear();
             e.address.clear();
         },
         u"DBEvevo_cim"_s},
        {"no type", [](CustomerEntry &e) { e.addressType.clear(); }, u"DbcAddressType"_s},
        {"reverse charge without tax number",
         [](CustomerEntry &e) {
             // Type 2 without a tax number passes on its own, as the last row shows, so the
             // refusal here can come only from the reverse charge.
             e.reverseCharge = true;
             e.taxNr.clear();
             e.taxPayerType = 2;
         },
         u"DBEvevo_adoszam"_s},
        {"private person with tax number",
         [](CustomerEntry &e) { e.taxPayerType = 0; }, u"CobTaxPayerType"_s},
        {"private person with tax identification number",
         [](CustomerEntry &e) {
             e.taxPayerType = 0;
             e.taxNumberType = 1;
         },
         {}},
        {"tax number without taxpayer type",
         [](CustomerEntry &e) { e.taxPayerType.reset(); }, u"CobTaxPayerType"_s},
        {"domestic taxpayer without tax number",
         [](CustomerEntry &e) { e.taxNr.clear(); }, u"DBEvevo_adoszam"_s},
        {"other taxpayer without tax number",
         [](CustomerEntry &e) {
             e.taxNr.clear();
             e.taxPayerType = 2;
         },
         {}},
    };
    const CustomerSaveChecks checks(nullptr);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each case spoils its own fresh copy, so no change carries over to the next row.
        CustomerEntry entry = completeEntry();
        row.change(entry);
        const std::optional<BalloonMessage> failure = checks.firstFailure(entry);
        // A passing check has no control and is compared as an empty name, which is what the
        // passing rows hold.
        EXPECT_EQ(failure ? failure->control : QString(), row.control);
        if (failure) {
            EXPECT_EQ(failure->icon, BalloonIcon::Warning);
        }
    }
}

TEST(CustomerSaveChecks, ZipBalloonNamesTheMinimumLength)
{
    CustomerEntry entry = completeEntry();
    entry.zip = u"111"_s;
    // Built with nullptr the checks answer in English, while the editor's own save gives the same
    // rule in Hungarian.
    const std::optional<BalloonMessage> failure = CustomerSaveChecks(nullptr).firstFailure(entry);
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->title, u"Warning!"_s);
    EXPECT_TRUE(failure->text.endsWith(u"\rMinimum length: 4 character"_s));
}

// Warnings are gathered apart from firstFailure and come as a list, so one entry can raise
// several. The entry below, a tax number without a taxpayer type, would be refused by
// firstFailure, yet here it only adds a line.
TEST(CustomerSaveChecks, WarnsWithoutStoppingOfTypeAndHouseNumber)
{
    CustomerEntry entry = completeEntry();
    EXPECT_TRUE(CustomerSaveChecks::warnings(entry).isEmpty());
    entry.taxPayerType.reset();
    entry.houseNr.clear();
    EXPECT_EQ(CustomerSaveChecks::warnings(entry),
              (QStringList{u"Nem töltötte ki az adóalanyiságot!"_s,
                           u"A házszám nincs kitöltve!"_s}));
    // The house number is no longer missed with this address type, so of the two warnings one
    // remains.
    entry.addressType = u"hrsz."_s;
    EXPECT_EQ(CustomerSaveChecks::warnings(entry).size(), 1);
}

// Whole numbers are held between 0 and 100: 150 becomes 100 and -5 becomes 0. A lone E, e or minus
// sign, which could begin a number, is emptied, and a decimal comma stays as typed.
TEST(CustomerEditorFields, DiscountIsCleanedAsTyped)
{
    const std::pair<QString, QString> rows[] = {
        {u"150"_s, u"100"_s}, {u"-5"_s, u"0"_s},  {u"E"_s, QString()}, {u"e"_s, QString()},
        {u"-"_s, QString()},  {u"15"_s, u"15"_s}, {u"1,5"_s, u"1,5"_s}, {QString(), QString()},
    };
    for (const auto &[typed, shown] : rows)
        EXPECT_EQ(CustomerEditor::cleanDiscount(typed), shown) << typed.toStdString();
}

// Ten slider positions fall into three bands: 0 to 2 reliable, 3 to 6 middling, 7 to 9 not
// reliable.
TEST(CustomerEditorFields, ReliabilityBandsFollowTheSlider)
{
    using R = CustomerEditor::Reliability;
    const R bands[] = {R::Reliable, R::Reliable,    R::Reliable,    R::Middling,    R::Middling,
                       R::Middling, R::Middling,    R::NotReliable, R::NotReliable, R::NotReliable};
    for (int position = 0; position < 10; ++position)
        EXPECT_EQ(CustomerEditor::reliabilityBand(position), bands[position]) << position;
    // The slider runs against the stored value: 10 sits at position 0, the reliable end, and 1 at
    // position 9. Both fit 10 minus the value.
    EXPECT_EQ(CustomerEditor::sliderPosition(10), 0);
    EXPECT_EQ(CustomerEditor::sliderPosition(1), 9);
}

// The helper leaves its row unposted, so each test decides when save posts it and can still spoil
// a field before that.
class CustomerEditing : public CustomerTest
{
protected:
    // A new row with every required field, as a user fills the editor.
    void appendComplete(const QString &name)
    {
        DataSet &rows = ws().CustomerT();
        rows.append();
        const std::pair<const char16_t *, QVariant> values[] = {
            {u"NAME", name},           {u"ZIP", u"1111"_s},        {u"CITY", u"Budapest"_s},
            {u"ADDRESS", u"Fő"_s},     {u"ADDRESSTYPE", u"utca"_s}, {u"HOUSENR", u"1"_s},
            {u"TAXNR", u"12345678-1-42"_s}, {u"TAXPAYERTYPE", 1},
        };
        for (const auto &[field, value] : values)
            rows.fieldByName(QString::fromUtf16(field)).setValue(value);
    }
};

TEST_F(CustomerEditing, SavedFromTheInvoiceDraftGoesIntoItsHeader)
{
    // The draft header has to exist before its dataset is opened, since the save writes the
    // customer into that row.
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (901, 1, 1)"_s);
    data().SzlakifT_TMP.open();
    // Quotes and a semicolon must arrive as plain text in both tables, which is why the lookup
    // below binds the name as a parameter too.
    const QString name = u"O'Brien \"Kft\"; DROP TABLE CUSTOMER"_s;
    appendComplete(name);
    editor().NeedVevoBeir = true;
    editor().DestType = dtSzamla;

    const CustomerEditor::SaveOutcome outcome =
        editor().save({&data().SzlakifT_TMP});
    editor().closed();

    EXPECT_TRUE(outcome.close);
    EXPECT_FALSE(outcome.balloon);
    // The id is given during the save, so it is looked up by name; a missing row would convert to
    // 0 and fail the next check.
    const int id = db().scalar(u"SELECT ID FROM CUSTOMER WHERE NAME=?"_s, {name}).toInt();
    EXPECT_GT(id, 0);
    // Read from the table and not from the dataset, so a value set there but never posted would
    // not pass.
    Cursor header = db().openCursor(u"SELECT VEVOAZO, VEVONEV FROM SZLAKIF_TMP WHERE ID=901"_s);
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.toInt(0), id);
    EXPECT_EQ(header.toString(1), name);
    EXPECT_EQ(customerLocks(), 0);
    // A missing taxpayer type or house number would have been told; none was.
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

// The checks run before anything is posted. The row must stay in Insert with the user's values, so
// that the zip can be corrected and saved again, and no lock may remain.
TEST_F(CustomerEditing, RefusedChecksPostNothing)
{
    appendComplete(u"Béta Bt."_s);
    ws().CustomerT().fieldByName(u"ZIP"_s).setAsString(u"111"_s);
    // No invoice dataset is handed over, so there is no header to fill.
    const CustomerEditor::SaveOutcome outcome = editor().save({nullptr});
    EXPECT_FALSE(outcome.close);
    ASSERT_TRUE(outcome.balloon);
    EXPECT_EQ(outcome.balloon->control, u"DBEvevo_irszam"_s);
    EXPECT_EQ(outcome.balloon->text, u"Hiányzó adat!\rMinimum hossz: 4 karakter"_s);
    EXPECT_EQ(ws().CustomerT().state(), DataSetState::Insert);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), 0);
    EXPECT_EQ(customerLocks(), 0);
}

// This refusal depends on the customers already stored, unlike the field checks: the entry is
// complete and only its name is taken. The count stays at 1 and no lock may outlive the refusal.
TEST_F(CustomerEditing, ADuplicateNewCustomerIsRefusedAndTheLockReleased)
{
    addCustomer(u"Gamma Kft."_s);
    appendComplete(u"Gamma Kft."_s);
    const CustomerEditor::SaveOutcome outcome = editor().save({nullptr});
    EXPECT_FALSE(outcome.close);
    ASSERT_TRUE(outcome.balloon);
    EXPECT_EQ(outcome.balloon->control, u"DBEvevo_nev"_s);
    EXPECT_EQ(outcome.balloon->text, u"Már létezik!"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), 1);
    EXPECT_EQ(customerLocks(), 0);

    // A changed existing customer is not checked against itself.
    editor().cancel();
    // The refused insert was cancelled above, so this finds the stored customer.
    ASSERT_TRUE(ws().CustomerT().locate(u"NAME"_s, u"Gamma Kft."_s));
    ws().CustomerT().edit();
    // Number and type are set together, because a number without a type, or type 1 without a
    // number, would be refused for a reason this test is not about.
    ws().CustomerT().fieldByName(u"TAXNR"_s).setAsString(u"12345678-1-42"_s);
    ws().CustomerT().fieldByName(u"TAXPAYERTYPE"_s).setAsInteger(1);
    EXPECT_TRUE(editor().save({nullptr}).close);
}

// OK is the user's word to save: no question follows it (a "No" there lost the new customer).
TEST_F(CustomerEditing, OkSavesWithoutAnotherQuestion)
{
    appendComplete(u"Delta Kft."_s);
    // The queued "No" is there for any question the save might ask: if it stopped the save, the
    // row counted below would be missing.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_TRUE(editor().save({nullptr}).close);
    editor().closed();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER WHERE NAME='Delta Kft.'"_s), 1);
    EXPECT_EQ(customerLocks(), 0);
    for (const auto &shown : m_dialogs.shown)
        EXPECT_NE(shown.text, u"Menti?"_s);
}

TEST_F(CustomerEditing, EachOpeningStartsFromTheInvoiceKind)
{
    // After serving a delivery note, a new customer of the customer page is asked about again.
    editor().DestType = dtSzallitolevel;
    appendComplete(u"Epszilon Kft."_s);
    EXPECT_TRUE(editor().save({nullptr}).close);
    editor().closed();
    // closed() puts the kind back to dtSzamla, so the delivery note chosen for one opening does
    // not reach the next.
    EXPECT_EQ(editor().DestType, dtSzamla);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), 1);

    appendComplete(u"Zéta Kft."_s);
    EXPECT_TRUE(editor().save({nullptr}).close);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), 2);
}

TEST_F(CustomerEditing, OkOnAnotherPageKeepsTheEdits)
{
    appendComplete(u"Éta Kft."_s);
    EXPECT_TRUE(editor().save({nullptr}).close);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM CUSTOMER"_s), 1);
}

TEST_F(CustomerEditing, SplitStoresTheGroundFloorOneWay)
{
    const int id = addCustomer(u"Théta Kft."_s, u"1111"_s, u"Budapest, XI. kerület"_s,
                               u"Fő utca 12. fsz 2"_s);
    // Turns the row into an unsplit address, with everything in ADDRESS and the district still
    // inside CITY. The refresh is needed because this SQL goes past the dataset.
    db().execute(u"UPDATE CUSTOMER SET SEPADDR=0, ADDRESSTYPE='', HOUSENR='' WHERE ID=?"_s, {id});
    ws().CustomerT().refresh();
    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, id));
    // One call splits both texts: "Fő utca 12. fsz 2" into name, type, house number, floor and
    // door, and "Budapest, XI. kerület" into city and district. The house number keeps its dot,
    // and the floor is stored as "fszt.".
    const std::optional<BalloonMessage> balloon = editor().splitAddress();
    ASSERT_TRUE(balloon); // a floor makes the split not clean
    EXPECT_EQ(balloon->control, u"PaSepAddr"_s);
    EXPECT_EQ(balloon->text, u"Ellenőrizze a címadatokat!"_s);
    DataSet &rows = ws().CustomerT();
    // Reads the current row at each call, so the same helper also sees the values of the second
    // split.
    const auto text = [&rows](const char16_t *name) {
        return rows.fieldByName(QString::fromUtf16(name)).asString();
    };
    EXPECT_EQ(text(u"ADDRESS"), u"Fő"_s);
    EXPECT_EQ(text(u"ADDRESSTYPE"), u"utca"_s);
    EXPECT_EQ(text(u"HOUSENR"), u"12."_s);
    EXPECT_EQ(text(u"FLOOR"), u"fszt."_s);
    EXPECT_EQ(text(u"DOORNR"), u"2"_s);
    EXPECT_EQ(text(u"CITY"), u"Budapest"_s);
    EXPECT_EQ(text(u"DISTRICT"), u"XI."_s);
    EXPECT_EQ(rows.fieldByName(u"SEPADDR"_s).asInteger(), 1);

    // With a capital the floor is kept as typed, while the lower-case "fsz" above became "fszt.".
    rows.fieldByName(u"ADDRESS"_s).setAsString(u"Fő utca 12. Fsz 2"_s);
    editor().splitAddress();
    EXPECT_EQ(text(u"FLOOR"), u"Fsz"_s);

    // Without floor or door the split is clean even with a two-word name, so no balloon comes
    // back.
    rows.fieldByName(u"ADDRESS"_s).setAsString(u"Kossuth Lajos utca 12."_s);
    EXPECT_FALSE(editor().splitAddress());
}

TEST_F(CustomerEditing, ZipFillsCityAndDistrictAndThePostalCity)
{
    // The zip table keeps city and district in one text, which zipLeft has to take apart into two
    // fields.
    db().execute(u"INSERT INTO ZIP_HUN (ZIP, CITY) VALUES ('1111', 'Budapest, XI. kerület')"_s);
    DataSet &rows = ws().CustomerT();
    rows.append();
    rows.fieldByName(u"ZIP"_s).setAsString(u"1111"_s);
    EXPECT_TRUE(editor().zipLeft());
    EXPECT_EQ(rows.fieldByName(u"CITY"_s).asString(), u"Budapest"_s);
    EXPECT_EQ(rows.fieldByName(u"DISTRICT"_s).asString(), u"XI."_s);

    rows.fieldByName(u"ZIP"_s).setAsString(u"9999"_s);
    // An unknown zip leaves the city found earlier in place; the postal zip below behaves
    // differently and empties its city.
    EXPECT_FALSE(editor().zipLeft());
    EXPECT_EQ(rows.fieldByName(u"CITY"_s).asString(), u"Budapest"_s);

    rows.fieldByName(u"POSTCITY"_s).setAsString(u"Régi"_s);
    rows.fieldByName(u"POSTZIP"_s).setAsString(u"9999"_s);
    EXPECT_FALSE(editor().postalZipLeft());
    EXPECT_EQ(rows.fieldByName(u"POSTCITY"_s).asString(), QString());
}

TEST_F(CustomerEditing, PostalAddressIsCopiedFromTheBillingAddress)
{
    // Fixed before the copy, so that the result does not hang on the value the configuration
    // starts with.
    m_shell.config()->SetHUNAddressAddition(false);
    DataSet &rows = ws().CustomerT();
    rows.append();
    const std::pair<const char16_t *, QString> values[] = {
        {u"NAME", u"Iota Kft."_s}, {u"COUNTRY", u"Magyarország"_s}, {u"ZIP", u"1111"_s},
        {u"CITY", u"Budapest"_s},  {u"DISTRICT", u"XI"_s},          {u"ADDRESS", u"Fő"_s},
        {u"ADDRESSTYPE", u"utca"_s}, {u"HOUSENR", u"1"_s},
    };
    for (const auto &[field, value] : values)
        rows.fieldByName(QString::fromUtf16(field)).setAsString(value);
    editor().copyPostalAddress();
    EXPECT_EQ(rows.fieldByName(u"POSTNAME"_s).asString(), u"Iota Kft."_s);
    EXPECT_EQ(rows.fieldByName(u"POSTCOUNTRY"_s).asString(), u"Magyarország"_s);
    EXPECT_EQ(rows.fieldByName(u"POSTZIP"_s).asString(), u"1111"_s);
    // Only the beginning is compared; how the text goes on after the district is left open.
    EXPECT_TRUE(rows.fieldByName(u"POSTCITY"_s).asString().startsWith(u"Budapest, XI"_s));
    // The postal side has one address field, so name, type and house number are joined with
    // spaces.
    EXPECT_EQ(rows.fieldByName(u"POSTADDRESS"_s).asString(), u"Fő utca 1"_s);
}

TEST_F(CustomerEditing, TaxpayerTypeSetsTheCountryCode)
{
    const int id = addCustomer(u"Kappa Kft."_s);
    ASSERT_TRUE(ws().CustomerT().locate(u"ID"_s, id));
    EXPECT_TRUE(editor().taxPayerTypeChosen(1)); // a stored customer gets the balloon
    EXPECT_EQ(ws().CustomerT().fieldByName(u"COUNTRYCODE"_s).asString(), u"HU"_s);
    // Going from type 1 to type 2 must also take back the "HU" that the first choice wrote.
    editor().taxPayerTypeChosen(2);
    EXPECT_EQ(ws().CustomerT().fieldByName(u"COUNTRYCODE"_s).asString(), QString());
    // Ends the change begun on the stored customer before a new row is appended; on that new row
    // the choice brings no balloon.
    editor().cancel();
    ws().CustomerT().append();
    EXPECT_FALSE(editor().taxPayerTypeChosen(0));
}

} // namespace
