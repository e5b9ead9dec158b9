/*
 * Rates facts about a workstation and turns the ratings into report lines and a mail link. rate
 * builds the rows in a fixed order, anyWarns and reportLines read them, and mailtoLink encodes the
 * finished lines. Captions are matched to rows by position, so a row added or moved in rate needs
 * the same change in the captions handed to reportLines.
 */
#include "shell/core/systemcheck.h"

#include <QLocale>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace SystemCheck {

namespace {

QString sizeText(qint64 bytes)
{
    // Units of 1024 to the third, with a decimal point in every language: 1610612736 bytes give
    // "1.5 GB".
    return QLocale::c().toString(double(bytes) / (1024.0 * 1024 * 1024), 'f', 1) + u" GB"_s;
}

} // namespace

QList<Row> rate(const Facts &facts)
{
    QList<Row> rows;
    // The program writes its imports, archives and language files beside itself.
    rows.append({u"SystemCheckFolderCaption"_s, facts.programFolder,
                  !facts.programFolderWritable, u"SystemCheckFolderWarning"_s});
    // An unknown size (-1) shows "n/a" and also warns, being below the limit; exactly LowDiskSpace
    // does not warn.
    rows.append({u"SystemCheckDiskCaption"_s,
                 facts.freeBytes < 0 ? u"n/a"_s : sizeText(facts.freeBytes),
                 facts.freeBytes < LowDiskSpace, u"SystemCheckDiskWarning"_s});
    rows.append({u"SystemCheckOSCaption"_s,
                 facts.systemDescription.isEmpty() ? u"n/a"_s : facts.systemDescription,
                 facts.systemDescription.isEmpty(), u"SystemCheckOSWarning"_s});
    // One sufficient dimension is enough: 1280 x 720 passes, 1024 x 768 does not. The row still
    // warns at any density other than 96.
    const bool largeEnough = facts.screenHeight >= 800 || facts.screenWidth >= 1280;
    rows.append({u"SystemCheckScreenCaption"_s,
                 QString::number(facts.screenWidth) + u" x "_s +
                     QString::number(facts.screenHeight) + u" pixel (DPI: "_s +
                     QString::number(facts.dotsPerInch) + u')',
                 !largeEnough || facts.dotsPerInch != 96, u"SystemCheckScreenWarning"_s});
    // The search inside the text also catches the "<n/a>" that firebirdClientVersion returns.
    const bool noClient = facts.clientVersion.isEmpty() || facts.clientVersion.contains(u"n/a"_s);
    rows.append({u"SystemCheckEngineCaption"_s,
                 u"Firebird "_s + (noClient ? u"<n/a>"_s : facts.clientVersion), noClient,
                 u"SystemCheckEngineWarning"_s});
    // The empty version alone marks the failure; databaseError is shown only then and has no say
    // in the rating.
    const bool unreachable = facts.serverVersion.isEmpty();
    rows.append({u"SystemCheckDatabaseCaption"_s,
                 unreachable ? facts.databaseError : facts.serverVersion, unreachable,
                 u"SystemCheckDatabaseWarning"_s});
    rows.append({u"SystemCheckFontsCaption"_s,
                 facts.missingFonts.isEmpty() ? u"OK"_s : facts.missingFonts.join(u", "_s),
                 !facts.missingFonts.isEmpty(), u"SystemCheckFontsWarning"_s});
    return rows;
}

bool anyWarns(const QList<Row> &rows)
{
    for (const Row &row : rows) {
        if (row.warns)
            return true;
    }
    return false;
}

QStringList reportLines(const QList<Row> &rows, const ReportTexts &texts, const QDateTime &at)
{
    QStringList lines{u"Program: "_s + texts.title, texts.userLabel + u": "_s + texts.ownerName,
                      QString()};
    for (qsizetype k = 0; k < rows.size(); ++k) {
        // Fewer captions than rows leave the caption empty instead of reading past the list's end.
        const QString caption = k < texts.captions.size() ? texts.captions.at(k) : QString();
        lines.append(caption + u": "_s + rows.at(k).value +
                     (rows.at(k).warns ? u" - (!)"_s : QString()));
    }
    lines.append(QString());
    // The time follows the user's locale, unlike the sizes above.
    lines.append(texts.timeLabel + u": "_s + QLocale().toString(at, QLocale::ShortFormat));
    return lines;
}

QString mailtoLink(const QString &address, const QString &subject, const QString &ownerName,
                   const QStringList &lines)
{
    QStringList body;
    // Lines are encoded one by one and joined with a line break that is encoded already; encoding
    // the joined text would turn its "%" into "%25". "A: B" becomes "A%3A%20B". The address goes
    // in unencoded.
    for (const QString &line : lines)
        body.append(QString::fromLatin1(QUrl::toPercentEncoding(line)));
    return u"mailto:"_s + address + u"?subject="_s +
           QString::fromLatin1(QUrl::toPercentEncoding(subject + u" - "_s + ownerName)) +
           u"&body="_s + body.join(u"%0D%0A"_s);
}

} // namespace SystemCheck
