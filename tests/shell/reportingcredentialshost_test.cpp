// The reporting client as the users page and the program settings reach it: with no client the
// test button says so, and its busy window, its success and that refusal speak the main
// window's language (the Hungarian text without a language file).

#include "data/users/quilmoauthdata.h"
#include "data/users/reportingcredentials.h"
#include "foundation/translation/tkorvlanguage.h"
#include "shell/reportingcredentialshost.h"
#include "tests/support/scripteddialogs.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(ReportingCredentialsHostTest, ItsTextsSpeakTheMainWindowsLanguage)
{
    const struct
    {
        QString file; // empty: no language file
        QString busy, refusal;
    } cases[] = {
        {QString(), u"Kommunikáció..."_s, u"Az online számla adatszolgáltatás nem érhető el."_s},
        {u"KVI_hungarian.lng"_s, u"Kommunikáció..."_s,
         u"Az online számla adatszolgáltatás nem érhető el."_s},
        {u"KVI_english.lng"_s, u"Communicating..."_s,
         u"Online invoice reporting is not available."_s},
    };
    for (const auto &c : cases) {
        TKorvLanguage language;
        if (!c.file.isEmpty()) {
            language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(c.file));
            language.loadlanguage();
        }
        ReportingCredentialsHost host([] { return nullptr; }, [] {},
                                      [&language](const QString &key, const QString &) {
                                          return language.getvalue(key);
                                      });
        ScriptedDialogs dialogs;
        EXPECT_FALSE(TestReportingCredentials(host, dialogs, TQuilmoAuthData{}, u"Hiba"_s));
        EXPECT_EQ(dialogs.progressCaptions, QStringList{c.busy}) << c.file.toStdString();
        ASSERT_EQ(dialogs.shown.size(), 1);
        EXPECT_EQ(dialogs.shown.front().text, u"Hiba\r"_s + c.refusal) << c.file.toStdString();
        EXPECT_EQ(host.shownText(u"ReportingCredentialsAcceptedInformation"_s,
                                 u"Sikeres azonosítás!"_s),
                  c.file == u"KVI_english.lng"_s ? u"Authentication successful!"_s
                                                 : u"Sikeres azonosítás!"_s);
    }
}
