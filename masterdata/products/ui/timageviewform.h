#pragma once

#include "foundation/ui/tbaseform.h"

#include <QPixmap>

class QCheckBox;
class QLabel;
class QPushButton;

// Shows one picture at full size, modally; the stretch box fits it to the window.
class TImageViewForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TImageViewForm(QWidget *parent = nullptr);

    // The window's size for a picture: 15 wider (at least 185) and 80 higher.
    static QSize windowSize(QSize picture);
    // Prepares the window for the picture; DisplayFullImage also shows it modally.
    void setPicture(const QPixmap &picture);
    int DisplayFullImage(const QPixmap &picture);

    struct
    {
        QLabel *ImFull = nullptr;
        QCheckBox *ChbStretch = nullptr;
        QPushButton *BuClose = nullptr;
    } ui;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPicture();

    QPixmap m_picture;
};
