#pragma once

#include "foundation/ui/tbaseframe.h"

#include <QList>
#include <QString>

class QTabWidget;

// A work area's page frame before the work area itself is built: empty, but with the frame's
// name and the named tab sheets of its own page control, so that pages can be shown, hidden and
// brought forward by name as with the real frame. Its tab captions follow the language.
class PlaceholderPageFrame : public TBaseFrame
{
    Q_OBJECT
public:
    PlaceholderPageFrame(const QString &name, QWidget *parent = nullptr);

    // Adds a tab sheet to the frame's page control (made with the first sheet).
    QWidget *addTabSheet(const QString &pageControlName, const QString &sheetName,
                         const QString &captionKey);

private:
    void ProviderNeedSet();

    struct Sheet
    {
        QWidget *sheet = nullptr;
        QString captionKey;
    };
    QTabWidget *m_pageControl = nullptr;
    QList<Sheet> m_sheets;
};
