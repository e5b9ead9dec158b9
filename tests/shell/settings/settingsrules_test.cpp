/*
 * Checks the settings rules that need neither a database nor a window: the order of the pages, the
 * choice of printer, the language files, ports and proxy values, starting the upgrade program,
 * refusals while drafts are open, print line positions and the EAN-13 prefix. The functions take
 * what they depend on as arguments, such as the date, the installed printers or the function that
 * starts a program, so the results do not vary with the machine. Tests that need files make them
 * in a temporary folder. Where many inputs share one rule they stand in a table, and SCOPED_TRACE
 * names the row that failed.
 */
#include "shell/settings/documentoptions.h"
#include "shell/settings/internetsettings.h"
#include "shell/settings/languagefiles.h"
#include "shell/settings/programsettings.h"
#include "shell/settings/settingstree.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(SettingsTreeTest, TheUsersPageKeepsItsPositionAndTheWebshopPagesCloseTheTree)
{
    const auto plain = SettingsTree::pages(false);
    const auto webshop = SettingsTree::pages(true);
    // Four webshop pages come after the 17 plain ones, at indexes 17 to 20, so the fixed positions
    // checked below hold with or without them.
    ASSERT_EQ(plain.size(), 17u);
    ASSERT_EQ(webshop.size(), 21u);
    EXPECT_EQ(plain[SettingsTree::ProgramPosition].name, u"Program"_s);
    EXPECT_EQ(plain[SettingsTree::ProductsPosition].name, u"Products"_s);
    EXPECT_EQ(plain[SettingsTree::UsersPosition].name, u"Users"_s);
    EXPECT_EQ(plain[SettingsTree::HotkeyPosition].name, u"Hotkey"_s);
    EXPECT_EQ(webshop[17].name, u"Webshop"_s);
    EXPECT_EQ(webshop[20].parentName, u"Webshop"_s);
}

TEST(ProgramSettingsTest, ARemovedPrinterFallsBackToTheDefaultOne)
{
    struct Case
    {
        const char *name;
        QStringList installed;
        QString stored, systemDefault;
        int index;
        bool store, changedOnStart;
    };
    // In the third row "Gone" is not installed but the default "B" is, at index 1. In the fourth
    // the default "X" is missing too, so index 0 is taken; the name is still to be stored, but the
    // choice does not count as changed on start.
    const Case cases[] = {
        {"no printers", {}, u"A"_s, u"A"_s, -1, false, false},
        {"stored one installed", {u"A"_s, u"B"_s}, u"B"_s, u"A"_s, 1, false, false},
        {"removed: the default", {u"A"_s, u"B"_s}, u"Gone"_s, u"B"_s, 1, true, true},
        {"removed, no default: the first", {u"A"_s, u"B"_s}, u"Gone"_s, u"X"_s, 0, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto choice = ProgramSettings::choosePrinter(c.installed, c.stored, c.systemDefault);
        EXPECT_EQ(choice.index, c.index);
        EXPECT_EQ(choice.storeName, c.store);
        EXPECT_EQ(choice.changedOnStart, c.changedOnStart);
    }
}

TEST(ProgramSettingsTest, TheActiveIntervalCountsMonthsOfThirtyDays)
{
    // 30 days before December 13 is November 13, which a calendar month would give as well. The
    // second check tells them apart: 1200 * 30 = 36000 days, while a hundred calendar years have
    // over 36500.
    const QDate today(2026, 12, 13);
    EXPECT_EQ(ProgramSettings::activeIntervalStart(1, today), today.addDays(-30));
    EXPECT_EQ(ProgramSettings::activeIntervalStart(1200, today), today.addDays(-36000));
    // The literal is split because a hex escape takes every hex digit that follows: "\x1dc" would
    // be one character.
    EXPECT_EQ(ProgramSettings::withoutSeparators(u"ab\x1d" "c\x1e\x1f"_s), u"abc"_s);
}

TEST(LanguageFilesTest, OnlyKviFilesAreOfferedWithMagyarFirst)
{
    QTemporaryDir folder;
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(QDir(folder.path()).filePath(name));
        // A failed assertion here leaves only the lambda; the test itself goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The prefix appears in both cases, "KVI_" and "kvi_", and both files must be found. The CRLF
    // line ends must not stay in the values: the version is expected as "5".
    write(u"KVI_english.lng"_s, "Version=3\r\nLanguage=English\r\nX=y\r\n");
    write(u"kvi_hungarian.lng"_s, "Version=5\r\nLanguage=Magyar\r\n");
    write(u"KVI_short.lng"_s, "Version=1\r\n");
    write(u"other.lng"_s, "Version=1\r\nLanguage=Other\r\n");
    write(u"KVI_english.flg"_s, "BM");

    const QList<LanguageFile> files = LanguageFiles::scan(folder.path());

    // Three of the five files are languages: "other.lng" lacks the prefix, and the .flg file only
    // supplies the flag of the language with the same base name.
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].displayName, u"Magyar"_s);
    EXPECT_EQ(files[0].fileName, u"kvi_hungarian.lng"_s);
    EXPECT_EQ(files[0].version, u"5"_s);
    EXPECT_EQ(files[1].displayName, u"English"_s);
    EXPECT_FALSE(files[1].flagPath.isEmpty());
    EXPECT_TRUE(files[0].flagPath.isEmpty());
    EXPECT_EQ(files[2].displayName, QString()); // one line only: no name
    EXPECT_EQ(LanguageFiles::selectedIndex(files, u"KVI_english.lng"_s), 1);
    // An unknown file name selects the first entry.
    EXPECT_EQ(LanguageFiles::selectedIndex(files, u"KVI_missing.lng"_s), 0);
    EXPECT_TRUE(LanguageFiles::scan(QDir(folder.path()).filePath(u"none"_s)).isEmpty());
}

TEST(InternetSettingsTest, APortThatIsNoNumberIsNotTaken)
{
    EXPECT_EQ(InternetSettings::parsePort(u"8080"_s), 8080);
    EXPECT_EQ(InternetSettings::parsePort(u"0"_s), 0);
    EXPECT_FALSE(InternetSettings::parsePort(u""_s));
    EXPECT_FALSE(InternetSettings::parsePort(u"80a"_s));
    // A number, but above 65535, the highest TCP port.
    EXPECT_FALSE(InternetSettings::parsePort(u"70000"_s));
    EXPECT_FALSE(InternetSettings::parsePort(u"-1"_s));
}

TEST(InternetSettingsTest, TheSystemProxyValueSplitsAtTheFirstColon)
{
    const auto plain = InternetSettings::splitProxyServer(u"proxy.local:8080"_s);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->server, u"proxy.local"_s);
    EXPECT_EQ(plain->port, u"8080"_s);
    const auto longPort = InternetSettings::splitProxyServer(u"h:1234567"_s);
    ASSERT_TRUE(longPort);
    // The port is cut to five characters, as many as the highest port has; it stays text and is
    // not checked as a number here.
    EXPECT_EQ(longPort->port, u"12345"_s);
    EXPECT_FALSE(InternetSettings::splitProxyServer(u"proxy.local"_s));
}

TEST(InternetSettingsTest, TheUpgradeProgramStartsOnlyByItsFullPathInTheProgramFolder)
{
    QTemporaryDir folder;
    QStringList started;
    // Stands in for launching a process: it notes the program and reports success.
    const auto start = [&](const QString &program) {
        started.append(program);
        return true;
    };
    // Without the file the start function must not even be called.
    EXPECT_FALSE(InternetSettings::startUpgradeProgram(folder.path(), start));
    EXPECT_TRUE(started.isEmpty());

    const QString path = InternetSettings::upgradeProgramPath(folder.path());
    QFile program(path);
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(InternetSettings::startUpgradeProgram(folder.path(), start));
    EXPECT_EQ(started, QStringList{path});
    // A bare name would be looked up along the search path and could start some other program.
    EXPECT_TRUE(QDir::isAbsolutePath(started.value(0)));
}

TEST(DocumentOptionsTest, OpenDraftsRefuseTheOptionsThatChangeThem)
{
    struct Case
    {
        const char *name;
        OpenDrafts drafts;
        bool gross, discount, fee;
    };
    OpenDrafts none, invoice, deposit, inventory, incoming;
    invoice.invoice = true;
    deposit.depositInvoice = true;
    inventory.inventory = true;
    incoming.incomingCert = true;
    // An open invoice blocks all three options, a deposit invoice only the gross price, an
    // inventory count or incoming voucher the gross price and the discount.
    const Case cases[] = {
        {"nothing open", none, false, false, false},
        {"invoice", invoice, true, true, true},
        {"deposit invoice", deposit, true, false, false},
        {"inventory count", inventory, true, true, false},
        {"incoming voucher", incoming, true, true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first two return a reason, present when the change is refused; the fee check is a
        // plain bool.
        EXPECT_EQ(DocumentOptions::grossUnitPriceRefusal(c.drafts).has_value(), c.gross);
        EXPECT_EQ(DocumentOptions::discountRefusal(c.drafts).has_value(), c.discount);
        EXPECT_EQ(DocumentOptions::environmentalFeeRefused(c.drafts), c.fee);
    }
}

TEST(DocumentOptionsTest, PrintLinePositions)
{
    EXPECT_EQ(DocumentOptions::lineThicknessPosition(1.5), 0);
    EXPECT_EQ(DocumentOptions::lineThicknessPosition(0.5), 1);
    // Position 1 begins at 0.5, so 0.49 falls to position 2, whose own thickness is 0.25: a stored
    // value need not survive the way to a position and back.
    EXPECT_EQ(DocumentOptions::lineThicknessPosition(0.49), 2);
    EXPECT_EQ(DocumentOptions::lineThickness(2), 0.25);
    EXPECT_EQ(DocumentOptions::lineColorPosition(8421504), 2);
    // A colour outside the list has no position.
    EXPECT_EQ(DocumentOptions::lineColorPosition(123), -1);
    EXPECT_EQ(DocumentOptions::lineColor(4), 14474460);
    EXPECT_EQ(DocumentOptions::shownInvoiceCount(0), 100);
    // 0 and 150 both end at 100, while 7 is taken as it is.
    EXPECT_EQ(DocumentOptions::shownInvoiceCount(150), 100);
    EXPECT_EQ(DocumentOptions::shownInvoiceCount(7), 7);
}

TEST(Ean13PrefixTest, ThePrefixLengthDecidesTheEditablePositions)
{
    struct Case
    {
        int length;
        QString editable7to10;
        QString maximum;
    };
    // The product number fills what the prefix leaves of the first twelve positions. With length
    // 8, positions 7 and 8 are editable and 12 - 8 = 4 digits remain, hence 10 000 products.
    const Case cases[] = {
        {6, u"----"_s, u"1 000 000"_s}, {7, u"x---"_s, u"100 000"_s},
        {8, u"xx--"_s, u"10 000"_s},    {9, u"xxx-"_s, u"1 000"_s},
        {10, u"xxxx"_s, u"100"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        QString editable;
        for (int position = 7; position <= 10; ++position)
            editable.append(Ean13Prefix::editable(position, c.length) ? u'x' : u'-');
        EXPECT_EQ(editable, c.editable7to10);
        EXPECT_EQ(Ean13Prefix::productMaximum(c.length), c.maximum);
        EXPECT_FALSE(Ean13Prefix::editable(11, c.length));
        EXPECT_FALSE(Ean13Prefix::editable(13, c.length));
    }
}

TEST(Ean13PrefixTest, NumbersAreShownPaddedAndStoredOnlyFromDigits)
{
    // Country 40 is padded to three digits, "040", and company 123 to the other five of the
    // prefix, "00123"; zeros fill up to position 12, and "C" holds the place of the check digit.
    EXPECT_EQ(Ean13Prefix::digits(40, 123, 8).join(QString()), u"040001230000C"_s);
    EXPECT_EQ(Ean13Prefix::digits(599, 1234567, 10).join(QString()), u"599123456700C"_s);
    EXPECT_EQ(Ean13Prefix::digits(599, 12, 6).join(QString()), u"599012000000C"_s);

    const QStringList shown = Ean13Prefix::digits(40, 123, 8);
    const auto back = Ean13Prefix::numbers(shown, 8);
    EXPECT_EQ(back.countryId, 40);
    EXPECT_EQ(back.companyId, 123);

    QStringList ten = u"5,9,9,1,2,3,4,5,6,7"_s.split(u',');
    EXPECT_EQ(Ean13Prefix::numbers(ten, 8).companyId, 12345); // shortened prefix: five digits
    EXPECT_EQ(Ean13Prefix::numbers(ten, 6).companyId, 123);
    // Index 4 is position 5, inside the company number, so only that number is lost and the
    // country is still read.
    ten[4] = u"x"_s;
    const auto refused = Ean13Prefix::numbers(ten, 10);
    EXPECT_EQ(refused.countryId, 599);
    EXPECT_FALSE(refused.companyId);
}
