#include "documentcurrency.h"

#include "data/datamodule/currencydata.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"

using namespace Qt::StringLiterals;

namespace {

bool headerOpen(const DataSet &header)
{
    return header.isActive() && !header.isEmpty();
}

// The line being edited is posted when complete, else dropped.
void settleLine(TDataForm &data, DataSet &lines)
{
    if (lines.state() == DataSetState::Browse)
        return;
    if (data.TetelKitoltve(lines))
        lines.post();
    else
        lines.cancel();
}

} // namespace

namespace DocumentCurrency {

bool switchTo(TDataForm &data, DataSet &header, DataSet &lines, const QString &title,
              bool convertLines)
{
    if (!headerOpen(header))
        return false;
    int currencyId = 0;
    double factor = 0;
    QString left, right;
    {
        Cursor row = data.DataBase.openCursor(
            u"SELECT ID, CVALUE, LEFTSYMBOL, RIGHTSYMBOL FROM CURRENCY WHERE "
            "UPPER(TITLE)=UPPER(?)"_s,
            {title});
        if (!row.next())
            return false;
        currencyId = int(row.toInt(0));
        factor = row.toDouble(1);
        left = row.toString(2);
        right = row.toString(3);
    }
    if (!(factor > 0))
        return false;
    double old = fieldFloat(header, u"EUROSZORZO"_s);
    if (old == 0)
        old = 1;
    header.edit();
    header.fieldByName(u"VALUTAID"_s).setAsInteger(currencyId);
    header.fieldByName(u"EUROSZORZO"_s).setAsFloat(factor);
    header.fieldByName(u"LEFTSYMBOL"_s).setAsString(left);
    header.fieldByName(u"RIGHTSYMBOL"_s).setAsString(right);
    header.post();

    if (convertLines && lines.isActive() && !lines.isEmpty()) {
        settleLine(data, lines);
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            Field &price = lines.fieldByName(u"EGYSEGAR"_s);
            price.setAsFloat(factor * (price.asFloat() / old));
            lines.post();
        }
        lines.first();
    }
    return true;
}

FactorResult applyFactor(TDataForm &data, DataSet &header, DataSet &lines, double factor,
                         const FactorPrice &price)
{
    if (!(factor > 0))
        return FactorResult::NotPositive;
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    if (header.fieldByName(u"VALUTAID"_s).asInteger() == base.ID)
        return FactorResult::DefaultCurrency;
    header.edit();
    header.fieldByName(u"EUROSZORZO"_s).setAsFloat(factor);
    header.post();
    if (!price || !lines.isActive() || lines.isEmpty())
        return FactorResult::Applied;
    settleLine(data, lines);
    for (lines.first(); !lines.eof(); lines.next()) {
        const int productId = int(lines.fieldByName(u"CIKKAZO"_s).asInteger());
        if (productId < 1)
            continue;
        const std::optional<double> value = price(productId, base.ID, factor);
        if (!value)
            continue;
        lines.edit();
        lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(*value);
        lines.post();
    }
    lines.first();
    return FactorResult::Applied;
}

void setNote(TDataForm &data, TConfig &config, DataSet &header, const QString &title,
             double factor)
{
    if (!config.GetValutaMegjegyzes())
        return;
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    TCurrencyData currency;
    data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    const QString key = factor <= 1 ? u"1 "_s + title + u" = "_s : u"1 "_s + base.Title + u" = "_s;
    const QString line =
        factor <= 1 ? key + QString::number(TDataForm::RoundCurrency(currency.Code, 1 / factor)) +
                          u" "_s + base.Title
                    : key + QString::number(factor) + u" "_s + title;
    QString note = header.fieldByName(u"MEGJEGYZES"_s).asString();
    const bool foreign = title.compare(base.Title, Qt::CaseInsensitive) != 0;
    const qsizetype at = note.indexOf(key);
    if (at < 0) {
        if (!foreign)
            return;
        note = note.isEmpty() ? line : note + u"\r\n"_s + line;
    } else {
        qsizetype end = note.indexOf(u'\r', at);
        if (end < 0)
            end = note.indexOf(u'\n', at);
        if (end < 0)
            end = note.size();
        note.remove(at, end - at);
        if (foreign)
            note.insert(at, line);
        while (note.endsWith(u'\r') || note.endsWith(u'\n'))
            note.chop(1);
    }
    header.edit();
    header.fieldByName(u"MEGJEGYZES"_s).setAsString(note.left(254));
    header.post();
}

QString rateCaption(TDataForm &data, const DataSet &header)
{
    TCurrencyData currency;
    TCurrencyData base;
    data.GetDefaultCurrencyData(base);
    if (headerOpen(header))
        data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    else
        currency = base;
    return u"1 "_s + currency.Title + u" = x "_s + base.Title;
}

QString rateText(const DataSet &header)
{
    if (!headerOpen(header))
        return {};
    const double factor = fieldFloat(header, u"EUROSZORZO"_s);
    return factor > 0 ? KvFormatFloat(u"0.####"_s, 4, 1 / factor, NumberFormat()) : QString();
}

} // namespace DocumentCurrency
