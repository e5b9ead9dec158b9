#pragma once

#include "tkorvlanguage.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TKorvImage;

// The translation provider every window and page frame carries as its child: code asks it for
// texts by key, installs defaults through it, and its need-set handler is the one place where the
// window sets all its captions, hints and labels.
class TKorvProvider : public QObject
{
    Q_OBJECT
public:
    explicit TKorvProvider(QObject *owner = nullptr);

    TKorvLanguage *KorvLanguage() const { return m_korvLanguage; }
    void setKorvLanguage(TKorvLanguage *language) { m_korvLanguage = language; }
    TKorvImage *Korvimage() const { return m_korvImage; }
    void setKorvimage(TKorvImage *image) { m_korvImage = image; }
    qint32 Groupindex() const { return m_groupIndex; }
    void setGroupindex(qint32 groupIndex) { m_groupIndex = groupIndex; }

    TNotifyEvent OnNeedDefaults() const { return m_onNeedDefaults; }
    void setOnNeedDefaults(TNotifyEvent handler) { m_onNeedDefaults = std::move(handler); }
    TNotifyEvent OnNeedSet() const { return m_onNeedSet; }
    void setOnNeedSet(TNotifyEvent handler) { m_onNeedSet = std::move(handler); }

    // The language's text of the key; the empty text while no language is bound.
    QString GetValue(const QString &id) const;
    // Appends the line to the bound language; ignored while none is bound.
    void SetValue(const QString &id, const QString &value);

    // TODO: refreship and refreshimage, with the background image list TKorvImage.

private:
    // Neither is owned; a released language leaves the provider unbound.
    QPointer<TKorvLanguage> m_korvLanguage;
    TKorvImage *m_korvImage = nullptr;
    qint32 m_groupIndex = 0;
    TNotifyEvent m_onNeedDefaults;
    TNotifyEvent m_onNeedSet;
};
