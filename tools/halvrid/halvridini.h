#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The connection file "Halvrid.ini" of a program folder, by which Ledgora and Parvane reach the
// database: four CR LF lines in the ANSI code page (Windows-1250), "[Vendrix-Network]", the
// connection string as "Database=", the database user and password scrambled by TSymEncoder as
// "User_Name=" and "Password=".
namespace HalvridIni {

inline constexpr char16_t FileName[] = u"Halvrid.ini";
// The fixed database alias and user of a network installation.
inline constexpr char16_t DatabaseAlias[] = u"ledgora";
inline constexpr char16_t DatabaseUser[] = u"ledgora";

struct Contents
{
    QByteArray bytes;
    // False when the value is left empty because the scrambler takes at most 20 bytes or the
    // code page lacks one of its characters: storing it would give back another value.
    bool userNameStored = true;
    bool passwordStored = true;
};

// Throws std::invalid_argument when the code page cannot hold the connection string.
Contents contents(const QString &database, const QString &userName, const QString &password);

// Writes the file into outputDir in place of any earlier one, readable and writable by its owner
// only (the scrambled password can be unscrambled); the earlier one stays as it was when the new
// one cannot be written. Throws std::runtime_error then, std::invalid_argument as contents()
// does.
Contents write(const QString &outputDir, const QString &database, const QString &userName,
               const QString &password);

// Every IPv4 address that this machine's host name resolves to, in dotted form and in the
// resolver's order; at most 10. Empty when the name cannot be taken or resolved.
QStringList GetLocalIPAddresses();
// The first address, or "127.0.0.1" when there is none.
QString hostOf(const QStringList &addresses);

} // namespace HalvridIni
