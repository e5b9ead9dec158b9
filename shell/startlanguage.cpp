/*
 * Keeps one language file name in the user's QSettings and puts the start-up's status lines into
 * that language. The name written by remember() is read back by load(), which hands the caller a
 * language object to own; text() and translated() then look lines up in it. Both lookups accept a
 * null language and answer with the Hungarian text, so a load that found nothing needs no special
 * handling.
 */
#include "shell/startlanguage.h"

#include "foundation/translation/defaulttexttables.h"
#include "foundation/translation/tkorvlanguage.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

using namespace Qt::StringLiterals;

namespace {

constexpr auto StartLanguageValue = u"Language";

// The start-up's status lines, each by its key and built-in Hungarian text.
constexpr DefaultText StartLines[] = {
    {u"StartWindowsInitCaption", u"Ablakok inicializálása"},
    {u"StartMainWindowCaption", u"Főablak létrehozása"},
    {u"StartDatabaseCaption", u"Adatbázis megnyitás"},
    {u"StartDatabaseOpenCaption", u"Adatbázis megnyitása"},
    {u"StartDatabaseUpgradeCaption", u"Adatbázis upgrade"},
    {u"StartReadyCaption", u"Betöltés kész, kezdőoldal indítása"},
    {u"StartDataUpdateCaption", u"Adatok frissítése"},
};

QSettings userSettings()
{
    return QSettings(u"Korvana"_s, u"Ledgora"_s);
}

} // namespace

namespace StartLanguage {

QString remembered()
{
    return userSettings().value(QString::fromUtf16(StartLanguageValue)).toString().trimmed();
}

void remember(const QString &fileName)
{
    QSettings settings = userSettings();
    // An unchanged name is not written again.
    if (settings.value(QString::fromUtf16(StartLanguageValue)).toString() != fileName)
        settings.setValue(QString::fromUtf16(StartLanguageValue), fileName);
}

std::unique_ptr<TKorvLanguage> load(const QString &programFolder)
{
    // A name with a folder part, such as "../x", differs from its own fileName() "x" and gives
    // null.
    const QString fileName = remembered();
    // Only a file of the program's own language folder.
    if (fileName.isEmpty() || fileName != QFileInfo(fileName).fileName())
        return nullptr;
    const QString path = QDir(programFolder).filePath(u"Language/"_s + fileName);
    if (!QFileInfo(path).isFile())
        return nullptr;
    auto language = std::make_unique<TKorvLanguage>();
    language->setFilename(path);
    language->loadlanguage();
    return language;
}

QString text(const TKorvLanguage *language, const QString &key, const QString &fallback)
{
    const QString value = language ? language->getvalue(key) : QString();
    return value.isEmpty() ? fallback : value;
}

QString translated(const TKorvLanguage *language, const QString &hungarian)
{
    // A bare prefix match is not enough: "Adatbázis megnyitása..." starts with "Adatbázis
    // megnyitás", but the rest, "a...", does not begin with dots, so the loop goes on to the
    // longer line. The tail after a match is appended untranslated.
    for (const DefaultText &line : StartLines) {
        const QStringView own = line.text;
        if (hungarian == own)
            return text(language, line.key.toString(), hungarian);
        // The line with its dots and what follows them (the table and the rows of an update).
        if (hungarian.startsWith(own) && QStringView(hungarian).mid(own.size()).startsWith(u"..."))
            return text(language, line.key.toString(), own.toString()) +
                   hungarian.mid(own.size());
    }
    return hungarian;
}

} // namespace StartLanguage
