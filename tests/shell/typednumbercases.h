#pragma once

// The table of what a user types into a number field, in each language of the program, for the
// tests that type it key by key into the real windows: what each text reads as (the same in
// every language) and how the language refuses what it does not take.

#include "foundation/translation/tkorvlanguage.h"
#include "shell/tmainform.h"

#include <QDir>
#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <optional>

namespace typednumbercases {

struct Language
{
    const char *file;
    QLocale locale;
    // The refusals of "1,500", of "1e3" and of nothing, as the language file words them.
    QString ambiguous, unreadable, missing;
};

inline const Language languages[] = {
    {"KVI_hungarian.lng", QLocale(QLocale::Hungarian, QLocale::Hungary),
     QStringLiteral("A beírt „1,500” kétféleképpen érthető: 1,5 vagy 1 500."),
     QStringLiteral("A beírt „1e3” nem szám."), QStringLiteral("Írjon be egy számot!")},
    {"KVI_english.lng", QLocale(QLocale::English, QLocale::UnitedKingdom),
     QStringLiteral("\"1,500\" can be read two ways: 1,5 or 1 500."),
     QStringLiteral("\"1e3\" is not a number."), QStringLiteral("Type a number!")},
    {"KVI_germany.lng", QLocale(QLocale::German, QLocale::Germany),
     QStringLiteral("„1,500“ ist zweideutig: 1,5 oder 1 500."),
     QStringLiteral("„1e3“ ist keine Zahl."), QStringLiteral("Geben Sie eine Zahl ein!")},
};

// A text typed and what it reads as in every language; nothing: refused in words.
struct Typed
{
    QString text;
    std::optional<double> read;
};

inline const Typed typedTexts[] = {
    {QStringLiteral("15,5"), 15.5},       {QStringLiteral("15.5"), 15.5},
    {QStringLiteral("1,500"), {}},        {QStringLiteral("1.500"), {}},
    {QStringLiteral("1 500"), 1500},      {QStringLiteral("2,5"), 2.5},
    {QStringLiteral("20,00"), 20},        {QStringLiteral("20.00"), 20},
    {QStringLiteral("1,015,000"), 1015000}, {QStringLiteral("-3"), -3},
    {QStringLiteral("1e3"), {}},          {QString(), {}},
};

// The program speaks the language: its texts from the shipped file, its locale.
inline void speak(TMainForm &main, const Language &language, const QString &languageDir)
{
    QLocale::setDefault(language.locale);
    TKorvLanguage &texts = main.Language();
    texts.setFilename(QDir(languageDir).filePath(QString::fromLatin1(language.file)));
    texts.loadlanguage();
}

// A refused text is said in the language's words, naming what was typed ("1.500" as "1,500"
// is: both readings named).
inline void expectRefusal(const Language &language, const QString &typed, const QString &said)
{
    if (typed == QStringLiteral("1,500"))
        EXPECT_TRUE(said.startsWith(language.ambiguous)) << said.toStdString();
    else if (typed == QStringLiteral("1e3"))
        EXPECT_TRUE(said.startsWith(language.unreadable)) << said.toStdString();
    else if (typed.isEmpty())
        EXPECT_EQ(said, language.missing);
    else
        EXPECT_TRUE(said.contains(typed) && said.contains(QStringLiteral("1 500")))
            << said.toStdString();
}

} // namespace typednumbercases
