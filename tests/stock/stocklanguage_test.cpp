// The stock's messages in the languages the program ships: without a language file and with the
// Hungarian one they read as they always have, the English file leaves no Hungarian word.

#include "stock/invoiceclosechecks.h"

#include "tests/stock/stocktesting.h"

#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Gives the checks one temporary invoice header and lets a test swap the language under them while
// the same InvoiceCloseChecks object stays in use.
class StockLanguageTest : public StockTest
{
protected:
    void SetUp() override
    {
        StockTest::SetUp();
        if (HasFatalFailure())
            return;
        m_checks = std::make_unique<InvoiceCloseChecks>(data(), stock(), m_dialogs, m_provider);
        m_header = data().GetNewID();
        database().execute(u"INSERT INTO SZLAKIF_TMP (ID, VALUTAID, ALAPVALUTAID, EUROSZORZO, "
                           "RIGHTSYMBOL) VALUES (?, 1, 1, 1, 'Ft')"_s,
                           {m_header});
    }
    // An empty file name: no language file at all.
    void useLanguage(const QString &fileName)
    {
        // Clearing the items removes what an earlier call loaded, so the program's built-in texts
        // show again.
        if (fileName.isEmpty()) {
            m_language.setItems({});
            return;
        }
        m_language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
        m_language.loadlanguage();
        // Proves that the file was really loaded; otherwise built-in texts could pass for the
        // Hungarian file's.
        ASSERT_FALSE(m_provider.GetValue(u"StockOssBookCloseConfirmation"_s).isEmpty());
    }
    std::unique_ptr<InvoiceCloseChecks> m_checks;
    int m_header = 0;
};

// Accented letters are the sign of Hungarian here, so a text without any counts as free of it.
bool hasHungarianLetter(const QString &text)
{
    static const QRegularExpression letter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    return text.contains(letter);
}

TEST_F(StockLanguageTest, TheCloseChecksSpeakTheChosenLanguageAndHungarianStaysAsItWas)
{
    // Each function runs its check and returns the text shown. It is called three times, once per
    // language, so it prepares its own state every time.
    const std::pair<const char *, std::function<QString()>> cases[] = {
        {"the one-stop-shop question",
         [&] {
             m_dialogs.confirmationAnswers = {crNo};
             EXPECT_FALSE(m_checks->OSS_CheckSpecificDataBeforeClose());
             return m_dialogs.shown.last().text;
         }},
        {"the stock check's busy text",
         [&] {
             // The check is run with the header row as the current one.
             data().SzlakifT_TMP.open();
             EXPECT_TRUE(data().SzlakifT_TMP.locate(u"ID"_s, m_header));
             if (!data().SzlakitT_TMP.isActive())
                 data().SzlakitT_TMP.open();
             // Captions of the previous language must go, since the first one is read below; with
             // none shown, value(0) gives an empty text.
             m_dialogs.progressCaptions.clear();
             m_checks->CheckStockBeforeClose();
             return m_dialogs.progressCaptions.value(0);
         }},
    };
    for (const auto &[name, shown] : cases) {
        SCOPED_TRACE(name);
        useLanguage({});
        const QString builtIn = shown();
        // If the built-in text had no accented letter, the English test below would prove nothing.
        ASSERT_TRUE(hasHungarianLetter(builtIn)) << builtIn.toStdString();
        useLanguage(u"KVI_hungarian.lng"_s);
        EXPECT_EQ(shown(), builtIn);
        useLanguage(u"KVI_english.lng"_s);
        const QString english = shown();
        // An empty text has no Hungarian letter either, so it is ruled out first.
        EXPECT_FALSE(english.isEmpty());
        EXPECT_FALSE(hasHungarianLetter(english)) << english.toStdString();
    }
}

} // namespace
