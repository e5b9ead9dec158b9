#pragma once

#include <QString>
#include <Qt>

class QFrame;
class QWidget;

// Panels are exactly QFrame, the class the colour scheme colours by Tag. A panel that shows a
// caption holds one label filling it; these helpers make such a panel and reach its caption.

QFrame *createPanel(QWidget *parent, const QString &objectName, int tag);
QFrame *createCaptionPanel(QWidget *parent, const QString &objectName, int tag,
                           Qt::Alignment alignment = Qt::AlignCenter);
void setPanelCaption(QFrame *panel, const QString &caption);
QString panelCaption(const QFrame *panel);
