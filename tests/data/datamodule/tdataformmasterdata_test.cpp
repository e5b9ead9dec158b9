/*
 * Checks the master data look-ups of the data form: VAT keys, units, payment modes, rounding
 * methods and the rules for rounding money. The tests write rows with plain SQL, then ask the form
 * and compare the answer with the stored row or with the documented fallback. An open dataset such
 * as TaxT or MeT doesn't notice these writes, so it is refreshed before a look-up that may use it.
 * MasterDataHeld keeps the defaults, and the ids reserved through it, for as long as it is in
 * scope, and the form's look-ups draw on it meanwhile.
 */
#include "data/datamodule/masterdataheld.h"
#include "data/datamodule/tdataform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "tests/data/datamodule/masterdatatesting.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Ids of rows the database already has are looked up by name or code, so the tests don't depend on
// fixed numbers.
class VatAndPaymentLookups : public MasterDataTest
{
protected:
    // The key is inserted as not default, so adding one doesn't change which key GetDefaultTaxData
    // finds. A test that needs another default sets ISDEFAULT itself.
    int insertTax(const QString &name, double rate, int ecrId = 0)
    {
        const int id = newId();
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, ECRID, ISDEFAULT) VALUES (?,?,?,?,0)"_s,
                     {id, name, rate, ecrId});
        return id;
    }
    int fizmodId(const QString &name)
    {
        return db().scalar(u"SELECT ID FROM FIZMOD WHERE FIZMOD=?"_s, {name}).toInt();
    }
    int currencyId(const QString &code)
    {
        return db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE=?"_s, {code}).toInt();
    }
};

TEST_F(VatAndPaymentLookups, AFractionalRateKeepsItsFractionEverywhere)
{
    const int id = insertTax(u"5,5%"_s, 5.5, 7);
    TVatData vat;
    form().GetVatDataByID(id, vat);
    EXPECT_EQ(vat.ID, id);
    EXPECT_EQ(vat.Title, u"5,5%"_s);
    EXPECT_DOUBLE_EQ(vat.Value, 5.5); // was rounded to 6
    EXPECT_TRUE(vat.IsActive);

    TVatData byCode;
    // Filled in beforehand, because the look-up by code leaves this field alone and the caller's
    // text has to survive.
    byCode.AdditionalText = u"kept"_s;
    form().GetVatDataByCode(u"5,5%"_s, byCode);
    EXPECT_EQ(byCode.ID, id);
    EXPECT_DOUBLE_EQ(byCode.Value, 5.5);
    EXPECT_EQ(byCode.AdditionalText, u"kept"_s); // not read by code

    TTaxData tax;
    form().GetTaxDataByECRID(7, tax);
    EXPECT_EQ(tax.ID, id);
    EXPECT_DOUBLE_EQ(tax.Value, 5.5);
    EXPECT_DOUBLE_EQ(form().GetAfaByAzo(id), 5.5);
    EXPECT_EQ(form().GetECRIDByTaxID(id), 7);
}

// While a copy holds the master data, the default key's rate comes with the default key and is
// the stored rate; other keys are read as they are asked, and nothing is kept past the hold.
TEST_F(VatAndPaymentLookups, AHeldDefaultKeyGivesItsStoredRate)
{
    const int fractional = insertTax(u"5,5%"_s, 5.5);
    const int other = insertTax(u"18%"_s, 18);
    // Marks exactly one key as default, whatever was marked before.
    db().execute(u"UPDATE TAX SET ISDEFAULT=IIF(ID=?, 1, 0)"_s, {fractional});
    {
        TDataForm::MasterDataHeld held(form());
        TTaxData tax;
        form().GetDefaultTaxData(tax);
        ASSERT_EQ(tax.ID, fractional);
        // Raises the stored rates behind the hold's back: 5.5 to 6.5 and 18 to 19. The default key
        // still answers 5.5 because its rate was taken with GetDefaultTaxData, while the other key
        // is read now and gives 19.
        db().execute(u"UPDATE TAX SET TAXVALUE=TAXVALUE+1"_s);
        EXPECT_DOUBLE_EQ(form().GetAfaByAzo(fractional), 5.5);
        EXPECT_DOUBLE_EQ(form().GetAfaByAzo(other), 19);
        EXPECT_EQ(form().GetAfaByAzo(99999), 0);
    }
    // The hold ended with the block, so the same key is read from the table again and gives the
    // raised rate.
    EXPECT_DOUBLE_EQ(form().GetAfaByAzo(fractional), 6.5);
}

// Held or not, the look-ups give the same unit, key and rates, whatever is marked default.
TEST_F(VatAndPaymentLookups, HeldLookUpsGiveWhatUnheldOnesGive)
{
    const int reduced = insertTax(u"5%"_s, 5, 2);
    // A key with no rate at all, to compare with one that has a rate and with 99999, which is not
    // stored.
    const int nullRate = newId();
    db().execute(u"INSERT INTO TAX (ID, NAME, ISDEFAULT) VALUES (?, 'N', 0)"_s, {nullRate});
    const int piece = db().scalar(u"SELECT MAX(ID) FROM ME"_s).toInt() + 1000;
    db().execute(u"INSERT INTO ME (ID, ME, ISDEFAULT) VALUES (?, 'darab', 0)"_s, {piece});
    struct Case
    {
        const char *name;
        QString setup;
    };
    // The cases build on the same tables in this order. The second makes the default ambiguous and
    // the third leaves none, so a hold has to choose or fall back just as the plain look-up does.
    const Case cases[] = {
        {"as stored", QString()},
        {"two units and two keys marked default",
         u"UPDATE ME SET ISDEFAULT=1; UPDATE TAX SET ISDEFAULT=1"_s},
        {"nothing marked default", u"UPDATE ME SET ISDEFAULT=0; UPDATE TAX SET ISDEFAULT=0"_s},
    };
    const QList<int> keys = {reduced, nullRate, 99999};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The statements are run one by one; the empty setup of the first case gives no parts and
        // changes nothing.
        for (const QString &sql : c.setup.split(u"; "_s, Qt::SkipEmptyParts))
            db().execute(sql);
        form().MeT.refresh();
        form().TaxT.refresh();
        // Each call starts with new, empty structures, so a value left from an earlier look-up
        // can't hide a missing one. All the answers go into one list, which makes held and unheld
        // results comparable at once.
        const auto lookUps = [&] {
            TQUData unit;
            form().GetDefaultQU(unit);
            TTaxData tax;
            form().GetDefaultTaxData(tax);
            QStringList seen{QString::number(unit.ID),   unit.Name,
                             QString::number(tax.ID),    tax.Title,
                             QString::number(tax.Value), QString::number(tax.ECRID)};
            for (const int key : keys)
                seen.append(QString::number(form().GetAfaByAzo(key)));
            return seen;
        };
        const QStringList unheld = lookUps();
        {
            TDataForm::MasterDataHeld held(form());
            EXPECT_EQ(lookUps(), unheld);
            EXPECT_EQ(lookUps(), unheld); // and again from what is held
        }
        // A hold that reserves ids first reads its defaults with them, and the rate of a key
        // asked for (a key with a null rate or none stored too).
        {
            TDataForm::MasterDataHeld reserving(form());
            reserving.reserveIds(2);
            // Checked before any look-up is made: the defaults must have come with the
            // reservation, not with the first question.
            EXPECT_TRUE(reserving.defaultsRead);
            EXPECT_EQ(lookUps(), unheld);
        }
        for (const int key : keys) {
            TDataForm::MasterDataHeld reserving(form());
            reserving.reserveIds(2, key);
            EXPECT_TRUE(reserving.defaultsRead);
            // The asked key has an entry even when its rate is null or it isn't stored, so its
            // absence is held as well.
            EXPECT_TRUE(reserving.vatRates.contains(key));
            EXPECT_EQ(lookUps(), unheld);
        }
    }
}

// The ids a hold reserves are the generator's next numbers, handed out in turn; past them the
// generator gives the next one. Defaults already held are not read again with them.
TEST_F(VatAndPaymentLookups, ReservedIdsAreTheGeneratorsNextNumbers)
{
    // A step of 0 reads the generator without moving it, so the check itself uses up no number.
    const auto generator = [&] {
        return db().scalar(u"SELECT gen_id(IDGEN, 0) FROM RDB$DATABASE"_s).toLongLong();
    };
    for (const bool defaultsFirst : {false, true}) {
        SCOPED_TRACE(defaultsFirst ? "defaults read before" : "defaults read with the ids");
        TDataForm::MasterDataHeld held(form());
        TTaxData tax;
        if (defaultsFirst)
            form().GetDefaultTaxData(tax);
        // With the generator at 1000, for example, reserving three moves it to 1003, the next
        // three ids are 1001, 1002 and 1003, and the fourth call goes to the generator and gets
        // 1004.
        const qint64 before = generator();
        held.reserveIds(3);
        EXPECT_EQ(generator(), before + 3);
        for (qint64 expected = before + 1; expected <= before + 3; ++expected)
            EXPECT_EQ(form().GetNewID(), expected);
        EXPECT_EQ(form().GetNewID(), before + 4);
        TQUData unit;
        // The unit has to be right in both orders, whether the defaults were read before the
        // reservation or together with it.
        form().GetDefaultQU(unit);
        EXPECT_EQ(unit.ID, db().scalar(u"SELECT FIRST 1 ID FROM ME WHERE ISDEFAULT = 1"_s).toInt());
    }
}

TEST_F(VatAndPaymentLookups, MissingKeysGiveTheirDefaults)
{
    TVatData vat;
    // An old title shows that a failed look-up clears the structure and doesn't leave the previous
    // key's data under the new id.
    vat.Title = u"old"_s;
    form().GetVatDataByID(99999, vat);
    EXPECT_EQ(vat.ID, 99999); // the id asked for
    EXPECT_TRUE(vat.Title.isEmpty());
    EXPECT_EQ(vat.Value, 0);
    EXPECT_EQ(form().GetAfaNevByAzo(99999), u"0"_s);
    EXPECT_EQ(form().GetAfaByAzo(99999), 0);
    EXPECT_EQ(form().GetECRIDByTaxID(99999), 0);
}

TEST_F(VatAndPaymentLookups, KeyByNameFindsItWithOrWithoutPercentAndReportsAnUnknownName)
{
    const int plain = insertTax(u"12"_s, 12);
    struct Row
    {
        QString name;
        int expectedId; // -1: unknown
        double expectedRate;
    };
    const int key27 = db().scalar(u"SELECT ID FROM TAX WHERE NAME='27%'"_s).toInt();
    // A name without the percent sign finds the key stored with one, and a key stored without it,
    // such as 12, is found as it is. An unknown name gives -1 and a rate of 0.
    const Row rows[] = {
        {u"27"_s, key27, 27},      {u"27%"_s, key27, 27},
        {u"12"_s, plain, 12},      {u"99"_s, -1, 0}, // no made-up 27 % for an unknown name
        {u"27' OR ''='"_s, -1, 0},                   // a quote changes no statement
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name.toStdString());
        // No row expects -5, so a look-up that leaves the rate unwritten fails the test.
        double rate = -5;
        EXPECT_EQ(form().GetAfaazoByAfanev(row.name, rate), row.expectedId);
        EXPECT_DOUBLE_EQ(rate, row.expectedRate);
    }
}

TEST_F(VatAndPaymentLookups, DefaultKeyFallsBackToTheRememberedKeyThenTheNewest)
{
    TTaxData tax;
    form().GetDefaultTaxData(tax);
    EXPECT_EQ(tax.Title, u"27%"_s);

    db().execute(u"UPDATE TAX SET ISDEFAULT=0"_s);
    const int fractional = insertTax(u"5,5%"_s, 5.5, 3);
    form().TaxT.refresh();
    // With no key marked, the id remembered in the config decides, here the 5.5 % key.
    m_shell.config()->SetLastAfaID(fractional);
    form().GetDefaultTaxData(tax);
    EXPECT_EQ(tax.ID, fractional);
    EXPECT_DOUBLE_EQ(tax.Value, 5.5);
    EXPECT_EQ(tax.ECRID, 0); // the dataset's row leaves it out

    form().TaxT.close();
    const int newest = insertTax(u"Új"_s, 9, 4);
    // The remembered id is still set, but with TaxT closed it isn't used: the key inserted last is
    // returned, and this time with its ECRID.
    form().GetDefaultTaxData(tax);
    EXPECT_EQ(tax.ID, newest);
    EXPECT_EQ(tax.ECRID, 4);
}

TEST_F(VatAndPaymentLookups, KeyUseDistinguishesProductsFromOrdinaryInvoices)
{
    const int key = insertTax(u"K"_s, 10);
    // The second argument chooses where to look: true asks about products, false about ordinary
    // invoices. A key can be in use for one and free for the other.
    EXPECT_FALSE(form().GetUseAfa(key, true));
    EXPECT_FALSE(form().GetUseAfa(key, false));

    db().execute(
        u"INSERT INTO SZLAKIF (ID, SZAMLATIP, VALUTAID, ALAPVALUTAID) VALUES (501, 1, 1, 1)"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, AFAAZO) VALUES (502, 501, ?)"_s, {key});
    EXPECT_FALSE(form().GetUseAfa(key, false)); // not an ordinary invoice
    // Only the document type changes here, and that alone makes the same line count as use of the
    // key.
    db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=0 WHERE ID=501"_s);
    EXPECT_TRUE(form().GetUseAfa(key, false));
    // Invoice 501 has a single line, and the key found for the invoice is that line's.
    EXPECT_EQ(form().GetExportVatKeyID(ctInvoice, false, 501), key);

    insertProduct(u"Tej"_s, key);
    EXPECT_TRUE(form().GetUseAfa(key, true));
}

TEST_F(VatAndPaymentLookups, ZeroRateKeysMoveToTheExemptKeyOnlyWhenConfirmed)
{
    const int zero = insertTax(u"0%"_s, 0);
    const int product = insertProduct(u"Könyv"_s, zero);

    // Answering no leaves the product on its 0 % key; the question has already named how many
    // products are affected.
    m_dialogs.confirmationAnswers = {crNo};
    form().CheckInvalidVatCodes();
    EXPECT_EQ(db().scalar(u"SELECT TAXID FROM PRODUCT WHERE ID=?"_s, {product}).toInt(), zero);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown[0].text.contains(u"1 ilyen érintett terméket találtunk!"_s));

    // Opened before the change, so the last check can tell whether the move also refreshes a list
    // that is already on screen.
    m_webshop->products.open();
    m_dialogs.confirmationAnswers = {crYes};
    form().CheckInvalidVatCodes();
    const int aam = db().scalar(u"SELECT ID FROM TAX WHERE NAME='AAM'"_s).toInt();
    EXPECT_EQ(db().scalar(u"SELECT TAXID FROM PRODUCT WHERE ID=?"_s, {product}).toInt(), aam);
    // The moved product also gets status 1.
    EXPECT_EQ(db().scalar(u"SELECT STATUS FROM PRODUCT WHERE ID=?"_s, {product}).toInt(), 1);
    EXPECT_EQ(m_dialogs.shown.last().text,
              u"1 terméknél az átvezetés megtörtént, ellenőrizze a listában!"_s);
    EXPECT_EQ(m_dialogs.shown.last().type, itOK);
    ASSERT_TRUE(m_webshop->products.locate(u"ID"_s, product));
    EXPECT_EQ(m_webshop->products.fieldByName(u"TAXID"_s).asInteger(), aam); // refreshed
}

TEST_F(VatAndPaymentLookups, TaxMasksFollowTheTwoSettings)
{
    // The masks are set on the fields of these datasets, so both are opened first.
    form().SzlakifT_TMP.open();
    m_webshop->customers.open();
    m_shell.config()->SetMaskedTaxNumber_Vevo(true);
    m_shell.config()->SetMaskedTaxNumber_Szallito(false);
    form().SetTaxMask();
    const QString mask = u"99999999-9-99;0;_"_s;
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"VevoAdoszam"_s).editMask(), mask);
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"SzallitoAdoszam"_s).editMask(), QString());
    EXPECT_EQ(m_webshop->customers.fieldByName(u"TAXNR"_s).editMask(), mask);

    // Both settings are turned round on the same open datasets: the call has to take a mask off as
    // well as put one on. The first setting governs the customer list too, the second the
    // supplier's number only.
    m_shell.config()->SetMaskedTaxNumber_Vevo(false);
    m_shell.config()->SetMaskedTaxNumber_Szallito(true);
    form().SetTaxMask();
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"VevoAdoszam"_s).editMask(), QString());
    EXPECT_EQ(form().SzlakifT_TMP.fieldByName(u"SzallitoAdoszam"_s).editMask(), mask);
}

TEST_F(VatAndPaymentLookups, DefaultUnitFallsBackToDbThenTheFirstUnit)
{
    TQUData unit;
    form().GetDefaultQU(unit);
    EXPECT_EQ(unit.Name, u"db"_s);

    // With no unit marked, the name db is looked for next, and the renamed DB still counts.
    db().execute(u"UPDATE ME SET ISDEFAULT=0"_s);
    db().execute(u"UPDATE ME SET ME='DB' WHERE ME='db'"_s);
    form().MeT.refresh();
    form().GetDefaultQU(unit);
    EXPECT_EQ(unit.Name, u"DB"_s); // compared ignoring case

    // Now neither a mark nor the name db is left, so the order of the names decides.
    db().execute(u"UPDATE ME SET ME='darab' WHERE ME='DB'"_s);
    form().MeT.refresh();
    form().GetDefaultQU(unit);
    EXPECT_EQ(unit.Name, u"darab"_s); // first in ME order
}

TEST_F(VatAndPaymentLookups, UnitsByNameAndUse)
{
    const int id = newId();
    db().execute(u"INSERT INTO ME (ID, ME) VALUES (?, 'o''clock')"_s, {id});
    // Spaces and the carriage return around the name are trimmed before the comparison, and the
    // quote inside it is matched as plain text.
    EXPECT_EQ(form().GetMEIDByName(u"  o'clock\r "_s), id);
    EXPECT_EQ(form().GetMEIDByName(u"nincs"_s), 0);
    // A name too long for the column can't match, and gives 0 like any unknown one instead of a
    // database error.
    EXPECT_EQ(form().GetMEIDByName(u"longer than the column"_s), 0);
    EXPECT_FALSE(form().CheckUsedME(id));
    // One document line with this unit is enough to make it count as used.
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MEID) VALUES (?, 1, ?)"_s, {newId(), id});
    EXPECT_TRUE(form().CheckUsedME(id));
    EXPECT_EQ(form().GetUnassignedQUCount(), 1);
}

TEST_F(VatAndPaymentLookups, LastPaymentModeIsTheNewestDocuments)
{
    EXPECT_EQ(form().GetLastFizmod(u"SZLAKIF"_s), QString());
    // Inserted out of id order, so that no storage order can stand in for the newest.
    db().execute(
        u"INSERT INTO SZLAKIF (ID, FIZMOD, VALUTAID, ALAPVALUTAID) VALUES (900, 'Átutalás', 1, 1)"_s);
    db().execute(
        u"INSERT INTO SZLAKIF (ID, FIZMOD, VALUTAID, ALAPVALUTAID) VALUES (100, 'Készpénz', 1, 1)"_s);
    db().execute(
        u"INSERT INTO SZLAKIF (ID, FIZMOD, VALUTAID, ALAPVALUTAID) VALUES (500, 'Bankkártya', 1, 1)"_s);
    // The document with the highest id, 900, decides, though it was inserted first.
    EXPECT_EQ(form().GetLastFizmod(u"SZLAKIF"_s), u"Átutalás"_s);
    // A table name can't be bound as a parameter, so text that is more than a table name is
    // refused with an exception before it becomes part of a statement.
    EXPECT_THROW(form().GetLastFizmod(u"SZLAKIF; DROP TABLE TAX"_s), std::invalid_argument);
}

TEST_F(VatAndPaymentLookups, PaymentModesAndCash)
{
    EXPECT_EQ(form().GetDefaultPaymode(), u"Készpénz"_s);
    EXPECT_EQ(form().GetFirstInCashPaymode(), u"Készpénz"_s);
    EXPECT_TRUE(form().PaymodeInCash(u"Készpénz"_s));
    EXPECT_FALSE(form().PaymodeInCash(u"Átutalás"_s));
    EXPECT_FALSE(form().PaymodeInCash(u"Készpénz' OR '1'='1"_s));
    EXPECT_FALSE(form().PaymodeInCash(QString(40, u'K'))); // longer than the column

    TPaymentData payment;
    const int transfer = fizmodId(u"Átutalás"_s);
    form().GetPaymentDataByID(transfer, payment);
    EXPECT_EQ(payment.Name, u"Átutalás"_s);
    EXPECT_EQ(payment.Deadline, 8);
    EXPECT_FALSE(payment.Payed);
    EXPECT_EQ(payment.NAVPaymentMethodID, 1);
    // The structure still holds the transfer's data from the call above; for a missing id the name
    // is cleared and the id asked for is kept.
    form().GetPaymentDataByID(99999, payment);
    EXPECT_EQ(payment.ID, 99999);
    EXPECT_TRUE(payment.Name.isEmpty());

    // The list is emptied before it is filled, so the old entry must be gone.
    QStringList list{u"stale"_s};
    form().CreateFizModList(list);
    EXPECT_EQ(list, (QStringList{u"Készpénz"_s, u"Átutalás"_s, u"Bankkártya"_s}));

    EXPECT_FALSE(form().CheckUsedPaymentMethod(transfer));
    // The use is found through FIZMODID; this document has no payment mode name at all.
    db().execute(
        u"INSERT INTO SZLAKIF (ID, FIZMODID, VALUTAID, ALAPVALUTAID) VALUES (?, ?, 1, 1)"_s,
        {newId(), transfer});
    EXPECT_TRUE(form().CheckUsedPaymentMethod(transfer));
}

TEST_F(VatAndPaymentLookups, RoundingMethodsFallBackToTheBuiltInOne)
{
    TRoundingMethodData method;
    form().GetRoundingMethodDataByDefault(method);
    EXPECT_EQ(method.Name, u"Forintos"_s);
    EXPECT_TRUE(method.IsDefault);

    // Both 0 and an id that isn't stored lead to the built-in method, which reports itself with id
    // 0.
    for (int id : {0, 99999}) {
        form().GetRoundingMethodDataByID(id, method);
        EXPECT_EQ(method.ID, 0);
        EXPECT_EQ(method.Name, u"<BASE_CONFIG>"_s);
        EXPECT_DOUBLE_EQ(method.Sensitivity, 0.009);
        EXPECT_FALSE(method.RoundTo5Enabled);
        EXPECT_TRUE(method.RoundTo5OnlyCash);
    }

    const int devizas =
        db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE NAME='Devizás'"_s).toInt();
    form().GetRoundingMethodDataByID(devizas, method);
    EXPECT_EQ(method.TotalRound, 2);
    EXPECT_EQ(method.UnitPriceRound, 2);
    EXPECT_FALSE(form().GetUseRoundingMethod(devizas));
    const int book = db().scalar(u"SELECT ID FROM CHESTOUTBOOKS"_s).toInt();
    // A method counts as used once a cash book refers to it, and the book then gives the method's
    // id.
    db().execute(u"UPDATE CHESTOUTBOOKS SET ROUNDINGMETHODID=? WHERE ID=?"_s, {devizas, book});
    EXPECT_TRUE(form().GetUseRoundingMethod(devizas));
    EXPECT_EQ(form().GetRoundingMethodIDByBookID(book, ctChestOut), devizas);
    EXPECT_EQ(form().GetRoundingMethodIDByBookID(book, ctReceipt), 0); // receipts have no book

    // With no stored method left there is no default to find, so the built-in one steps in here
    // too.
    db().execute(u"DELETE FROM ROUNDINGMETHOD"_s);
    form().GetRoundingMethodDataByDefault(method);
    EXPECT_EQ(method.Name, u"<BASE_CONFIG>"_s);
}

TEST(RoundCurrency, KeepsFourDecimalsForSmallValuesAndThreeForSomeCurrencies)
{
    struct Row
    {
        QString code;
        double value;
        double expected;
    };
    // The limit is tested on the signed value, so -1.23456 lies below 0.1 and keeps four decimals.
    // The binary value of 1.005 is slightly under 1.005, and a plain rounding to two decimals
    // could give 1.00; the expected 1.01 shows that this is evened out.
    const Row rows[] = {
        {u"HUF"_s, 0.05, 0.05},                                      // below 0.1: four decimals
        {u"EUR"_s, 0.012345, 0.0123}, {u"EUR"_s, -1.23456, -1.2346}, // negative values too
        {u"JPY"_s, 1.23456, 1.235},   {u"KRW"_s, 2.0005, 2.001},     // half away from zero
        {u"jpy"_s, 1.23456, 1.23},                                   // case matters
        {u"EUR"_s, 1.23456, 1.23},    {u"EUR"_s, 1.005, 1.01},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE((row.code + u' ' + QString::number(row.value)).toStdString());
        EXPECT_DOUBLE_EQ(TDataForm::RoundCurrency(row.code, row.value), row.expected);
    }
}

TEST_F(VatAndPaymentLookups, RoundingToFiveNeedsForintAndCashWhenOnlyForCash)
{
    // The currency is passed by id, so a second one is needed to show that rounding to five is
    // refused for anything but forint.
    const int huf = currencyId(u"HUF"_s);
    const int eur = newId();
    db().execute(u"INSERT INTO CURRENCY (ID, CODE, TITLE, CVALUE, ISDEFAULT) "
                 "VALUES (?, 'EUR', 'Euro', 0.0025, 0)"_s,
                 {eur});
    struct Row
    {
        bool roundToFive;
        bool onlyCash;
        int currency;
        QString payMode;
        bool expected;
    };
    // Rounding needs the setting and forint, and cash as well when it is limited to cash. The
    // third row drops that limit, so a transfer is rounded; the fourth fails on the currency
    // although it is paid in cash.
    const Row rows[] = {
        {true, true, huf, u"Készpénz"_s, true},
        {true, true, huf, u"Átutalás"_s, false}, // a forint invoice paid by transfer
        {true, false, huf, u"Átutalás"_s, true},
        {true, false, eur, u"Készpénz"_s, false},
        {false, false, huf, u"Készpénz"_s, false},
    };
    for (const Row &row : rows) {
        TRoundDataStorage storage;
        storage.RoundToFive = row.roundToFive;
        storage.RoundToFiveOnlyCash = row.onlyCash;
        SCOPED_TRACE(row.payMode.toStdString());
        EXPECT_EQ(form().GetNeedRoundToFive(row.currency, row.payMode, storage), row.expected);
    }
}

} // namespace
