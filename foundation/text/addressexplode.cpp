/*
 * Takes a one-line address or city text apart by cutting it into words and matching them against
 * fixed lists of public-place types, floor words and district words. ExplodeAddress looks for the
 * type from the right, reads what follows it by position, and lets ExplodeCity take the district
 * out of the city text. The lists are in lower case, so foundType and indexIgnoringCase lower the
 * word before they compare.
 */
#include "foundation/text/addressexplode.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Public-place types as the customer table writes them.
const QStringList &addressTypes()
{
    // Entries must stay in lower case: foundType lowers only the word it looks for, and returns
    // the entry as spelled here.
    static const QStringList types{
        u"árok"_s,      u"átjáró"_s,       u"bástya"_s,      u"bástyája"_s,     u"domb"_s,
        u"dűlő"_s,      u"dűlőút"_s,       u"egyéb"_s,       u"elágazás"_s,     u"erdősor"_s,
        u"fasor"_s,     u"fasora"_s,       u"forduló"_s,     u"főút"_s,         u"gát"_s,
        u"hajóállomás"_s, u"határsor"_s,   u"határút"_s,     u"hegy"_s,         u"helyrajzi szám"_s,
        u"hídfő"_s,     u"játszótér"_s,    u"kapu"_s,        u"kert"_s,         u"kikötő"_s,
        u"kilátó"_s,    u"körönd"_s,       u"körtér"_s,      u"krt"_s,          u"körút"_s,
        u"körvasútsor"_s, u"köz"_s,       u"lakónegyed"_s,  u"lakótelep"_s,    u"lejtő"_s,
        u"lépcső"_s,    u"liget"_s,        u"major"_s,       u"mélykút"_s,      u"ösvény"_s,
        u"park"_s,      u"parkja"_s,       u"part"_s,        u"piac"_s,         u"pihenő"_s,
        u"puszta"_s,    u"rakpart"_s,      u"repülőtér"_s,   u"rét"_s,          u"sétány"_s,
        u"sétaút"_s,    u"sor"_s,          u"sugárút"_s,     u"sziget"_s,       u"tanya"_s,
        u"telep"_s,     u"tér"_s,          u"tere"_s,        u"udvar"_s,        u"utca"_s,
        u"út"_s,        u"útja"_s,         u"üdülőpart"_s,   u"várkerület"_s,   u"vasútállomás"_s,
        u"völgy"_s,     u"zug"_s};
    return types;
}

// Abbreviation, full type.
const QList<std::pair<QString, QString>> &typeAbbreviations()
{
    // A point stays part of its word, so "u" and "u." need an entry each.
    static const QList<std::pair<QString, QString>> pairs{
        {u"ú"_s, u"út"_s},          {u"ú."_s, u"út"_s},          {u"út."_s, u"út"_s},
        {u"ltp"_s, u"lakótelep"_s}, {u"ltp."_s, u"lakótelep"_s}, {u"u"_s, u"utca"_s},
        {u"u."_s, u"utca"_s},       {u"krt"_s, u"körút"_s},      {u"krt."_s, u"körút"_s}};
    return pairs;
}

const QStringList &districtWords()
{
    static const QStringList words{u"kerület"_s, u"ker"_s,  u"ker."_s, u"kerül."_s,
                                   u"kerü."_s,   u"kerül"_s, u"kerü"_s, u"kerulet"_s};
    return words;
}

// The first seven name the ground floor; the last three mark the word before as the floor.
const QStringList &floorWords()
{
    static const QStringList words{u"földszint"_s, u"földsz."_s, u"földsz"_s, u"fsz."_s,
                                   u"fsz"_s,       u"fszt"_s,    u"fszt."_s,  u"emelet"_s,
                                   u"em."_s,       u"em"_s};
    return words;
}
// Must equal the number of ground-floor entries at the front of floorWords(); a new one goes in
// before "emelet" and raises this by one.
constexpr qsizetype groundFloorWords = 7;

qsizetype indexIgnoringCase(const QStringList &list, const QString &word)
{
    return list.indexOf(word.toLower());
}

// Full types are tried before abbreviations, and the list's spelling is returned: "UTCA" and "u."
// both give "utca". An empty string means that the word is no type.
QString foundType(const QString &word)
{
    const QString lower = word.toLower();
    const qsizetype index = addressTypes().indexOf(lower);
    if (index >= 0)
        return addressTypes().at(index);
    for (const auto &[abbreviation, type] : typeAbbreviations()) {
        if (abbreviation == lower)
            return type;
    }
    return {};
}

// Words cut at blanks and control characters; a part in double quotes stays one word.
QStringList addressWords(const QString &text)
{
    QStringList words;
    QString word;
    bool quoted = false;
    for (const QChar ch : text) {
        // The quote itself is kept in the word. Without a closing one, the rest of the text
        // becomes part of the same word.
        if (ch == u'"')
            quoted = !quoted;
        if (!quoted && ch.unicode() <= 32) {
            // Several blanks in a row find the word empty here, so no empty word upsets the
            // positions the callers count on.
            if (!word.isEmpty())
                words.append(word);
            word.clear();
            continue;
        }
        word.append(ch);
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace

TExplodedAddress ExplodeAddress(const QString &Zip, const QString &City, const QString &Address)
{
    TExplodedAddress result;
    // Fallback when no type is found: code 1, with the whole address unsplit as the name.
    result.Result = 1;
    result.Zip = Zip;
    result.City = City;
    result.PAName = Address;

    const QStringList words = addressWords(Address);
    const qsizetype count = words.size();
    qsizetype typeAt = -1;
    // Going from the right, "Új park utca 5" stops at "utca" and keeps "Új park" as the name.
    // Ending at index 1 leaves at least one word for the name.
    for (qsizetype i = count - 1; i >= 1 && typeAt < 0; --i) {
        const QString type = foundType(words.at(i));
        if (!type.isEmpty()) {
            result.PAType = type;
            typeAt = i;
        }
    }
    if (typeAt >= 0) {
        // Stays 2 unless the address ends right after the house number, even when a floor and a
        // door are read below.
        result.Result = 2;
        result.PAName = words.mid(0, typeAt).join(u' ');
        if (typeAt + 1 < count) {
            result.HouseNr = words.at(typeAt + 1);
            const qsizetype first = typeAt + 2;
            if (first >= count) {
                result.Result = 0;
            } else if (const QStringList parts = words.at(first).split(u'/'); parts.size() == 2) {
                // Exactly one slash in the word after the house number: "Fő utca 12 3/4" gives
                // house "12", floor "3", door "4".
                result.Floor = parts.at(0);
                result.DoorNr = parts.at(1);
            } else {
                // In "Fő utca 12 2 emelet 5" the search starts at "2", finds "emelet" next, and
                // takes "2" as the floor and "5" as the door.
                for (qsizetype j = first; j < count && result.Floor.isEmpty(); ++j) {
                    const qsizetype index = indexIgnoringCase(floorWords(), words.at(j));
                    if (index < 0)
                        continue;
                    // A ground-floor word is itself the floor, as typed. The others take the word
                    // before them, unless that is the house number; then the floor stays empty and
                    // the search goes on.
                    if (index < groundFloorWords)
                        result.Floor = words.at(j);
                    else if (j > first)
                        result.Floor = words.at(j - 1);
                    if (j + 1 < count)
                        result.DoorNr = words.at(j + 1);
                }
            }
        }
    }

    // Only the city text can supply a district, and its result code does not change that of the
    // address.
    const TExplodedCity city = ExplodeCity(City);
    if (city.Result == 0) {
        result.City = city.City;
        result.District = city.District;
    }
    return result;
}

TExplodedCity ExplodeCity(const QString &City)
{
    // Without a district the text comes back as given, blanks included.
    TExplodedCity result{1, City, QString()};
    QStringList words = addressWords(City);
    if (words.size() <= 2)
        return result;
    // Ending at 2 guarantees a district at k - 1 and a city word at k - 2.
    for (qsizetype k = words.size() - 1; k >= 2; --k) {
        if (indexIgnoringCase(districtWords(), words.at(k)) < 0)
            continue;
        result.Result = 0;
        result.District = words.at(k - 1);
        // "Budapest, XI. kerület" matches at k = 2: the comma is cut from "Budapest,", then "XI."
        // and "kerület" are removed. Words after the district word would stay in the city.
        if (words.at(k - 2).endsWith(u','))
            words[k - 2].chop(1);
        words.remove(k - 1, 2);
        result.City = words.join(u' ');
        break;
    }
    return result;
}

// The type is compared untrimmed, so the caller has to trim it, as MissingAddressParts does.
bool IsLotNumberType(const QString &Type)
{
    const QString upper = Type.toUpper();
    return upper == u"HELYRAJZI SZÁM"_s || upper == u"HELYRAJZISZÁM"_s || upper == u"HRSZ"_s
           || upper == u"HRSZ."_s;
}

QStringList MissingAddressParts(const QString &Zip, const QString &City, const QString &PAName,
                                const QString &PAType, const QString &HouseNr,
                                const QString &LotNumber)
{
    QStringList missing;
    const auto need = [&missing](const QString &value, const QString &part) {
        if (value.trimmed().isEmpty())
            missing.append(part);
    };
    need(Zip, u"irányítószám"_s);
    need(City, u"város"_s);
    need(PAName, u"közterület neve"_s);
    need(PAType, u"közterület jellege"_s);
    // Either the lot number or the house number is asked for, never both. A blank type counts as
    // no lot type and so asks for the house number.
    if (IsLotNumberType(PAType.trimmed()))
        need(LotNumber, u"helyrajzi szám"_s);
    else
        need(HouseNr, u"házszám"_s);
    return missing;
}

QString StoredFloor(const QString &Floor)
{
    // This comparison is exact in case: "fsz." becomes "fszt.", but "Fsz.", which ExplodeAddress
    // can return as typed, stays unchanged.
    if (floorWords().mid(0, groundFloorWords).contains(Floor))
        return u"fszt."_s;
    return Floor;
}
