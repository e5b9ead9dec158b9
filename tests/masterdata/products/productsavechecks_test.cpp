// The checks of the product editor's OK, the save decision by page and the webshop marks.

#include "masterdata/products/productsavechecks.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Tests the checks made before a product is saved and the webshop marks written with it, without a
// database. This class stands in for the lookups and answers from its public fields, ignoring the
// ids it is given. A test starts from an input that passes, changes the input or these fields and
// runs the checks. The results come back as an ordered list in which a refusal is the last entry,
// while warnings let the run continue.
class TableLookups : public ProductSaveLookups
{
public:
    // The default answers let a valid input pass: a 27 % key, currency and tax both in the
    // webshop, no ATK key and no names or codes in use.
    ProductVatKey vat{1, u"27%"_s, 27};
    bool wsCurrency = true;
    bool wsTax = true;
    std::optional<int> atk;
    QSet<QString> names, articleNrs, barcodes;
    QStringList units;

    ProductVatKey vatKey(int) override { return vat; }
    bool currencyInWebshop(int) override { return wsCurrency; }
    bool taxInWebshop(int) override { return wsTax; }
    std::optional<int> atkKeyId() override { return atk; }
    // Records each call, so a test can see both which unit was remembered and how often.
    void rememberUnit(const QString &unit) override { units.append(unit); }
    bool nameUsedByOther(const QString &name, int) override { return names.contains(name); }
    bool articleNrUsedByOther(const QString &nr, int) override { return articleNrs.contains(nr); }
    bool barcodeUsedByOther(const QString &code, int) override { return barcodes.contains(code); }
};

// The base that the cases change in one respect each. Name, VAT key, currency and unit are all
// filled in, because a missing one of these is refused.
ProductSaveInput validInput()
{
    ProductSaveInput input;
    input.productId = 10;
    input.name = u"Csavar"_s;
    input.taxId = 1;
    input.currencyId = 1;
    input.unit = u"db"_s;
    input.defaultLocale = u"hu"_s;
    input.descriptions = {{u"hu"_s, u"Csavar"_s}, {u"en"_s, QString()}};
    return input;
}

} // namespace

TEST(ProductSaveChecks, VatKeyPlausibility)
{
    struct Case
    {
        int id;
        const char16_t *name;
        double value;
        int expected; // -1 passes, else the kind
    };
    // At value 0 the name decides: "MENTES" and " 0% " are refused, "AAM" and lower-case "kbaet"
    // pass, and an unknown name only warns. At other values the rate decides, so 27 and 5 pass
    // while 20 and 5.5 warn.
    const Case cases[] = {
        {1, u"MENTES", 0, ProductCheckResult::Refusal},
        {1, u" 0% ", 0, ProductCheckResult::Refusal},
        {1, u"AAM", 0, -1},
        {1, u"kbaet", 0, -1},
        {1, u"XYZ", 0, ProductCheckResult::Warning},
        {1, u"20%", 20, ProductCheckResult::Warning},
        {1, u"27%", 27, -1},
        {1, u"5%", 5, -1},
        {1, u"5.5%", 5.5, ProductCheckResult::Warning},
        {-100, u"MENTES", 0, -1}, // the reverse-charge key is not checked
    };
    for (const Case &c : cases) {
        const auto result =
            ProductSaveChecks::vatPlausibility({c.id, QString::fromUtf16(c.name), c.value});
        // The presence of a result is tested before its kind is read, because reading through an
        // empty optional is undefined.
        if (c.expected == -1)
            EXPECT_FALSE(result.has_value()) << QString::fromUtf16(c.name).toStdString();
        else
            ASSERT_TRUE(result.has_value() && result->kind == c.expected) << QString::fromUtf16(c.name).toStdString();
    }
}

TEST(ProductSaveChecks, RefusalsStopInOrderWarningsGoOn)
{
    struct Case
    {
        const char *what;
        // Changes the fresh input and lookups of its case just before the run. The generic lambdas
        // in the table name only the argument they use.
        std::function<void(ProductSaveInput &, TableLookups &)> setUp;
        bool refused;
        ProductField field;
        QString text;
    };
    const QList<Case> cases{
        {"valid", [](auto &, auto &) {}, false, ProductField::None, QString()},
        {"blank name", [](auto &in, auto &) { in.name = u"  "_s; }, true, ProductField::Name,
         u"MissingDataInformation"_s},
        {"no VAT", [](auto &in, auto &) { in.taxId.reset(); }, true, ProductField::Vat,
         u"MissingDataInformation"_s},
        {"no currency", [](auto &in, auto &) { in.currencyId.reset(); }, true,
         ProductField::Currency, u"MissingDataInformation"_s},
        {"no unit", [](auto &in, auto &) { in.unit = u" "_s; }, true, ProductField::Unit,
         u"MissingDataInformation"_s},
        {"exempt name", [](auto &, auto &l) { l.vat = {1, u"MENTES"_s, 0}; }, true,
         ProductField::Vat, QString()},
        {"currency not in the webshop",
         [](auto &in, auto &l) {
             // Both flags are set here, because the webshop lookups lead to a refusal only when
             // the box is ticked and the user has the right.
             in.webshopBox = in.webshopSwitch = true;
             l.wsCurrency = false;
         },
         true, ProductField::Currency, QString()},
        {"VAT not in the webshop",
         [](auto &in, auto &l) {
             in.webshopBox = in.webshopSwitch = true;
             l.wsTax = false;
         },
         true, ProductField::Vat, QString()},
        {"webshop box without the right",
         [](auto &in, auto &l) {
             // Only the box is set, so the currency that is not in the webshop does not matter and
             // the save passes.
             in.webshopBox = true;
             l.wsCurrency = false;
         },
         false, ProductField::None, QString()},
        {"name of another product", [](auto &, auto &l) { l.names.insert(u"Csavar"_s); }, true,
         ProductField::Name, u"CikkExistsError"_s},
        {"no default-language row",
         [](auto &in, auto &) {
             // The switch alone is enough for the language check; the box is not ticked in this
             // case.
             in.webshopSwitch = true;
             // A filled row in another language does not replace the missing row of the default
             // locale, "hu".
             in.descriptions = {{u"en"_s, u"Screw"_s}};
         },
         true, ProductField::Language, QString()},
        {"empty default-language name",
         [](auto &in, auto &) {
             in.webshopSwitch = true;
             in.descriptions = {{u"hu"_s, QString()}};
         },
         true, ProductField::Language, QString()},
    };
    for (const Case &c : cases) {
        // Built anew for each case, so a change made by one setUp cannot reach the next.
        ProductSaveInput input = validInput();
        TableLookups lookups;
        c.setUp(input, lookups);
        const QList<ProductCheckResult> results = ProductSaveChecks::run(input, lookups);
        EXPECT_EQ(ProductSaveChecks::refused(results), c.refused) << c.what;
        if (c.refused) {
            // The run stops at the first refusal, so the refusal is the last result even if
            // warnings came before it.
            EXPECT_EQ(results.last().field, c.field) << c.what;
            // An empty text in the table means that only the refusal and its field are checked.
            if (!c.text.isEmpty()) {
                EXPECT_EQ(results.last().messageKey, c.text) << c.what;
            }
        }
    }
}

TEST(ProductSaveChecks, WarningsLetTheSaveGoOn)
{
    ProductSaveInput input = validInput();
    // The spaces are intended: the set below holds "A-1", so the match succeeds only if the number
    // is trimmed before the lookup.
    input.articleNr = u" A-1 "_s;
    input.barcode = u"5990000000001"_s;
    input.subType = 1;
    input.drsKind = 1;
    TableLookups lookups;
    lookups.vat = {1, u"20%"_s, 20};
    // The ATK key has id 7 while the input keeps VAT key 1, which together with the sub type and
    // DRS kind set above brings the second warning.
    lookups.atk = 7;
    lookups.articleNrs.insert(u"A-1"_s);
    lookups.barcodes.insert(u"5990000000001"_s);
    const QList<ProductCheckResult> results = ProductSaveChecks::run(input, lookups);
    // Fatal, because the lines below read the entries by index. Their order is part of the
    // expectation: VAT rate, ATK key, article number, barcode.
    ASSERT_EQ(results.size(), 4);
    EXPECT_FALSE(ProductSaveChecks::refused(results));
    EXPECT_EQ(results[0].title, u"NAV Online számla figyelmeztetés!!"_s);
    EXPECT_TRUE(results[1].text.contains(u"ATK kulccsal"_s));
    EXPECT_EQ(results[2].messageKey, u"ArticleNrExistsInformation"_s);
    EXPECT_EQ(results[3].messageKey, u"BarcodeExistsInformation"_s);
    // The unit is remembered exactly once, and the warnings do not prevent it.
    EXPECT_EQ(lookups.units, QStringList{u"db"_s});
}

TEST(ProductSaveChecks, WebshopMarks)
{
    // A new webshop product waits for its first upload under its negated id.
    ProductWebshopMarks marks = ProductWebshopMarks::forSave(true, 42, 0, 0, true, true);
    // A status of 2 marks the product as new; both picture marks at 1 ask for their upload.
    EXPECT_EQ(marks.status, 2);
    EXPECT_EQ(marks.webId, -42);
    EXPECT_EQ(marks.imageStatus, 1);
    EXPECT_EQ(marks.bigImageStatus, 1);
    EXPECT_EQ(marks.wsProduct, 1);
    // Not ticked: nothing.
    marks = ProductWebshopMarks::forSave(true, 42, 0, 0, false, true);
    // The status is an optional, so this asks whether it is set at all; even a stored 0 would fail
    // the check.
    EXPECT_FALSE(marks.status || marks.webId || marks.wsProduct);
    // An existing webshop product changes, unless it is still new.
    EXPECT_EQ(ProductWebshopMarks::forSave(false, 42, 1, 0, true, true).status, 1);
    // A product still at status 2 gets no new status. Writing 1 here would turn a product the
    // webshop has never received into a changed one.
    EXPECT_FALSE(ProductWebshopMarks::forSave(false, 42, 1, 2, true, true).status.has_value());
    // Unticked, or saved by a user without the webshop right: withdrawn.
    for (bool box : {false, true}) {
        // Without the webshop right the result is the same for both states of the box, so a ticked
        // box does not keep the product in the webshop.
        marks = ProductWebshopMarks::forSave(false, 42, 1, 0, box, false);
        EXPECT_EQ(marks.status, 4);
        EXPECT_EQ(marks.imageStatus, 4);
        EXPECT_EQ(marks.bigImageStatus, 4);
        // Withdrawing is expressed by the 4 in the status marks, while the delete mark is written
        // as 0.
        EXPECT_EQ(marks.isDelete, 0);
    }
}
