/*
 * Decides whether an account may send a command and turns the service's result codes into language
 * keys. The account check takes a ready flag, the kind isDemoAccount returns, so the user name is
 * judged in one place. The functions keep no state apart from constant tables built on first use.
 */
#include "shell/core/commandmessages.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace CommandMessages {

// Surrounding spaces are ignored: " Demo " and a blank name count as demo, "demo1" does not.
bool isDemoAccount(const QString &userName)
{
    const QString name = userName.trimmed();
    return name.isEmpty() || name.compare(u"demo"_s, Qt::CaseInsensitive) == 0;
}

bool allowed(const QString &command, bool demoAccount)
{
    if (!demoAccount)
        return true;
    // This lists what is refused, so a new command is open to the demo account until it is added
    // here. The match is exact, including upper case.
    static const QStringList refused{u"CHANGE_EMAIL"_s, u"SET_STOREDATA"_s, u"PASSWD"_s,
                                     u"SET_LANGITEMS"_s};
    return !refused.contains(command);
}

QString messageKey(int resultCode)
{
    // These codes must leave before the lookup, whose fallback would otherwise report success (0)
    // as an unknown error.
    if (resultCode == 0 || resultCode == -1 || resultCode == ServerMessage)
        return {};
    static const QHash<int, QString> keys{
        {1, u"PrmErrorMessage"_s},
        {2, u"UsedUserNameMessage"_s},
        {3, u"ShortUserNameMessage"_s},
        {4, u"ShortPasswdMessage"_s},
        {5, u"UnkonwnErrorMessage"_s},
        {6, u"MustActivateMessage"_s},
        {7, u"IdentifyErrorMessage"_s},
        {8, u"CantActivateMessage"_s},
        {9, u"MsgSendFailedMessage"_s},
        {10, u"MsgBadRcptToMessage"_s},
        {11, u"MsgQueryFailedMessage"_s},
        {12, u"NoBannerAvailableMessage"_s},
        {13, u"UsedMobileNumMessage"_s},
        {14, u"CompanyInfoNeedMessage"_s},
        {15, u"UnknownCompanyMessage"_s},
        {16, u"UnknownServiceMessage"_s},
        {17, u"NotUniqueServiceMessage"_s},
        {18, u"NotPayServiceMessage"_s},
        {19, u"CommErrorMessage"_s},
        {20, u"EmptyMobileNumMessage"_s},
        {21, u"CantDeleteMessage"_s},
        {22, u"NoSMSDaemonMessage"_s},
        {23, u"CantResignMessage"_s},
        {24, u"ProxyAuthErrorMessage"_s},
        {25, u"CantSendPasswordErrorMessage"_s},
        {26, u"UserNotFoundErrorMessage"_s},
        {27, u"OwnCreditGivingErrorMessage"_s},
        {28, u"NotEnoughCreditErrorMessage"_s},
        {29, u"RecipientUserNonEnteredErrorMessage"_s},
        {101, u"UsedWebShopErrorMessage"_s},
        {102, u"UsedEmailMessage"_s},
        {103, u"IDNotExistsMessage"_s},
        {104, u"ExpiredDemoMessage"_s},
    };
    // Code 5 and a code outside the table, such as 999, give the same key.
    return keys.value(resultCode, u"UnkonwnErrorMessage"_s);
}

} // namespace CommandMessages
