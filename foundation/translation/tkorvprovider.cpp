/*
 * Passes text look-ups to the bound language, and tells the image targets under the provider's
 * parent that the image list changed or needs repainting. The parent's tree is searched afresh on
 * every call, so controls made later are reached without registering.
 */
#include "tkorvprovider.h"

TKorvProvider::TKorvProvider(QObject *owner)
    : QObject(owner)
{}

QString TKorvProvider::GetValue(const QString &id) const
{
    if (!m_korvLanguage)
        return {};
    return m_korvLanguage->getvalue(id);
}

void TKorvProvider::SetValue(const QString &id, const QString &value)
{
    if (m_korvLanguage)
        m_korvLanguage->setvalue(id, value);
}

namespace {

template <typename Call>
void serveTargets(TKorvProvider *provider, const Call &call)
{
    QObject *owner = provider->parent();
    if (!owner)
        return;
    const QList<QObject *> components = owner->findChildren<QObject *>();
    for (QObject *component : components) {
        // KorvImageTarget is not a QObject, so findChildren cannot search for it and a cast picks
        // the targets out.
        if (auto *target = dynamic_cast<KorvImageTarget *>(component))
            call(*target);
    }
}

} // namespace

void TKorvProvider::refreshimage()
{
    serveTargets(this, [this](KorvImageTarget &target) { target.korvImageChanged(this); });
}

void TKorvProvider::refreship()
{
    serveTargets(this, [this](KorvImageTarget &target) { target.korvImageRepaint(this); });
}

#include "moc_tkorvprovider.cpp"
