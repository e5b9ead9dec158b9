#pragma once

#include "printing/engine/reportengine.h"
#include "printing/engine/reporttemplate.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// What the printed order sheet shows of one order; amounts in the order's currency.
struct OrderSheetData
{
    struct Line
    {
        QString name;
        double quantity = 0;
        double price = 0; // the net price paid for one
    };
    int orderId = 0;
    QDateTime orderDate;
    QString invoiceName, invoiceZip, invoiceCity, invoiceAddress;
    QString postName, postZip, postCity, postAddress;
    QString phone;
    QString paymentName, shippingName;
    double paymentPrice = 0, shippingPrice = 0; // gross
    double sumNetto = 0, sumAfa = 0, sumBrutto = 0;
    QString currencyName;
    QList<Line> lines;
};

// The order sheet (one A4 page template): title, order number and date, billing and postal
// addresses, payment and shipping methods with their gross costs, the lines, the three sums and
// the order's total, each amount "#,##0.00" and the currency's name; the title and header shapes
// in the print colour; a footer line with the program's name and version.
class OrderSheet : public ReportHandlers
{
public:
    OrderSheet(OrderSheetData data, std::function<QString(const QString &key)> text,
               QColor background, QString footer);

    PreparedReport prepare();
    static ReportTemplate buildTemplate();
    QString amount(double value) const;

    void startReport(ReportTemplate &report) override;
    void beforePrint(ReportObject &object) override;

private:
    class LineSource;
    QString address(const QString &name, const QString &zip, const QString &city,
                    const QString &street) const;

    OrderSheetData m_data;
    std::function<QString(const QString &key)> m_text;
    QColor m_background;
    QString m_footer;
    int m_line = 0;
};
