#pragma once

#include <QLineEdit>

// An edit box whose text is aligned left, right or centred (mirrored for right-to-left reading).
class TAlignEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit TAlignEdit(QWidget *parent = nullptr)
        : QLineEdit(parent)
    {}

    Qt::Alignment Alignment() const { return alignment() & Qt::AlignHorizontal_Mask; }
    void setAlignment(Qt::Alignment alignment)
    {
        QLineEdit::setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    }
};
