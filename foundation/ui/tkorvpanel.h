#pragma once

#include "foundation/shared/mainparams.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/korvpanelgeometry.h"

#include <QPointer>
#include <QWidget>

class TKorvImage;

// A panel that tiles the bitmap of its provider's image list as its background (a panel inside
// another one continues its parent's pattern without a seam), draws its bevels and centres its
// caption on top. Without a bitmap it paints as a plain panel.
class TKorvPanel : public QWidget, public KorvImageTarget
{
    Q_OBJECT
public:
    explicit TKorvPanel(QWidget *parent = nullptr);
    ~TKorvPanel() override;

    QString Resname() const { return QString(); } // kept for the designer; always empty
    void setResname(const QString &) {}
    bool Getparent() const { return fgetparent; }
    // True takes over the provider of a parent painted panel.
    void setGetparent(bool value);
    TKorvImage *KorvImage() const { return fkorvimage; }
    void setKorvImage(TKorvImage *image);
    TKorvProvider *KorvProvider() const { return fkorvprovider; }
    void setKorvProvider(TKorvProvider *provider) { fkorvprovider = provider; }
    int shiftX() const { return shiftx; }
    int shiftY() const { return shifty; }

    TBevelCut BevelInner() const { return m_bevelInner; }
    void setBevelInner(TBevelCut bevel);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TBevelCut bevel);
    int BevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int width);
    int BorderWidth() const { return m_borderWidth; }
    void setBorderWidth(int width);
    bool singleBorder() const { return m_singleBorder; }
    void setSingleBorder(bool single);
    QString Caption() const { return m_caption; }
    void setCaption(const QString &caption);
    TColor Color() const { return m_color; }
    void setColor(TColor color);

    int bevelsize() const;

    void korvImageChanged(TKorvProvider *provider) override;
    void korvImageRepaint(TKorvProvider *provider) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void takeParentProvider();
    bool hasBackground() const;
    QRect bevelpaint(QPainter &painter) const;

    bool fgetparent = false;
    QPointer<TKorvImage> fkorvimage;
    QPointer<TKorvProvider> fkorvprovider;
    int shiftx = 0;
    int shifty = 0;
    TBevelCut m_bevelInner = bvNone;
    TBevelCut m_bevelOuter = bvRaised;
    int m_bevelWidth = 1;
    int m_borderWidth = 0;
    bool m_singleBorder = false;
    QString m_caption;
    TColor m_color;
};
