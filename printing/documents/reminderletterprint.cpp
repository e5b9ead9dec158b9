/*
 * Turns payment reminder letters into prepared report pages. reminderLetterReportText reduces a
 * letter's loosely written HTML to the few tags the print understands and to plain line breaks.
 * reminderLetterReport runs the addressee, sender and body texts through it and places the boxes
 * from the top of an A4 page downwards, each position depending on the height of what stands
 * above. reminderLettersReport strings several letters together into one report.
 */
#include "printing/documents/reminderletterprint.h"

#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// The characters a letter's entities stand for ("&amp;", "&#8364;"); an unknown one stays.
QString decodedEntities(const QString &text)
{
    // The lookup is case-sensitive, so "&LT;" is not found and stays as written.
    static const QHash<QString, QString> named{
        {u"lt"_s, u"<"_s},      {u"gt"_s, u">"_s},      {u"amp"_s, u"&"_s},
        {u"quot"_s, u"\""_s},   {u"apos"_s, u"'"_s},    {u"nbsp"_s, QString(QChar(0xA0))},
        {u"euro"_s, u"€"_s},    {u"pound"_s, u"£"_s},   {u"yen"_s, u"¥"_s},
        {u"copy"_s, u"©"_s},
    };
    // The limits on the digits keep each number small enough for toUInt: at most 9999999 in
    // decimal or FFFFFF in hexadecimal.
    static const QRegularExpression entity(u"&(#[0-9]{1,7}|#[xX][0-9a-fA-F]{1,6}|[A-Za-z]+);"_s);
    QString result;
    qsizetype at = 0;
    for (auto matches = entity.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const QString name = match.captured(1);
        QString character;
        if (name.startsWith(u'#')) {
            bool ok = false;
            const bool hex = name.size() > 1 && (name[1] == u'x' || name[1] == u'X');
            const uint code = name.mid(hex ? 2 : 1).toUInt(&ok, hex ? 16 : 10);
            // Control characters, surrogates and values above the Unicode range are refused, and
            // the entity then stays in the text as typed. "&#8364;" passes and gives the euro
            // sign; "&#10;" does not pass and so cannot add a line break.
            if (ok && code >= 0x20 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                const char32_t point = code;
                character = QString::fromUcs4(&point, 1);
            }
        } else {
            character = named.value(name);
        }
        // Copies the text between matches from the source and never scans the result again, so
        // "&amp;lt;" becomes "&lt;" and not "<".
        result += text.mid(at, match.capturedStart() - at);
        result += character.isEmpty() ? match.captured() : character;
        at = match.capturedEnd();
    }
    return result + text.mid(at);
}

// The output ends with that many line breaks at least (nothing at its start).
void breakLines(QString &out, int count)
{
    // Blanks at the end would hide the line breaks before them from the count below.
    while (out.endsWith(u' '))
        out.chop(1);
    if (out.isEmpty())
        return;
    // Counts the breaks already there and adds only the shortfall: with one present and two
    // wanted, one is added. Surplus breaks are not removed.
    int ending = 0;
    while (ending < out.size() && out[out.size() - 1 - ending] == u'\n')
        ++ending;
    for (; ending < count; ++ending)
        out += u'\n';
}

} // namespace

// Walks through the tags in order, adding the text before each one and then whatever the tag
// itself stands for. Only b, i, u and coloured font tags survive as markup.
QString reminderLetterReportText(const QString &letterText)
{
    QString text = letterText;
    // Pairs must be replaced before single carriage returns, or each Windows line end would turn
    // into two breaks.
    text.replace(u"\r\n"_s, u"\n"_s);
    text.replace(u'\r', u'\n');
    // A comment prints nothing (one left open hides the rest, as it would on a page).
    static const QRegularExpression comment(u"<!--.*?(?:-->|$)"_s,
                                            QRegularExpression::DotMatchesEverythingOption);
    text.remove(comment);
    // The name must follow the bracket directly, so "a < b" is not a tag. Quoted attribute values
    // may contain a closing bracket without ending the tag.
    static const QRegularExpression tag(
        u"<(/?)([A-Za-z][A-Za-z0-9]*)((?:[^<>\"']|\"[^\"]*\"|'[^']*')*)>"_s);
    static const QRegularExpression lineTag(u"<\\s*/?\\s*(p|br|div)\\b"_s,
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression colour(
        u"\\bcolor\\s*=\\s*[\"']?\\s*(#[0-9A-Fa-f]{3,6}|[A-Za-z]+)"_s,
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression blanks(u"[ \t]+"_s);
    static const QRegularExpression leadingBreak(u"^[ \t]*\n"_s);
    static const QRegularExpression trailingBreak(u"\n[ \t]*$"_s);
    // A letter written with paragraphs or line breaks breaks its lines where its tags say and
    // where its lines end, a line end beside such a tag being the tag's own; one without them
    // breaks its lines where they end.
    const bool htmlLines = lineTag.match(text).hasMatch();
    const auto isLineTag = [](const QString &name) {
        return name == u"br"_s || name == u"p"_s || name == u"div"_s;
    };
    QString out;
    // A closing font tag is printed only if its opening one was. In a font tag that sets just a
    // size both ends are dropped, and the entry here keeps nested fonts paired correctly.
    QList<bool> fonts; // each open <font>: whether it was printed
    const auto appendText = [&](QString run, bool afterLineTag, bool beforeLineTag) {
        if (htmlLines) {
            if (afterLineTag)
                run.remove(leadingBreak);
            if (beforeLineTag)
                run.remove(trailingBreak);
            run.replace(blanks, u" "_s);
        }
        // Decoding comes after the blanks are collapsed and before the "<" is marked, so that a
        // "<" written as an entity is also protected. Tags meant for the print go straight into
        // the output and never pass through here.
        run = decodedEntities(run);
        // A "<" of the text is printed as it stands, never taken for a tag (the engine's mark).
        run.replace(u"<"_s, u"<\u2060"_s);
        out += run;
    };
    qsizetype at = 0;
    bool afterLineTag = false;
    for (auto matches = tag.globalMatch(text); matches.hasNext();) {
        const QRegularExpressionMatch match = matches.next();
        const bool closing = !match.captured(1).isEmpty();
        const QString name = match.captured(2).toLower();
        appendText(text.mid(at, match.capturedStart() - at), afterLineTag, isLineTag(name));
        at = match.capturedEnd();
        afterLineTag = isLineTag(name);
        if (name == u"b"_s || name == u"i"_s || name == u"u"_s) {
            out += (closing ? u"</"_s : u"<"_s) + name + u'>';
        } else if (name == u"font"_s) {
            if (closing) {
                // The empty check comes first because takeLast needs an element; a stray closing
                // tag is dropped.
                if (!fonts.isEmpty() && fonts.takeLast())
                    out += u"</font>"_s;
            } else {
                const QRegularExpressionMatch colourMatch = colour.match(match.captured(3));
                fonts.append(colourMatch.hasMatch());
                if (colourMatch.hasMatch())
                    out += u"<font color=\""_s + colourMatch.captured(1) + u"\">"_s;
            }
        } else if (name == u"br"_s) {
            while (out.endsWith(u' '))
                out.chop(1);
            out += u'\n';
        } else if (name == u"p"_s || name == u"div"_s) {
            // Opening and closing tags act alike, and breakLines only tops up to two. A closing
            // paragraph followed by an opening one therefore leaves a single blank line, not
            // three.
            breakLines(out, 2);
        }
        // Any other tag is left out: a letter prints no markup.
    }
    appendText(text.mid(at), afterLineTag, false);
    // Only letters with line tags lose the blanks around line ends and at the start; in a plain
    // letter the indentation is part of its layout.
    if (htmlLines) {
        static const QRegularExpression lineEnd(u" *\n *"_s);
        out.replace(lineEnd, u"\n"_s);
        while (!out.isEmpty() && out.front().isSpace())
            out.remove(0, 1);
    }
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

namespace {

constexpr double LetterMargin = 10.58; // mm
// 210 less two margins of 10.58 leaves 188.84 mm.
constexpr double LetterWidth = 210 - 2 * LetterMargin;

// Common settings for the letter's text boxes. Expressions are off so that the letter's wording is
// printed, not evaluated; the title and the sender's caption switch html off again because they
// are not converted first.
ReportObject letterText(const QString &name, const QRectF &rect, const QString &text,
                        double size, int alignment)
{
    ReportObject object;
    object.name = name;
    object.rect = rect;
    object.text = text;
    object.fontSize = size;
    object.alignment = alignment;
    object.expressions = false;
    object.wordWrap = true;
    object.html = true;
    object.canGrow = true;
    return object;
}

} // namespace

PreparedReport reminderLetterReport(const ReminderLetterContent &letter)
{
    PreparedReport report;
    report.name = letter.title;
    report.pageSize = QSizeF(210, 297);
    PreparedPage page;
    const double left = LetterMargin;
    double top = LetterMargin;

    ReportObject title = letterText(u"MeTitle"_s, QRectF(left, top, LetterWidth, 12), letter.title,
                                    16, 0x0004 | 0x0080);
    title.bold = true;
    title.html = false;
    page.objects.append(title);
    top += 16;
    // A logo that cannot be read is skipped and takes up no room.
    if (!letter.logoPath.isEmpty() && QImageReader(letter.logoPath).canRead()) {
        ReportObject logo;
        logo.name = u"PicLogo"_s;
        logo.kind = ObjectKind::Picture;
        logo.rect = QRectF(left + LetterWidth - 50, LetterMargin, 50, 25);
        logo.text = letter.logoPath;
        logo.expressions = false;
        page.objects.append(logo);
        // The logo ends 25 mm below the margin, so the next block starts at least 28 mm below it:
        // 38.58 mm instead of 26.58.
        top = qMax(top, LetterMargin + 28);
    }
    // The addressee on the left half, the sender on the right half.
    const QString header = reminderLetterReportText(letter.header);
    const QString supplierData = reminderLetterReportText(letter.supplierData);
    const int headerLines = int(header.count(u'\n')) + 1;
    // One more than the number of lines, because the sender's caption takes a 5 mm row above the
    // data.
    const int supplierLines = supplierData.isEmpty() ? 0 : int(supplierData.count(u'\n')) + 2;
    // Both blocks share the height of the taller one, at 5 mm a line plus 4. Three addressee lines
    // beside four sender lines give max(3, 5) * 5 + 4 = 29 mm.
    const double blockHeight = qMax(headerLines, supplierLines) * 5.0 + 4;
    page.objects.append(letterText(u"MeHeader"_s, QRectF(left, top, LetterWidth / 2, blockHeight),
                                   header, 10, 0x0001 | 0x0020));
    ReportObject caption =
        letterText(u"MeSupplierCaption"_s, QRectF(left + LetterWidth / 2, top, LetterWidth / 2, 5),
                   letter.supplierCaption, 10, 0x0002 | 0x0020);
    caption.bold = true;
    caption.italic = true;
    caption.html = false;
    page.objects.append(caption);
    page.objects.append(letterText(u"MeSupplierData"_s,
                                   QRectF(left + LetterWidth / 2, top + 5, LetterWidth / 2,
                                          blockHeight - 5),
                                   supplierData, 10, 0x0002 | 0x0020));
    top += blockHeight + 8;
    // The body gets what is left above the bottom margin: with blocks of 29 mm and no logo it
    // starts at 63.58 and is 222.84 mm high.
    ReportObject content = letterText(u"MeContent"_s,
                                      QRectF(left, top, LetterWidth, 297 - LetterMargin - top),
                                      reminderLetterReportText(letter.content), 11,
                                      0x0008 | 0x0020);
    content.fontFamily = u"Times New Roman"_s;
    page.objects.append(content);
    // A copy count of zero or less still prints one copy.
    for (int copy = 0; copy < qMax(1, letter.copies); ++copy)
        report.pages.append(page);
    return report;
}

// The first letter gives the joined report its name and page size; the others add only their
// pages. An empty list returns a report without pages.
PreparedReport reminderLettersReport(const QList<ReminderLetterContent> &letters)
{
    PreparedReport joined;
    for (const ReminderLetterContent &letter : letters) {
        PreparedReport one = reminderLetterReport(letter);
        // True only for the first letter, since each letter yields at least one page.
        if (joined.pages.isEmpty() && joined.name.isEmpty())
            joined = std::move(one);
        else
            joined.pages.append(one.pages);
    }
    return joined;
}
