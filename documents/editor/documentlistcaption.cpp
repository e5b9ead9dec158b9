/*
 * Builds the printed filter lines from texts the caller has already formatted, fetching each label
 * by key through the text callback.
 */
#include "documentlistcaption.h"

using namespace Qt::StringLiterals;

QString documentListFilterCaption(const DocumentListCaptionTexts &t,
                                  const std::function<QString(const QString &key)> &text)
{
    QString caption = text(u"FilterConditionCaption"_s) + u':';
    // Each filter item ends with a comma and the order closes the line without one, so the parts
    // need no joining: a product "Bolt" gives "label=Bolt, " before the order's label.
    if (t.productOn && !t.product.trimmed().isEmpty())
        caption += u' ' + text(u"CikkCaption"_s) + u'=' + t.product + u',';
    if (t.dateOn)
        caption += u' ' + text(u"DatumHatarCaption"_s) + u"= "_s + t.from + u" » "_s + t.to + u',';
    if (t.currencyOn)
        caption += u' ' + text(u"ValutaCaption"_s) + u'=' + t.currency + u',';
    if (t.supplierOn)
        caption += u' ' + text(u"ProviderCaption"_s) + u'=' + t.supplier + u',';
    return caption + u' ' + text(u"RendezettsegCaption"_s) + u'=' + t.order;
}

QString dateRangeListCaption(bool dateOn, const QString &from, const QString &to,
                               const std::function<QString(const QString &key)> &text)
{
    if (!dateOn)
        return {};
    return text(u"FilterConditionCaption"_s) + u": "_s + text(u"DatumHatarCaption"_s) + u"= "_s +
           from + u" » "_s + to;
}
