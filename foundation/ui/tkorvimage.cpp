#include "foundation/ui/tkorvimage.h"

#include "foundation/translation/tkorvprovider.h"

#include <QLoggingCategory>

using namespace Qt::StringLiterals;

namespace {
Q_LOGGING_CATEGORY(lcImage, "ledgora.ui.image", QtWarningMsg)
} // namespace

TKorvImage::TKorvImage(QObject *owner)
    : QObject(owner)
{}

TKorvImage::~TKorvImage() = default;

QString TKorvImage::resourcePath(const QString &name)
{
    return u":/bitmaps/"_s + name;
}

void TKorvImage::setImage(const QImage &image)
{
    fimage = image;
}

void TKorvImage::setSelected(qint32 index)
{
    if (index == fselected)
        return;
    if (index >= 0 && index < freslist.size()) {
        const QImage loaded(resourcePath(freslist.at(index)));
        if (loaded.isNull())
            return;
        fimage = loaded;
        fempty = false;
        fselected = index;
        refreship();
    } else if (index == -1) {
        setEmpty(true);
    }
}

void TKorvImage::setEmpty(bool empty)
{
    if (empty == fempty)
        return;
    if (!empty) {
        if (!fimage.isNull())
            fempty = false;
        return;
    }
    fempty = true;
    fselected = -1;
    refreship();
}

void TKorvImage::AddForm(QObject *f)
{
    fformlist.append(f);
}

void TKorvImage::AddFrame(QObject *f)
{
    fformlist.append(f);
}

void TKorvImage::RemoveForm(QObject *f)
{
    for (qsizetype i = 0; i < fformlist.size(); ++i) {
        if (fformlist.at(i) == f) {
            fformlist.removeAt(i);
            return;
        }
    }
}

void TKorvImage::loadfromfile()
{
    const QImage loaded(ffilename);
    if (loaded.isNull())
        return;
    fimage = loaded;
    fempty = false;
    fselected = -1;
    refreship();
}

void TKorvImage::refreship()
{
    const QList<QPointer<QObject>> windows = fformlist;
    for (const QPointer<QObject> &window : windows) {
        if (!window)
            continue;
        // A window that fails keeps the rest of its providers out; the next window is served.
        try {
            const QList<TKorvProvider *> providers =
                window->findChildren<TKorvProvider *>(Qt::FindDirectChildrenOnly);
            for (TKorvProvider *provider : providers) {
                if (provider->metaObject() != &TKorvProvider::staticMetaObject ||
                    provider->Groupindex() != fgroupindex)
                    continue;
                provider->setKorvimage(this);
                provider->refreshimage();
                provider->refreship();
            }
        } catch (const std::exception &error) {
            qCWarning(lcImage, "Background image not shown in %s: %s",
                      qPrintable(window->objectName()), error.what());
        }
    }
}

#include "moc_tkorvimage.cpp"
