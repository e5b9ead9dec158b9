#pragma once

#include <QString>

// The tray monitor program's ini file ("Brellum.ini" in its folder): the section "KVWebShop"
// tells it where the program is and how often to look for webshop orders.
namespace TrayMonitorIni {

inline constexpr char16_t FileName[] = u"Brellum.ini";

struct Entry
{
    QString programFile; // the running program file
    QString configFile;  // the program's settings file
    QString watchUrl;    // the order-watch service
    int frequency = 15;  // minutes
};

// The file's text with the section written: a section already there only gets its "Frequency";
// otherwise the whole section is added at the end. Every other line stays as it was.
QString updated(const QString &content, const Entry &entry);

} // namespace TrayMonitorIni
