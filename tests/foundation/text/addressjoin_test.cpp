#include "foundation/text/addressjoin.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct AddressRow
{
    QStringList parts; // street name, type, house, lot, district, building, stairway, floor, door
    bool hungarian;
    QString expected;
};

QString joined(const AddressRow &row)
{
    const QStringList &p = row.parts;
    return concateAddress(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], p[8], row.hungarian);
}

} // namespace

TEST(ConcateAddress, JoinsThePartsInTheHungarianStyle)
{
    const AddressRow rows[] = {
        {{u"Petőfi"_s, u"utca"_s, u"12"_s, {}, {}, {}, {}, u"3"_s, u"12"_s},
         true,
         u"Petőfi utca 12. 3/12"_s}, // floor and door together: no "em.", no "ajtó"
        {{u"Petőfi"_s, u"utca"_s, u"12/A"_s, {}, {}, {}, {}, u"fszt"_s, {}},
         true,
         u"Petőfi utca 12/A fszt"_s}, // no point after a letter; ground floor unchanged
        {{u"Fő"_s, u"tér"_s, u"1."_s, {}, {}, {}, {}, u"2"_s, {}}, true, u"Fő tér 1. 2. em."_s},
        {{u"Váci"_s, u"út"_s, u"5"_s, u"1234/5"_s, u"XIII"_s, u"B"_s, u"2"_s, {}, u"7"_s},
         true,
         u"XIII. ker. Váci út 5. 1234/5 B ép. 2. lh. 7. ajtó"_s},
        {{u"Kossuth"_s, u"utca"_s, u"3"_s, {}, {}, {}, {}, u"1. Földszint"_s, {}},
         true,
         u"Kossuth utca 3. 1. Földszint"_s}, // the ground-floor word in any case
        {{u"  Petőfi "_s, u" utca"_s, u"12"_s, {}, u"V"_s, {}, {}, u"3"_s, u"12"_s},
         false,
         u"V Petőfi utca 12 3/12"_s}, // plain: parts trimmed, no points
        {{u"Petőfi"_s, u"utca"_s, u"12"_s, {}, {}, {}, {}, {}, u"4"_s},
         false,
         u"Petőfi utca 12 4"_s},
        {{{}, {}, {}, {}, {}, {}, {}, {}, {}}, true, QString()},
    };
    for (const AddressRow &row : rows) {
        SCOPED_TRACE(row.expected.toStdString());
        EXPECT_EQ(joined(row), row.expected);
    }
}

TEST(ConcateCity, AddsTheDistrictWithItsPoint)
{
    EXPECT_EQ(concateCity(u" Budapest "_s, u"XIII"_s), u"Budapest, XIII. ker."_s);
    EXPECT_EQ(concateCity(u"Budapest"_s, u"5."_s), u"Budapest, 5. ker."_s);
    EXPECT_EQ(concateCity(u"Szeged"_s, QString()), u"Szeged"_s);
}
