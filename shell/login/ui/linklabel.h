#pragma once

#include <QLabel>

// A label that acts as a link: hand cursor, underlined text, clicked on a left-button release.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
};
