/*
 * Shows one picture in a modal window, at its own size or stretched to the label. DisplayFullImage
 * calls setPicture, which stores the pixmap, sizes the window and draws, and then runs the dialog.
 * The check box, a double-click on the picture and a resize all lead to showPicture, which draws
 * from the stored pixmap, so repeated scaling loses no quality.
 */
#include "masterdata/products/ui/timageviewform.h"

#include "masterdata/products/ui/producttexts.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

TImageViewForm::TImageViewForm(QWidget *parent)
    : TBaseForm(parent)
{
    setObjectName(u"ImageViewForm"_s);
    setVisualCaption(productText(u"FullImageCaption"_s, u"Full image"_s));
    setSizeGripEnabled(true);
    auto *layout = new QVBoxLayout(PaMain());
    ui.ImFull = new QLabel(this);
    ui.ImFull->setObjectName(u"ImFull"_s);
    ui.ImFull->setAlignment(Qt::AlignCenter);
    // Without this small minimum the label would ask for the whole pixmap's size, and the window
    // could not be made smaller than the picture.
    ui.ImFull->setMinimumSize(1, 1);
    ui.ImFull->installEventFilter(this);
    layout->addWidget(ui.ImFull, 1);
    auto *row = new QHBoxLayout;
    ui.ChbStretch = new QCheckBox(productText(u"StretchCaption"_s, u"Stretch"_s), this);
    ui.ChbStretch->setObjectName(u"ChbStretch"_s);
    ui.ChbStretch->setToolTip(ui.ChbStretch->text());
    ui.BuClose = new QPushButton(productText(u"CloseButtonCaption"_s, u"Close"_s), this);
    ui.BuClose->setObjectName(u"BuCloseViewer"_s);
    row->addWidget(ui.ChbStretch);
    row->addStretch();
    row->addWidget(ui.BuClose);
    layout->addLayout(row);
    connect(ui.ChbStretch, &QCheckBox::toggled, this, [this] { showPicture(); });
    connect(ui.BuClose, &QPushButton::clicked, this, [this] { done(mrOk); });
}

QSize TImageViewForm::windowSize(QSize picture)
{
    // A 100 x 50 picture gives 185 x 130, a 400 x 300 one 415 x 380.
    return {qMax(picture.width() + 15, 185), picture.height() + 80};
}

void TImageViewForm::setPicture(const QPixmap &picture)
{
    m_picture = picture;
    const QSize size = windowSize(picture.size());
    resize(size);
    const QScreen *screen = this->screen();
    // Reaching the screen's usable area in one direction is enough to maximize.
    if (screen && (size.width() >= screen->availableGeometry().width() ||
                   size.height() >= screen->availableGeometry().height()))
        setWindowState(windowState() | Qt::WindowMaximized);
    showPicture();
}

int TImageViewForm::DisplayFullImage(const QPixmap &picture)
{
    setPicture(picture);
    return exec();
}

void TImageViewForm::showPicture()
{
    if (m_picture.isNull()) {
        ui.ImFull->clear();
        return;
    }
    ui.ImFull->setPixmap(ui.ChbStretch->isChecked()
                             ? m_picture.scaled(ui.ImFull->size(), Qt::IgnoreAspectRatio,
                                                Qt::SmoothTransformation)
                             : m_picture);
}

void TImageViewForm::resizeEvent(QResizeEvent *event)
{
    TBaseForm::resizeEvent(event);
    // The unstretched pixmap does not depend on the label's size, so only the stretched one is
    // redrawn.
    if (ui.ChbStretch && ui.ChbStretch->isChecked())
        showPicture();
}

bool TImageViewForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui.ImFull && event->type() == QEvent::MouseButtonDblClick) {
        // Toggling the box emits toggled, which redraws; no direct showPicture call is needed.
        ui.ChbStretch->toggle();
        return true;
    }
    return TBaseForm::eventFilter(watched, event);
}

#include "moc_timageviewform.cpp"
