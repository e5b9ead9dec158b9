#include "foundation/dataset/hungariancollation.h"

#include <QChar>
#include <QString>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace HungarianCollation {

namespace {

// Key layout: primary weights, 0x01, accent weights, 0x01, case weights, 0x00. Every weight byte
// is 0x02 or more, so the separators order a shorter word before its extensions.
constexpr char LevelSeparator = 0x01;
constexpr char KeyEnd = 0x00;

// Primary weight bytes.
constexpr uchar UnknownSymbolPrefix = 0x50; // followed by the code point in three bytes
constexpr uchar DigitBase = 0x51;
constexpr uchar LetterBase = 0x60;
constexpr uchar UnknownLetterPrefix = 0xE0; // followed by the code point in three bytes

// Accent weights, in the order the Unicode collation gives them.
enum Accent : uchar {
    NoAccent = 0x05,
    Acute,
    Grave,
    Breve,
    Circumflex,
    Caron,
    Ring,
    Diaeresis,
    DoubleAcute,
    Tilde,
    DotAbove,
    Cedilla,
    Ogonek,
    Macron,
    OtherAccent,
};

// Case weights. A doubled digraph ("ssz" standing for "sz"+"sz") sorts just after the written-out
// form, and a title-case digraph ("Sz") between the lower and the upper one.
enum Case : uchar {
    Lower = 0x05,
    LowerDoubled,
    Title,
    TitleDoubled,
    Upper,
    UpperDoubled,
};

// The letters of the Hungarian alphabet in order.
enum Letter : uchar {
    A,
    B,
    C,
    CS,
    D,
    DZ,
    DZS,
    E,
    F,
    G,
    GY,
    H,
    I,
    J,
    K,
    L,
    LY,
    M,
    N,
    NY,
    O,
    OE,
    P,
    Q,
    R,
    S,
    SZ,
    T,
    TY,
    U,
    UE,
    V,
    W,
    X,
    Y,
    Z,
    ZS,
};

constexpr Letter asciiLetter[26] = {A, B, C, D, E, F, G, H, I, J, K, L, M,
                                    N, O, P, Q, R, S, T, U, V, W, X, Y, Z};

// Blanks, punctuation and symbols in collation order; everything else that is neither a letter
// nor a digit sorts after them by code point.
constexpr char16_t symbolOrder[] = {
    u'\t',     u'\n',     u'\v',     u'\f',     u'\r',     u' ',      u'_',      u'-',
    u'\u2013', u'\u2014', u',',      u';',      u':',      u'!',      u'?',      u'.',
    u'\u2026', u'\u00b7', u'\'',     u'\u2018', u'\u2019', u'\u201a', u'"',      u'\u201c',
    u'\u201d', u'\u201e', u'\u00ab', u'\u00bb', u'(',      u')',      u'[',      u']',
    u'{',      u'}',      u'\u00a7', u'\u00b6', u'@',      u'*',      u'/',      u'\\',
    u'&',      u'#',      u'%',      u'`',      u'\u00b4', u'^',      u'\u02d8', u'\u02d9',
    u'\u00a8', u'\u02dd', u'\u00b8', u'\u02db', u'\u02c7', u'\u00b0', u'\u00a9', u'\u00ae',
    u'+',      u'\u00b1', u'\u00f7', u'\u00d7', u'<',      u'=',      u'>',      u'|',
    u'~',      u'\u00a4', u'\u00a2', u'$',      u'\u00a3', u'\u00a5', u'\u20ac',
};
static_assert(std::size(symbolOrder) < UnknownSymbolPrefix - 2);

struct SymbolTable
{
    std::array<uchar, 0x2100> weight{}; // 0: not in the list
    SymbolTable()
    {
        uchar next = 0x02;
        for (char16_t ch : symbolOrder)
            weight[ch] = next++;
    }
};

uchar symbolWeight(char32_t ch)
{
    static const SymbolTable table;
    if (ch == 0x00a0) // no-break space: a space
        return table.weight[u' '];
    return ch < table.weight.size() ? table.weight[ch] : 0;
}

struct Accented
{
    char16_t ch;
    Letter letter;
    Accent accent;
};

// The accented letters of Hungarian, lower case; the rest go through Unicode decomposition.
constexpr Accented hungarianAccented[] = {
    {u'á', A, Acute}, {u'é', E, Acute},     {u'í', I, Acute},
    {u'ó', O, Acute}, {u'ö', OE, NoAccent}, {u'ő', OE, DoubleAcute},
    {u'ú', U, Acute}, {u'ü', UE, NoAccent}, {u'ű', UE, DoubleAcute},
};

Accent accentOf(char16_t mark)
{
    switch (mark) {
    case 0x0301:
        return Acute;
    case 0x0300:
        return Grave;
    case 0x0306:
        return Breve;
    case 0x0302:
        return Circumflex;
    case 0x030C:
        return Caron;
    case 0x030A:
        return Ring;
    case 0x0308:
        return Diaeresis;
    case 0x030B:
        return DoubleAcute;
    case 0x0303:
        return Tilde;
    case 0x0307:
        return DotAbove;
    case 0x0327:
        return Cedilla;
    case 0x0328:
        return Ogonek;
    case 0x0304:
        return Macron;
    default:
        return OtherAccent;
    }
}

bool isAsciiUpper(char16_t ch)
{
    return ch >= u'A' && ch <= u'Z';
}

char16_t asciiLower(char16_t ch)
{
    return isAsciiUpper(ch) ? char16_t(ch + 32) : ch;
}

bool isAsciiLetter(char16_t ch)
{
    const char16_t lower = asciiLower(ch);
    return lower >= u'a' && lower <= u'z';
}

// Writes the weights of a text, one element at a time, into three separate levels.
class KeyBuilder
{
public:
    void addPrimary(uchar weight) { m_primary.append(weight); }
    void addCodePoint(uchar prefix, char32_t codePoint)
    {
        m_primary.append(prefix);
        m_primary.append(uchar(codePoint / (254 * 254) + 2));
        m_primary.append(uchar(codePoint / 254 % 254 + 2));
        m_primary.append(uchar(codePoint % 254 + 2));
    }
    void addElement(uchar accent, uchar caseWeight)
    {
        m_accents.append(accent);
        m_cases.append(caseWeight);
    }
    void setLastAccent(uchar accent)
    {
        if (!m_accents.isEmpty() && m_accents.back() == NoAccent)
            m_accents.back() = accent;
    }

    // Trailing lowest weights are dropped: when the primary levels are equal the element counts
    // are equal too, and a missing byte still sorts before any weight.
    void finish(std::string &key, bool caseInsensitive)
    {
        key.append(reinterpret_cast<const char *>(m_primary.constData()), size_t(m_primary.size()));
        key.push_back(LevelSeparator);
        appendTrimmed(key, m_accents, NoAccent);
        if (!caseInsensitive) {
            key.push_back(LevelSeparator);
            appendTrimmed(key, m_cases, Lower);
        }
        key.push_back(KeyEnd);
    }

    void clear()
    {
        m_primary.clear();
        m_accents.clear();
        m_cases.clear();
    }

private:
    static void appendTrimmed(std::string &key, const QVarLengthArray<uchar, 64> &weights,
                              uchar lowest)
    {
        qsizetype size = weights.size();
        while (size > 0 && weights[size - 1] == lowest)
            --size;
        key.append(reinterpret_cast<const char *>(weights.constData()), size_t(size));
    }

    QVarLengthArray<uchar, 64> m_primary;
    QVarLengthArray<uchar, 64> m_accents;
    QVarLengthArray<uchar, 64> m_cases;
};

struct Digraph
{
    char16_t first;
    char16_t second;
    char16_t third; // 0 for two letters
    Letter letter;
};

// Longest first, so that "dzs" wins over "dz".
constexpr Digraph digraphs[] = {
    {u'd', u'z', u's', DZS}, {u'c', u's', 0, CS}, {u'd', u'z', 0, DZ},
    {u'g', u'y', 0, GY},     {u'l', u'y', 0, LY}, {u'n', u'y', 0, NY},
    {u's', u'z', 0, SZ},     {u't', u'y', 0, TY}, {u'z', u's', 0, ZS},
};

// The case of a written digraph: "sz", "Sz" and "SZ" are the letter sz; any other mix is not.
bool digraphCase(const char16_t *text, qsizetype at, qsizetype length, uchar &caseWeight)
{
    const bool firstUpper = isAsciiUpper(text[at]);
    bool restUpper = true;
    bool restLower = true;
    for (qsizetype i = at + 1; i < at + length; ++i) {
        restUpper = restUpper && isAsciiUpper(text[i]);
        restLower = restLower && !isAsciiUpper(text[i]);
    }
    if (!firstUpper && restLower)
        caseWeight = Lower;
    else if (firstUpper && restLower)
        caseWeight = Title;
    else if (firstUpper && restUpper)
        caseWeight = Upper;
    else
        return false;
    return true;
}

bool matchesDigraph(const char16_t *text, qsizetype size, qsizetype at, const Digraph &digraph)
{
    const qsizetype length = digraph.third ? 3 : 2;
    if (at + length > size)
        return false;
    return asciiLower(text[at]) == digraph.first && asciiLower(text[at + 1]) == digraph.second &&
           (!digraph.third || asciiLower(text[at + 2]) == digraph.third);
}

// Adds the letter starting at text[at] (ASCII) and returns how many characters it used.
// The letters a digraph can start with: c, d, g, l, n, s, t, z.
bool startsDigraph(char16_t lower)
{
    switch (lower) {
    case u'c':
    case u'd':
    case u'g':
    case u'l':
    case u'n':
    case u's':
    case u't':
    case u'z':
        return true;
    default:
        return false;
    }
}

qsizetype addAsciiLetter(KeyBuilder &builder, const char16_t *text, qsizetype size, qsizetype at)
{
    const char16_t ch = text[at];
    const char16_t lower = asciiLower(ch);
    if (startsDigraph(lower) && at + 1 < size) {
        for (const Digraph &digraph : digraphs) {
            const qsizetype length = digraph.third ? 3 : 2;
            uchar caseWeight = Lower;
            // A doubled digraph: "ssz" is "sz" twice, "ddzs" is "dzs" twice.
            if (lower == digraph.first && matchesDigraph(text, size, at + 1, digraph) &&
                digraphCase(text, at, length + 1, caseWeight)) {
                builder.addPrimary(LetterBase + digraph.letter);
                builder.addElement(NoAccent, uchar(caseWeight + 1));
                builder.addPrimary(LetterBase + digraph.letter);
                builder.addElement(NoAccent, caseWeight == Upper ? Upper : Lower);
                return length + 1;
            }
            if (matchesDigraph(text, size, at, digraph) &&
                digraphCase(text, at, length, caseWeight)) {
                builder.addPrimary(LetterBase + digraph.letter);
                builder.addElement(NoAccent, caseWeight);
                return length;
            }
        }
    }
    builder.addPrimary(LetterBase + asciiLetter[lower - u'a']);
    builder.addElement(NoAccent, isAsciiUpper(ch) ? Upper : Lower);
    return 1;
}

struct Special
{
    char16_t ch;
    Letter letter;
    Accent accent;
    Letter second;      // a ligature's second letter
    uchar ligatureCase; // a ligature's case weight in lower case (upper: one more); 0: no ligature
};

// Case weights of ligatures: "ĳ" sorts before "IJ", "æ" and "ß" after "AE" and "SS".
constexpr uchar CompatibilityCase = LowerDoubled;
constexpr uchar LigatureCase = UpperDoubled + 1;

// Latin letters without a canonical decomposition: strokes sort as accents, ligatures as their
// two letters.
constexpr Special otherLatin[] = {
    {u'æ', A, NoAccent, E, LigatureCase}, {u'ß', S, NoAccent, S, LigatureCase},
    {u'œ', O, NoAccent, E, LigatureCase}, {u'ĳ', I, NoAccent, J, CompatibilityCase},
    {u'ł', L, OtherAccent, A, 0},         {u'đ', D, OtherAccent, A, 0},
    {u'ø', O, OtherAccent, A, 0},         {u'ð', D, Accent(OtherAccent + 1), A, 0},
};

bool addOtherLatin(KeyBuilder &builder, char16_t ch)
{
    const QChar qch(ch);
    const bool upper = qch.isUpper();
    const char16_t lower = upper ? qch.toLower().unicode() : ch;
    for (const Special &special : otherLatin) {
        if (special.ch != lower)
            continue;
        builder.addPrimary(LetterBase + special.letter);
        if (special.ligatureCase) {
            builder.addElement(NoAccent, uchar(special.ligatureCase + (upper ? 1 : 0)));
            builder.addPrimary(LetterBase + special.second);
            builder.addElement(NoAccent, upper ? Upper : Lower);
        } else {
            builder.addElement(special.accent, upper ? Upper : Lower);
        }
        return true;
    }
    return false;
}

bool addHungarianAccented(KeyBuilder &builder, char16_t ch)
{
    const QChar qch(ch);
    const bool upper = qch.isUpper();
    const char16_t lower = upper ? qch.toLower().unicode() : ch;
    for (const Accented &accented : hungarianAccented) {
        if (accented.ch == lower) {
            builder.addPrimary(LetterBase + accented.letter);
            builder.addElement(accented.accent, upper ? Upper : Lower);
            return true;
        }
    }
    return false;
}

void addOther(KeyBuilder &builder, char32_t ch)
{
    if (const uchar weight = symbolWeight(ch)) {
        builder.addPrimary(weight);
        builder.addElement(NoAccent, ch == 0x00a0 ? LowerDoubled : Lower);
        return;
    }
    const int category = QChar::category(ch);
    if (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing ||
        category == QChar::Mark_SpacingCombining) {
        if (ch < 0x10000)
            builder.setLastAccent(accentOf(char16_t(ch)));
        return;
    }
    if (category == QChar::Other_Control || category == QChar::Other_Format)
        return; // ignorable
    if (category == QChar::Number_DecimalDigit) {
        builder.addPrimary(DigitBase + QChar::digitValue(ch));
        builder.addElement(NoAccent, Lower);
        return;
    }
    if (QChar::isLetter(ch)) {
        if (ch < 0x10000 && QChar::decompositionTag(ch) == QChar::Canonical) {
            const QString parts = QChar::decomposition(ch);
            if (parts.size() >= 2 && isAsciiLetter(parts[0].unicode())) {
                const char16_t base = parts[0].unicode();
                builder.addPrimary(LetterBase + asciiLetter[asciiLower(base) - u'a']);
                builder.addElement(accentOf(parts[1].unicode()),
                                   isAsciiUpper(base) ? Upper : Lower);
                return;
            }
        }
        const bool upper = QChar::isUpper(ch);
        builder.addCodePoint(UnknownLetterPrefix, upper ? QChar::toLower(ch) : ch);
        builder.addElement(NoAccent, upper ? Upper : Lower);
        return;
    }
    builder.addCodePoint(UnknownSymbolPrefix, ch);
    builder.addElement(NoAccent, Lower);
}

} // namespace

void appendSortKey(std::string &key, QStringView text, bool caseInsensitive)
{
    thread_local KeyBuilder builder;
    builder.clear();
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t ch = data[i];
        if (ch < 0x80) {
            if (isAsciiLetter(ch)) {
                i += addAsciiLetter(builder, data, size, i);
                continue;
            }
            if (ch >= u'0' && ch <= u'9') {
                builder.addPrimary(DigitBase + (ch - u'0'));
                builder.addElement(NoAccent, Lower);
            } else {
                addOther(builder, ch);
            }
            ++i;
            continue;
        }
        if (QChar::isHighSurrogate(ch) && i + 1 < size && QChar::isLowSurrogate(data[i + 1])) {
            addOther(builder, QChar::surrogateToUcs4(ch, data[i + 1]));
            i += 2;
            continue;
        }
        if (!addHungarianAccented(builder, ch) && !addOtherLatin(builder, ch))
            addOther(builder, ch);
        ++i;
    }
    builder.finish(key, caseInsensitive);
}

QByteArray sortKey(QStringView text, bool caseInsensitive)
{
    std::string key;
    appendSortKey(key, text, caseInsensitive);
    return QByteArray(key.data(), qsizetype(key.size()));
}

int compare(QStringView a, QStringView b, bool caseInsensitive)
{
    const QByteArray keyA = sortKey(a, caseInsensitive);
    const QByteArray keyB = sortKey(b, caseInsensitive);
    const int result =
        std::memcmp(keyA.constData(), keyB.constData(), size_t(std::min(keyA.size(), keyB.size())));
    if (result != 0)
        return result;
    return keyA.size() < keyB.size() ? -1 : keyA.size() > keyB.size() ? 1 : 0;
}

} // namespace HungarianCollation
