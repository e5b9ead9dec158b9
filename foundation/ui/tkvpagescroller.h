#pragma once

#include "foundation/shared/mainparams.h"

#include <QIcon>
#include <QPointer>
#include <QWidget>

class QFrame;
class QTimer;
class QToolButton;

enum TScrollDirection { sdNone, sdLeft, sdRight };

// Holds one wide child control and lets the user slide it sideways with two buttons at the
// edges: pressing a button moves the control 2 pixels every 10 ms until it is released or the
// control's edge is reached.
class TKvPageScroller : public QWidget
{
    Q_OBJECT
public:
    explicit TKvPageScroller(QWidget *parent = nullptr);
    ~TKvPageScroller() override;

    // The scrolled control. A widget that becomes a child of the scroller becomes the control;
    // setting another control hands the previous one to the scroller's parent.
    QWidget *Control() const { return m_control; }
    void setControl(QWidget *control);

    TColor MainColor() const { return m_mainColor; }
    void setMainColor(TColor color);
    int BorderSize() const { return m_borderSize; }
    void setBorderSize(int size);
    int ButtonWidth() const { return m_buttonWidth; }
    void setButtonWidth(int width);
    bool ButtonFlat() const { return m_buttonFlat; }
    void setButtonFlat(bool flat);
    QIcon ButtonLeftGlyph() const { return m_leftGlyph; }
    void setButtonLeftGlyph(const QIcon &glyph);
    QIcon ButtonRightGlyph() const { return m_rightGlyph; }
    void setButtonRightGlyph(const QIcon &glyph);
    QString ButtonsHint() const { return m_buttonsHint; }
    void setButtonsHint(const QString &hint);

    TScrollDirection scrollDirection() const { return m_direction; }
    bool canScrollLeft() const;
    bool canScrollRight() const;

protected:
    void childEvent(QChildEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutParts();
    void updateButtons();
    void enableButton(QToolButton *button, bool enabled);
    void startScroll(TScrollDirection direction);
    void stopScroll();
    void scrollTick();
    int panelWidth() const { return m_buttonWidth + 2 * m_borderSize; }

    bool m_building = true;
    QPointer<QWidget> m_control;
    QTimer *m_scrollTimer = nullptr;
    QFrame *m_leftPanel = nullptr;
    QFrame *m_rightPanel = nullptr;
    QToolButton *m_leftButton = nullptr;
    QToolButton *m_rightButton = nullptr;
    QString m_leftHint;
    QString m_rightHint;
    TColor m_mainColor;
    int m_borderSize = 3;
    int m_buttonWidth = 16;
    bool m_buttonFlat = true;
    QIcon m_leftGlyph;
    QIcon m_rightGlyph;
    QString m_buttonsHint;
    TScrollDirection m_direction = sdNone;
};
