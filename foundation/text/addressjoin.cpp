/*
 * Builds display lines from address parts by appending the non-empty ones in a fixed order.
 * concateAddress has a plain style, which only separates the parts, and a Hungarian one, which
 * adds points and abbreviations through withPoint; concateCity uses the same helper for the
 * district.
 */
#include "foundation/text/addressjoin.h"

#include "foundation/shared/mainparams.h"

using namespace Qt::StringLiterals;

namespace {

enum class Point { Always, WhenNumeric };

// A part with its closing point: kept when it has one, else added always (a district) or only
// after a digit (house number, building, stairway, floor, door).
QString withPoint(const QString &part, Point rule)
{
    // The part must not be empty, since back() reads its last character. With WhenNumeric, "12"
    // becomes "12." while "12/A" stays as it is.
    if (part.endsWith(u'.'))
        return part;
    if (rule == Point::Always || part.back().isDigit())
        return part + u'.';
    return part;
}

bool isGroundFloor(const QString &floor)
{
    // Only the end is compared, so other text may stand before the ground-floor word.
    for (const QStringView word : GroundFloorWords) {
        if (floor.endsWith(word, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// Appends " " + text when the part is given.
void addPart(QString &line, const QString &part, const QString &text)
{
    if (!part.isEmpty())
        line += u' ' + text;
}

} // namespace

QString concateAddress(const QString &streetName, const QString &streetType,
                       const QString &houseNumber, const QString &lotNumber,
                       const QString &district, const QString &building, const QString &stairway,
                       const QString &floor, const QString &door, bool hungarianStyle)
{
    const QString name = streetName.trimmed();
    const QString type = streetType.trimmed();
    const QString house = houseNumber.trimmed();
    const QString lot = lotNumber.trimmed();
    const QString dist = district.trimmed();
    const QString build = building.trimmed();
    const QString stair = stairway.trimmed();
    const QString level = floor.trimmed();
    const QString flat = door.trimmed();

    QString line;
    if (!hungarianStyle) {
        if (!dist.isEmpty())
            line = dist + u' ';
        line += name;
        for (const QString &part : {type, house, lot, build, stair})
            addPart(line, part, part);
        if (!level.isEmpty() && !flat.isEmpty()) {
            line += u' ' + level + u'/' + flat;
        } else {
            addPart(line, level, level);
            addPart(line, flat, flat);
        }
        // Without a district and a name, the first part added brings a leading blank, which the
        // trimming removes.
        return line.trimmed();
    }

    if (!dist.isEmpty())
        line = withPoint(dist, Point::Always) + u" ker. "_s;
    line += name;
    addPart(line, type, type);
    // The empty test belongs here: the argument is built before addPart can skip it, and withPoint
    // cannot take an empty part.
    addPart(line, house, house.isEmpty() ? house : withPoint(house, Point::WhenNumeric));
    addPart(line, lot, lot);
    if (!build.isEmpty())
        line += u' ' + withPoint(build, Point::WhenNumeric) + u" ép."_s;
    if (!stair.isEmpty())
        line += u' ' + withPoint(stair, Point::WhenNumeric) + u" lh."_s;
    // District "XI", "Fő", "utca", house "12", floor "2" and door "5" end here as "XI. ker. Fő
    // utca 12. 2/5", without "em." and "ajtó".
    if (!level.isEmpty() && !flat.isEmpty())
        return (line + u' ' + level + u'/' + flat).trimmed();
    if (!level.isEmpty()) {
        if (isGroundFloor(level))
            line += u' ' + level;
        else
            line += u' ' + withPoint(level, Point::WhenNumeric) + u" em."_s;
    }
    if (!flat.isEmpty())
        line += u' ' + withPoint(flat, Point::WhenNumeric) + u" ajtó"_s;
    return line.trimmed();
}

QString concateCity(const QString &city, const QString &district)
{
    QString result = city.trimmed();
    // Both "XI" and "XI." give "Budapest, XI. ker.", a form that ExplodeCity can split again.
    if (!district.isEmpty())
        result += u", "_s + withPoint(district, Point::Always) + u" ker."_s;
    return result;
}
