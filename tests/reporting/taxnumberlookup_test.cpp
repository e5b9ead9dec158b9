// The customer editor's tax-number check and address download: shaping the delivered texts,
// and the messages and fields of each outcome through the stand-in authority.

#include "tests/reporting/quilmotesting.h"

#include "reporting/taxnumberlookup.h"

using namespace Qt::StringLiterals;

// Follows one delivered text at a time into a field that may already hold something. A row reads:
// current text, delivered text, fill only when empty, shaping mode, keep upper case, expected
// text.
TEST(TaxNumberShaping, ProcessedValue)
{
    using Mode = TextShapeMode;
    // The quoted name is the hardest row. The comma is dropped, the part in quotes counts as one
    // word, so only Alma gets a capital and körte stays small, and Kft starts a new word. In the
    // last row two blanks between words become one. The two UTCA rows differ in the upper flag
    // alone: false lowers the text, true keeps it as delivered.
    const struct
    {
        QString current;
        QString delivered;
        bool onlyEmpty;
        Mode mode;
        bool upper;
        QString expected;
    } cases[] = {
        {u"12"_s, u"7"_s, true, Mode::AsDelivered, false, u"12"_s}, // filled stays
        {u"  "_s, u"2"_s, true, Mode::AsDelivered, false, u"2"_s},  // blank is filled
        {u"3"_s, u"  "_s, false, Mode::AsDelivered, false, u"3"_s}, // empty never clears
        {u"old"_s, u"KOSSUTH LAJOS"_s, false, Mode::EveryWordFirstUpper, false, u"Kossuth Lajos"_s},
        {{}, u"KOSSUTH LAJOS"_s, false, Mode::FirstLetterUpper, false, u"Kossuth lajos"_s},
        {{}, u"KOSSUTH LAJOS"_s, false, Mode::LowerCase, false, u"kossuth lajos"_s},
        {{}, u"UTCA"_s, false, Mode::AsDeliveredWhenUpper, false, u"utca"_s},
        {{}, u"UTCA"_s, false, Mode::AsDeliveredWhenUpper, true, u"UTCA"_s},
        {{},
         u"MINTA, \"ALMA KÖRTE\" KFT"_s,
         false,
         Mode::EveryWordFirstUpper,
         false,
         u"Minta \"Alma körte\" Kft"_s},
        {{}, u"ÁRPÁD  FEJEDELEM"_s, false, Mode::EveryWordFirstUpper, false, u"Árpád Fejedelem"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(GetProcessedValue(c.current, c.delivered, c.onlyEmpty, c.mode, c.upper),
                  c.expected)
            << c.delivered.toStdString();
}

// Two settings choose the mode. The defaults capitalise each word; with AllWordsFirstUppercase
// off, UppercaseAllData decides between the text as delivered and a capital on the first letter
// alone.
TEST(TaxNumberShaping, CaseModeOfTheSettings)
{
    AddressDownloadSettings settings;
    EXPECT_EQ(settings.CaseMode(), TextShapeMode::EveryWordFirstUpper); // the defaults
    settings.UppercaseAllData = true;
    settings.AllWordsFirstUppercase = false;
    EXPECT_EQ(settings.CaseMode(), TextShapeMode::AsDelivered);
    settings.UppercaseAllData = false;
    EXPECT_EQ(settings.CaseMode(), TextShapeMode::FirstLetterUpper);
}

namespace {

// A taxpayer with one address in upper case, so that shaping shows in the results. It has a floor
// but no door, which lets the download tests check a field for which nothing is delivered.
const QByteArray ValidTaxpayer =
    "<taxpayerValidity>true</taxpayerValidity><taxpayerData>"
    "<taxpayerName>MINTA KERESKEDELMI KFT</taxpayerName><taxpayerAddressList>"
    "<taxpayerAddressItem><taxpayerAddressType>HQ</taxpayerAddressType><taxpayerAddress>"
    "<base:countryCode>HU</base:countryCode><base:postalCode>1055</base:postalCode>"
    "<base:city>BUDAPEST</base:city><base:streetName>KOSSUTH LAJOS</base:streetName>"
    "<base:publicPlaceCategory>UTCA</base:publicPlaceCategory><base:number>12</base:number>"
    "<base:floor>2</base:floor></taxpayerAddress></taxpayerAddressItem></taxpayerAddressList>"
    "</taxpayerData>";

} // namespace

class TaxNumberLookupTest : public QuilmoClientTest
{
protected:
    void SetUp() override
    {
        // Must come first, because it creates m_authority, which the next line uses.
        QuilmoClientTest::SetUp();
        // Registered under the core of eight digits. A number without an entry, such as 99999999
        // in the tests below, serves as the unknown taxpayer.
        m_authority->setTaxpayer(u"12345676"_s, ValidTaxpayer);
    }

    // Builds the lookup from two callbacks, one that queries the authority and one that supplies
    // texts. The connection is captured by value, since the local c is gone when the query runs.
    // Its software provider is still the fixture's, so the lookup must stay within the test.
    TaxNumberLookup lookup()
    {
        const QuilmoConnection c = connection();
        return TaxNumberLookup([c](const QString &number) { return GetTaxPayerData(c, number); },
                               [](const QString &key) {
                                   // One key is answered and the rest come back empty. A test can
                                   // thus see a language text in one place and the lookup's own
                                   // texts in the others.
                                   return key == u"MissingDataCaption"_s ? u"Hiányzó adat"_s
                                                                         : QString();
                               });
    }
};

TEST_F(TaxNumberLookupTest, TaxPayerDataOfTheQuery)
{
    const TTaxPayerData data = GetTaxPayerData(connection(), u"12345676-2-41"_s);
    EXPECT_TRUE(data.Success);
    EXPECT_FALSE(data.CommunicationError);
    EXPECT_TRUE(data.IsValidTaxNumber);
    EXPECT_EQ(data.TaxNumber, u"12345676-2-41"_s);
    EXPECT_EQ(data.TayPayerName, u"MINTA KERESKEDELMI KFT"_s);
    // Three blanks stand between house number 12 and floor 2. They are part of the expected text
    // and must not be collapsed.
    EXPECT_EQ(data.TaxPayerAddressAsString, u"HU 1055 BUDAPEST KOSSUTH LAJOS UTCA 12   2"_s);
    // Only the core of eight digits is asked.
    EXPECT_TRUE(lastReceived().body.contains("<taxNumber>12345676</taxNumber>"));

    // A refusal is still an answer: Success is false, but CommunicationError stays false and the
    // authority's code and message are passed on. A bad gateway below sets CommunicationError
    // instead.
    m_authority->setFault(QuilmoTestAuthority::Fault::GeneralError);
    const TTaxPayerData refused = GetTaxPayerData(connection(), u"12345676"_s);
    EXPECT_FALSE(refused.Success);
    EXPECT_FALSE(refused.CommunicationError);
    EXPECT_TRUE(refused.ErrorText.startsWith(u"SCHEMA_VIOLATION - Request is not valid"_s));

    m_authority->setFault(QuilmoTestAuthority::Fault::BadGateway);
    const TTaxPayerData unreachable = GetTaxPayerData(connection(), u"12345676"_s);
    EXPECT_FALSE(unreachable.Success);
    EXPECT_TRUE(unreachable.CommunicationError);
    EXPECT_EQ(unreachable.ErrorText, u"Bad Gateway: the authority is not reachable"_s);

    // A reply that cannot be read counts as a communication failure too, not as a refusal.
    m_authority->setFault(QuilmoTestAuthority::Fault::Garbage);
    EXPECT_TRUE(GetTaxPayerData(connection(), u"12345676"_s).CommunicationError);
}

// The two flags choose how the outcome is shown. The first, set on the save path, silences the
// message for a valid number; the second asks for a balloon instead of a window. A number that is
// missing, unknown or cannot be checked is reported even on the save path.
TEST_F(TaxNumberLookupTest, CheckMessages)
{
    using Kind = TaxNumberMessage::Kind;
    TaxNumberLookup check = lookup();

    TaxNumberMessage m = check.VerifyTaxNumberOnline(u"12345676-2-41"_s, false, true);
    EXPECT_EQ(m.kind, Kind::Balloon);
    EXPECT_EQ(m.icon, 0);
    EXPECT_EQ(m.title, u"Existing tax number."_s);
    EXPECT_EQ(m.text, u"Details of the taxpayer:\rMINTA KERESKEDELMI KFT\r"
                      "HU 1055 BUDAPEST KOSSUTH LAJOS UTCA 12   2"_s);
    // The save path: a valid number shows nothing.
    EXPECT_EQ(check.VerifyTaxNumberOnline(u"12345676-2-41"_s, true, false).kind, Kind::None);

    // The callback gives the caption without an exclamation mark, and the title has one added. The
    // text has no answer from the callback and falls back to the built-in sentence.
    m = check.VerifyTaxNumberOnline(u"  "_s, false, true);
    EXPECT_EQ(m.title, u"Hiányzó adat!"_s); // the language's text
    EXPECT_EQ(m.text, u"Fill out the tax number!"_s);
    EXPECT_EQ(check.VerifyTaxNumberOnline(QString(), false, false).kind, Kind::WarningWindow);

    // The authority answered but knows no such taxpayer, so this is a warning; the failed queries
    // below give an error window.
    m = check.VerifyTaxNumberOnline(u"99999999"_s, true, false);
    EXPECT_EQ(m.kind, Kind::WarningWindow);
    EXPECT_EQ(m.text, u"There is no taxpayer in the NAV system for the specified tax number!"_s);

    m_authority->setFault(QuilmoTestAuthority::Fault::GeneralError);
    m = check.VerifyTaxNumberOnline(u"12345676"_s, false, true);
    EXPECT_EQ(m.icon, 2);
    EXPECT_EQ(m.title, u"Unsuccessful query!"_s);
    // The balloon puts the authority's own code and message after an empty line. The window for
    // the same failure, checked next, leaves them out.
    EXPECT_TRUE(m.text.contains(u"!\r\rSCHEMA_VIOLATION - Request is not valid"_s));
    m = check.VerifyTaxNumberOnline(u"12345676"_s, false, false);
    EXPECT_EQ(m.kind, Kind::ErrorWindow);
    EXPECT_FALSE(m.text.contains(u"SCHEMA_VIOLATION"_s));

    m_authority->setFault(QuilmoTestAuthority::Fault::BadGateway);
    m = check.VerifyTaxNumberOnline(u"12345676"_s, false, true);
    EXPECT_EQ(m.text, u"Hiba történt az adószám ellenőrzésekor, a NAV szerver nem elérhető!\r\r"
                      "Bad Gateway: the authority is not reachable"_s);
    m = check.VerifyTaxNumberOnline(u"12345676"_s, true, false);
    EXPECT_EQ(m.kind, Kind::ErrorWindow);
    // The same text as in the balloon (one blank after the comma).
    EXPECT_EQ(m.text, u"Hiba történt az adószám ellenőrzésekor, a NAV szerver nem elérhető!"_s);
}

// Both server failures must show the language's sentence unchanged, with no built-in words mixed
// in.
TEST_F(TaxNumberLookupTest, ServerFailuresReadTheLanguagesTextsWhole)
{
    const QuilmoConnection c = connection();
    const QHash<QString, QString> english = {
        {u"UnsuccessfulQueryCaption"_s, u"Unsuccessful query"_s},
        {u"TaxNumberCheckServerUnavailableError"_s,
         u"The tax number could not be checked: the tax authority's server is unreachable!"_s},
        {u"TaxPayerDataServerUnavailableError"_s,
         u"The data could not be fetched: the tax authority's server is unreachable!"_s}};
    TaxNumberLookup lookup([c](const QString &number) { return GetTaxPayerData(c, number); },
                           [english](const QString &key) { return english.value(key); });
    // The fault stays set, so the check and the download below both meet the same unreachable
    // server.
    m_authority->setFault(QuilmoTestAuthority::Fault::BadGateway);
    // The check asks for a window, which carries the sentence alone, so the whole text is
    // compared. The download appends the technical detail after an empty line, so there only the
    // beginning is.
    const TaxNumberMessage check = lookup.VerifyTaxNumberOnline(u"12345676"_s, true, false);
    EXPECT_EQ(check.text,
              u"The tax number could not be checked: the tax authority's server is unreachable!"_s);
    CustomerAddressFields fields;
    const TaxNumberLookup::DownloadResult download =
        lookup.DownloadTaxPayerAddress(u"12345676"_s, AddressDownloadSettings(), fields, {});
    EXPECT_TRUE(download.message.text.startsWith(
        u"The data could not be fetched: the tax authority's server is unreachable!\r\r"_s))
        << download.message.text.toStdString();
}

// The three downloads write into the same fields one after the other, so each step starts from
// what the previous one left. Moving a step changes what the later checks mean.
TEST_F(TaxNumberLookupTest, DownloadFillsTheFieldsBySettings)
{
    TaxNumberLookup download = lookup();
    CustomerAddressFields fields;
    fields.Name = u"Régi név"_s;
    fields.HouseNr = u"7"_s;
    fields.Floor = QString();
    fields.DoorNr = u"4"_s;

    AddressDownloadSettings onlyEmpty;
    onlyEmpty.OverwriteAllData = false;
    // The blanks around the number and the digits after its core do not hinder the query; the
    // taxpayer stored under 12345676 is still found.
    auto result = download.DownloadTaxPayerAddress(u" 12345676-2-41 "_s, onlyEmpty, fields);
    ASSERT_TRUE(result.filled);
    EXPECT_EQ(fields.Name, u"Régi név"_s);
    EXPECT_EQ(fields.HouseNr, u"7"_s); // filled stays
    EXPECT_EQ(fields.Floor, u"2"_s);   // empty is filled
    EXPECT_EQ(fields.Address, u"Kossuth Lajos"_s);
    // The street type is lowered to utca even though the other words get capitals, because it is
    // shaped by its own rule.
    EXPECT_EQ(fields.AddressType, u"utca"_s);
    EXPECT_EQ(fields.City, u"Budapest"_s);
    EXPECT_EQ(fields.Zip, u"1055"_s);
    EXPECT_EQ(fields.CountryCode, u"HU"_s);
    EXPECT_EQ(fields.DoorNr, u"4"_s); // nothing delivered

    // Overwriting is left at its default here, so the old name and house number 7, kept by the
    // first download, are now replaced. The casing settings pass the delivered capitals through.
    AddressDownloadSettings asDelivered;
    asDelivered.UppercaseAllData = true;
    asDelivered.AllWordsFirstUppercase = false;
    result = download.DownloadTaxPayerAddress(u"12345676"_s, asDelivered, fields);
    EXPECT_EQ(fields.Name, u"MINTA KERESKEDELMI KFT"_s);
    EXPECT_EQ(fields.Address, u"KOSSUTH LAJOS"_s);
    EXPECT_EQ(fields.AddressType, u"UTCA"_s);
    EXPECT_EQ(fields.HouseNr, u"12"_s);
    EXPECT_EQ(fields.DoorNr, u"4"_s); // an empty delivered value never clears

    // The editor splits the address before the fields are read.
    AddressDownloadSettings noName;
    // Overwriting stays on, so the name survives because of this setting alone.
    noName.FillName = false;
    fields.Name = u"Saját"_s;
    // House number is already 12 before this call, and the callback clears it. Finding 12 again
    // afterwards shows that the download wrote the field after the callback ran; in the opposite
    // order it would end up empty.
    download.DownloadTaxPayerAddress(u"12345676"_s, noName, fields,
                                     [&fields] { fields.HouseNr.clear(); });
    EXPECT_EQ(fields.Name, u"Saját"_s);
    EXPECT_EQ(fields.HouseNr, u"12"_s);
}

// Goes through four outcomes that deliver no address: blank number, unknown taxpayer, unreachable
// server and refused service. The city set at the start must survive them all.
TEST_F(TaxNumberLookupTest, DownloadLeavesFieldsOnOtherOutcomes)
{
    using Target = TaxNumberMessage::Target;
    TaxNumberLookup download = lookup();
    CustomerAddressFields fields;
    fields.City = u"Pécs"_s;

    // Default settings overwrite filled fields, so an unchanged city is not owed to the rule that
    // protects them. This case has to come first, because the check below expects that no request
    // at all has reached the authority.
    auto result = download.DownloadTaxPayerAddress(u"  "_s, {}, fields);
    EXPECT_FALSE(result.filled);
    EXPECT_EQ(result.message.title, u"Figyelem!"_s);
    EXPECT_TRUE(m_authority->received().isEmpty());

    bool split = false;
    result =
        download.DownloadTaxPayerAddress(u"99999999"_s, {}, fields, [&split] { split = true; });
    // The split changes the editor's address fields, so it must not run when there is nothing to
    // put in them.
    EXPECT_FALSE(split);
    EXPECT_FALSE(result.filled);
    // The message belongs at the tax number's field, since the number is at fault. When the server
    // cannot be reached, the next case places it at the button instead.
    EXPECT_EQ(result.message.target, Target::Field);
    EXPECT_EQ(result.message.title, u"Unidentified tax number!"_s);

    m_authority->setFault(QuilmoTestAuthority::Fault::BadGateway);
    result = download.DownloadTaxPayerAddress(u"12345676"_s, {}, fields);
    EXPECT_EQ(result.message.target, Target::Button);
    EXPECT_TRUE(result.message.text.startsWith(
        u"Hiba történt az adatok lekérésekor, a NAV szerver nem elérhető!\r\r"_s));

    // Here the authority does answer, with a failure of its own. Its code and message close the
    // text after an empty line.
    m_authority->setFault(QuilmoTestAuthority::Fault::GeneralException);
    result = download.DownloadTaxPayerAddress(u"12345676"_s, {}, fields);
    EXPECT_EQ(result.message.icon, 2);
    EXPECT_TRUE(result.message.text.endsWith(u"\r\rOPERATION_FAILED - Service is down"_s));
    EXPECT_EQ(fields.City, u"Pécs"_s);
}
