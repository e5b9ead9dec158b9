#pragma once

#include "printing/engine/reportengine.h"

#include <QHash>
#include <QString>

#include <functional>

class DataSet;

// The printed stock list (template FRkeszletlista) and the full inventory (FRLeltarFull): the
// rows of their dataset in its order under headings in the language's texts (translate), each
// "F_" cell with the field's text as the lists show it, the title of an inventory by its kind (a
// cancelling copy and a cancelled inventory say so) and the sums of the values per currency.
// The datasets' current rows are kept.
class StockReport : public ReportHandlers
{
public:
    static const QString FRkeszletlista;
    static const QString FRLeltarFull;
    static const QString FRLeltarFull_WS;

    // The stock list over KeszletlistaQ.
    static StockReport stockList(DataSet &list);
    // A closed inventory over the print queries that GetLeltarPrintData opened.
    static StockReport inventory(DataSet &header, DataSet &lines);

    // The texts the report takes from the language and the page: its title, the filter line
    // ("Filter") and the sums' caption; and the
    // language's text of a key, for an inventory's headings and sums (unset: the key).
    QHash<QString, QString> texts;
    std::function<QString(const QString &key)> translate;
    // An inventory's valuation: gross prices, and the last purchase price instead of the list
    // price.
    bool gross = false;
    bool byLastCost = false;
    // With the webshop: the stock list adds the webshop stock column; an inventory prints the
    // program's and the webshop's quantities side by side with their sums (FRLeltarFull_WS) and
    // values both together.
    bool webshop = false;

    // Throws ReportError when the template cannot be read.
    PreparedReport prepare();

    void beforePrintBand(Band &band) override;
    void beforePrint(ReportObject &object) override;

    // The value sums, one line per currency.
    QString sumText() const;

private:
    StockReport(QString templateName, QString sourceName, DataSet &rows, DataSet *header);
    QString cellText(const QString &field) const;
    double rowValue() const;
    // An inventory line's book and counted quantity (the webshop's added in its form).
    double bookQuantity() const;
    double countedQuantity() const;
    // The webshop stock column of the stock list, the side-by-side quantities of an inventory.
    void addWebshopColumns(ReportTemplate &report) const;
    QString rowCurrency() const;
    // An inventory line's valuation price, and the inventory's kind (1: a cancelling copy).
    double inventoryPrice() const;
    int inventoryType() const;
    QString text(const QString &key) const { return translate ? translate(key) : key; }
    QString heading(const QString &name) const;
    QString inventoryHeading(const QString &name) const;

    QString m_template;
    QString m_source;
    DataSet &m_rows;
    DataSet *m_header = nullptr;
    struct Sums
    {
        QString currency;
        double value = 0; // the stock list's value; an inventory's counted value
        double book = 0;  // an inventory's book value
    };
    QList<Sums> m_sums;
};
