/*
 * Checks how the issuer's own company data and bank accounts are stored, using the database,
 * settings and scripted dialog answers of the CustomerTest fixture. The Issuer tests mostly save a
 * set of fields through IssuerData and read the outcome back from the settings, from
 * PROVIDERBANKDATA and, where a draft is passed, from SZLAKIF_TMP. The BankAccounts tests drive
 * ProviderBanks through its dataset and check that the default account is mirrored in the same
 * settings. Both fixtures build their objects on demand, so what one call leaves for the next
 * travels through the fixture's members.
 */
#include "customertesting.h"

#include "data/datamodule/issueraddress.h"
#include "foundation/settings/tconfig.h"
#include "masterdata/customers/issuerdata.h"
#include "masterdata/customers/providerbanks.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class Issuer : public CustomerTest
{
protected:
    // Returns a new object on every call, so a load() after a save() reads what was stored and not
    // fields remembered by the object that saved them.
    IssuerData issuer() { return IssuerData(data(), m_shell, m_dialogs, &m_provider); }
    TConfig &config() { return *m_shell.config(); }
    // The values are picked to show conversions: quotes in the names must survive SQL, the
    // lower-case IBAN and SWIFT come back in capitals, the tax number loses its hyphens in the
    // settings, and the bare carriage return in secondaryData must survive a save and load. Tests
    // that need a gap or a bad value change one field of this set.
    static IssuerFields complete()
    {
        IssuerFields f;
        f.name = u"Saját \"Bt\"'"_s;
        f.zip = u"6720"_s;
        f.city = u"Szeged"_s;
        f.address = u"Kárász"_s;
        f.addressType = u"utca"_s;
        f.houseNr = u"5"_s;
        f.taxNumber = u"12345678-2-06"_s;
        f.registrationNumber = u"06-09-123456"_s;
        f.registrationKind = 1;
        f.bankName = u"O'Bank"_s;
        f.iban = u"hu42"_s;
        f.accountNumber = u"11773016-11111018-00000000"_s;
        f.swift = u"otpvhuhb"_s;
        f.secondaryData = u"első\rmásodik"_s;
        return f;
    }
};

TEST_F(Issuer, SaveWritesTheSettingsAndTheFirstAccountAsDefault)
{
    // The second argument comes back as GetProviderSepAddr(). The last two are the document type
    // and the draft to copy into; with neither, only the settings and the account table are
    // checked.
    const IssuerData::SaveOutcome outcome = issuer().save(complete(), true, std::nullopt, nullptr);
    EXPECT_TRUE(outcome.close);
    EXPECT_EQ(config().GetSzallito_nev(), u"Saját \"Bt\"'"_s);
    // Hyphens are dropped on the way in: 12345678-2-06 is kept as 12345678206.
    EXPECT_EQ(config().GetSzallito_adoszam(), u"12345678206"_s);
    EXPECT_EQ(config().GetSzallito_IBAN_elotag(), u"HU42"_s);
    EXPECT_TRUE(config().GetProviderSepAddr());
    EXPECT_EQ(issuer().load().secondaryData, u"első\rmásodik"_s);
    Cursor account = db().openCursor(
        u"SELECT BANKNAME, ACCOUNTNUMBER, IBAN, SWIFTCODE, DEFAULTRECORD FROM PROVIDERBANKDATA"_s);
    ASSERT_TRUE(account.next());
    EXPECT_EQ(account.toString(0), u"O'Bank"_s);
    EXPECT_EQ(account.toString(1), u"11773016-11111018-00000000"_s);
    EXPECT_EQ(account.toString(2), u"HU42"_s);
    EXPECT_EQ(account.toString(3), u"OTPVHUHB"_s);
    EXPECT_EQ(account.toInt(4), 1);
    EXPECT_FALSE(account.next());

    // With an account recorded, a second save inserts none.
    EXPECT_TRUE(issuer().save(complete(), false, std::nullopt, nullptr).close);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PROVIDERBANKDATA"_s), 1);
}

// The limit lies between the two numbers used here: the 26 characters of complete() are saved,
// while one more digit is refused. The empty table and the empty name show that the length is
// checked before either store is touched.
TEST_F(Issuer, ATooLongFirstAccountIsRefusedBeforeAnythingIsWritten)
{
    IssuerFields f = complete();
    f.accountNumber = u"11773016-11111018-000000001"_s; // 27 characters
    const IssuerData::SaveOutcome outcome = issuer().save(f, false, std::nullopt, nullptr);
    EXPECT_FALSE(outcome.close);
    // Stops the test when no balloon is set, because the next line dereferences it.
    ASSERT_TRUE(outcome.balloon);
    EXPECT_EQ(outcome.balloon->control, u"Eszallito_bankszamla"_s);
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PROVIDERBANKDATA"_s), 0);
    EXPECT_EQ(config().GetSzallito_nev(), QString());
}

TEST_F(Issuer, IncompleteDataAreSavedOnlyAfterYes)
{
    IssuerFields f = complete();
    f.taxNumber.clear();
    // The answer has to be in place before save() runs, since the missing tax number makes it ask.
    // The refusal leaves the settings empty, so the name found after crYes can only come from the
    // second save.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(issuer().save(f, false, std::nullopt, nullptr).close);
    EXPECT_EQ(config().GetSzallito_nev(), QString());
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(issuer().save(f, false, std::nullopt, nullptr).close);
    EXPECT_EQ(config().GetSzallito_nev(), f.name);
}

// The draft is filled only when a document type is given along with it. Both saves pass the same
// dataset and the same fields, so the type alone makes the difference.
TEST_F(Issuer, CopiedIntoTheDraftItWasOpenedFor)
{
    // The row is inserted before the dataset is opened, so that save() finds a draft record to
    // write into.
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (902, 1, 1)"_s);
    data().SzlakifT_TMP.open();
    // From the settings page: the open draft is left alone.
    EXPECT_TRUE(issuer().save(complete(), false, std::nullopt, &data().SzlakifT_TMP).close);
    EXPECT_EQ(db().scalar(u"SELECT SZALLITONEV FROM SZLAKIF_TMP"_s).toString(), QString());

    EXPECT_TRUE(issuer().save(complete(), false, dtSzamla, &data().SzlakifT_TMP).close);
    Cursor header = db().openCursor(u"SELECT SZALLITONEV, SZALLITOCIM, PROVIDER_HOUSENR, "
                                    "VALLIGSZAM, VALLIGSZAMAZO FROM SZLAKIF_TMP"_s);
    ASSERT_TRUE(header.next());
    EXPECT_EQ(header.toString(0), u"Saját \"Bt\"'"_s);
    EXPECT_EQ(header.toString(1), u"Kárász"_s);
    EXPECT_EQ(header.toString(2), u"5"_s);
    EXPECT_EQ(header.toString(3), u"06-09-123456"_s);
    // registrationKind 1 from complete() reaches the draft as the letter B.
    EXPECT_EQ(header.toString(4), u"B"_s);
}

TEST_F(Issuer, AVatGroupMembersOwnTaxNumberIsStoredAndCopiedIntoTheInvoiceDraft)
{
    db().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID) VALUES (903, 1, 1)"_s);
    data().SzlakifT_TMP.open();
    IssuerFields f = complete();
    f.taxNumber = u"12345676-5-41"_s; // the group's identification number
    // The surrounding spaces are deliberate: they must be trimmed together with the hyphens,
    // leaving 24681357213. load() puts the hyphens back after the eighth and ninth digits.
    f.groupMemberTaxNumber = u" 24681357-2-13 "_s;
    EXPECT_TRUE(issuer().save(f, false, dtSzamla, &data().SzlakifT_TMP).close);
    EXPECT_EQ(config().GetSzallito_CsoportTagAdoszam(), u"24681357213"_s);
    // Stored without dashes, shown again in the usual form.
    EXPECT_EQ(issuer().load().groupMemberTaxNumber, u"24681357-2-13"_s);
    EXPECT_EQ(issuer().load().taxNumber, u"12345676-5-41"_s);
    EXPECT_EQ(db().scalar(u"SELECT PROVIDER_GROUPMEMBERTAXNUMBER FROM SZLAKIF_TMP"_s).toString(),
              u"24681357213"_s);

    // Leaving the group clears the member's number in the settings and the draft.
    f.taxNumber = u"24681357-2-13"_s;
    f.groupMemberTaxNumber.clear();
    EXPECT_TRUE(issuer().save(f, false, dtSzamla, &data().SzlakifT_TMP).close);
    EXPECT_EQ(config().GetSzallito_CsoportTagAdoszam(), QString());
    // COALESCE makes NULL and an empty string compare alike, so the test accepts either as
    // cleared.
    EXPECT_EQ(db().scalar(u"SELECT COALESCE(PROVIDER_GROUPMEMBERTAXNUMBER, '') FROM "
                          "SZLAKIF_TMP"_s)
                  .toString(),
              QString());
}

// The ninth digit decides, with or without hyphens: 12345676-5-41 and 12345676541 both have a 5
// there and want the member's number, 12345676-2-41 does not. A member's number already present is
// enough by itself, which keeps it visible after the main number has changed.
TEST_F(Issuer, TheGroupMemberTaxNumberIsAskedForAGroupsNumberOrWhenOneIsStored)
{
    struct Case
    {
        const char *name;
        QString taxNumber;
        QString member;
        bool wanted;
    };
    const Case cases[] = {
        {"a group's number", u"12345676-5-41"_s, {}, true},
        {"a group's number without hyphens", u"12345676541"_s, {}, true},
        {"an own tax number", u"12345676-2-41"_s, {}, false},
        {"a member's number kept", u"12345676-2-41"_s, u"24681357213"_s, true},
        {"too short to be a group's", u"1234567-5-41"_s, {}, false},
        {"no tax number", {}, {}, false},
    };
    for (const Case &c : cases) {
        // Adds the row's name to a failure message, as all the rows share one assertion.
        SCOPED_TRACE(c.name);
        IssuerFields f;
        f.taxNumber = c.taxNumber;
        f.groupMemberTaxNumber = c.member;
        EXPECT_EQ(IssuerData::groupMemberTaxNumberWanted(f), c.wanted);
    }
}

// Two answers are compared for each row, and they may disagree: an address split once in the
// editor counts as split even while its type and house number are still missing. For the
// lot-number types, hrsz. and helyrajzi szám, only the lot number counts, so house number 12 does
// not complete such an address.
TEST_F(Issuer, TheAddressCountsAsSplitOnceItsPartsAreFilled)
{
    struct Case
    {
        const char *name;
        bool splitOnce;
        QString type, houseNr, lotNumber;
        bool split;
        QStringList missing;
    };
    const Case cases[] = {
        {"a new firm's parts all typed", false, u"utca"_s, u"12"_s, {}, true, {}},
        {"a lot number instead of a house number", false, u"hrsz."_s, {}, u"1234/5"_s, true, {}},
        {"no type, no house number", false, {}, {}, {}, false,
         {u"közterület jellege"_s, u"házszám"_s}},
        {"a lot-number type without its number", false, u"helyrajzi szám"_s, u"12"_s, {}, false,
         {u"helyrajzi szám"_s}},
        {"split once in the editor", true, {}, {}, {}, true,
         {u"közterület jellege"_s, u"házszám"_s}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every setting is written again for each row because the rows share one settings object;
        // a value left from the previous row would change the result.
        config().SetProviderSepAddr(c.splitOnce);
        config().SetSzallito_irszam(u"1051"_s);
        config().SetSzallito_varos(u"Budapest"_s);
        config().SetSzallito_cim(u"Nádor"_s);
        config().SetSzallito_KozterJelleg(c.type);
        config().SetSzallito_Hazszam(c.houseNr);
        config().SetSzallito_HelyrajziSzam(c.lotNumber);
        EXPECT_EQ(issuer().addressSplit(), c.split);
        // The list is compared in order, so the type has to be reported before the house number.
        EXPECT_EQ(IssuerAddressMissingParts(config()), c.missing);
    }
}

// The parts come from the settings, not from the fields passed in, which only supply what the
// split leaves alone. Stored "Bartók Béla út 5 2/3" gives street, type út, house 5, floor 2 and
// door 3; "Budapest XI. ker" gives the city and district XI.
TEST_F(Issuer, SplitUsesTheStoredAddress)
{
    config().SetSzallito_irszam(u"1111"_s);
    config().SetSzallito_varos(u"Budapest XI. ker"_s);
    config().SetSzallito_cim(u"Bartók Béla út 5 2/3"_s);
    IssuerFields onScreen = complete();
    onScreen.address = u"typed over"_s;
    onScreen.zip = u"9999"_s;
    const IssuerFields split = issuer().splitStored(onScreen);
    EXPECT_EQ(split.address, u"Bartók Béla"_s);
    EXPECT_EQ(split.addressType, u"út"_s);
    EXPECT_EQ(split.houseNr, u"5"_s);
    EXPECT_EQ(split.floor, u"2"_s);
    EXPECT_EQ(split.door, u"3"_s);
    EXPECT_EQ(split.city, u"Budapest"_s);
    EXPECT_EQ(split.district, u"XI."_s);
    EXPECT_EQ(split.zip, u"9999"_s); // not touched

    // With no street type between name and number the stored address is not taken apart, and the
    // on-screen address comes back unchanged.
    config().SetSzallito_cim(u"Ismeretlen 5"_s);
    EXPECT_EQ(issuer().splitStored(onScreen).address, u"typed over"_s);
}

TEST_F(Issuer, TheLogoIsCopiedIntoTheLogoFolderOnly)
{
    const QString outside = QDir(folder()).filePath(u"kep.bmp"_s);
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BM");
    // Closing writes the buffered bytes to disk before copyLogo() reads the file.
    file.close();
    const QString copy = issuer().copyLogo(outside);
    EXPECT_EQ(copy, QDir(m_shell.appDir()).filePath(u"Logo/kep.bmp"_s));
    EXPECT_TRUE(QFile::exists(copy));
    EXPECT_EQ(config().GetLogoPath(), copy);
    // A source that does not exist yields an empty path.
    EXPECT_EQ(issuer().copyLogo(QDir(folder()).filePath(u"missing.bmp"_s)), QString());
}

class BankAccounts : public CustomerTest
{
protected:
    ProviderBanks banks() { return ProviderBanks(data(), m_shell, &m_provider); }
    // Writes the row directly, bypassing ProviderBanks, so the settings do not follow. A test that
    // needs the mirrored number beforehand has to set it itself.
    int addAccount(const QString &number, int isDefault)
    {
        const int id = data().GetNewID();
        db().execute(u"INSERT INTO PROVIDERBANKDATA (ID, BANKNAME, ACCOUNTNUMBER, IBAN, SWIFTCODE, "
                     "DEFAULTRECORD, CURRENCYID) VALUES (?, 'Bank', ?, 'HU', 'SW', ?, 0)"_s,
                     {id, number, isDefault});
        return id;
    }
};

TEST_F(BankAccounts, SelectToDefaultLeavesOneDefaultAndTheSettings)
{
    addAccount(u"111"_s, 1);
    const int second = addAccount(u"222"_s, 0);
    ProviderBanks accounts = banks();
    accounts.open();
    accounts.accounts().refresh();
    // selectToDefault() works on the current row, so the dataset must stand on the second account
    // first.
    ASSERT_TRUE(accounts.accounts().locate(u"ID"_s, second));
    EXPECT_TRUE(accounts.selectToDefault());
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PROVIDERBANKDATA WHERE DEFAULTRECORD=1"_s), 1);
    // Here count() fetches the flag itself, not a number of rows: 1 means that this account is the
    // default.
    EXPECT_EQ(count(u"SELECT DEFAULTRECORD FROM PROVIDERBANKDATA WHERE ID=?"_s, {second}), 1);
    EXPECT_EQ(m_shell.config()->GetSzallito_bankszamla(), u"222"_s);
    EXPECT_EQ(m_shell.config()->GetSzallito_BankNev(), u"Bank"_s);
}

// confirm() returns a message when it refuses and nothing when it has saved, so EXPECT_FALSE
// stands for success. After a refusal the row stays in insert state and can be corrected and
// confirmed again, as the three attempts on one new row do.
TEST_F(BankAccounts, TheEditorRefusesBlankAndTooLongNumbers)
{
    ProviderBanks accounts = banks();
    accounts.beginNew();
    DataSet &rows = accounts.accounts();
    rows.fieldByName(u"ACCOUNTNUMBER"_s).setAsString(u"  "_s);
    ASSERT_TRUE(accounts.confirm());
    EXPECT_EQ(accounts.confirm()->text, u"Hiányzó adat!"_s);
    rows.fieldByName(u"ACCOUNTNUMBER"_s).setAsString(QString(27, u'1'));
    ASSERT_TRUE(accounts.confirm());
    EXPECT_EQ(rows.state(), DataSetState::Insert);
    rows.fieldByName(u"ACCOUNTNUMBER"_s).setAsString(u"12345678-'\"-1"_s);
    rows.fieldByName(u"IBAN"_s).setAsString(u"hu"_s);
    EXPECT_FALSE(accounts.confirm());
    EXPECT_EQ(db().scalar(u"SELECT IBAN FROM PROVIDERBANKDATA WHERE ACCOUNTNUMBER=?"_s,
                          {u"12345678-'\"-1"_s})
                  .toString(),
              u"HU"_s);
}

TEST_F(BankAccounts, TheDefaultAccountStaysMirroredInTheSettings)
{
    const int id = addAccount(u"111"_s, 1);
    // Starts from matching values, since addAccount() leaves the settings alone.
    m_shell.config()->SetSzallito_bankszamla(u"111"_s);
    ProviderBanks accounts = banks();
    accounts.locateDefault();
    ASSERT_EQ(accounts.accounts().fieldByName(u"ID"_s).asInteger(), id);
    ASSERT_TRUE(accounts.beginChange());
    accounts.accounts().fieldByName(u"ACCOUNTNUMBER"_s).setAsString(u"333"_s);
    EXPECT_FALSE(accounts.confirm());
    EXPECT_EQ(m_shell.config()->GetSzallito_bankszamla(), u"333"_s);

    // deleteCurrent() asks first, so the answer is queued before the call. Deleting the default
    // account must also empty its number in the settings.
    m_dialogs.confirmationAnswers = {crYes};
    accounts.deleteCurrent();
    EXPECT_EQ(count(u"SELECT COUNT(*) FROM PROVIDERBANKDATA"_s), 0);
    EXPECT_EQ(m_shell.config()->GetSzallito_bankszamla(), QString());
}

} // namespace
