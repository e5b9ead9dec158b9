/*
 * Checks the main window's helper functions by plain calls, with neither a window nor a database.
 * Fixed inputs cover names, uptime, date formats, window placement and the client library's
 * version. The adjusted date format is passed on to the formatting function, and the two placement
 * tests run through tables whose rows name themselves on failure.
 */
#include "tests/support/qstringprinting.h"
#include "shell/core/mainformservices.h"

#include <QDate>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace MainFormServices;

TEST(WorkstationNames, KeepOnlyWhatDatabaseNamesAndLiteralsTake)
{
    // Accented letters and the hyphen are dropped, not replaced, while the underscore and digits
    // stay.
    EXPECT_EQ(cleanedUserName(u"kovács_józsef-2"_s), u"kovcs_jzsef2"_s);
    EXPECT_EQ(cleanedUserName(u"Admin"_s), u"Admin"_s);
    // Here the hyphen and plus become underscores instead, and below an apostrophe is doubled, as
    // an SQL literal needs.
    EXPECT_EQ(cleanedComputerName(u"desk-01+a"_s), u"desk_01_a"_s);
    EXPECT_EQ(cleanedComputerName(u"o'neil"_s), u"o''neil"_s);
    EXPECT_EQ(lockName(u"admin"_s, u"DESK_01"_s), u"admin-DESK_01"_s);
}

TEST(UptimeText, ShowsDaysThenTwoDigitHoursMinutesAndSeconds)
{
    // 90061 seconds are 86400 + 3600 + 60 + 1, one of each unit. The next case shows that a
    // started second is cut off, not rounded up.
    EXPECT_EQ(uptimeText(90061 * 1000LL), u"1d 01h 01m 01s"_s);
    EXPECT_EQ(uptimeText(59'999), u"0d 00h 00m 59s"_s);
    EXPECT_EQ(uptimeText(12LL * 86400 * 1000 + 23 * 3600 * 1000), u"12d 23h 00m 00s"_s);
}

TEST(ShortDateFormat, TakesTheBlanksOutOfTheHungarianFormat)
{
    // The dots become slashes and the dot moves into the separator, replacing the hyphen passed
    // in. Formatting puts it back, so the date ends with a dot again.
    const ShortDateFormat adjusted = adjustShortDateFormat(u"yyyy. MM. dd."_s, u'-');
    EXPECT_EQ(adjusted.format, u"yyyy/MM/dd/"_s);
    EXPECT_EQ(adjusted.separator, u'.');
    EXPECT_EQ(formatShortDate(QDate(2024, 3, 5), adjusted), u"2024.03.05."_s);

    const ShortDateFormat unchanged = adjustShortDateFormat(u"dd.MM.yyyy"_s, u'.');
    EXPECT_EQ(unchanged.format, u"dd.MM.yyyy"_s);
}

TEST(FirstRunGeometry, ScalesByScreenWidthAndCentres)
{
    struct Row
    {
        QSize screen;
        FirstRunGeometry expected;
    };
    // The share of the screen shrinks as it widens: 90% of 1440 is 1296, 85% of 1680 is 1428, 80%
    // of 1920 is 1536.
    const Row rows[] = {
        {{1366, 768}, {true, 0, 0, 0, 0}},
        {{1440, 900}, {false, 72, 45, 1296, 810}},
        {{1680, 1050}, {false, 126, 79, 1428, 892}}, // 892.5 rounds to even; 157 / 2 truncates
        {{1920, 1080}, {false, 192, 108, 1536, 864}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.screen.width());
        const FirstRunGeometry geometry = firstRunGeometry(row.screen);
        EXPECT_EQ(geometry.maximized, row.expected.maximized);
        // A maximized window's numbers are not compared, so the zeros in its row only fill the
        // fields.
        if (!row.expected.maximized) {
            EXPECT_EQ(geometry.width, row.expected.width);
            EXPECT_EQ(geometry.height, row.expected.height);
            EXPECT_EQ(geometry.left, row.expected.left);
            EXPECT_EQ(geometry.top, row.expected.top);
        }
    }
}

TEST(FittedGeometry, KeepsAPlaceOnTheScreenAndBringsTheRestOnIt)
{
    struct Row
    {
        const char *what;
        QRect stored;
        QRect available;
        QRect expected;
    };
    const QRect screen(0, 0, 1360, 768);
    // A window that fits keeps its size and is only moved: 1360 - 1024 gives left 336, 768 - 700
    // gives top 68. Only one larger than the free area is cut down.
    const Row rows[] = {
        {"on the screen", {100, 100, 1024, 600}, screen, {100, 100, 1024, 600}},
        {"filling it exactly", screen, screen, screen},
        {"stored on a larger screen", {120, 75, 1360, 850}, screen, {0, 0, 1360, 768}},
        {"hanging over the right and bottom", {800, 500, 1024, 700}, screen, {336, 68, 1024, 700}},
        {"left of and above it", {-300, -40, 800, 600}, screen, {0, 0, 800, 600}},
        {"on a screen taken away", {2000, 100, 800, 600}, screen, {560, 100, 800, 600}},
        {"a free area beside a panel", {0, 0, 1024, 768}, {0, 30, 1360, 738}, {0, 30, 1024, 738}},
        {"on the second of two screens",
         {1500, 50, 800, 600},
         {1360, 0, 1920, 1080},
         {1500, 50, 800, 600}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(fittedGeometry(row.stored, row.available), row.expected);
    }
}

TEST(FirebirdClientVersion, ReadsTheLoadedLibrarysVersion)
{
    // The Qt line comes first with a version of its own, so the search must go by the library's
    // name.
    const QString maps =
        u"7f00-7f10 r-xp 0 08:01 12 /usr/lib/x86_64-linux-gnu/libQt6Core.so.6.4.2\n"
        "7f20-7f30 r-xp 0 08:01 13 /usr/lib/x86_64-linux-gnu/libfbclient.so.3.0.11\n"_s;
    EXPECT_EQ(firebirdClientVersion(maps), u"3.0"_s);
    EXPECT_EQ(firebirdClientVersion(u"7f00-7f10 r-xp 0 08:01 12 /usr/lib/libc.so.6\n"_s),
              u"<n/a>"_s);
}
