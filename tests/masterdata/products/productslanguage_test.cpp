// The product editor in the languages the program ships: the shipped English file shows no
// Hungarian text; the Hungarian file and no language file at all show the Hungarian texts as
// before.

#include "productstesting.h"

#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "masterdata/products/ui/tproducteditform.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Opens a product editor under a chosen language file and collects three of its texts, so that the
// test can compare one run with another. shownIn builds the language and its provider as locals,
// hangs them on the shared uiEnvironment(), opens a form on m_product and clears both pointers
// before it returns. The test therefore adds the product and sets m_product first. The run without
// a file gives the reference list for the two later runs.
class ProductLanguages : public ProductSessionTest
{
protected:
    // The fee tab's explanation, the linked product's hint and the message of a deposit kind
    // without an ATK key, in the language of the file (none: no language file).
    QStringList shownIn(const QString &fileName)
    {
        TKorvLanguage language;
        // An empty name skips the loading but not the set-up below: the environment still gets a
        // language object and a provider, just with no file read.
        if (!fileName.isEmpty()) {
            language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
            language.loadlanguage();
        }
        TKorvProvider texts;
        texts.setKorvLanguage(&language);
        uiEnvironment().language = &language;
        uiEnvironment().mainProvider = &texts;
        ProductEditorSettings settings;
        settings.sensitivity = 0.01;
        settings.programFolder = folder();
        QStringList shown;
        {
            // The form has a block of its own, so it is destroyed while language and texts still
            // exist and the environment still points at them.
            TProductEditForm form(session(), m_dialogs, [settings] { return settings; });
            EXPECT_TRUE(form.openExisting(m_product));
            form.show();
            const auto labels = form.ui.GrEnvFee->parentWidget()->findChildren<QLabel *>(
                Qt::FindDirectChildrenOnly);
            // A missing label gives an empty string, which keeps the positions fixed: 0 the
            // explanation, 1 the hint, 2 the message.
            shown << (labels.isEmpty() ? QString() : labels.first()->text());
            shown << form.ui.CbLinked->toolTip();
            // Messages left from opening the form would otherwise be appended too, and the list
            // would no longer have three entries.
            m_dialogs.shown.clear();
            form.chooseDrsKind(1); // no ATK key in the database
            shown << m_dialogs.texts();
            QTest::mouseClick(form.ui.BuCancel, Qt::LeftButton);
        }
        // Both objects end with this call, while the environment lives on for the next one.
        uiEnvironment().language = nullptr;
        uiEnvironment().mainProvider = nullptr;
        return shown;
    }

    int m_product = 0;
};

TEST_F(ProductLanguages, TheEditorSpeaksTheChosenLanguage)
{
    m_product = addProduct(u"Palack 0,5"_s, 50);
    const QStringList noFile = shownIn(QString());
    ASSERT_EQ(noFile.size(), 3) << noFile.join(u'\n').toStdString();
    EXPECT_EQ(noFile.at(0),
              u"A környezetvédelmi termékdíj köteles tételeket tudjuk az adott termékekhez "
              "hozzárendelni. Így határozzuk meg, hogy egy terméket milyen termékdíj fizetési "
              "kötelezettség terhel. Egy termékhez több termékdíj köteles tétel is tartozhat. "
              "Válassza ki a termékdíjköteles tétel kódját, majd adja meg a termékre vonatkozó "
              "mennyiséget (kg-ban)."_s);
    EXPECT_EQ(noFile.at(1), u"Az itt kiválasztott termék/szolgáltatás automatikusan rákerül a "
                            "bizonylatra a fentivel együtt\rA fenti termékhez visszaváltási díj "
                            "(DRS) jellegű termék is itt csatolható"_s);
    EXPECT_EQ(noFile.at(2),
              u"A kötelezően visszaváltási díjas, nem újrahasználható (egyutas) termékek "
              "esetén a visszaváltási díj nem tartozik az áfa alapjába, vagyis áfa tárgyi "
              "hatályán kívüli tételként (ATK kulccsal) számlázandó!\rAmennyiben szükséges, "
              "az ATK kulcsot az áfakulcsok karbantartásánál tudja felvenni."_s);
    EXPECT_EQ(shownIn(u"KVI_hungarian.lng"_s), noFile);

    const QStringList english = shownIn(u"KVI_english.lng"_s);
    ASSERT_EQ(english.size(), noFile.size());
    EXPECT_TRUE(english.at(0).endsWith(u"enter the quantity for the product (in kg)."_s));
    EXPECT_TRUE(english.at(2).endsWith(
        u"\rIf needed, you can add the ATK key under the maintenance of VAT rates."_s));
    // filter() keeps the entries with at least one accented Hungarian letter, so a failure prints
    // the texts concerned.
    EXPECT_EQ(english.filter(QRegularExpression(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s)), QStringList());
}

} // namespace
