// Free-text templates and the rules of the invoice editor's confirmation windows.

#include "invoiceeditortesting.h"

#include "invoice/editor/confirmationrules.h"
#include "invoice/editor/templateeditor.h"
#include "foundation/settings/tconfig.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// These tests save, choose and accept free-text templates through TemplateEditor, and check the
// plain calculations behind the confirmation windows: rounding, change, button results and printer
// choice. The fixture writes templates straight into SZOLGSABLON and reads them back by SQL, so a
// result is judged by what is stored and not by what the editor reports. Questions are answered
// from the scripted dialogs, whose record of shown messages tells whether one was asked.
class TemplateEditorTest : public InvoiceEditorTest
{
protected:
    // The insert goes past the dataset, so a table that is already open is refreshed to show the
    // new row.
    void addTemplate(int id, const QString &name, const QString &text)
    {
        form().DataBase.execute(u"INSERT INTO SZOLGSABLON (ID, SABLONNAME, SABLON) VALUES (?, ?, ?)"_s,
                                {id, name, text});
        if (form().SzolgsablonT.isActive())
            form().ForceRefreshTable(form().SzolgsablonT);
    }
    // Looks for the name exactly as given: a save that kept the surrounding spaces would leave the
    // old text here.
    QString textOf(const QString &name)
    {
        return form().DataBase.scalar(u"SELECT SABLON FROM SZOLGSABLON WHERE SABLONNAME=?"_s, {name})
            .toString();
    }
    int templateCount() { return scalar(u"SELECT COUNT(*) FROM SZOLGSABLON"_s); }
};

// The cases build on each other and must stay in order: the third expects the second's text, and
// only the fourth adds a row.
TEST_F(TemplateEditorTest, SavingUnderAnExistingNameOverwritesItAskingOnlyForOwnText)
{
    addTemplate(9001, u"Szállítás"_s, u"régi"_s);
    struct Case
    {
        const char *name;
        bool fromTemplate;
        std::deque<int> answers;
        QString saveName;
        bool saved;
        // The round number marks who wrote last: after the refused third round the text is still
        // "új 2", and the fourth writes "új 4" to its own row, leaving this one alone.
        QString text; // of "Szállítás" afterwards
        int count;
        // Counts every dialog shown in the round, so an unexpected message fails the case too.
        int asked;
    };
    const Case cases[] = {
        {"from a template, no question", true, {}, u" Szállítás "_s, true, u"új 1"_s, 1, 0},
        {"own text, asked, yes", false, {crYes}, u"Szállítás"_s, true, u"új 2"_s, 1, 1},
        {"own text, asked, no", false, {crNo}, u"Szállítás"_s, false, u"új 2"_s, 1, 1},
        {"other letter case is another template", true, {}, u"szállítás"_s, true, u"új 2"_s, 2, 0},
    };
    int round = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ++round;
        TemplateEditor templates(form(), m_dialogs, m_provider);
        templates.begin(-1, szrtKivalasztas);
        templates.setFromTemplate(c.fromTemplate);
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = c.answers;
        EXPECT_EQ(templates.saveAsTemplate(c.saveName, u"új %1"_s.arg(round)), c.saved);
        EXPECT_EQ(m_dialogs.shown.size(), c.asked);
        EXPECT_EQ(textOf(u"Szállítás"_s), c.text);
        EXPECT_EQ(templateCount(), c.count);
    }
}

TEST_F(TemplateEditorTest, TheDraftTakesTheTextOnlyOnOkAndATemplateNeedsNameAndText)
{
    addTemplate(9002, u"Garancia"_s, u"12 hónap"_s);
    ASSERT_TRUE(editor().lifecycle().newInvoice());
    TemplateEditor templates(form(), m_dialogs, m_provider);
    EXPECT_EQ(templates.begin(1, szrtKivalasztas), QString());
    EXPECT_EQ(templates.templateList(), (QStringList{u"<Egyedi szöveg>"_s, u"Garancia"_s}));
    EXPECT_EQ(templates.chooseTemplate(u"Garancia"_s), u"12 hónap"_s);
    EXPECT_TRUE(templates.fromTemplate());
    EXPECT_EQ(templates.accept(QString(), u"12 hónap"_s), TemplateEditor::Missing::None);
    // Accept leaves the text in the draft's dataset; the post writes it to the table that the
    // query below reads.
    form().SzlakifT_TMP.post();
    EXPECT_EQ(form().DataBase.scalar(u"SELECT EGYEBSZOVEG FROM SZLAKIF_TMP"_s).toString(),
              u"12 hónap"_s);

    // In this mode accept insists on a name, while the choosing mode above took an empty one.
    templates.begin(-1, szrtUjsablon);
    EXPECT_EQ(templates.accept(QString(), u"szöveg"_s), TemplateEditor::Missing::Name);
    EXPECT_EQ(templates.accept(u"Név"_s, QString()), TemplateEditor::Missing::Text);
    // Still only "Garancia": neither refused attempt stored a row.
    EXPECT_EQ(templateCount(), 1);
    EXPECT_EQ(templates.accept(u"Név"_s, u"szöveg"_s), TemplateEditor::Missing::None);
    EXPECT_EQ(textOf(u"Név"_s), u"szöveg"_s);
}

TEST(ConfirmationRules, TheChangeIsRoundedToFiveWhenAskedAndColouredBySign)
{
    struct Case
    {
        double payable;
        bool roundToFive;
        double shownPayable;
        double received;
        // Received minus the payable amount: zero is green, a shortfall red, a surplus black.
        double change;
        ConfirmationRules::Change::Colour colour;
    };
    using Colour = ConfirmationRules::Change::Colour;
    const Case cases[] = {
        {1002, true, 1000, 1000, 0, Colour::Green},
        {1003, true, 1005, 1000, -5, Colour::Red},
        {1003, false, 1003, 2000, 997, Colour::Black},
        {1003, false, 1003, 0, -1003, Colour::Red}, // an unreadable amount counts as 0
    };
    for (const Case &c : cases) {
        const double payable = ConfirmationRules::payable(c.payable, c.roundToFive);
        EXPECT_DOUBLE_EQ(payable, c.shownPayable);
        // Takes the payable already rounded: 1003 becomes 1005, so 1000 received is 5 short, not
        // 3.
        const ConfirmationRules::Change change = ConfirmationRules::change(payable, c.received);
        EXPECT_DOUBLE_EQ(change.amount, c.change);
        EXPECT_EQ(change.colour, c.colour);
    }
    EXPECT_EQ(ConfirmationRules::listResult(ConfirmationRules::ListButton::Yes), 0);
    EXPECT_EQ(ConfirmationRules::listResult(ConfirmationRules::ListButton::No), 1);
    EXPECT_EQ(ConfirmationRules::listResult(ConfirmationRules::ListButton::Other), 2);
}

TEST_F(TemplateEditorTest, AMissingPrinterIsReplacedByTheFirstAndStoredForItsKindOnly)
{
    using ConfirmationRules::TTemplateType;
    config().SetEnvelopePrinter(u"Gone"_s);
    config().SetChequePrinter(u"Cheques"_s);
    // "Cheques" stands second, so getting it back below shows that an installed printer is kept
    // and not replaced by the first.
    const QStringList printers{u"First"_s, u"Cheques"_s};
    EXPECT_EQ(ConfirmationRules::choosePrinter(config(), TTemplateType::ttEnvelope, printers),
              u"First"_s);
    EXPECT_EQ(config().GetEnvelopePrinter(), u"First"_s);
    EXPECT_EQ(ConfirmationRules::choosePrinter(config(), TTemplateType::ttCheque, printers),
              u"Cheques"_s);
    // Still empty: replacing the envelope printer wrote no other kind's setting.
    EXPECT_EQ(config().GetEtiquettePrinter(), QString());
    EXPECT_EQ(ConfirmationRules::windowHeight(TTemplateType::ttCheque), 190);
}

} // namespace
