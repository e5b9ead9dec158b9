#include "invoicedraftsources.h"

#include "foundation/settings/tconfig.h"

#include <QStringList>

using namespace Qt::StringLiterals;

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
    InvoiceDraftSources sources = parse(config.GetInvoiceDraftSources());
    if (draftId < 1 || sources.draftId != draftId)
        return {};
    return sources;
}

void InvoiceDraftSources::set(TConfig &config, int draftId, Kind kind, const QList<int> &ids)
{
    config.SetInvoiceDraftSources(InvoiceDraftSources{draftId, kind, ids}.text());
}

void InvoiceDraftSources::clear(TConfig &config, int draftId)
{
    const QString stored = config.GetInvoiceDraftSources();
    if (stored.isEmpty())
        return;
    const InvoiceDraftSources sources = parse(stored);
    // An unreadable link belongs to nobody and goes too.
    if (sources.kind == None || sources.draftId == draftId)
        config.SetInvoiceDraftSources(QString());
}
