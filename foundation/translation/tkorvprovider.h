#pragma once

#include "tkorvlanguage.h"

#include <QObject>
#include <QPointer>
#include <QString>

class TKorvImage;
class TKorvProvider;

// A control that paints the background image of its provider's image list (the painted panel).
// The provider tells every such control its owner holds; each one acts only for its own
// provider.
class KorvImageTarget
{
public:
    // Take the provider's image list when the provider is this control's own.
    virtual void korvImageChanged(TKorvProvider *provider) = 0;
    // Repaint at once when the provider is this control's own.
    virtual void korvImageRepaint(TKorvProvider *provider) = 0;

protected:
    ~KorvImageTarget() = default;
};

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

    // Hands the provider's image list to the painted panels of its owner that use it.
    void refreshimage();
    // Repaints those panels at once.
    void refreship();

private:
    // Neither is owned; a released language leaves the provider unbound.
    QPointer<TKorvLanguage> m_korvLanguage;
    TKorvImage *m_korvImage = nullptr;
    qint32 m_groupIndex = 0;
    TNotifyEvent m_onNeedDefaults;
    TNotifyEvent m_onNeedSet;
};
