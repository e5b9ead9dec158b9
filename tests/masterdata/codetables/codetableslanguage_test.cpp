// The code table windows in the languages the program ships: the shipped English file shows no
// Hungarian text, and without a language file (the built-in texts only) the Hungarian texts
// stand as before.

#include "codetabletesting.h"
#include "tests/support/modaltesting.h"

#include "masterdata/codetables/ui/tcurrencyserviceframe.h"
#include "masterdata/codetables/ui/tenvironmentalfeeforms.h"
#include "masterdata/codetables/ui/tunitpaymodepages.h"

#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/captionpanel.h"
#include "foundation/ui/uienvironment.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class CodeTablesLanguageTest : public CodeTableTest
{
protected:
    // Loads a language file the program ships into the language every window reads.
    void useShipped(const QString &fileName)
    {
        uiEnvironment().language->setFilename(
            QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
        uiEnvironment().language->loadlanguage();
    }

    // What the fee editor, the unit page and the unit editor show of their own texts.
    QStringList shown()
    {
        QStringList texts;
        TEnvironmentalFeeServiceFrame fees(services());
        whileModal([&] { fees.BuNewClick(); },
                   [&](QDialog *editor) {
                       for (auto *radio : editor->findChildren<QRadioButton *>())
                           texts << radio->text();
                       texts << child<QPlainTextEdit>(editor, u"MeText"_s)->toolTip();
                       editor->reject();
                   });
        TQuantityUnitServiceFrame units(services());
        units.RegisterFrame(); // bound to the language as the maintenance tree binds it
        units.SetLanguage();
        whileModal([&] { units.BuNewClick(); },
                   [&](QDialog *editor) {
                       texts << child<QComboBox>(editor, u"CbNavQu"_s)->toolTip();
                       child<QLineEdit>(editor, u"EdQuantityUnit"_s)->setText(u"láda"_s);
                       child<QComboBox>(editor, u"CbNavQu"_s)->setCurrentIndex(0);
                       child<QPushButton>(editor, u"BuOk"_s)->click();
                   });
        texts << panelCaption(units.PaWarning()) << units.PaWarning()->toolTip();
        texts << m_dialogs.texts();
        return texts;
    }

    // The captions of the currency editor's code menu and its submenus.
    static QStringList codeMenu(QDialog *editor)
    {
        auto *codes = child<QMenu>(editor, u"PmCurrencyCodes"_s);
        QList<QMenu *> menus = codes->findChildren<QMenu *>();
        menus << codes;
        QStringList captions;
        for (QMenu *menu : menus)
            for (QAction *action : menu->actions())
                if (!action->isSeparator() && !action->menu())
                    captions << action->text();
        return captions;
    }

    // Picks the item of the editor's code menu and answers with the title it gives.
    static QString pick(QDialog *editor, const QString &item)
    {
        QAction *action = menuItem(child<QMenu>(editor, u"PmCurrencyCodes"_s), item);
        EXPECT_NE(action, nullptr) << item.toStdString();
        if (action)
            action->trigger();
        return child<QLineEdit>(editor, u"EdTitle"_s)->text();
    }
};

TEST_F(CodeTablesLanguageTest, TheFeeEditorAndTheUnitPagesSpeakTheChosenLanguage)
{
    const QStringList builtIn = shown();
    ASSERT_EQ(builtIn.size(), 9) << builtIn.join(u'\n').toStdString();
    EXPECT_EQ(builtIn.mid(0, 4), (QStringList{u"CSK kód"_s, u"KT kód"_s, u"KF kód (EPR)"_s,
                                              u"Kód kézi megadása"_s}));
    EXPECT_EQ(builtIn.at(4),
              u"Ezeket a változókat a szöveg tetszőleges helyére lehet illeszteni és a program a "
              "nyomtatáson ezek helyére behelyettesíti a megfelelő értéket:\n[KTKODMEGNEVEZES] - "
              "a termékdíj megnevezése\n[DIJTETEL] - a termékdíjhoz tartozó számolt díjtétel"_s);
    EXPECT_EQ(builtIn.at(8),
              u"Nincs kiválasztva NAV-os mennyiségi egység!\rLejelentés köteles számlán csak "
              "olyan mennyiségi egységek használhatóak amik össze vannak kötve NAV-os mennyiségi "
              "egységgel!"_s);

    database().execute(u"DELETE FROM ME WHERE ME = 'láda'"_s);
    m_dialogs.shown.clear();
    useShipped(u"KVI_hungarian.lng"_s);
    EXPECT_EQ(shown(), builtIn);

    database().execute(u"DELETE FROM ME WHERE ME = 'láda'"_s);
    m_dialogs.shown.clear();
    useShipped(u"KVI_english.lng"_s);
    const QStringList english = shown();
    ASSERT_EQ(english.size(), builtIn.size());
    EXPECT_EQ(english.at(0), u"Packaging code (CSK)"_s);
    EXPECT_TRUE(english.at(4).startsWith(u"These variables can be placed anywhere"_s));
    EXPECT_TRUE(english.at(4).endsWith(
        u"\n[DIJTETEL] - the calculated rate of the product fee"_s));
    EXPECT_EQ(english.at(8),
              u"No quantity unit of the tax authority (NAV) has been chosen!\rOn an invoice that "
              "must be reported, only quantity units linked with a quantity unit of the tax "
              "authority (NAV) can be used!"_s);
    const QRegularExpression hungarianLetter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    EXPECT_EQ(english.filter(hungarianLetter), QStringList());
}

// The currency editor's code menu names the currencies in the language of the moment, also after
// a switch with the editor open, and the chosen one gives its title in that language; the
// Hungarian names and titles stand as before.
TEST_F(CodeTablesLanguageTest, TheCurrencyCodeMenuSpeaksTheLanguageOfTheMoment)
{
    TCurrencyServiceFrame currencies(services());
    const QRegularExpression hungarianLetter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    for (const QString &file : {QString(), u"KVI_hungarian.lng"_s}) {
        SCOPED_TRACE(file.isEmpty() ? "built-in texts" : file.toStdString());
        if (!file.isEmpty())
            useShipped(file);
        whileModal([&] { currencies.BuNewClick(); },
                   [&](QDialog *editor) {
                       const QStringList menu = codeMenu(editor);
                       EXPECT_EQ(menu.size(), 36); // 35 currencies and the manual entry
                       EXPECT_TRUE(menu.contains(u"CHF  -  svájci frank"_s));
                       EXPECT_TRUE(menu.contains(u"ZAR  -  dél-afrikai rand"_s));
                       EXPECT_EQ(pick(editor, u"USD  -  "_s), u"Usa dollár"_s);
                       EXPECT_EQ(pick(editor, u"CHF  -  "_s), u"Svájci frank"_s);
                       child<QPushButton>(editor, u"BuCancel"_s)->click();
                   });
    }

    useShipped(u"KVI_english.lng"_s);
    m_dialogs.confirmationAnswers = {crYes};
    whileModal([&] { currencies.BuNewClick(); },
               [&](QDialog *editor) {
                   const QStringList menu = codeMenu(editor);
                   EXPECT_EQ(menu.size(), 36);
                   EXPECT_TRUE(menu.contains(u"CHF  -  Swiss franc"_s));
                   EXPECT_TRUE(menu.contains(u"ZAR  -  South African rand"_s));
                   EXPECT_EQ(menu.filter(hungarianLetter), QStringList());
                   EXPECT_EQ(pick(editor, u"USD  -  "_s), u"US dollar"_s);
                   EXPECT_EQ(pick(editor, u"CHF  -  "_s), u"Swiss franc"_s);
                   EXPECT_EQ(child<QLineEdit>(editor, u"EdCode"_s)->text(), u"CHF"_s);
                   child<QLineEdit>(editor, u"EdRate1"_s)->clear();
                   QTest::keyClicks(child<QLineEdit>(editor, u"EdRate1"_s), u"0,0025"_s);
                   QTest::keyClicks(child<QLineEdit>(editor, u"EdRightSymbol"_s), u"CHF"_s);
                   child<QPushButton>(editor, u"BuOk"_s)->click();
               });
    EXPECT_EQ(scalarInt(u"SELECT COUNT(*) FROM CURRENCY WHERE CODE='CHF' AND TITLE='Swiss franc'"_s),
              1);

    // Switched to German with the editor open: the menu follows, and so does the title the
    // menu gave.
    whileModal([&] { currencies.BuNewClick(); },
               [&](QDialog *editor) {
                   EXPECT_EQ(pick(editor, u"GBP  -  "_s), u"British pound"_s);
                   useShipped(u"KVI_germany.lng"_s);
                   const QStringList menu = codeMenu(editor);
                   EXPECT_EQ(menu.size(), 36);
                   EXPECT_TRUE(menu.contains(u"GBP  -  Britisches Pfund"_s));
                   EXPECT_TRUE(menu.contains(u"HUF  -  Ungarischer Forint"_s));
                   EXPECT_EQ(pick(editor, u"GBP  -  "_s), u"Britisches Pfund"_s);
                   EXPECT_EQ(pick(editor, u"USD  -  "_s), u"US-Dollar"_s);
                   child<QPushButton>(editor, u"BuCancel"_s)->click();
               });
}

} // namespace
