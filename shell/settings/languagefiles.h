#pragma once

#include <QList>
#include <QLocale>
#include <QString>

#include <optional>

class Connection;

// The interface languages on offer: the ".lng" files of the program's "Language" folder whose
// names begin with "KVI_" (any case), each with its display name and version from its first two
// lines ("key=value"; a line without "=" is the value itself) and its flag picture beside it.
struct LanguageFile
{
    QString fileName; // relative to the folder
    QString displayName;
    QString version;
    QString flagPath; // the ".flg" picture; empty when there is none
};

namespace LanguageFiles {

inline constexpr char16_t DefaultFile[] = u"KVI_hungarian.lng";

// In the folder's order by name, "Magyar" moved to the front.
QList<LanguageFile> scan(const QString &folder);
// The entry of the configured file (the default file when none is configured); 0 when absent.
int selectedIndex(const QList<LanguageFile> &files, const QString &configured);
// The locale of a shipped language file (dates, month names, number boxes); none for another.
std::optional<QLocale> programLocale(const QString &fileName);
// Qt's own texts (file dialogs, message box buttons) in the locale's language, from Qt's
// translation in Qt's translations folder (or the folder given); none (Qt's English) for no
// locale or when that file is absent. True when a translation was installed.
bool useQtTranslation(const std::optional<QLocale> &locale, const QString &folder = {});
// Names the deposit product (id -1) in the current language.
void renameDepositProduct(Connection &db, const QString &name);

} // namespace LanguageFiles
