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
