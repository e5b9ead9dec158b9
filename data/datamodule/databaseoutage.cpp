/*
 * Sorts a failed database attachment into one of three kinds and words it for the user. kindOf
 * turns the error into a Kind, which reason expands to a full sentence and caption to a short
 * phrase. Both take their words from the translation provider by key and fall back to built-in
 * Hungarian text. Nothing is kept between calls.
 */
#include "data/datamodule/databaseoutage.h"

#include "foundation/db/dberror.h"
#include "foundation/translation/tkorvprovider.h"

using namespace Qt::StringLiterals;

namespace {

// Engine codes of an attachment the server turned away although it answered.
constexpr int DatabaseShutDownCode = 335544528;   // isc_shutdown
constexpr int LoginRefusedCode = 335544472;       // isc_login
constexpr int TooManyAttachmentsCode = 335544744; // isc_max_att_exceeded
constexpr int WireCryptMismatchCode = 335545064;  // isc_wirecrypt_incompatible
// The server's own part of the login failed: seen while a server is being stopped, or when its
// security database cannot be used.
constexpr int ServerLoginErrorCode = 335545106; // isc_login_error

// An empty translation counts as a missing one, so a key can't be used to show nothing.
QString textOr(const TKorvProvider &texts, const QString &key, const QString &fallback)
{
    const QString text = texts.GetValue(key);
    return text.isEmpty() ? fallback : text;
}

} // namespace

namespace DatabaseOutage {

Kind kindOf(const DbError &error)
{
    // The shut-down code is tested before the lost-connection check, so it gives ShutDown whatever
    // that check would say of it.
    if (error.gdsCode() == DatabaseShutDownCode)
        return Kind::ShutDown;
    if (error.isConnectionLost())
        return Kind::Unreachable;
    // Everything else lands here, even an error that has nothing to do with attaching, so pass
    // only errors of a connection attempt.
    return Kind::Refused;
}

// The error is read only for Refused; the other kinds have fixed sentences.
QString reason(Kind kind, const DbError &error, const TKorvProvider &texts)
{
    switch (kind) {
    case Kind::Unreachable:
        // Leaves the switch for the closing return, which also serves a value outside the enum.
        break;
    case Kind::ShutDown:
        return textOr(texts, u"ShellDatabaseShutDownInformation"_s,
                      u"Az adatbázist a rendszergazda lezárta (karbantartás miatt leállította), "
                      "ezért most nem lehet hozzá kapcsolódni."_s);
    case Kind::Refused: {
        QString why;
        switch (error.gdsCode()) {
        case LoginRefusedCode:
            why = textOr(texts, u"ShellDatabaseLoginRefusedReason"_s,
                         u"nem fogadja el a bejelentkezést: a kapcsolati fájl felhasználója "
                         "vagy jelszava nem érvényes"_s);
            break;
        case WireCryptMismatchCode:
            why = textOr(texts, u"ShellDatabaseWireCryptReason"_s,
                         u"a kapcsolat titkosításának beállítása (WireCrypt) a szerveren "
                         "nem egyezik a programéval"_s);
            break;
        case ServerLoginErrorCode:
            why = textOr(texts, u"ShellDatabaseServerLoginErrorReason"_s,
                         u"a bejelentkezés a szerveren hibába ütközött; ha a szerver éppen leáll, "
                         "ez átmeneti, ha tartósan így marad, az okát a szerver naplója "
                         "(firebird.log) mondja meg"_s);
            break;
        case TooManyAttachmentsCode:
            why = textOr(texts, u"ShellDatabaseTooManyAttachmentsReason"_s,
                         u"túl sok a kapcsolat az adatbázishoz"_s);
            break;
        default:
            // Only the first line of the message is kept: "rejected\ndetails" becomes "a szerver
            // válasza: rejected", which then fills the parentheses of the sentence below.
            // Translations of both texts need their %1, or the cause is lost.
            why = textOr(texts, u"ShellDatabaseRefusedReason"_s, u"a szerver válasza: %1"_s)
                      .arg(error.message().section(u'\n', 0, 0).trimmed());
            break;
        }
        return textOr(texts, u"ShellDatabaseRefusedInformation"_s,
                      u"Az adatbázis-szerver most nem fogad kapcsolatot (%1)."_s)
            .arg(why);
    }
    }
    return textOr(texts, u"ShellDatabaseServerUnreachableReason"_s,
                  u"Az adatbázis-szerver nem érhető el (leállt, vagy megszakadt a hálózati "
                  "kapcsolat)."_s);
}

// Takes no error, so a refusal has one phrase here whatever its cause.
QString caption(Kind kind, const TKorvProvider &texts)
{
    switch (kind) {
    case Kind::Unreachable:
        break;
    case Kind::ShutDown:
        return textOr(texts, u"ShellDatabaseShutDownCaption"_s,
                      u"az adatbázist a rendszergazda lezárta"_s);
    case Kind::Refused:
        return textOr(texts, u"ShellDatabaseRefusedCaption"_s,
                      u"az adatbázis-szerver nem fogad kapcsolatot"_s);
    }
    return textOr(texts, u"ShellDatabaseServerUnreachableCaption"_s,
                  u"az adatbázis-szerver nem érhető el"_s);
}

} // namespace DatabaseOutage
