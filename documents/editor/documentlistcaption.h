#pragma once

#include <QString>

#include <functional>

// The filter line printed under a document list's title: the head, then each filter whose box is
// on, in a fixed order, each with the text its value control shows, then the order. A product
// filter whose text is blank adds nothing; any other box that is on adds its item even when its
// value is empty. Every item, the order too, stands after a blank ("Szűrési feltétel: Rendezés=
// Dátum").
struct DocumentListCaptionTexts
{
    bool productOn = false;
    QString product;
    bool dateOn = false;
    QString from, to; // as the date controls show them
    bool currencyOn = false;
    QString currency;
    bool supplierOn = false;
    QString supplier;
    QString order;
};

QString documentListFilterCaption(const DocumentListCaptionTexts &texts,
                                  const std::function<QString(const QString &key)> &text);

// The line of a list filtered by a date range only (the cash vouchers, the till receipts): the
// range when its box is on, else empty.
QString dateRangeListCaption(bool dateOn, const QString &from, const QString &to,
                               const std::function<QString(const QString &key)> &text);
