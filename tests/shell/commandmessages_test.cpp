/*
 * Checks, on plain values and strings in memory, which commands a demo account may send, which
 * text key a result code gives, and how an ini text is rewritten for a monitored program. The
 * cases share no state, so they can run in any order.
 */
#include "shell/core/commandmessages.h"
#include "shell/core/traymonitorini.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(CommandMessages, TheDemoAccountMayNotChangeTheAccount)
{
    // A blank or null account name counts as the demo account too, and case does not matter.
    for (const QString &demo : {u"DEMO"_s, u"demo"_s, u"  "_s, QString()}) {
        EXPECT_TRUE(CommandMessages::isDemoAccount(demo)) << demo.toStdString();
        EXPECT_FALSE(CommandMessages::allowed(u"PASSWD"_s, true));
    }
    EXPECT_FALSE(CommandMessages::isDemoAccount(u"bolt_kft"_s));
    for (const QString &command :
         {u"CHANGE_EMAIL"_s, u"SET_STOREDATA"_s, u"PASSWD"_s, u"SET_LANGITEMS"_s}) {
        EXPECT_FALSE(CommandMessages::allowed(command, true)) << command.toStdString();
        EXPECT_TRUE(CommandMessages::allowed(command, false)) << command.toStdString();
    }
    // The demo account is refused by command, not altogether: this one still passes.
    EXPECT_TRUE(CommandMessages::allowed(u"GET_ORDERS"_s, true));
}

TEST(CommandMessages, EachResultCodeHasItsMessage)
{
    // An empty key means there is no message of its own to show; 31 and 105, just past listed
    // codes, fall to the general one.
    const struct
    {
        int code;
        QString key;
    } rows[] = {
        {0, {}},
        {-1, {}},
        {30, {}}, // the server's own text
        {1, u"PrmErrorMessage"_s},
        {24, u"ProxyAuthErrorMessage"_s},
        {29, u"RecipientUserNonEnteredErrorMessage"_s},
        {104, u"ExpiredDemoMessage"_s},
        {31, u"UnkonwnErrorMessage"_s},
        {105, u"UnkonwnErrorMessage"_s},
    };
    for (const auto &row : rows)
        EXPECT_EQ(CommandMessages::messageKey(row.code), row.key) << row.code;
}

TEST(TrayMonitorIni, ANewSectionGetsEveryValueInOrderAndAnOldOneOnlyTheFrequency)
{
    TrayMonitorIni::Entry entry{u"/opt/ledgora/ledgora"_s, u"/opt/ledgora/Ledgora.ini"_s,
                                u"ws-php/ws_order_watch.php"_s, 30};
    const QString other = u"[Other]\r\nKey=1\r\n"_s;
    EXPECT_EQ(TrayMonitorIni::updated(other, entry),
              u"[Other]\r\nKey=1\r\n[KVWebShop]\r\nLocation=/opt/ledgora/ledgora\r\nID=90\r\n"
              "WindowType=TMainForm\r\nProcessName=KVWebShop\r\n"
              "ConfigFile=/opt/ledgora/Ledgora.ini\r\nKVAuth=1\r\nUserKey=UserName\r\n"
              "PasswdKey=Pwd\r\nURL=ws-php/ws_order_watch.php\r\nFrequency=30\r\n"
              "Event1=1 1425 0 0\r\n"_s);

    // The existing section keeps its own Location, though the entry has another, and its "\n" line
    // ends; only 15 becomes 30.
    const QString known = u"[KVWebShop]\nLocation=/elsewhere\nFrequency=15\n\n[Next]\nA=b\n"_s;
    EXPECT_EQ(TrayMonitorIni::updated(known, entry),
              u"[KVWebShop]\nLocation=/elsewhere\nFrequency=30\n\n[Next]\nA=b\n"_s);
    // A missing Frequency goes after the section's last key, before the blank line, so that it
    // does not land in [Next].
    const QString withoutFrequency = u"[KVWebShop]\nLocation=/elsewhere\n\n[Next]\n"_s;
    EXPECT_EQ(TrayMonitorIni::updated(withoutFrequency, entry),
              u"[KVWebShop]\nLocation=/elsewhere\nFrequency=30\n\n[Next]\n"_s);
}
