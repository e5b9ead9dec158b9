#pragma once

// What the files of DraftLines share: limits, special keys and small scopes.

#include "foundation/dataset/dataset.h"
#include "foundation/dataset/fieldvalue.h"
#include "foundation/shared/flagscope.h"
#include "foundation/shared/mainparams.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace draftline {

inline constexpr double MaxAmount = 9999999999.0;
inline constexpr int ReverseChargeKey = -100;
inline constexpr int NegativePriceProductType = 2;
inline constexpr int DRSProductSubType = 1;

// Tag 1 while a rule writes the other price fields of the line.
class TagScope
{
public:
    explicit TagScope(DataSet &dataSet)
        : m_dataSet(dataSet)
    {
        m_dataSet.Tag = 1;
    }
    ~TagScope() { m_dataSet.Tag = 0; }
    TagScope(const TagScope &) = delete;
    TagScope &operator=(const TagScope &) = delete;

private:
    DataSet &m_dataSet;
};

// The language text with each "%s" (or "%d") replaced by the next argument.
inline QString formatText(const QString &format, const QStringList &args)
{
    QString result;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size() &&
            (format[i + 1] == u's' || format[i + 1] == u'd') && next < args.size()) {
            result += args[next++];
            ++i;
            continue;
        }
        result += format[i];
    }
    return result;
}

// A number as FieldValue::toDouble reads it, a double without a detour.
inline double variantNumber(const QVariant &value)
{
    const QVariant::Private &held = value.data_ptr();
    if (!held.is_null && held.type() == QMetaType::fromType<double>())
        return held.get<double>();
    return FieldValue::toDouble(value);
}

// A discount rounded to a whole number, halves to the even neighbour.
inline double roundedHalfEven(double value)
{
    return std::nearbyint(value);
}

// The tab sheet of a document page and the language key of its line caption.
struct PageTexts
{
    QString tabSheet;
    QString itemCaption;
};

inline PageTexts pageTexts(TPageType page)
{
    switch (page) {
    case pgInvoice:
        return {QStringLiteral("MTsInvoice"), QStringLiteral("InvoiceItemCaption")};
    case pgAjanlat:
        return {QStringLiteral("MTsQuotation"), QStringLiteral("QuotationItemCaption")};
    case pgSzallitolevel:
        return {QStringLiteral("MTsDelivery"), QStringLiteral("DeliveryItemCaption")};
    case pgBejovoBizonylat:
        return {QStringLiteral("MTsIncomingCert"), QString()};
    default:
        return {};
    }
}

} // namespace draftline
