#include "invoicedraftsources.h"

#include "foundation/settings/tconfig.h"
#include "foundation/settings/settingserror.h"
#include "foundation/settings/tdbconfig.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// A link longer than one setting's value goes on in the user's settings "InvoiceDraftSources2",
// "InvoiceDraftSources3", ...: every part but the last ends with the mark. A later, shorter link
// ends in its first part, so the parts an earlier link left behind are never read.
constexpr QChar Continued = u'~';
constexpr int MostParts = 1000;

QString partKey(int part)
{
    return u"InvoiceDraftSources"_s + QString::number(part);
}

QString storedText(const TConfig &config)
{
    QString text = config.GetInvoiceDraftSources();
    for (int part = 2; text.endsWith(Continued) && part <= MostParts; ++part) {
        text.chop(1);
        text += config.Config().GetString(partKey(part), QString(), false);
    }
    return text;
}

void store(TConfig &config, const QString &text)
{
    if (text.size() <= TDbConfig::MaxValueLength) {
        config.SetInvoiceDraftSources(text);
        return;
    }
    const int room = TDbConfig::MaxValueLength - 1;
    const int parts = int((text.size() - 1) / room) + 1;
    if (parts > MostParts)
        throw SettingsError(u"The draft names more source documents than can be stored."_s);
    // The parts after the first are written first: the first one names them.
    for (int part = parts; part >= 1; --part) {
        QString value = text.mid((part - 1) * room, room);
        if (part < parts)
            value += Continued;
        if (part == 1)
            config.SetInvoiceDraftSources(value);
        else
            config.Config().SetString(partKey(part), value, false);
    }
}

} // namespace

QString InvoiceDraftSources::text() const
{
    if (kind == None || draftId < 1 || ids.isEmpty())
        return {};
    QStringList items;
    for (const int id : ids)
        items.append(QString::number(id));
    return QString::number(draftId) + u';' + (kind == DeliveryNotes ? u'D' : u'Q') + u';' +
           items.join(u',');
}

InvoiceDraftSources InvoiceDraftSources::parse(const QString &text)
{
    const QStringList parts = text.split(u';');
    if (parts.size() != 3)
        return {};
    InvoiceDraftSources sources;
    bool ok = false;
    sources.draftId = parts[0].toInt(&ok);
    if (!ok || sources.draftId < 1)
        return {};
    if (parts[1] == u"D"_s)
        sources.kind = DeliveryNotes;
    else if (parts[1] == u"Q"_s)
        sources.kind = Quotations;
    else
        return {};
    for (const QString &item : parts[2].split(u',', Qt::SkipEmptyParts)) {
        const int id = item.toInt(&ok);
        if (!ok || id < 1)
            return {};
        if (!sources.ids.contains(id))
            sources.ids.append(id);
    }
    if (sources.ids.isEmpty())
        return {};
    return sources;
}

InvoiceDraftSources InvoiceDraftSources::of(const TConfig &config, int draftId)
{
    InvoiceDraftSources sources = parse(storedText(config));
    if (draftId < 1 || sources.draftId != draftId)
        return {};
    return sources;
}

void InvoiceDraftSources::set(TConfig &config, int draftId, Kind kind, const QList<int> &ids)
{
    store(config, InvoiceDraftSources{draftId, kind, ids}.text());
}

void InvoiceDraftSources::clear(TConfig &config, int draftId)
{
    const QString stored = storedText(config);
    if (stored.isEmpty())
        return;
    const InvoiceDraftSources sources = parse(stored);
    // An unreadable link belongs to nobody and goes too.
    if (sources.kind == None || sources.draftId == draftId)
        config.SetInvoiceDraftSources(QString());
}
