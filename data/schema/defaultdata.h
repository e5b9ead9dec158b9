#pragma once

#include <QString>

#include <utility>
#include <vector>

class Connection;
class QDate;

// Fills a database that has just received the schema with the rows that a first start needs:
// the setup row, the built-in administrator with its one-time password, the default currency,
// VAT keys, units, payment modes and rounding methods, the tax authority's code tables, one book
// of every document kind for the year of today, the advance-payment product and the default
// print, letter and webshop templates.
void insertDefaultData(Connection &db, const QDate &today, const QString &administratorPassword);

// The webshop's settings rows (key, value) that a new or an upgraded database starts with.
std::vector<std::pair<QString, QString>> webshopConfigurationDefaults();

// The tax authority's unit codes with their display labels, in the order they are inserted.
const std::vector<std::pair<QString, QString>> &navUnitCodes();

// One built-in barcode label template (millimetres).
struct DefaultBarcodeLabel
{
    QString name;
    int margin; // bottom and top
    int pageWidth;
    int sideMargin; // left and right
    int endless;
    int columns;
    int ticketHeight;
    int barcodeHeight;
    int zoom;
};

// The barcode label templates that a new or an upgraded database starts with.
const std::vector<DefaultBarcodeLabel> &defaultBarcodeLabels();

// A built-in default text (templates, letters, messages) by its file name; throws when missing.
QString defaultText(const QString &name);

// The title and subject the reminder templates ship with.
inline constexpr char16_t DefaultReminderTitle[] = u"Fizetési felszólítás";
