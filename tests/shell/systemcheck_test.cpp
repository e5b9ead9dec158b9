// The system check's ratings and its report, and the tax authority's declaration file.

#include "shell/core/declarationfile.h"
#include "shell/core/systemcheck.h"

#include "foundation/text/codepage.h"

#include <QCryptographicHash>
#include <QUrl>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The baseline of the rating tests: no row warns on these facts, so a test that changes one of
// them knows where a warning comes from.
SystemCheck::Facts systemCheckSoundFacts()
{
    SystemCheck::Facts facts;
    facts.programFolder = u"/opt/ledgora"_s;
    facts.programFolderWritable = true;
    // The cast comes first because 20 GB is 21474836480 bytes, more than a 32-bit int holds.
    facts.freeBytes = qint64(20) * 1024 * 1024 * 1024;
    facts.systemDescription = u"Debian GNU/Linux 12"_s;
    facts.screenWidth = 1920;
    facts.screenHeight = 1080;
    facts.dotsPerInch = 96;
    facts.clientVersion = u"3.0"_s;
    facts.serverVersion = u"3.0.11"_s;
    return facts;
}

// Joins the caption keys of the warning rows in row order. No warning gives an empty string, and a
// second warning adds a comma and a key, so comparing with a single key also proves that no other
// row warns.
QString systemCheckWarnings(const QList<SystemCheck::Row> &rows)
{
    QStringList warned;
    for (const SystemCheck::Row &row : rows) {
        if (row.warns)
            warned.append(row.captionKey);
    }
    return warned.join(u',');
}

} // namespace

TEST(SystemCheckRating, EachFactWarnsOnlyOnItsOwnRow)
{
    // The screen cases show that neither side decides alone: 1024 x 768 warns, while 1024 x 800
    // has the same width and 1280 x 720 is even lower, yet both pass. Unknown values (-1 bytes, an
    // empty system description) warn like bad ones.
    const struct
    {
        const char *name;
        std::function<void(SystemCheck::Facts &)> change;
        QString warned;
    } cases[] = {
        {"sound", [](SystemCheck::Facts &) {}, QString()},
        {"read-only folder", [](SystemCheck::Facts &f) { f.programFolderWritable = false; },
         u"SystemCheckFolderCaption"_s},
        {"little space", [](SystemCheck::Facts &f) { f.freeBytes = 900 * 1024 * 1024; },
         u"SystemCheckDiskCaption"_s},
        {"space unknown", [](SystemCheck::Facts &f) { f.freeBytes = -1; },
         u"SystemCheckDiskCaption"_s},
        {"system unknown", [](SystemCheck::Facts &f) { f.systemDescription.clear(); },
         u"SystemCheckOSCaption"_s},
        {"1024 x 800 at 96", [](SystemCheck::Facts &f) { f.screenWidth = 1024; f.screenHeight = 800; },
         QString()},
        {"1280 x 720 at 96", [](SystemCheck::Facts &f) { f.screenWidth = 1280; f.screenHeight = 720; },
         QString()},
        {"1024 x 768 at 96", [](SystemCheck::Facts &f) { f.screenWidth = 1024; f.screenHeight = 768; },
         u"SystemCheckScreenCaption"_s},
        {"1920 x 1080 at 120", [](SystemCheck::Facts &f) { f.dotsPerInch = 120; },
         u"SystemCheckScreenCaption"_s},
        {"no client version", [](SystemCheck::Facts &f) { f.clientVersion = u"n/a"_s; },
         u"SystemCheckEngineCaption"_s},
        {"database unreachable",
         [](SystemCheck::Facts &f) {
             // An unreachable database has an error and no server version. The client version
             // stays, so the engine row must not warn along with the database row.
             f.serverVersion.clear();
             f.databaseError = u"connection refused"_s;
         },
         u"SystemCheckDatabaseCaption"_s},
        {"font substituted", [](SystemCheck::Facts &f) { f.missingFonts = {u"Arial"_s}; },
         u"SystemCheckFontsCaption"_s},
    };
    for (const auto &c : cases) {
        // Fresh facts for each case, so that one change cannot carry over into the next.
        SystemCheck::Facts facts = systemCheckSoundFacts();
        c.change(facts);
        const QList<SystemCheck::Row> rows = SystemCheck::rate(facts);
        // A row is there whether it warns or not; the report's captions are matched to the rows by
        // position and rely on that.
        EXPECT_EQ(rows.size(), 7) << c.name;
        EXPECT_EQ(systemCheckWarnings(rows), c.warned) << c.name;
        EXPECT_EQ(SystemCheck::anyWarns(rows), !c.warned.isEmpty()) << c.name;
    }
}

TEST(SystemCheckRating, TheRowsShowTheirValues)
{
    // Two rows warn here, which shows that a warning row still gives its value. The indexes are
    // the fixed row order: 0 folder, 1 disk, 3 screen, 4 engine, 5 database.
    SystemCheck::Facts facts = systemCheckSoundFacts();
    facts.dotsPerInch = 120;
    facts.serverVersion.clear();
    facts.databaseError = u"unavailable database"_s;
    const QList<SystemCheck::Row> rows = SystemCheck::rate(facts);
    EXPECT_EQ(rows.at(0).value, u"/opt/ledgora"_s);
    EXPECT_EQ(rows.at(1).value, u"20.0 GB"_s);
    EXPECT_EQ(rows.at(3).value, u"1920 x 1080 pixel (DPI: 120)"_s);
    // The engine row shows the client's version 3.0, not the server's, which is cleared here.
    EXPECT_EQ(rows.at(4).value, u"Firebird 3.0"_s);
    // With no server version, the error text takes its place as the value.
    EXPECT_EQ(rows.at(5).value, u"unavailable database"_s);
}

TEST(SystemCheckRating, TheReportMarksTheWarningRowsAndTheMailCarriesItWhole)
{
    SystemCheck::Facts facts = systemCheckSoundFacts();
    facts.programFolderWritable = false;
    const QList<SystemCheck::Row> rows = SystemCheck::rate(facts);
    // The captions go by position, one for each of the seven rows in the order rate() gives them.
    // The owner's name has an "&" for the link check below.
    const SystemCheck::ReportTexts texts{
        u"Ledgora - NETWORK 12.2.00"_s, u"Kovács & Fia Kft."_s,
        {u"Telepítés helye"_s, u"Lemez"_s, u"OS"_s, u"Képernyő"_s, u"Motor"_s, u"DB"_s, u"Betű"_s},
        u"Felhasználó"_s, u"Ellenőrzés ideje"_s};
    const QStringList lines =
        SystemCheck::reportLines(rows, texts, QDateTime(QDate(2026, 12, 14), QTime(9, 30)));
    // Fatal, because at() below needs these lines to exist. Program, owner and an empty line come
    // first, so row 0 stands at index 3 and row 1 at index 4.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines.at(0), u"Program: Ledgora - NETWORK 12.2.00"_s);
    EXPECT_EQ(lines.at(1), u"Felhasználó: Kovács & Fia Kft."_s);
    EXPECT_EQ(lines.at(2), QString());
    EXPECT_EQ(lines.at(3), u"Telepítés helye: /opt/ledgora - (!)"_s);
    EXPECT_EQ(lines.at(4), u"Lemez: 20.0 GB"_s);
    EXPECT_TRUE(lines.at(11).startsWith(u"Ellenőrzés ideje: "_s));

    const QString link =
        SystemCheck::mailtoLink(u"help@example.org"_s, u"Rendszerellenőrzés"_s, texts.ownerName,
                                lines);
    EXPECT_TRUE(link.startsWith(u"mailto:help@example.org?subject="_s));
    // The owner's "&" cannot end the subject early: the only parameters are subject and body.
    const QUrl url(link, QUrl::StrictMode);
    // Strict parsing refuses characters that should have been percent-encoded, where the default
    // mode would quietly repair them.
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(link.count(u'&'), 1);
    // 6 is the length of "&body=", so the body starts right behind it.
    const QString body = link.mid(link.indexOf(u"&body="_s) + 6);
    // Line breaks are encoded as CR LF. split() keeps empty parts, so the empty line counts and
    // all 12 lines must come back.
    EXPECT_EQ(body.split(u"%0D%0A"_s).size(), lines.size());
    EXPECT_EQ(QUrl::fromPercentEncoding(body.split(u"%0D%0A"_s).at(3).toUtf8()), lines.at(3));
}

TEST(DeclarationFileTest, TheDigestCoversTheDocumentWithThePlaceholder)
{
    // The name has angle brackets and quotes to test the escaping, and accented letters, whose
    // bytes differ between UTF-8 and Windows-1250, to make the digest depend on the encoding.
    DeclarationFile::Data data;
    data.ownerName = u"Kovács <és> Társa \"Bt\""_s;
    data.ownerTaxNumber = u"12345678-1-42"_s;
    data.address = {u"1111"_s, u"Budapest"_s, u"Fő"_s, u"utca"_s, u"1."_s};
    data.programName = u"Ledgora"_s;
    data.programId = DeclarationFile::programId();
    data.developerName = DeclarationFile::developerName();
    data.developerTaxNumber = u"87654321-2-41"_s;
    data.acquired = QDate(2020, 1, 2);
    data.today = QDate(2026, 12, 14);
    const QByteArray bytes = DeclarationFile::formFillerXml(data);
    const QString text = QString::fromUtf8(bytes);

    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(text.startsWith(u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"_s));
    EXPECT_TRUE(text.endsWith(u"</nyomtatvanyok>\r\n"_s));
    EXPECT_FALSE(text.contains(u"\n\n"_s));
    // Equal counts mean that no line feed stands without its carriage return.
    EXPECT_EQ(text.count(u'\n'), text.count(u"\r\n"_s));
    // The owner's name is escaped wherever it stands.
    EXPECT_TRUE(text.contains(
        u"\t\t\t\t<nev>Kovács &lt;és&gt; Társa &quot;Bt&quot;</nev>"_s));
    EXPECT_FALSE(text.contains(u"<és>"_s));
    // Fields without a value are still written, as empty elements. Tax numbers lose their hyphens
    // (87654321-2-41 becomes 87654321241) and dates are written as yyyyMMdd (2 January 2020
    // becomes 20200102).
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0A0001E005A\">Budapest</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0A0001E012A\"></mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0001C006A\">87654321241</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0001C013A\">20200102</mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0B0001C014A\"></mezo>"_s));
    EXPECT_TRUE(text.contains(u"<mezo eazon=\"0A0001G002A\">20261214</mezo>"_s));

    // The digest is of the text as it was with the placeholder, in Windows-1250, lower case.
    const qsizetype open = text.indexOf(u"<hash>"_s) + 6;
    // A SHA-1 digest is 20 bytes, so 40 hexadecimal digits.
    const QString digest = text.mid(open, 40);
    EXPECT_EQ(digest, digest.toLower());
    // Putting the placeholder back over the digits restores the text that was hashed; a digest
    // cannot cover itself.
    QString withPlaceholder = text;
    withPlaceholder.replace(open, 40, u"<SHA1HASH>"_s);
    // Computed with Qt directly and not with DeclarationFile::hash, so that the expected value
    // does not rest on the code under test.
    EXPECT_EQ(digest, QString::fromLatin1(QCryptographicHash::hash(
                                              CodePage::toWin1250(withPlaceholder),
                                              QCryptographicHash::Sha1)
                                              .toHex()));
    // Hashing the finished text gives another value, so whoever checks the file has to restore the
    // placeholder first.
    EXPECT_NE(DeclarationFile::hash(withPlaceholder), DeclarationFile::hash(text));
    // The known SHA-1 of "abc". hash() returns upper case while the document holds lower case, so
    // the two need the same case before they are compared.
    EXPECT_EQ(DeclarationFile::hash(u"abc"_s), u"A9993E364706816ABA3E25717850C26C9CD0D89D"_s);
}
