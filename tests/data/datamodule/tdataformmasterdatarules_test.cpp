/*
 * Tests the rules that the master data datasets of the form put on their rows: the defaults of a
 * new row, the guards that refuse a delete and the display values built from stored fields. The
 * tests drive a dataset through append, locate, edit, post and remove, then look at three places:
 * the database through db(), the dialogs recorded in m_dialogs and the page calls recorded in
 * m_neighbours. A refused delete reaches the test as a SilentAbort, so the text of the last dialog
 * is what tells a guard's refusal from a "no" to the confirmation.
 */
#include "data/datamodule/tdataform.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/silentabort.h"
#include "tests/data/datamodule/masterdatatesting.h"
#include "foundation/text/numberinput.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class MasterDataRules : public MasterDataTest
{
protected:
    // Deletes the current row; true when it went, false when a guard kept it (a silent abort).
    bool tryDelete(DataSet &dataSet)
    {
        // Only SilentAbort counts as a refusal. Any other exception, such as a database error,
        // passes through and fails the test instead of looking like a working guard. A "no" to the
        // confirmation also ends as false.
        try {
            dataSet.remove();
            return true;
        } catch (const SilentAbort &) {
            return false;
        }
    }
    bool rowExists(const QString &table, int id)
    {
        // The table name is put into the SQL text because a table name cannot be a bound
        // parameter, so pass literal names here; the id is bound.
        return db().scalar(u"SELECT COUNT(*) FROM %1 WHERE ID=?"_s.arg(table), {id}).toInt() > 0;
    }
    // Inserts behind the back of the dataset, so an open TaxT needs a refresh() before it can
    // locate the row. The rate is fixed at 10, which the "P (10%)" display in VatKeyGuards relies
    // on.
    int insertTax(int id, const QString &name, int webId = 0, int inWebshop = 0)
    {
        db().execute(u"INSERT INTO TAX (ID, NAME, TAXVALUE, WEBID, INWEBSHOP) "
                     "VALUES (?, ?, 10, ?, ?)"_s,
                     {id, name, webId, inWebshop});
        return id;
    }
};

TEST_F(MasterDataRules, NewRowsGetAnIdAndTheirDefaults)
{
    struct Row
    {
        DataSet *dataSet;
        QList<std::pair<QString, QVariant>> expected;
    };
    // The expected currency is read from the database rather than written as a number: a new bank
    // account must start with whichever currency is marked as default.
    const int huf = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
    const Row rows[] = {
        {&form().FizmodT,
         {{u"FIZMOD"_s, u""_s}, {u"FIZHAT"_s, 0}, {u"FIZETVE"_s, 0}, {u"INSPECIE"_s, 0}}},
        {&form().TaxT, {{u"ISDEFAULT"_s, 0}, {u"ISACTIVE"_s, 1}, {u"INFOREIGNSALES"_s, 0}}},
        {&form().MeT, {{u"ISDEFAULT"_s, 0}}},
        {&form().RoundingMethodT,
         {{u"TOTALROUND"_s, 0}, {u"SENSITIVITY"_s, 0.009}, {u"ROUNDTO5ONLYCASH"_s, 1}}},
        {&form().ProviderBankT, {{u"DEFAULTRECORD"_s, 0}, {u"CURRENCYID"_s, huf}}},
        {&form().DataErasingCodeT, {{u"ATTACHED"_s, 0}}},
        {&form().EnvFeeCodesT,
         {{u"CODEKIND"_s, 1}, {u"CUSTOMERDEBIT"_s, 0}, {u"CODETYPE"_s, u"Cskt."_s}}},
        {&form().ChequeTemplatesT, {}},
    };
    // Carried over from table to table, so the ids must rise across all the datasets and not just
    // within one. Starting at 0 also demands that the first id is positive.
    int lastId = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dataSet->objectName.toStdString());
        row.dataSet->append();
        const int id = int(row.dataSet->fieldByName(u"ID"_s).asInteger());
        EXPECT_GT(id, lastId);
        lastId = id;
        // Both sides are compared as text, which lets an integer field match an integer literal
        // and 0.009 match "0.009". A null field reads as empty text, so the FIZMOD row accepts
        // null as well as "".
        for (const auto &[field, value] : row.expected)
            EXPECT_EQ(row.dataSet->fieldByName(field).value().toString(), value.toString())
                << field.toStdString();
        // Drops the unposted row, so the required fields left empty here never reach the database.
        row.dataSet->cancel();
    }
}

TEST_F(MasterDataRules, PaymentModeGuardsAndListsOfThePages)
{
    DataSet &modes = form().FizmodT;
    modes.append();
    const int id = int(modes.fieldByName(u"ID"_s).asInteger());
    modes.fieldByName(u"FIZMOD"_s).setAsString(u"Utalvány"_s);
    modes.post();
    EXPECT_TRUE(rowExists(u"FIZMOD"_s, id)); // written through at once
    // The comparison covers order and number: one post must call these three pages once each, in
    // this sequence.
    EXPECT_EQ(m_neighbours.pageCalls,
              (QStringList{u"invoice"_s, u"quotation"_s, u"incomingCert"_s}));
    EXPECT_TRUE(m_neighbours.incomingCertPaymodes.contains(u"Utalvány"_s));
    EXPECT_EQ(modes.fieldByName(u"FIZMOD"_s).asString(), u"Utalvány"_s); // position kept
    EXPECT_EQ(modes.fieldByName(u"FizetveDisplay"_s).asString(), u"Nem"_s);

    // The default mode is refused.
    ASSERT_TRUE(modes.locate(u"ISDEFAULT"_s, 1));
    EXPECT_FALSE(tryDelete(modes));
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nem törölhető!"_s);
    EXPECT_EQ(m_dialogs.shown.last().type, itWarning);
    EXPECT_EQ(modes.fieldByName(u"FizetveDisplay"_s).asString(), u"Igen"_s);

    // One on an invoice is refused; an unused one goes after a yes only.
    db().execute(u"INSERT INTO SZLAKIF (ID, VALUTAID, ALAPVALUTAID, FIZMODID) VALUES (?,1,1,?)"_s,
                 {newId(), id});
    ASSERT_TRUE(modes.locate(u"ID"_s, id));
    EXPECT_FALSE(tryDelete(modes));
    // With the invoice gone the guard has nothing left to object to, and the next two results
    // depend on the answers alone: the first delete takes crNo, the second crYes.
    db().execute(u"DELETE FROM SZLAKIF"_s);
    m_dialogs.confirmationAnswers = {crNo, crYes};
    EXPECT_FALSE(tryDelete(modes));
    EXPECT_EQ(m_dialogs.shown.last().text, u"Biztosan törli?"_s);
    EXPECT_TRUE(tryDelete(modes));
    EXPECT_FALSE(rowExists(u"FIZMOD"_s, id));
}

TEST_F(MasterDataRules, VatKeyGuards)
{
    // No row set up here uses this key, so its refusal has to come from the key itself.
    const int builtIn = insertTax(-1, u"BELSŐ"_s);
    const int quoted = insertTax(newId(), u"Q"_s);
    const int onProduct = insertTax(newId(), u"P"_s);
    const int webshop = insertTax(newId(), u"W"_s, 12, 1);
    db().execute(u"INSERT INTO AJANLT (ID, SZAMLAAZO, AFAAZO) VALUES (?, 1, ?)"_s,
                 {newId(), quoted});
    insertProduct(u"Alma"_s, onProduct);
    DataSet &keys = form().TaxT;
    keys.refresh();
    // Confirmations are answered with yes throughout, so a false from tryDelete in the loop can
    // only be a guard's doing.
    m_dialogs.fallback = crYes;

    struct Row
    {
        int id;
        bool webShopEnabled;
        bool deleted;
        QString message;
    };
    // The order matters for the webshop key: it is first refused with the webshop enabled and must
    // survive that, because the next row deletes it with the webshop off.
    const Row rows[] = {
        {builtIn, false, false, u"Nem törölhető!"_s}, // built-in, even unused
        {onProduct, false, false, u"Nem törölhető!"_s},
        {webshop, true, false, u"Webáruházban van!"_s},
        {webshop, false, true, u"Biztosan törli?"_s}, // webshop off: otherwise unused
        {quoted, false, true, u"Biztosan törli?"_s},  // only on a quotation line
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.id);
        m_neighbours.webShopEnabled = row.webShopEnabled;
        ASSERT_TRUE(keys.locate(u"ID"_s, row.id));
        EXPECT_EQ(tryDelete(keys), row.deleted);
        EXPECT_EQ(rowExists(u"TAX"_s, row.id), !row.deleted);
        EXPECT_EQ(m_dialogs.shown.last().text, row.message);
    }
    // This key was refused in the loop, so it is still there to show the display text made of name
    // and rate.
    ASSERT_TRUE(keys.locate(u"ID"_s, onProduct));
    EXPECT_EQ(keys.fieldByName(u"SumName"_s).asString(), u"P (10%)"_s);
}

TEST_F(MasterDataRules, UnitAndRoundingMethodGuards)
{
    DataSet &units = form().MeT;
    ASSERT_TRUE(units.locate(u"ME"_s, u"db"_s));
    EXPECT_FALSE(tryDelete(units)); // the default
    // Unlike "db" this unit is not the default; it becomes undeletable only through the invoice
    // line inserted next.
    ASSERT_TRUE(units.locate(u"ME"_s, u"kg"_s));
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, MEID) VALUES (?, 1, ?)"_s,
                 {newId(), units.fieldByName(u"ID"_s).asInteger()});
    EXPECT_FALSE(tryDelete(units)); // on an invoice line

    DataSet &methods = form().RoundingMethodT;
    ASSERT_TRUE(methods.locate(u"ISDEFAULT"_s, 1));
    EXPECT_FALSE(tryDelete(methods));
    EXPECT_EQ(m_dialogs.shown.last().text, u"Nem törölhető!\r(alapértelmezett!)"_s);
    ASSERT_TRUE(methods.locate(u"NAME"_s, u"Devizás"_s));
    // There is no WHERE, so all quotation books point to the method; the later update to NULL
    // frees it again in the same way, leaving the single queued yes to decide.
    db().execute(u"UPDATE QUOTATIONBOOKS SET ROUNDINGMETHODID=?"_s,
                 {methods.fieldByName(u"ID"_s).asInteger()});
    EXPECT_FALSE(tryDelete(methods)); // a book uses it
    db().execute(u"UPDATE QUOTATIONBOOKS SET ROUNDINGMETHODID=NULL"_s);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_TRUE(tryDelete(methods));
}

TEST_F(MasterDataRules, PostedUnitBecomesTheLastUnit)
{
    DataSet &units = form().MeT;
    units.append();
    units.fieldByName(u"ME"_s).setAsString(u"csomag"_s);
    units.post();
    EXPECT_EQ(m_shell.config()->GetLastME(), u"csomag"_s);
}

TEST_F(MasterDataRules, FeeCodesTemplatesAndDisplays)
{
    DataSet &codes = form().EnvFeeCodesT;
    codes.append();
    const int feeId = int(codes.fieldByName(u"ID"_s).asInteger());
    codes.fieldByName(u"FULLCODE"_s).setAsString(u"1234567890123456"_s);
    codes.fieldByName(u"NAME"_s).setAsString(u"Papír"_s);
    codes.fieldByName(u"CHARGES"_s).setAsFloat(1234.4);
    codes.post();
    // The code part is cut to 13 characters: "1234567890123456" loses its last three digits before
    // the separator and the name follow.
    EXPECT_EQ(codes.fieldByName(u"LookupDisplay"_s).asString(), u"1234567890123| Papír"_s);
    // The display drops the decimals and groups thousands with a no-break space, so 1234.4 shows
    // as 1 234; a plain space in the expected text would fail.
    EXPECT_EQ(codes.fieldByName(u"CHARGES"_s).displayText(), u"1\u00A0234"_s);
    db().execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (1, ?, 2)"_s,
                 {feeId});
    EXPECT_FALSE(tryDelete(codes));

    DataSet &envelopes = form().EnvelopeTemplatesT;
    envelopes.open();
    envelopes.append();
    envelopes.fieldByName(u"TEMPLATENAME"_s).setAsString(u"DL"_s);
    envelopes.post();
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(tryDelete(envelopes));
    EXPECT_EQ(m_dialogs.shown.last().text, u"Biztosan törli?\r(DL)"_s);

    DataSet &accounts = form().ProviderBankT;
    accounts.append();
    accounts.fieldByName(u"ACCOUNTNUMBER"_s).setAsString(u"11111111-22222222"_s);
    accounts.post();
    // The test never sets a currency: HUF comes from the default CURRENCYID the new row received.
    EXPECT_EQ(accounts.fieldByName(u"NumberAndCurrencyDisplay"_s).asString(),
              u"11111111-22222222  (HUF)"_s);
}

TEST_F(MasterDataRules, TypedRateConvertsOrIsRefusedInWords)
{
    DataSet &keys = form().TaxT;
    ASSERT_TRUE(keys.locate(u"NAME"_s, u"18%"_s));
    keys.edit();
    Field &rate = keys.fieldByName(u"TAXVALUE"_s);
    rate.setText(u"12,5"_s);
    EXPECT_DOUBLE_EQ(rate.asFloat(), 12.5);
    // The refused text must leave the field as it was, so 12.5 is still there to be posted, and
    // the dataset stays in edit mode.
    EXPECT_THROW(rate.setText(u"x"_s), TypedNumberRefused);
    EXPECT_DOUBLE_EQ(rate.asFloat(), 12.5);
    keys.post();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT TAXVALUE FROM TAX WHERE NAME='18%'"_s).toDouble(), 12.5);
}

TEST_F(MasterDataRules, DataErasingCodes)
{
    db().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES (11, 'ABCD-0001', 0)"_s);
    db().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES (12, 'abcd-0002', 0)"_s);
    db().execute(u"INSERT INTO DATAERASINGCODE (ID, CODE, ATTACHED) VALUES (13, 'ABCD-0003', 1)"_s);
    // Id 13 is higher but already attached, so 12 is the highest free one.
    EXPECT_EQ(form().GetDataErasingCodeID(), 12); // the newest free one
    EXPECT_EQ(form().GetDataErasingCodeByID(11), u"ABCD-0001"_s);
    EXPECT_TRUE(form().DataErasingCodeExists(u"Abcd-0002"_s));
    // The quotes must be compared as part of the code. Pasted into the SQL text they would close
    // the literal and make the condition true for any row.
    EXPECT_FALSE(form().DataErasingCodeExists(u"x' OR ''='"_s));

    DataSet &codes = form().DataErasingCodeT;
    codes.setFiltered(true);
    form().SetAttachedDataErasingCode(12, true);
    EXPECT_EQ(form().GetDataErasingCodeID(), 11);
    EXPECT_FALSE(codes.locate(u"ID"_s, 12)); // refreshed and filtered out

    // Row 13 is attached and would be hidden by the filter, so the filter has to go before the row
    // can be located and its delete refused.
    codes.setFiltered(false);
    ASSERT_TRUE(codes.locate(u"ID"_s, 13));
    EXPECT_FALSE(tryDelete(codes));

    m_shell.config()->SetDataErasingCodeUseMask(true);
    // Changing the setting does not reach the field in this test by itself; the mask is applied by
    // this call, so it follows each change of the setting.
    form().SetDataErsingCodeMask();
    EXPECT_EQ(codes.fieldByName(u"CODE"_s).editMask(), u"AAAA-AAAA-AAAA-AAAA;0;_"_s);
    m_shell.config()->SetDataErasingCodeUseMask(false);
    form().SetDataErsingCodeMask();
    EXPECT_EQ(codes.fieldByName(u"CODE"_s).editMask(), QString());
}

} // namespace
