// The customer checks and the customer list's questions in the languages the program ships: the
// shipped English file shows no Hungarian text; the Hungarian file and no language file at all
// show the Hungarian texts as before.

#include "customertesting.h"

#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "masterdata/customers/customerlist.h"
#include "masterdata/customers/customersavecheck.h"

#include <QDir>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class CustomerLanguages : public CustomerTest
{
protected:
    // Each case starts from this entry and then clears or adds the field it is about, so the
    // message that comes back can be put down to that one change.
    static CustomerEntry fullEntry()
    {
        CustomerEntry entry;
        entry.name = u"Alfa Kft."_s;
        entry.zip = u"1111"_s;
        entry.city = u"Budapest"_s;
        entry.address = u"Fő"_s;
        entry.addressType = u"utca"_s;
        entry.houseNr = u"1"_s;
        entry.taxNr = u"12345678-1-42"_s;
        entry.taxPayerType = 1;
        return entry;
    }

    // The warnings, two refusals of the save checks and the question before all group links
    // are dropped, in the language of the file (none: no language file).
    QStringList shownIn(const QString &fileName)
    {
        // Made anew for each call, so no text of a file loaded earlier carries over. It is
        // declared before the provider, which is given its address, and therefore outlives it.
        TKorvLanguage language;
        if (!fileName.isEmpty()) {
            language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
            language.loadlanguage();
        }
        TKorvProvider texts;
        texts.setKorvLanguage(&language);
        QStringList shown;
        CustomerEntry entry = fullEntry();
        // Two gaps in one entry give two warnings: the missing tax payer type becomes item 0 of
        // the list and the missing house number item 1.
        entry.taxPayerType.reset();
        entry.houseNr.clear();
        shown << CustomerSaveChecks::warnings(entry, &texts);
        const CustomerSaveChecks checks(&texts);
        // Back to the full entry, as two of its fields were emptied above. The lot number is then
        // refused beside the address type "utca".
        entry = fullEntry();
        entry.lotNumber = u"123/4"_s;
        // Without a failure an empty text is added, so the later texts keep their positions and
        // the comparison fails at the item that is missing.
        shown << checks.firstFailure(entry).value_or(BalloonMessage{}).text;
        entry = fullEntry();
        // The tax payer type stays 1, which is refused when no tax number goes with it.
        entry.taxNr.clear();
        shown << checks.firstFailure(entry).value_or(BalloonMessage{}).text;
        // The answer has to be there before emptyAllGroups asks. The same m_dialogs serves every
        // call within a test, which is why the question is read from the end of its requests.
        m_dialogs.confirmationAnswers = {crNo};
        CustomerList(ws(), data(), m_dialogs, &texts).emptyAllGroups();
        shown << (m_dialogs.requests.isEmpty() ? QString() : m_dialogs.requests.last().text);
        return shown;
    }
};

TEST_F(CustomerLanguages, TheChecksAndTheGroupQuestionSpeakTheChosenLanguage)
{
    const QStringList noFile = shownIn(QString());
    EXPECT_EQ(noFile,
              (QStringList{
                  u"Nem töltötte ki az adóalanyiságot!"_s,
                  u"A házszám nincs kitöltve!"_s,
                  u"A helyrajzi szám mezőben adat van, de a közterület jellege még nem lett "
                  "megfelelően beállítva!"_s,
                  u"Belföldi adóalanyiságot állított be, ebben az esetben belföldi adószámmal kell "
                  "rendelkeznie a vevőnek!\rTöltse ki helyesen az adószámot, vagy ha "
                  "magánszemélyről(nem adóalany), esetleg egyéb adóalanyról van szó, állítsa be "
                  "az ennek megfelelő adóalanyiságot!"_s,
                  u"Figyelem! Mindegyik vevő kategória összerendelés törölve lesz!\r"
                  "Biztosan folytatja"_s,
              }));
    EXPECT_EQ(shownIn(u"KVI_hungarian.lng"_s), noFile);

    const QStringList english = shownIn(u"KVI_english.lng"_s);
    // Items 1 and 4 are read by index below, so a shorter list has to stop the test here.
    ASSERT_EQ(english.size(), noFile.size());
    EXPECT_EQ(english.at(1), u"The house number is not filled in!"_s);
    EXPECT_EQ(english.at(4), u"Attention! Every link between customers and categories will be "
                             "deleted!\rDo you really want to continue"_s);
    // Compared with an empty list rather than counted, so that a failure prints the texts that
    // still hold an accented letter.
    EXPECT_EQ(english.filter(QRegularExpression(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s)), QStringList());
}

} // namespace
