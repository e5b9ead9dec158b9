/*
 * Turns the parts chosen for an environmental fee into a code, a name, a fee type and a clause
 * text. The kind decides how many parts there are and how they are joined. Names are looked up in
 * the same menus that offer the codes, while clause texts sit in one numbered list that the
 * transaction codes reach through index tables. checkEnvFee judges the finished input. The menus
 * and index tables are built on first use and stay unchanged afterwards.
 */
#include "masterdata/codetables/envfeecodes.h"

#include "masterdata/codetables/numbertext.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace {

// The position of a text is its identity: the tables below refer to it by index, 0 to 23, so a new
// text belongs at the end. Inserting one in the middle would silently give every later code the
// wrong clause. Entry 0 doubles as the fallback for unknown codes. The words in square brackets
// are left in place here; no function in this code fills them in.
const QStringList ClauseTemplates{
    u"A termékdíj összege a bruttó árból [DIJTETEL]"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj összege a bruttó árból [DIJTETEL]"_s,
    u"Az egyéb kőolaj termék vevője nem termékdíj-kötelezett, a bruttó árból [DIJTETEL] termékdíj "
    u"átvállalásra került"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés a) pontja alapján "
    u"a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés b) pontja alapján "
    u"a vevőt terheli"_s,
    u"A termékdíj visszaigénylését az eladó igénybe veszi"_s,
    u"A reklámhordozó papír termékdíj összege a bruttó árból [DIJTETEL]"_s,
    u"A(z) [KTKODMEGNEVEZES] csomagolószer termékdíja a vevő eseti nyilatkozata alapján nem kerül "
    u"megfizetésre"_s,
    u"A(z) [KTKODMEGNEVEZES] csomagolószer termékdíj-kötelezettség a vevő eseti nyilatkozata "
    u"alapján nem kerül megfizetésre"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés a) pontja ab) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés ...) pontja ...) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés c) pontja alapján "
    u"a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj visszaigénylését az eladó igénybe veszi"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés d) pontja alapján "
    u"a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés e) pontja ea) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés e) pontja eb) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés f) pontja fa) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés f) pontja fb) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés g) pontja ga) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés g) pontja gb) "
    u"alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] a termékdíj visszaigénylését az eladó igénybe veszi"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj nem kerül megfizetésre a vevő Ktdt. 3. § (6) bekezdés c) "
    u"pont ca) vagy cb) alpontja szerint adott nyilatkozata alapján"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés e) pontja pontja "
    u"ea) alpontja alapján a vevőt terheli"_s,
    u"A(z) [KTKODMEGNEVEZES] termékdíj-kötelezettség a Ktdt. 14. § (5) bekezdés f) pontja alapján "
    u"a vevőt terheli"_s,
};

// Inverts rows of "index, codes" into a code-to-index hash, so that codes sharing a clause can be
// written together. Codes must be upper-case, because clauseOf upper-cases what it looks up, and a
// code listed in two rows would keep the index of the later one.
QHash<QString, int> templateTable(std::initializer_list<std::pair<int, QStringList>> rows)
{
    QHash<QString, int> table;
    for (const auto &[templateIndex, codes] : rows) {
        for (const QString &code : codes)
            table.insert(code, templateIndex);
    }
    return table;
}

QString clauseOf(const QHash<QString, int> &table, const QString &code)
{
    // An empty or unlisted code falls to index 0, the general clause, so the result is not empty.
    // With the packaging table " 3a " becomes "3A", which gives index 9. An index past the end of
    // the list would break at().
    return ClauseTemplates.at(table.value(code.trimmed().toUpper(), 0));
}

// Widths of the five EPR parts, 8 characters together. The count has to agree with envFeePartCount
// and with the five parts that buildEnvFeeCode joins.
const QList<int> EprPartLengths{2, 2, 2, 1, 1};

// Finds the description by trimmed, case-insensitive code, so "e" finds "E". The first match wins,
// and an unknown or empty code gives an empty text, which callers pass on as "no name".
QString descriptionOf(const QList<EnvFeeMenuItem> &menu, const QString &code)
{
    for (const EnvFeeMenuItem &item : menu) {
        if (item.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return item.description;
    }
    return {};
}

} // namespace

const QStringList &envFeeTypes()
{
    static const QStringList types{u"Cskt."_s, u"Akt."_s, u"Kkt."_s, u"Gkt."_s,
                                   u"Hkkt."_s, u"Pkt."_s, u"Ekt."_s, u"Mkt."_s,
                                   u"Vkt."_s,  u"Ikt."_s, u"EPR"_s};
    return types;
}

QString eprClauseText()
{
    return u"[KTKODMEGNEVEZES] [DIJTETEL]. A kiterjesztett gyártói felelősségi díj megfizetése a "
           u"gyártót terheli."_s;
}

// checkEnvFee requires exactly this many filled parts, so each number must match the parts
// buildEnvFeeCode reads for the same kind. Manual leaves the switch and shares the final 1, its
// single free text.
int envFeePartCount(EnvFeeCodeKind kind)
{
    switch (kind) {
    case EnvFeeCodeKind::Packaging:
        return 4;
    case EnvFeeCodeKind::ProductFee:
        return 3;
    case EnvFeeCodeKind::Epr:
        return 5;
    case EnvFeeCodeKind::Manual:
        break;
    }
    return 1;
}

QString buildEnvFeeCode(EnvFeeCodeKind kind, const QStringList &parts)
{
    // value() gives an empty text for an index the list lacks, so a short list is no error but
    // leaves the separators standing: packaging with only "E" and "01" gives "E01--". Completeness
    // is checkEnvFee's concern.
    const auto part = [&parts](int index) { return parts.value(index).trimmed(); };
    switch (kind) {
    case EnvFeeCodeKind::Packaging:
        return part(0) + part(1) + u'-' + part(2) + u'-' + part(3);
    case EnvFeeCodeKind::ProductFee:
        return part(0) + u'-' + part(1) + u'-' + part(2);
    case EnvFeeCodeKind::Epr:
        return part(0) + part(1) + part(2) + part(3) + part(4);
    case EnvFeeCodeKind::Manual:
        break;
    }
    return part(0);
}

// Cuts by fixed width, so it undoes the EPR branch of buildEnvFeeCode only when every part had its
// full width. The parts 11, 1, 02, 0, 3 join to "1110203", which splits into 11, 10, 20, 3 and an
// empty part. Characters after the eighth are dropped.
QStringList splitEprCode(const QString &fullCode)
{
    QStringList parts;
    int position = 0;
    for (int length : EprPartLengths) {
        parts.append(fullCode.mid(position, length));
        position += length;
    }
    return parts;
}

QString packagingGroupName(const QString &letter)
{
    return descriptionOf(packagingGroupMenu(), letter);
}

QString productFeeName(const QString &productCode)
{
    // V99 is not in the product menu, so its name has to be given before the lookup.
    if (productCode.trimmed().compare(u"V99"_s, Qt::CaseInsensitive) == 0)
        return u"Termékdíj-előleg visszatérítés a Ktdt. 12/A.§ (5) bekezdése alapján"_s;
    // The menu also offers 301, 701, 702 and 801, but these give no name even though
    // productFeeType knows them. A product added to the menu gets a name only when it is listed
    // here too.
    static const QStringList named{u"101"_s, u"102"_s, u"103"_s, u"104"_s, u"105"_s,
                                   u"106"_s, u"107"_s, u"108"_s, u"109"_s, u"211"_s,
                                   u"501"_s, u"502"_s, u"601"_s, u"900"_s};
    if (!named.contains(productCode.trimmed()))
        return {};
    return descriptionOf(productFeeProductMenu(), productCode);
}

// Compares the code as a number, so "V99" and other codes with letters give an empty type, and so
// does a number outside the cases. The range covers 101 to 109 at once. Each result is spelled as
// in envFeeTypes, and the two have to stay in step.
QString productFeeType(const QString &productCode)
{
    bool numeric = false;
    const int code = productCode.trimmed().toInt(&numeric);
    if (!numeric)
        return {};
    if (code >= 101 && code <= 109)
        return u"Ekt."_s;
    switch (code) {
    case 211:
        return u"Gkt."_s;
    case 301:
        return u"Mkt."_s;
    case 501:
    case 502:
        return u"Akt."_s;
    case 601:
        return u"Kkt."_s;
    case 701:
    case 702:
        return u"Vkt."_s;
    case 801:
        return u"Ikt."_s;
    case 900:
        return u"Pkt."_s;
    default:
        return {};
    }
}

// Maps a packaging transaction code to its clause by index into ClauseTemplates. Digits and
// letters are not interchangeable: "2G" leads to 18 and "G2" to 19. A code missing from the table,
// such as "99", gets the general clause 0 rather than an empty text.
QString packagingTransactionText(const QString &transactionCode)
{
    static const QHash<QString, int> table = templateTable({
        {1, {u"10"_s, u"11"_s, u"13"_s, u"30"_s, u"31"_s, u"32"_s, u"33"_s, u"50"_s, u"51"_s,
             u"52"_s, u"53"_s}},
        {7, {u"12"_s, u"16"_s}},
        {8, {u"14"_s, u"15"_s, u"34"_s, u"35"_s, u"54"_s}},
        {9, {u"17"_s, u"3A"_s, u"5A"_s}},
        {10, {u"1A"_s}},
        {4, {u"18"_s, u"38"_s}},
        {11, {u"19"_s, u"39"_s}},
        {12, {u"1R"_s, u"5R"_s}},
        {13, {u"20"_s, u"40"_s}},
        {14, {u"21"_s}},
        {15, {u"2E"_s, u"4E"_s}},
        {16, {u"2F"_s, u"4F"_s}},
        {17, {u"F2"_s, u"F4"_s}},
        {18, {u"2G"_s, u"4G"_s}},
        {19, {u"G2"_s, u"G4"_s}},
        {20, {u"2V"_s, u"3R"_s, u"4V"_s, u"6V"_s}},
        {21, {u"36"_s}},
        {3, {u"37"_s}},
        {22, {u"41"_s}},
        {23, {u"42"_s}},
    });
    return clauseOf(table, transactionCode);
}

// Has its own table because the two kinds use different codes: "7R" is known only here, "5R" only
// for packaging. The key "900" is a product code as well, and leads to the same text 6 that
// productFeeProductText gives.
QString productFeeTransactionText(const QString &transactionCode)
{
    static const QHash<QString, int> table = templateTable({
        {1, {u"1"_s, u"2"_s, u"3"_s}},
        {2, {u"73"_s}},
        {3, {u"77"_s}},
        {4, {u"78"_s}},
        {5, {u"7R"_s, u"8V"_s}},
        {6, {u"900"_s}},
    });
    return clauseOf(table, transactionCode);
}

QString productFeeProductText(const QString &productCode)
{
    // Unlike the transaction lookups, this has no general clause to fall back on: every product
    // except 900 gives an empty text.
    return productCode.trimmed() == u"900"_s ? ClauseTemplates.at(6) : QString();
}

const QList<EnvFeeMenuItem> &packagingGroupMenu()
{
    static const QList<EnvFeeMenuItem> menu{
        {u"E"_s, u"Csomagolóeszköz, vagy csomagolóeszközként is felhasználható termék"_s, {}},
        {u"B"_s, u"Csomagolószer"_s, {}},
        {u"K"_s,
         u"Kereskedelmi csomagolóeszköz - a műanyag bevásárló reklámtáska kivételével"_s, {}},
        {u"M"_s, u"Kereskedelmi csomagolóeszköz - a műanyag bevásárló reklámtáska"_s, {}},
        {u"A"_s, u"Csomagolóanyag, vagy csomagolóanyagként is felhasználható termék"_s, {}},
        {u"S"_s,
         u"Csomagolási segédanyag vagy csomagolási segédanyagként is felhasználható termék"_s, {}},
        {u"V"_s, u"Termékdíj-előleg visszaigénylése a Ktdt. 12/A.§ (5) bekezdése alapján"_s, {}},
    };
    return menu;
}

// The order is the menu's own and not numeric, 102 standing before 101. Lookups go by code, so
// entries can be reordered without changing a name.
const QList<EnvFeeMenuItem> &productFeeProductMenu()
{
    static const QList<EnvFeeMenuItem> menu{
        {u"501"_s, u"Akkumulátor, elektrolittal feltöltött"_s, {}},
        {u"502"_s, u"Akkumulátor, elektrolittal fel nem töltött"_s, {}},
        {u"601"_s, u"Kenőolaj"_s, {}},
        {u"102"_s, u"Háztartási kisgépek"_s, {}},
        {u"101"_s, u"Háztartási nagygépek"_s, {}},
        {u"103"_s, u"Információs (IT) és távközlési berendezések, kivéve rádiótelefon készülék"_s,
         {}},
        {u"104"_s, u"Szórakoztató elektronikai cikkek"_s, {}},
        {u"105"_s,
         u"Elektromos és elektronikus barkácsgépek, szerszámok, kivéve a helyhez kötött, "
         u"nagyméretű ipari szerszámok"_s,
         {}},
        {u"106"_s, u"Játékok, szabadidős és sportfelszerelések"_s, {}},
        {u"107"_s, u"Ellenőrző, vezérlő és megfigyelő eszközök"_s, {}},
        {u"108"_s, u"Adagoló automaták"_s, {}},
        {u"109"_s, u"Rádiótelefon készülék"_s, {}},
        {u"211"_s, u"Gumiabroncs"_s, {}},
        {u"900"_s, u"Reklámhordozó papírok"_s, {}},
        {u"301"_s,
         u"Műanyag művirág, levél- és gyümölcsutánzat és ezek részei; ezekből készült áru"_s, {}},
        {u"701"_s, u"Szappanok, szerves felületaktív anyagok, mosószerek"_s, {}},
        {u"702"_s, u"Szépség- vagy testápoló készítmények"_s, {}},
        {u"801"_s, u"Irodai papír"_s, {}},
    };
    return menu;
}

const QList<EnvFeeMenuItem> &productFeeOriginMenu()
{
    static const QList<EnvFeeMenuItem> menu{
        {u"B1"_s, u"Belföldi előállítású, saját vámtarifaszáma alapján termékdíjköteles termék "
                  u"esetén"_s,
         {}},
        {u"B2"_s, u"Belföldi előállítású, nem termékdíjköteles termék termékdíjköteles "
                  u"alkotórésze, tartozéka esetén"_s,
         {}},
        {u"B3"_s, u"A Ktdt. 14.§ (5) bekezdés a) pontja alapján szerződéssel átvállalt termékre "
                  u"vonatkozó fizetési kötelezettség beállta esetén"_s,
         {}},
        {u"K1"_s, u"Külföldről behozott, saját vámtarifaszáma alapján termékdíjköteles termék "
                  u"esetén"_s,
         {}},
        {u"K2"_s, u"Külföldről behozott, nem termékdíjköteles termék termékdíjköteles "
                  u"alkotórésze, tartozéka esetén"_s,
         {}},
        {u"V9"_s, u"Termékdíj-előleg visszatérítése esetén [Ktdt.12/A.§ (5) bekezdése]"_s, {}},
    };
    return menu;
}

// Codes are computed from the position in the list, so the order of the flows is data. The fifth
// flow, at index 4, gets 15 as a product and 55 as waste. Eleven flows fill 11 to 21 and 51 to 61;
// a new one can only go at the end, and more than 40 would make the first block run into the
// second.
const QList<EnvFeeMenuItem> &eprProductFlowMenu()
{
    static const QList<EnvFeeMenuItem> menu = [] {
        const QStringList flows{u"csomagolás"_s,
                                u"egyes egyszer használatos műanyagtermék"_s,
                                u"elektromos, elektronikus berendezés"_s,
                                u"elem és akkumulátor"_s,
                                u"gépjármű"_s,
                                u"gumiabroncs"_s,
                                u"irodai papír"_s,
                                u"reklámhordozó papír"_s,
                                u"sütőolaj és -zsír"_s,
                                u"textiltermékek"_s,
                                u"bútor fából"_s};
        QList<EnvFeeMenuItem> items;
        for (int i = 0; i < flows.size(); ++i)
            items.append({QString::number(11 + i), flows.at(i), u"Termékkódok"_s});
        for (int i = 0; i < flows.size(); ++i)
            items.append({QString::number(51 + i), flows.at(i) + u" hulladék"_s,
                          u"Hulladék kódok"_s});
        return items;
    }();
    return menu;
}

QString eprFlowName(const QString &flowCode)
{
    const QString description = descriptionOf(eprProductFlowMenu(), flowCode);
    // Without this an unknown flow would be named "EPR díj ()". Waste codes are in the menu too,
    // so "55" gives "EPR díj (gépjármű hulladék)".
    if (description.isEmpty())
        return {};
    return u"EPR díj ("_s + description + u')';
}

// Stops at the first failure, so the order of the checks decides which control is reported: the
// parts from left to right, then name, type and charge. partIndex has a meaning only with Part. A
// list shorter than the kind needs is refused at its first absent part.
std::optional<EnvFeeRefusal> checkEnvFee(const EnvFeeInput &input)
{
    const int partCount = envFeePartCount(input.kind);
    for (int i = 0; i < partCount; ++i) {
        if (input.parts.value(i).trimmed().isEmpty())
            return EnvFeeRefusal{EnvFeeRefusal::Part, i};
    }
    if (input.name.trimmed().isEmpty())
        return EnvFeeRefusal{EnvFeeRefusal::Name, 0};
    if (input.codeType.trimmed().isEmpty())
        return EnvFeeRefusal{EnvFeeRefusal::Type, 0};
    // Only a charge that reads as a negative number is refused, and only without customerDebit.
    // Empty or unreadable text counts as 0 and passes.
    if (!input.customerDebit && typedNumber(input.chargeText).value_or(0) < 0)
        return EnvFeeRefusal{EnvFeeRefusal::Charge, 0};
    return std::nullopt;
}
