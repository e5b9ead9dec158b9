#pragma once

#include <QString>

// What the main window tells the webshop service's commands and their user: which commands the
// demo account may not send, and the message of each result code.
namespace CommandMessages {

// The webshop account is the demo one: its user name is "demo" in any case, or empty.
bool isDemoAccount(const QString &userName);
// Whether the command word may be sent with the account.
bool allowed(const QString &command, bool demoAccount);

// The result code whose message is the server's own text (shown as a warning).
inline constexpr int ServerMessage = 30;
// The language key of a result code's error message; empty for 0 and -1 (nothing to tell) and
// for ServerMessage; "UnkonwnErrorMessage" for a code not known.
QString messageKey(int resultCode);

} // namespace CommandMessages
