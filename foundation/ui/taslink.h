#pragma once

#include "foundation/shared/mainparams.h"
#include "foundation/ui/linktarget.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QShortcut;

// A label that opens its caption as an address when clicked (a web page, an e-mail address),
// takes the link colour while hovered and draws its text with a shadow.
class TASLink : public QWidget
{
    Q_OBJECT
public:
    explicit TASLink(QWidget *parent = nullptr);
    ~TASLink() override;

    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    Qt::Alignment Alignment() const { return m_alignment; } // left, right or centre
    void setAlignment(Qt::Alignment alignment);
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool autoSize);
    QWidget *FocusControl() const { return m_focusControl; }
    void setFocusControl(QWidget *control);
    Qt::Alignment Layout() const { return m_layout; } // top, centre or bottom
    void setLayout(Qt::Alignment layout);
    TColor ShadowColor() const { return m_shadowColor; }
    void setShadowColor(TColor color);
    quint8 ShadowSize() const { return m_shadowSize; }
    void setShadowSize(quint8 size);
    TShadowPosition ShadowPos() const { return m_shadowPos; }
    void setShadowPos(TShadowPosition position);
    bool ShowAccelChar() const { return m_showAccelChar; }
    void setShowAccelChar(bool show);
    bool ShowFocus() const { return m_showFocus; }
    void setShowFocus(bool show) { m_showFocus = show; }
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool transparent);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool wordWrap);
    TColor Color() const { return m_color; }
    void setColor(TColor color);
    TColor FontColor() const { return m_fontColor; }
    void setFontColor(TColor color);
    TColor LinkColor() const { return m_linkColor; }
    void setLinkColor(TColor color) { m_linkColor = color; }
    bool URLEnabled() const { return m_urlEnabled; }
    void setURLEnabled(bool enabled) { m_urlEnabled = enabled; }
    bool URLTypeAdd() const { return m_urlTypeAdd; }
    void setURLTypeAdd(bool add) { m_urlTypeAdd = add; }
    TURLType URLType() const { return m_urlType; }
    void setURLType(TURLType type) { m_urlType = type; }

    // Runs before the link is opened.
    std::function<void()> OnClick;

    // Opens the caption (with its scheme when URLTypeAdd) through the desktop; false when the
    // caption is empty, links are off, the address would start a program, or opening fails.
    bool Execute();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString drawnText() const;
    int textFlags() const;
    QRect drawShadowText(QPainter *painter, const QString &text, TColor shadowColor, int size,
                         int flags, const QRect &rect, bool measureOnly) const;
    QRect measure(int width) const;
    void adjustBounds();
    void updateShortcut();

    QString m_caption;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_autoSize = true;
    QPointer<QWidget> m_focusControl;
    Qt::Alignment m_layout = Qt::AlignTop;
    TColor m_shadowColor;
    quint8 m_shadowSize = 1;
    TShadowPosition m_shadowPos = spLeftTop;
    bool m_showAccelChar = true;
    bool m_showFocus = false;
    bool m_transparent = true;
    bool m_wordWrap = false;
    TColor m_color;
    TColor m_fontColor;
    TColor m_linkColor;
    bool m_urlEnabled = true;
    bool m_urlTypeAdd = true;
    TURLType m_urlType = utMailto;
    bool m_focused = false;
    TColor m_normalColor = 0;
    QShortcut *m_shortcut = nullptr;
};
