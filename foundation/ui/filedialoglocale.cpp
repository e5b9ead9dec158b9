#include "foundation/ui/filedialoglocale.h"

#include "foundation/dataset/displayformat.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMimeDatabase>

using namespace Qt::StringLiterals;

namespace {

// The file system's list with the kind of a folder (the name the desktop's list of file kinds
// gives it, in the program's language, as Qt gives the other kinds) and the day of a change in
// the program's language.
class LocaleFileList final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files || role != Qt::DisplayRole || !index.isValid())
            return QIdentityProxyModel::data(index, role);
        const QModelIndex file = mapToSource(index);
        if (index.column() == 2 && files->isDir(file))
            return QMimeDatabase().mimeTypeForName(u"inode/directory"_s).comment();
        if (index.column() == 3) {
            const QDateTime changed = files->lastModified(file);
            if (changed.isValid())
                return DisplayFormat::screenDate(changed.date()) + u' ' +
                       QLocale().toString(changed.time(), QLocale::ShortFormat);
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

FileDialogLocale::FileDialogLocale(QObject *owner)
    : QObject(owner)
{
    qApp->installEventFilter(this);
}

FileDialogLocale::~FileDialogLocale()
{
    qApp->removeEventFilter(this);
}

bool FileDialogLocale::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Polish) {
        // Qt's own window (a desktop's window shows the desktop's language itself).
        if (auto *dialog = qobject_cast<QFileDialog *>(watched);
            dialog && !dialog->proxyModel() && dialog->findChild<QAbstractItemView *>())
            dialog->setProxyModel(new LocaleFileList(dialog));
    }
    return false;
}
