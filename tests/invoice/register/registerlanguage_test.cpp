// The invoice register in the languages the program ships, in the real main window (offscreen):
// started with no language file and with the Hungarian one its buttons, lists and messages read
// as they always have, started with the English one they leave no Hungarian word.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"

#include "foundation/db/connection.h"
#include "foundation/translation/tkorvlanguage.h"
#include "invoice/register/invoicelistrows.h"
#include "invoice/register/ui/registerlistpanels.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

bool speaksHungarian(const QString &text)
{
    static const QRegularExpression letter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    return text.contains(letter);
}

class RegisterLanguageTest : public ShellTest
{
protected:
    // The program starts in the shipped file put into its language folder and chosen in the
    // settings; an empty name: no language file at all.
    void chooseLanguage(const QString &fileName)
    {
        if (fileName.isEmpty())
            return;
        ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName),
                                QDir(folder()).filePath(u"Language/"_s + fileName)));
        db().execute(u"UPDATE CONFIGKEY SET KEYVALUE=? WHERE KEYNAME='Language'"_s, {fileName});
        db().execute(u"UPDATE DBCONFIG SET KEYVALUE=? WHERE CONFIGKEYID IN (SELECT ID FROM "
                     "CONFIGKEY WHERE KEYNAME='Language')"_s,
                     {fileName});
        if (db().scalar(u"SELECT COUNT(*) FROM CONFIGKEY WHERE KEYNAME='Language'"_s).toInt() == 0)
            db().execute(u"INSERT INTO CONFIGKEY (ID, ISGLOBAL, KEYNAME, KEYVALUE, DESCRIPTIONID) "
                         "VALUES (990301, 0, 'Language', ?, '')"_s,
                         {fileName});
    }

    // What the register shows: the list's buttons, filters and choice boxes, and the reporting
    // list's message on an empty list.
    QStringList shownTexts(const QString &fileName)
    {
        chooseLanguage(fileName);
        LedgoraApplication &app = startedAsAdministrator();
        TInvoiceQueryPage &page = openInvoiceQueries(app);
        QStringList texts;
        for (const char16_t *name : {u"BuPrint", u"BuInvoiceList", u"BuRemotePrint"})
            texts.append(page.findChild<QPushButton *>(QString::fromUtf16(name))->text());
        for (const char16_t *name : {u"ChbInvNumberFilter_InvoiceList", u"ChbValutaGroup"})
            texts.append(page.findChild<QCheckBox *>(QString::fromUtf16(name))->text());
        auto *printKind = page.findChild<QComboBox *>(u"CobPrintTypeFilter_InvoiceList"_s);
        for (int i = 0; i < printKind->count(); ++i)
            texts.append(printKind->itemText(i));

        auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
        tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReportingListNode));
        QApplication::processEvents();
        auto *panel = page.findChild<TReportingListPanel *>();
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return texts;
        m_dialogs.shown.clear();
        panel->findChild<QPushButton *>(u"BuQUILMOUpload"_s)->click();
        EXPECT_FALSE(m_dialogs.shown.isEmpty());
        if (!m_dialogs.shown.isEmpty())
            texts.append(m_dialogs.shown.last().text);
        return texts;
    }
};

const QStringList HungarianTexts = {
    u"Nyomtat"_s,
    u"Lista"_s,
    u"Távnyomtatás"_s,
    u"Sorszám (tól - ig)"_s,
    u"Valuták szerint csoportosítva"_s,
    u"Papír alapon nyomtatva"_s,
    u"Távnyomtatva"_s,
    u"Elektronikus számla"_s,
    u"A listában nem találhatóak számlák!"_s,
};

TEST_F(RegisterLanguageTest, WithoutALanguageFileTheRegisterShowsItsHungarianTexts)
{
    const QStringList texts = shownTexts({});
    // The built-in texts of the keys the program has always had are English; the register's own
    // texts are Hungarian.
    EXPECT_EQ(texts.mid(3, 2), HungarianTexts.mid(3, 2));
    EXPECT_EQ(texts.mid(5, 2), HungarianTexts.mid(5, 2));
    EXPECT_EQ(texts.mid(8), HungarianTexts.mid(8));
}

TEST_F(RegisterLanguageTest, TheShippedHungarianFileKeepsEveryTextAsItWas)
{
    EXPECT_EQ(shownTexts(u"KVI_hungarian.lng"_s), HungarianTexts);
}

TEST_F(RegisterLanguageTest, TheShippedEnglishFileLeavesNoHungarianWord)
{
    const QStringList texts = shownTexts(u"KVI_english.lng"_s);
    ASSERT_EQ(texts.size(), HungarianTexts.size());
    for (const QString &text : texts) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(speaksHungarian(text)) << text.toStdString();
    }
    EXPECT_EQ(texts.last(), u"There are no invoices in the list!"_s);
}

// The reporting balloon of every state, read through the language.
TEST(RegisterLanguageTexts, TheReportingStatesSpeakTheChosenLanguage)
{
    const auto states = [](const QString &fileName) {
        TKorvLanguage language;
        if (!fileName.isEmpty()) {
            language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
            language.loadlanguage();
        }
        const auto lookup = [&language](const QString &key) { return language.getvalue(key); };
        QStringList texts;
        for (const int state : {0, 1, 2, 3, 4, 5, 6, 7, 8, 27})
            for (const bool solved : {false, true})
                texts.append(reportingStateText(state, solved, lookup));
        return texts;
    };
    const QStringList builtIn = states({});
    EXPECT_EQ(builtIn, states(u"KVI_hungarian.lng"_s));
    EXPECT_TRUE(builtIn.first().startsWith(u"[Ismeretlen státusz]\n\n"_s));
    for (const QString &text : states(u"KVI_english.lng"_s)) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(speaksHungarian(text)) << text.toStdString();
    }
}

} // namespace
