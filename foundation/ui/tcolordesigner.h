#pragma once

#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

// The program's colour scheme as a component: the scheme itself, the lists of the windows and
// page frames that registered, and the refresh that colours their panels (by Tag), grids, page
// scrollers and splitters.
class TColorDesigner : public QObject, public ColorScheme, public ColorSchemeRegistry
{
    Q_OBJECT
public:
    explicit TColorDesigner(QObject *owner = nullptr);
    ~TColorDesigner() override;

    bool Active() const { return m_active; }
    void setActive(bool active); // true: RefreshColors

    // Runs at the end of every refresh; the sender is the scheme.
    std::function<void(QObject *sender)> OnRefreshColor;

    void Addform(QWidget *form) override;
    void RemoveForm(QWidget *form) override;
    void AddFrame(QWidget *frame) override;
    void RemoveFrame(QWidget *frame) override;
    void RefreshForm(QWidget *form) override;
    void RefreshFrame(QWidget *frame) override;

    // Colours every listed window (frames inside them too), then every listed frame, then
    // raises OnRefreshColor.
    void RefreshColors();
    // The same after storing scheme as the one handed to grids.
    void RefreshColors(ColorScheme *scheme);
    // The scheme handed to grids; null until the first RefreshColors with a scheme.
    ColorScheme *gridScheme() const { return m_gridScheme; }

    // Colours what the component owns: panels by Tag, grids, page scrollers, splitters. With
    // descent, page frames inside it are coloured the same way first.
    void ColorComponent(QObject *component, bool descent);

private:
    void colorOne(QObject *object);

    bool m_active = false;
    QList<QPointer<QWidget>> m_forms;
    QList<QPointer<QWidget>> m_frames;
    ColorScheme *m_gridScheme = nullptr;
};
