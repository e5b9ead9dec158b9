// The code table windows in the languages the program ships: the shipped English file shows no
// Hungarian text, and without a language file (the built-in texts only) the Hungarian texts
// stand as before.

#include "codetabletesting.h"
#include "tests/support/modaltesting.h"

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

} // namespace
