/*
 * Checks that the invoice list's filter settings survive a save and a later load, and that choices
 * which no longer hold are dropped. Each test gets its own database and installation key, and
 * every TConfig built on them for the same user plays a new start of the program. Saving goes
 * through one TConfig and loading through another, so the values must come from storage and not
 * from the object that saved them.
 */
#include "invoice/register/invoicelistsettings.h"

#include "foundation/settings/installationkey.h"
#include "foundation/settings/tconfig.h"
#include "tests/support/schemadatabase.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

class InvoiceListSettingsTest : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        // A fatal failure in the base SetUp returns from that function only, so without this check
        // the key would be opened in a folder that may not be there.
        if (HasFatalFailure())
            return;
        m_key.emplace(InstallationKey::openOrCreate(folder() + u"/installation.key"_s));
    }
    // The settings of a user as a new start reads them.
    TConfig config(int userId) { return TConfig(db(), userId, *m_key); }

    // Optional because the key can be opened only after the base SetUp; config() dereferences it,
    // so it may be called only from then on.
    std::optional<InstallationKey> m_key;
};

TEST_F(InvoiceListSettingsTest, EveryFilterComesBackAtTheNextStart)
{
    InvoiceListSettings set;
    InvoiceListFilter &f = set.filter;
    f.bookIds = {u"1"_s};
    f.dateOn = true, f.dateKind = 2, f.dateFrom = {2023, 5, 1}, f.dateTo = {2023, 6, 30};
    f.paidOn = true, f.paidIndex = 1;
    f.payModeOn = true, set.payModeIndex = 2;
    f.typeOn = true, f.typeIndex = 6;
    f.currencyOn = true, f.currencyId = 9100;
    // The apostrophes and accents check that a name is stored without breaking on quotes or
    // encoding.
    f.productOn = true, f.productId = 31, set.productName = u"Kávé 'Arabica'"_s;
    f.customerOn = true, f.customerId = 41, set.customerName = u"Kovács Kft."_s;
    f.categoryOn = true, f.categoryId = 51, set.categoryName = u"Italok"_s;
    f.numberRangeOn = true, f.numberFrom = u"10"_s, f.numberTo = u"20"_s;
    f.ossOn = true, f.ossIndex = 1;
    f.printKindOn = true, f.printKindIndex = 2;
    f.groupOn = true;
    f.order = 4;
    set.valutaGroup = true;
    {
        TConfig first = config(3);
        // The group's id is set on TConfig directly and not in the settings. The save after it
        // must leave 61 in place, and load brings it back as groupId.
        first.SetCustomerGroupFilterID(61);
        set.save(first);
    }
    TConfig next = config(3);
    const InvoiceListSettings read = InvoiceListSettings::load(next);
    const InvoiceListFilter &r = read.filter;
    EXPECT_EQ(r.bookIds, QStringList{u"1"_s});
    EXPECT_TRUE(r.dateOn);
    EXPECT_EQ(r.dateKind, 2);
    EXPECT_EQ(r.dateFrom, QDate(2023, 5, 1));
    EXPECT_EQ(r.dateTo, QDate(2023, 6, 30));
    EXPECT_TRUE(r.paidOn);
    EXPECT_EQ(r.paidIndex, 1);
    EXPECT_TRUE(r.payModeOn);
    EXPECT_EQ(read.payModeIndex, 2);
    EXPECT_TRUE(r.typeOn);
    EXPECT_EQ(r.typeIndex, 6);
    EXPECT_TRUE(r.currencyOn);
    EXPECT_EQ(r.currencyId, 9100);
    EXPECT_TRUE(r.productOn);
    EXPECT_EQ(r.productId, 31);
    EXPECT_EQ(read.productName, u"Kávé 'Arabica'"_s);
    EXPECT_TRUE(r.customerOn);
    EXPECT_EQ(r.customerId, 41);
    EXPECT_EQ(read.customerName, u"Kovács Kft."_s);
    EXPECT_TRUE(r.categoryOn);
    EXPECT_EQ(r.categoryId, 51);
    EXPECT_EQ(read.categoryName, u"Italok"_s);
    EXPECT_TRUE(r.numberRangeOn);
    EXPECT_EQ(r.numberFrom, u"10"_s);
    EXPECT_EQ(r.numberTo, u"20"_s);
    EXPECT_TRUE(r.ossOn);
    EXPECT_EQ(r.ossIndex, 1);
    EXPECT_TRUE(r.printKindOn);
    EXPECT_EQ(r.printKindIndex, 2);
    EXPECT_TRUE(r.groupOn);
    EXPECT_EQ(r.groupId, 61);
    EXPECT_EQ(r.order, 4);
    EXPECT_TRUE(read.valutaGroup);
}

TEST_F(InvoiceListSettingsTest, AChangeIsKeptAndABoxWithoutItsRowComesBackOff)
{
    TConfig c = config(3);
    InvoiceListSettings before = InvoiceListSettings::load(c);
    before.save(c);
    InvoiceListSettings after = before;
    after.filter.customerOn = true; // on, but no customer chosen
    after.filter.order = 2;
    // With the earlier settings passed along, the changed order must still reach the next start.
    after.save(c, &before);
    TConfig next = config(3);
    const InvoiceListSettings read = InvoiceListSettings::load(next);
    EXPECT_EQ(read.filter.order, 2);
    EXPECT_FALSE(read.filter.customerOn);
}

TEST_F(InvoiceListSettingsTest, ABookDeletedSinceTheFilterWasSavedShowsEveryBook)
{
    db().execute(u"INSERT INTO INVOICEBOOKS (ID, NAME, PREFIX, SUFFIX) VALUES (5, 'E', 'E', "
                 u"'2024')"_s);
    InvoiceListSettings kept;
    kept.filter.bookIds = {u"5"_s};
    kept.dropMissingBook(db());
    EXPECT_EQ(kept.filter.bookIds, QStringList{u"5"_s});
    db().execute(u"DELETE FROM INVOICEBOOKS WHERE ID=5"_s);
    // The same call kept book 5 while its row existed; now the choice falls back to "0", which
    // stands for every book.
    kept.dropMissingBook(db());
    EXPECT_EQ(kept.filter.bookIds, QStringList{u"0"_s});
}

} // namespace
