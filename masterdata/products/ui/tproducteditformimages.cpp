// The product editor's pictures page: the small and big picture, loaded from a chosen file,
// shown, viewed whole and deleted.

#include "masterdata/products/ui/tproducteditform.h"

#include "data/datamodule/fieldreaders.h"
#include "foundation/ui/slotguard.h"
#include "masterdata/products/ui/producteditwidgets.h"
#include "masterdata/products/ui/productpicturechoice.h"
#include "masterdata/products/ui/producttexts.h"
#include "masterdata/products/ui/timageviewform.h"
#include "webshop/wsdataform.h"

#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The picture file to load: a file dialog in the pictures folder, at the current picture.
QString TProductEditForm::askImageFile(ProductImages::Kind kind)
{
    const QString folder = ProductImages::folder(m_settings.programFolder);
    // The small and the big picture keep their file names in separate fields of the product row.
    const QString current = rowText(m_session.ws().ProductT(),
                                    kind == ProductImages::Kind::Small ? u"IMAGE"_s
                                                                       : u"BIGIMAGE"_s);
    // With a stored name the dialog starts at that file in the pictures folder, otherwise at the
    // folder itself. Cancelling gives an empty string. PNG files are listed under the first
    // filter, not under one of their own.
    return QFileDialog::getOpenFileName(
        this, QString(), current.isEmpty() ? folder : QDir(folder).filePath(current),
        u"All (*.gif *.jpg *.jpeg *.png);;GIF Image (*.gif);;JPEG Image File (*.jpg *.jpeg)"_s);
}

// Builds the two picture boxes with one helper, which differs by kind in size, caption and object
// names. The widget pointers are passed by reference, so the helper fills the form's own members,
// which showImage uses later.
QWidget *TProductEditForm::buildImageTab()
{
    auto *page = new QWidget(this);
    auto *layout = new QHBoxLayout(page);
    const auto group = [&](ProductImages::Kind kind, const QString &title, QLabel *&display,
                           QLabel *&name, QPushButton *&load, QPushButton *&view,
                           QPushButton *&remove, const QString &prefix) {
        auto *box = new QGroupBox(title, page);
        auto *v = new QVBoxLayout(box);
        // The prefix makes the object names differ: "Small" gives LaSmallName and BuSmallLoad,
        // "Big" gives LaBigName and BuBigLoad.
        name = named(new QLabel(box), u"La"_s + prefix + u"Name"_s);
        auto *row = new QHBoxLayout;
        load = named(new QPushButton(u"..."_s, box), u"Bu"_s + prefix + u"Load"_s);
        view = named(new QPushButton(productText(u"ViewCaption"_s, u"View"_s), box),
                     u"Bu"_s + prefix + u"View"_s);
        remove = named(new QPushButton(productText(u"DeleteCaption"_s, u"Delete"_s), box),
                       u"Bu"_s + prefix + u"Delete"_s);
        row->addWidget(name, 1);
        row->addWidget(load);
        row->addWidget(view);
        row->addWidget(remove);
        v->addLayout(row);
        display = named(new QLabel(box), u"La"_s + prefix + u"Image"_s);
        display->setAlignment(Qt::AlignCenter);
        // The small label's minimum matches the 100 by 100 box to which showImage scales the small
        // picture.
        display->setMinimumSize(kind == ProductImages::Kind::Small ? QSize(100, 100)
                                                                   : QSize(240, 240));
        v->addWidget(display, 1);
        v->addWidget(new QLabel(
            productText(u"MaxImageSizeCaption"_s, u"Max image size: %s"_s)
                .replace(u"%s"_s, ProductImages::limitText(kind)),
            box));
        layout->addWidget(box);
        // The kind is captured by value, since the click comes after the helper has returned. An
        // empty path means that no file was chosen, and the product keeps its picture.
        connect(load, &QPushButton::clicked, this, [this, kind] {
            runGuarded(this, [&] {
                const QString path = chooseImageFile(kind);
                if (!path.isEmpty())
                    loadImage(kind, path);
            });
        });
        connect(view, &QPushButton::clicked, this,
                [this, kind] { runGuarded(this, [&] { viewImage(kind); }); });
        connect(remove, &QPushButton::clicked, this,
                [this, kind] { runGuarded(this, [&] { deleteImage(kind); }); });
    };
    group(ProductImages::Kind::Small, productText(u"ImageCaption"_s, u"Image"_s),
          ui.LaSmallImage, ui.LaSmallName, ui.BuSmallLoad, ui.BuSmallView, ui.BuSmallDelete,
          u"Small"_s);
    group(ProductImages::Kind::Big, productText(u"BigImageCaption"_s, u"Big image"_s),
          ui.LaBigImage, ui.LaBigName, ui.BuBigLoad, ui.BuBigView, ui.BuBigDelete, u"Big"_s);
    return page;
}

// Takes the chosen file over through copyChosenPicture and stores the name it returns, not the
// path the user picked. An empty name means there is nothing to store, so the row and the display
// stay as they are.
void TProductEditForm::loadImage(ProductImages::Kind kind, const QString &path)
{
    const QString stored = copyChosenPicture(m_dialogs, path, kind, m_settings.programFolder);
    if (stored.isEmpty())
        return;
    const bool small = kind == ProductImages::Kind::Small;
    setField(small ? u"IMAGE"_s : u"BIGIMAGE"_s, stored);
    // The status becomes 1 here and in deleteImage alike, so a 1 does not tell whether the product
    // has a picture; the name field does.
    setField(small ? u"IMAGESTATUS"_s : u"BIGIMAGESTATUS"_s, 1);
    showImages();
}

// Clears the name in the product row and refreshes the display. The picture file itself is not
// touched here.
void TProductEditForm::deleteImage(ProductImages::Kind kind)
{
    const bool small = kind == ProductImages::Kind::Small;
    setField(small ? u"IMAGE"_s : u"BIGIMAGE"_s, QString());
    setField(small ? u"IMAGESTATUS"_s : u"BIGIMAGESTATUS"_s, 1);
    showImages();
}

void TProductEditForm::showImages()
{
    showImage(ProductImages::Kind::Small);
    showImage(ProductImages::Kind::Big);
}

// Shows one picture from the name in the product row, so it has to run after that name changes.
// The View and Delete buttons depend on the name, not on whether the file could be loaded.
void TProductEditForm::showImage(ProductImages::Kind kind)
{
    const bool small = kind == ProductImages::Kind::Small;
    const QString name = rowText(m_session.ws().ProductT(), small ? u"IMAGE"_s : u"BIGIMAGE"_s);
    QLabel *display = small ? ui.LaSmallImage : ui.LaBigImage;
    (small ? ui.LaSmallName : ui.LaBigName)->setText(name);
    const bool enabled = ProductImages::buttonsEnabled(name);
    (small ? ui.BuSmallView : ui.BuBigView)->setEnabled(enabled);
    (small ? ui.BuSmallDelete : ui.BuBigDelete)->setEnabled(enabled);
    QPixmap picture;
    const QString file = ProductImages::filePath(ProductImages::folder(m_settings.programFolder),
                                                 name);
    // A name without a file path and a file that cannot be loaded end the same way, with a
    // question mark in place of the picture.
    if (file.isEmpty() || !picture.load(file)) {
        display->setPixmap(QPixmap());
        display->setText(u"?"_s);
        return;
    }
    // The big picture follows the label's present size, less 4 pixels each way so that it fits
    // inside. The proportions are kept: in a 240 by 240 label the box is 236 by 236, and an 800 by
    // 400 picture is shown as 236 by 118. A picture smaller than the box is enlarged.
    const QSize box = small ? QSize(100, 100) : display->size() - QSize(4, 4);
    display->setPixmap(picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    // The label itself holds the scaled copy, so the full-size picture is kept beside it as a
    // property for viewImage. The property name has to be the same in both methods.
    display->setProperty("fullPicture", picture);
}

// Opens the full-size picture that showImage left on the label, without reading the file again. A
// label that has never shown a picture has no such property, which reads as a null pixmap, and no
// viewer opens.
void TProductEditForm::viewImage(ProductImages::Kind kind)
{
    QLabel *display = kind == ProductImages::Kind::Small ? ui.LaSmallImage : ui.LaBigImage;
    const QPixmap picture = display->property("fullPicture").value<QPixmap>();
    if (picture.isNull())
        return;
    TImageViewForm viewer(this);
    viewer.DisplayFullImage(picture);
}
