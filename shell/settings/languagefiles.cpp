/*
 * Finds the language files of a folder, picks the configured one and applies what depends on the
 * language: the locale, Qt's own translation and the deposit product's name. The list from scan is
 * what selectedIndex searches, and the locale from programLocale is what useQtTranslation takes.
 * Only the installed translator is kept between calls.
 */
#include "shell/settings/languagefiles.h"

#include "foundation/db/connection.h"
#include "foundation/text/codepage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

using namespace Qt::StringLiterals;

namespace LanguageFiles {

namespace {

QString lineValue(const QByteArray &line)
{
    // Trimming drops the line end that readLine keeps; "Name=Magyar" then gives "Magyar". Only the
    // first "=" splits, so a value may contain more of them.
    QString text = CodePage::fromWin1250(line).trimmed();
    const qsizetype equals = text.indexOf(u'=');
    return equals < 0 ? text : text.mid(equals + 1);
}

} // namespace

QList<LanguageFile> scan(const QString &folder)
{
    QList<LanguageFile> files;
    const QDir dir(folder);
    const QStringList names =
        dir.entryList({u"*.lng"_s}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    for (const QString &name : names) {
        if (!name.startsWith(u"KVI_"_s, Qt::CaseInsensitive))
            continue;
        LanguageFile file;
        file.fileName = name;
        QFile source(dir.filePath(name));
        // A file that cannot be opened is still listed, with an empty display name and version.
        if (source.open(QIODevice::ReadOnly)) {
            const QByteArray first = source.readLine();
            const QByteArray second = source.readLine();
            file.version = lineValue(first);
            file.displayName = lineValue(second);
        }
        const QString flag = dir.filePath(QFileInfo(name).completeBaseName() + u".flg"_s);
        if (QFileInfo::exists(flag))
            file.flagPath = flag;
        files.append(file);
    }
    for (qsizetype i = 0; i < files.size(); ++i) {
        // The move shifts the entries before it by one and leaves their order alone; the loop
        // stops there, so only the first match is moved.
        if (files[i].displayName == u"Magyar"_s) {
            files.move(i, 0);
            break;
        }
    }
    return files;
}

int selectedIndex(const QList<LanguageFile> &files, const QString &configured)
{
    const QString wanted = configured.trimmed().isEmpty() ? QString::fromUtf16(DefaultFile)
                                                          : configured.trimmed();
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (files[i].fileName == wanted)
            return int(i);
    }
    // An empty list gives 0 too, so the caller must check the list before using the index.
    return 0;
}

void renameDepositProduct(Connection &db, const QString &name)
{
    db.execute(u"UPDATE PRODUCTDESCRIPTION SET NAME=? WHERE PRODUCTID=-1"_s, {name.toUpper()});
}

std::optional<QLocale> programLocale(const QString &fileName)
{
    const QString name = fileName.toLower();
    if (name == u"kvi_hungarian.lng"_s)
        return QLocale(QLocale::Hungarian, QLocale::Hungary);
    if (name == u"kvi_english.lng"_s)
        return QLocale(QLocale::English, QLocale::UnitedKingdom);
    if (name == u"kvi_germany.lng"_s)
        return QLocale(QLocale::German, QLocale::Germany);
    return std::nullopt;
}

bool useQtTranslation(const std::optional<QLocale> &locale, const QString &folder)
{
    // installTranslator does not take ownership, so this static pointer keeps the translator alive
    // while Qt uses it. The old one is removed before anything can fail, so a false result leaves
    // no earlier language installed by this function behind.
    static std::unique_ptr<QTranslator> installed;
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    if (!locale)
        return false;
    auto translator = std::make_unique<QTranslator>();
    const QString where =
        folder.isEmpty() ? QLibraryInfo::path(QLibraryInfo::TranslationsPath) : folder;
    if (!translator->load(*locale, u"qtbase"_s, u"_"_s, where))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

} // namespace LanguageFiles
