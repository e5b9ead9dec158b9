// The close command and the draft the user sees: an old issue date is corrected the way the
// date picker corrects it (the due date follows), and a close that fails names the draft and
// says that it is kept.

#include "invoiceeditortesting.h"

#include "invoice/editor/invoiceclosesteps.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/defaulttexts.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

constexpr int TransferDueDays = 8; // the pay mode "Átutalás" of a new installation

class CloseDraftTest : public InvoiceEditorTest
{
protected:
    void SetUp() override
    {
        InvoiceEditorTest::SetUp();
        if (HasFatalFailure())
            return;
        UStringConst::SetStringDefaults(m_provider);
        UStringConst2::SetStringDefaults(m_provider);
        form().DataBase.execute(u"UPDATE INVOICEBOOKS SET PREFIX='SZ', NUMBER=40"_s);
        config().SetProviderSepAddr(true);
        config().SetConfirm_ModifyKeszlet(false);
    }

    // A new draft as the user fills it in: every required field, a transfer issued on the day
    // given with the due date the pay mode gave it then, and one line; its id.
    int filledDraft(const QDate &issued)
    {
        EXPECT_TRUE(editor().lifecycle().newInvoice());
        DataSet &head = form().SzlakifT_TMP;
        const int draft = int(head.fieldByName(u"ID"_s).asInteger());
        const QVariantMap fields{{u"SZALLITONEV"_s, u"Eladó Bt."_s},
                                 {u"SZALLITOIRSZ"_s, u"1111"_s},
                                 {u"SZALLITOVAROS"_s, u"Budapest"_s},
                                 {u"SZALLITOCIM"_s, u"Fő utca 1."_s},
                                 {u"SZALLITOADOSZAM"_s, u"12345678-1-41"_s},
                                 {u"VEVONEV"_s, u"Vevő Kft."_s},
                                 {u"VEVOIRSZ"_s, u"2000"_s},
                                 {u"VEVOVAROS"_s, u"Szentendre"_s},
                                 {u"VEVOCIM"_s, u"Kossuth utca 3."_s},
                                 {u"CUSTOMER_ADDRESSTYPE"_s, u"utca"_s},
                                 {u"CUSTOMER_HOUSENR"_s, u"3"_s},
                                 {u"EUROSZORZO"_s, 1},
                                 {u"FIZMOD"_s, u"Átutalás"_s},
                                 {u"ROGZDAT"_s, issued.startOfDay()},
                                 {u"TELJDAT"_s, issued.startOfDay()},
                                 {u"FIZHATIDO"_s, issued.addDays(TransferDueDays).startOfDay()}};
        head.edit();
        for (auto field = fields.cbegin(); field != fields.cend(); ++field)
            head.fieldByName(field.key()).setValue(field.value());
        head.post();
        m_view.payMode[0] = u"Átutalás"_s;
        m_view.issue[0] = issued;
        m_view.due[0] = issued.addDays(TransferDueDays);
        insertDraftLine(draft, 2, 1000);
        return draft;
    }

    QStringList informationTexts() const
    {
        QStringList texts;
        for (const ScriptedDialogs::Shown &shown : m_dialogs.shown)
            if (shown.kind == u"Information"_s)
                texts.append(shown.text);
        return texts;
    }
};

TEST_F(CloseDraftTest, AnOldIssueDateBecomesTodayAndTheDueDateFollowsIt)
{
    const QDate today = QDate::currentDate();
    filledDraft(today.addDays(-10));
    m_dialogs.confirmationAnswers = {crYes}; // close

    ASSERT_TRUE(editor().close().BuCloseszamlaClick());

    Cursor stored = form().DataBase.openCursor(u"SELECT ROGZDAT, FIZHATIDO FROM SZLAKIF"_s);
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.toDateTime(0).date(), today);
    EXPECT_EQ(stored.toDateTime(1).date(), today.addDays(TransferDueDays));
    const QStringList shown = informationTexts();
    EXPECT_TRUE(shown.contains(u"The date of the invoice is smaller than the current calendar "
                               "day, it will be corrected before closing!"_s))
        << shown.join(u'|').toStdString();
    // The due date moved with the issue date: it is not before it.
    EXPECT_FALSE(shown.contains(u"Payment due date less than invoice date!"_s))
        << shown.join(u'|').toStdString();
}

TEST_F(CloseDraftTest, AFailedCloseNamesTheDraftAndSaysItIsKept)
{
    const int draft = filledDraft(QDate::currentDate());
    const QString number = u"SZ000040/%1"_s.arg(thisYear());
    editor().close().setStepObserver([](const QString &step) {
        if (step == u"copy"_s)
            throw std::runtime_error("injected");
    });
    m_dialogs.confirmationAnswers = {crYes}; // close

    EXPECT_FALSE(editor().close().BuCloseszamlaClick());

    const QString kept =
        u"lezárása során, ezért a művelet vissza lett vonva: a számla nem kapott sorszámot, és "
        "semmi sem tárolódott belőle. A piszkozat megmaradt, a hiba elhárítása után a számla "
        "újra lezárható."_s;
    ASSERT_FALSE(informationTexts().isEmpty());
    EXPECT_EQ(informationTexts().last(),
              u"Hiba történt a számla (%1, Vevő Kft.) "_s.arg(number) + kept + u"\rinjected"_s);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=%1"_s.arg(draft)), 1);
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s), 0);
    EXPECT_EQ(m_view.numbers.value(0).trimmed(), number); // the editor still shows the draft
    // The deposit close names its draft with the kind's caption.
    EXPECT_EQ(closeFailureMessage(editor().environment(), draft, u"Előlegszámla"_s, {}),
              u"Hiba történt a számla (Előlegszámla %1, Vevő Kft.) "_s.arg(number) + kept);
}

} // namespace
