#pragma once

#include <QString>

#include <memory>

class TKorvLanguage;

// The language of the start-up window, known before the database tells the user's language: the
// language file that this user loaded last on this computer, kept in the user's own settings of
// the program (the place that also carries the invoice import's file name).
namespace StartLanguage {

// The file name kept (without folder); empty when none is.
QString remembered();
// Keeps the file name of the language just loaded.
void remember(const QString &fileName);
// The texts of the file kept, read from the program's "Language" folder; null when no file is
// kept or it is not there any more (the start-up window shows its built-in Hungarian texts).
std::unique_ptr<TKorvLanguage> load(const QString &programFolder);
// The status line of the start-up by its key, from the language when there is one and it
// answers, else the built-in text.
QString text(const TKorvLanguage *language, const QString &key, const QString &fallback);
// A status line the data module hands over in Hungarian, in the start-up language when it is one
// of the start-up's own lines (alone, or with dots and more after it); any other line as it is.
QString translated(const TKorvLanguage *language, const QString &hungarian);

} // namespace StartLanguage
