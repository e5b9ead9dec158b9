// The webshop's own texts in the languages the program ships: without a language file and with
// the Hungarian one as they always read, with the English one without a Hungarian word.

#include "webshoptesting.h"

#include "foundation/shared/silentabort.h"
#include "foundation/translation/tkorvlanguage.h"

#include <QDir>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

class WebshopLanguageTest : public WebshopTest
{
protected:
    // An empty name: no language file at all.
    void useLanguage(const QString &fileName)
    {
        m_language.setItems({});
        if (fileName.isEmpty())
            return;
        m_language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
        m_language.loadlanguage();
    }
    // The texts of deleting a product an invoice names: the offer to deactivate it, then the
    // refusal once it is inactive (each after the invoice line's own sentence).
    QStringList deleteTexts()
    {
        const int id = addProduct(u"Körte"_s);
        addInvoice(0, id);
        DataSet &products = ws().ProductT();
        products.refresh();
        QStringList texts;
        if (!products.locate(u"ID"_s, id))
            return texts;
        m_dialogs.confirmationAnswers = {crYes};
        EXPECT_THROW(products.remove(), SilentAbort);
        texts.append(m_dialogs.shown.last().text.section(u'\r', 1));
        EXPECT_TRUE(products.locate(u"ID"_s, id));
        EXPECT_THROW(products.remove(), SilentAbort);
        texts.append(m_dialogs.shown.last().text.section(u'\r', 1));
        return texts;
    }
};

const QRegularExpression &hungarianLetter()
{
    static const QRegularExpression letter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    return letter;
}

TEST_F(WebshopLanguageTest, WithoutALanguageFileTheTextsAreHungarian)
{
    useLanguage({});
    EXPECT_EQ(deleteTexts(),
              (QStringList{u"Az elemet nem lehet törölni, csak inaktívvá tenni folytatja?"_s,
                           u"Törölni nem lehet, az inaktiválása pedig már megtörtént!"_s}));
}

TEST_F(WebshopLanguageTest, TheShippedHungarianFileKeepsThem)
{
    useLanguage(u"KVI_hungarian.lng"_s);
    EXPECT_EQ(deleteTexts(),
              (QStringList{u"Az elemet nem lehet törölni, csak inaktívvá tenni folytatja?"_s,
                           u"Törölni nem lehet, az inaktiválása pedig már megtörtént!"_s}));
}

TEST_F(WebshopLanguageTest, TheShippedEnglishFileLeavesNoHungarianWord)
{
    useLanguage(u"KVI_english.lng"_s);
    const QStringList texts = deleteTexts();
    ASSERT_EQ(texts.size(), 2);
    for (const QString &text : texts) {
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(text.contains(hungarianLetter())) << text.toStdString();
    }
}

// The tables open at their first use: one first used after a language is loaded shows that
// language's captions, not its field names; a change of language relabels the open tables, and
// one first used after the change opens in the new language.
TEST_F(WebshopLanguageTest, TablesFirstUsedAfterALanguageLoadOrChangeTakeItsCaptions)
{
    EXPECT_TRUE(ws().CustomerT().opensWhenUsed());
    EXPECT_TRUE(ws().OrderT.opensWhenUsed());
    // As the main window does at the start: the language, then the labels of what is open.
    useLanguage(u"KVI_hungarian.lng"_s);
    ws().RefreshDatasetLanguage();
    EXPECT_TRUE(ws().CustomerT().opensWhenUsed()); // the relabel opens nothing
    struct Caption
    {
        DataSet *dataSet;
        QString field;
        QString hungarian;
        QString english;
    };
    const Caption captions[] = {
        {&ws().CustomerT(), u"NAME"_s, u"Név"_s, u"Name"_s},
        {&ws().CustomerT(), u"COUNTRY"_s, u"Ország"_s, u"Country"_s},
        {&ws().PaymentT, u"DESCRIPTION"_s, u"Leírás"_s, u"Description"_s},
    };
    for (const Caption &caption : captions)
        EXPECT_EQ(caption.dataSet->fieldByName(caption.field).displayLabel(), caption.hungarian)
            << caption.field.toStdString();
    EXPECT_TRUE(ws().OrderT.opensWhenUsed());

    useLanguage(u"KVI_english.lng"_s);
    ws().RefreshDatasetLanguage();
    for (const Caption &caption : captions)
        EXPECT_EQ(caption.dataSet->fieldByName(caption.field).displayLabel(), caption.english)
            << caption.field.toStdString();
    // First used only now: in the language of now.
    EXPECT_EQ(ws().OrderT.fieldByName(u"INVOICENAME"_s).displayLabel(), u"Name"_s);
    EXPECT_FALSE(ws().OrderT.opensWhenUsed());
}

} // namespace
