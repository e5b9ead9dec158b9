/*
 * Checks how a Hungarian address line or city name is cut into its parts, and the spellings
 * accepted for lot numbers and ground floors. The splitters return a Result beside the parts, and
 * text they cannot split stays whole in the name, so nothing is lost when no street type or
 * district is found.
 */
#include "foundation/text/addressexplode.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(ExplodeAddress, SplitsTheOneLineAddress)
{
    struct Row
    {
        QString address;
        int result;
        QString name, type, house, floor, door;
    };
    // In these rows Result is 0 when exactly one word, the house number, follows the type, 1 when
    // no type is found, and 2 when the type is followed by nothing or by more. "Fő u. 3 2/5" gives
    // 2: "u." is written out as "utca", 3 is the house, and 2/5 is cut at the slash into floor 2
    // and door 5.
    const Row rows[] = {
        {u"Kossuth Lajos utca 12."_s, 0, u"Kossuth Lajos"_s, u"utca"_s, u"12."_s, {}, {}},
        {u"Fő u. 3 2/5"_s, 2, u"Fő"_s, u"utca"_s, u"3"_s, u"2"_s, u"5"_s},
        {u"Fő utca 3 2 emelet 5"_s, 2, u"Fő"_s, u"utca"_s, u"3"_s, u"2"_s, u"5"_s},
        {u"Fő utca 3 fsz 1"_s, 2, u"Fő"_s, u"utca"_s, u"3"_s, u"fsz"_s, u"1"_s},
        {u"Fő utca"_s, 2, u"Fő"_s, u"utca"_s, {}, {}, {}},
        {u"Fő tér 5 A ép."_s, 2, u"Fő"_s, u"tér"_s, u"5"_s, {}, {}},
        // The type as first word is never a type.
        {u"Utca 5"_s, 1, u"Utca 5"_s, {}, {}, {}, {}},
        // The type list is searched before the abbreviations.
        {u"Nagy krt 7"_s, 0, u"Nagy"_s, u"krt"_s, u"7"_s, {}, {}},
        {u"Nagy krt. 7"_s, 0, u"Nagy"_s, u"körút"_s, u"7"_s, {}, {}},
        {u"Havanna ltp. 3"_s, 0, u"Havanna"_s, u"lakótelep"_s, u"3"_s, {}, {}},
        // The last type wins; case does not matter; repeated blanks and tabs cut once.
        {u"Utca   köz\tUTCA 9"_s, 0, u"Utca köz"_s, u"utca"_s, u"9"_s, {}, {}},
        // A floor word right after the house number takes the next word as door only.
        {u"Fő utca 3 emelet 4"_s, 2, u"Fő"_s, u"utca"_s, u"3"_s, {}, u"4"_s},
        // A quoted part stays one word, quotes kept.
        {u"\"Kis utca\" köz 2"_s, 0, u"\"Kis utca\""_s, u"köz"_s, u"2"_s, {}, {}},
        {u"O'Neil tér 1"_s, 0, u"O'Neil"_s, u"tér"_s, u"1"_s, {}, {}},
        {QString(), 1, QString(), {}, {}, {}, {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.address.toStdString());
        // The zip is passed through as it is, and a city without a district must come back
        // unchanged.
        const TExplodedAddress split = ExplodeAddress(u"1234"_s, u"Eger"_s, row.address);
        EXPECT_EQ(split.Result, row.result);
        EXPECT_EQ(split.PAName, row.name);
        EXPECT_EQ(split.PAType, row.type);
        EXPECT_EQ(split.HouseNr, row.house);
        EXPECT_EQ(split.Floor, row.floor);
        EXPECT_EQ(split.DoorNr, row.door);
        EXPECT_EQ(split.Zip, u"1234"_s);
        EXPECT_EQ(split.City, u"Eger"_s);
        EXPECT_TRUE(split.Building.isEmpty());
        EXPECT_TRUE(split.StairWay.isEmpty());
    }
}

TEST(ExplodeAddress, TakesTheDistrictFromTheCity)
{
    const TExplodedAddress split =
        ExplodeAddress(u"1111"_s, u"Budapest, XI. kerület"_s, u"Bartók Béla út 5"_s);
    // The comma that parted the city from the district goes with it; the street is still split by
    // its own type.
    EXPECT_EQ(split.City, u"Budapest"_s);
    EXPECT_EQ(split.District, u"XI."_s);
    EXPECT_EQ(split.PAType, u"út"_s);
}

TEST(ExplodeCity, FindsTheDistrictFromTheThirdWordOn)
{
    struct Row
    {
        QString city;
        int result;
        QString name, district;
    };
    // The district is the word before "kerület" or "ker", and that marker counts only from the
    // third word on. "Budapest XI. ker" has it third and gives "XI." with Result 0; "Kerület ker"
    // has it second, so the text stays whole with Result 1.
    const Row rows[] = {
        {u"Budapest, XI. kerület"_s, 0, u"Budapest"_s, u"XI."_s},
        {u"Budapest XI."_s, 1, u"Budapest XI."_s, {}},
        {u"Budapest XI. ker"_s, 0, u"Budapest"_s, u"XI."_s},
        {u"Budapest II. KERÜLET"_s, 0, u"Budapest"_s, u"II."_s},
        {u"Kerület ker"_s, 1, u"Kerület ker"_s, {}},
        {u"Szeged"_s, 1, u"Szeged"_s, {}},
        {QString(), 1, QString(), {}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.city.toStdString());
        const TExplodedCity split = ExplodeCity(row.city);
        EXPECT_EQ(split.Result, row.result);
        EXPECT_EQ(split.City, row.name);
        EXPECT_EQ(split.District, row.district);
    }
}

TEST(IsLotNumberType, KnowsTheFourSpellings)
{
    for (const QString &type : {u"hrsz."_s, u"Helyrajzi szám"_s, u"HRSZ"_s, u"helyrajziszám"_s})
        EXPECT_TRUE(IsLotNumberType(type)) << type.toStdString();
    // Case is ignored, but the whole text must match: an added colon or a doubled blank is enough
    // to fail.
    for (const QString &type : {u"hrsz.:"_s, u"utca"_s, QString(), u"helyrajzi  szám"_s})
        EXPECT_FALSE(IsLotNumberType(type)) << type.toStdString();
}

TEST(StoredFloor, WritesTheGroundFloorOneWay)
{
    EXPECT_EQ(StoredFloor(u"fsz"_s), u"fszt."_s);
    EXPECT_EQ(StoredFloor(u"földszint"_s), u"fszt."_s);
    // Here case does matter: a capital letter leaves the word as it was typed.
    EXPECT_EQ(StoredFloor(u"Fsz"_s), u"Fsz"_s);
    EXPECT_EQ(StoredFloor(u"2"_s), u"2"_s);
}

} // namespace
