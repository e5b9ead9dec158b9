/*
 * Checks the environmental fee codes as plain functions, without a database: building a code from
 * its parts, splitting an EPR code again, looking up the name, type and clause text for a part,
 * and the checks behind the editor's OK. The lookups answer an unknown part with an empty text,
 * except the clause texts, which fall back to a general template. The texts still contain
 * placeholders in square brackets, and the tests compare them unfilled.
 */
#include "masterdata/codetables/envfeecodes.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(EnvFeeCode, BuildsEachKindFromItsParts)
{
    struct Row
    {
        EnvFeeCodeKind kind;
        QStringList parts;
        QString expected;
    };
    // The separator depends on the kind. Packaging joins its first two parts directly and puts
    // dashes before the rest, a product fee has dashes throughout, and an EPR code has none: 11,
    // 05, 10, 1 and 1 give 11051011.
    const Row rows[] = {
        {EnvFeeCodeKind::Packaging, {u"E"_s, u"01"_s, u"10"_s, u"01"_s}, u"E01-10-01"_s},
        {EnvFeeCodeKind::ProductFee, {u"501"_s, u"01"_s, u"B1"_s}, u"501-01-B1"_s},
        {EnvFeeCodeKind::Epr, {u"11"_s, u"05"_s, u"10"_s, u"1"_s, u"1"_s}, u"11051011"_s},
        // blanks around a manual code do not count
        {EnvFeeCodeKind::Manual, {u"  SAJAT-1 "_s}, u"SAJAT-1"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(buildEnvFeeCode(row.kind, row.parts), row.expected) << row.expected.toStdString();
}

TEST(EnvFeeCode, SplitsAnEprCodeAndLeavesMissingPartsEmpty)
{
    // With no separators the split goes by width: two, two, two, one and one characters.
    EXPECT_EQ(splitEprCode(u"11051011"_s),
              (QStringList{u"11"_s, u"05"_s, u"10"_s, u"1"_s, u"1"_s}));
    // The result has five parts even for a short code. Of "11051" the third part gets the one
    // character left and the last two stay empty.
    EXPECT_EQ(splitEprCode(u"11051"_s), (QStringList{u"11"_s, u"05"_s, u"1"_s, {}, {}}));
}

TEST(EnvFeeCode, PartsSetNameTypeAndClauseText)
{
    EXPECT_EQ(packagingGroupName(u"E"_s),
              u"Csomagolóeszköz, vagy csomagolóeszközként is felhasználható termék"_s);
    EXPECT_EQ(packagingGroupName(u"Q"_s), QString());
    EXPECT_EQ(packagingTransactionText(u"10"_s),
              u"A(z) [KTKODMEGNEVEZES] termékdíj összege a bruttó árból [DIJTETEL]"_s);
    EXPECT_EQ(productFeeName(u"501"_s), u"Akkumulátor, elektrolittal feltöltött"_s);
    EXPECT_EQ(productFeeType(u"501"_s), u"Akt."_s);
    EXPECT_EQ(productFeeTransactionText(u"01"_s),
              u"A termékdíj összege a bruttó árból [DIJTETEL]"_s);
    // 301 names nothing but has a type
    EXPECT_EQ(productFeeName(u"301"_s), QString());
    EXPECT_EQ(productFeeType(u"301"_s), u"Mkt."_s);
    // The letter in a product fee code may be typed small.
    EXPECT_EQ(productFeeName(u"v99"_s),
              u"Termékdíj-előleg visszatérítés a Ktdt. 12/A.§ (5) bekezdése alapján"_s);
    EXPECT_EQ(eprFlowName(u"11"_s), u"EPR díj (csomagolás)"_s);
}

TEST(EnvFeeCode, ProductCodesGiveTheirFeeType)
{
    // The first digit alone does not settle the type: 101 and 109 have one, 110 has none.
    const std::pair<QString, QString> rows[] = {
        {u"101"_s, u"Ekt."_s}, {u"109"_s, u"Ekt."_s}, {u"211"_s, u"Gkt."_s},
        {u"502"_s, u"Akt."_s}, {u"601"_s, u"Kkt."_s}, {u"702"_s, u"Vkt."_s},
        {u"801"_s, u"Ikt."_s}, {u"900"_s, u"Pkt."_s}, {u"110"_s, {}},
        {u"J21"_s, {}}, // not numeric
    };
    for (const auto &[code, type] : rows)
        EXPECT_EQ(productFeeType(code), type) << code.toStdString();
}

TEST(EnvFeeCode, TransactionCodesPickTheirClauseTemplate)
{
    // The code 99 has no template of its own here, so its text is the general one, checked in full
    // further down.
    const QString t0 = packagingTransactionText(u"99"_s);
    // Compares a distinctive fragment of each clause instead of the full text, enough to tell
    // which template was picked.
    const std::pair<QString, QString> packaging[] = {
        {u"12"_s, u"csomagolószer termékdíja a vevő eseti"_s},
        {u"3a"_s, u"a) pontja ab) alpontja"_s}, // letter case does not matter
        {u"37"_s, u"a) pontja alapján"_s},
        {u"36"_s, u"3. § (6) bekezdés c)"_s},
        {u"2V"_s, u"a termékdíj visszaigénylését"_s},
        {u"42"_s, u"f) pontja alapján"_s},
    };
    for (const auto &[code, fragment] : packaging)
        EXPECT_TRUE(packagingTransactionText(code).contains(fragment)) << code.toStdString();
    EXPECT_EQ(t0, u"A termékdíj összege a bruttó árból [DIJTETEL]"_s);

    // Codes are compared as text, so the leading zero matters: "1" picks a template of its own,
    // while "01" gives the general one.
    EXPECT_TRUE(productFeeTransactionText(u"1"_s).startsWith(u"A(z) [KTKODMEGNEVEZES]"_s));
    EXPECT_EQ(productFeeTransactionText(u"01"_s), t0);
    EXPECT_TRUE(productFeeTransactionText(u"73"_s).startsWith(u"Az egyéb kőolaj"_s));
    EXPECT_TRUE(productFeeTransactionText(u"8V"_s).startsWith(u"A termékdíj visszaigénylését"_s));
    EXPECT_TRUE(productFeeProductText(u"900"_s).startsWith(u"A reklámhordozó papír"_s));
    EXPECT_EQ(productFeeProductText(u"501"_s), QString());
}

TEST(EnvFeeCode, OkChecksPartsNameTypeAndChargeInOrder)
{
    // An input that passes; its last two members are the charge text and the customer debit flag.
    // The rows below change a copy of it, so a refusal comes from the change.
    const EnvFeeInput complete{EnvFeeCodeKind::Packaging,
                               {u"E"_s, u"01"_s, u"10"_s, u"01"_s},
                               u"Név"_s,
                               u"Cskt."_s,
                               {},
                               false};
    EXPECT_FALSE(checkEnvFee(complete)); // an empty charge is accepted

    struct Row
    {
        const char *what;
        EnvFeeInput input;
        EnvFeeRefusal::Control control;
        int partIndex;
    };
    auto with = [&complete](auto change) {
        EnvFeeInput input = complete;
        change(input);
        return input;
    };
    // partIndex counts from 0 and says which part is at fault; for the other controls it is 0. A
    // part holding just a blank counts as missing. An EPR code needs five parts, so with four
    // given the refusal points to index 4.
    const Row rows[] = {
        {"blank material", with([](EnvFeeInput &i) { i.parts[1] = u" "_s; }), EnvFeeRefusal::Part,
         1},
        {"missing last EPR part",
         with([](EnvFeeInput &i) {
             i.kind = EnvFeeCodeKind::Epr;
             i.parts = {u"11"_s, u"05"_s, u"10"_s, u"1"_s};
         }),
         EnvFeeRefusal::Part, 4},
        {"no name", with([](EnvFeeInput &i) { i.name.clear(); }), EnvFeeRefusal::Name, 0},
        {"no type", with([](EnvFeeInput &i) { i.codeType.clear(); }), EnvFeeRefusal::Type, 0},
        {"negative charge", with([](EnvFeeInput &i) { i.chargeText = u"-1"_s; }),
         EnvFeeRefusal::Charge, 0},
    };
    for (const Row &row : rows) {
        const std::optional<EnvFeeRefusal> refusal = checkEnvFee(row.input);
        // Must stop the test on failure, since the lines below dereference the optional.
        ASSERT_TRUE(refusal) << row.what;
        EXPECT_EQ(refusal->control, row.control) << row.what;
        EXPECT_EQ(refusal->partIndex, row.partIndex) << row.what;
    }
    // The same negative charge that was refused above is accepted once the customer debit flag is
    // set.
    EXPECT_FALSE(checkEnvFee(with([](EnvFeeInput &i) {
        i.chargeText = u"-1"_s;
        i.customerDebit = true;
    })));
}
