// The invoice editor's messages in the language the program ships: the Hungarian file gives the
// same texts the editor shows without a language file, the English one leaves no Hungarian word.

#include "invoiceeditortesting.h"

#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/translation/tkorvprovider.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/invoicecustomer.h"
#include "invoice/editor/invoicedraftlifecycle.h"
#include "invoice/editor/invoicefees.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/editor/invoicevatkeys.h"
#include "invoice/editor/reportingstatusguard.h"
#include "invoice/editor/templateeditor.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Switches the language under a living editor and fetches the last text it showed. Tests call one
// of the two use functions before they ask for a text, because SetUp has already loaded a few
// entries of its own.
class InvoiceEditorLanguageTest : public InvoiceEditorTest
{
protected:
    // No file: the texts the editor carries itself.
    void useNoLanguageFile() { m_language.setItems({}); }
    void useShippedLanguage(const QString &fileName)
    {
        m_language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
        m_language.loadlanguage();
        // Proves that the file was found and read, since a missing one would otherwise let
        // built-in texts pass for translated ones. A failed ASSERT leaves only this helper; the
        // calling test goes on.
        ASSERT_FALSE(m_provider.GetValue(u"InvEdOnlineInvoiceWarningTitle"_s).isEmpty());
    }
    QString lastInformation() const
    {
        // Searched from the end, because messages of another kind may follow the information. The
        // index is signed, so an empty list starts at -1 and skips the loop.
        for (qsizetype i = m_dialogs.shown.size() - 1; i >= 0; --i) {
            if (m_dialogs.shown[i].kind == u"Information"_s)
                return m_dialogs.shown[i].text;
        }
        return {};
    }
    QString lastConfirmation() const
    {
        return m_dialogs.requests.isEmpty() ? QString() : m_dialogs.requests.last().text;
    }
    QString lastBalloon() const
    {
        return m_view.balloons.isEmpty() ? QString() : m_view.balloons.last().text;
    }
};

bool carriesHungarianLetter(const QString &text)
{
    // Upper and lower case are both listed, as the pattern is case-sensitive. Hungarian words
    // without an accent are not noticed, so a text is a useful sample only if its Hungarian form
    // has an accented letter.
    static const QRegularExpression letter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    return text.contains(letter);
}

TEST_F(InvoiceEditorLanguageTest, EachMessageSpeaksTheChosenLanguageAndHungarianStaysAsItWas)
{
    InvoiceEditorEnvironment &env = editor().environment();
    // Asks the environment at each call, so the same lookup follows every change of language.
    const auto lookup = [&env](const QString &key) { return env.text(key); };
    const int bookId = scalar(u"SELECT MIN(ID) FROM INVOICEBOOKS"_s);
    // An issued invoice whose report has no final status yet.
    insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, 910001, bookId, u"SZ"_s, 7, thisYear(),
                   {{u"LEZARVA"_s, 1}, {u"QUILMOINNERSTATUS"_s, 1}});
    // A case holds a function and not a text, because the message must be produced anew under each
    // of the three language settings. Each function therefore has to work when run repeatedly.
    struct Case
    {
        const char *name;
        std::function<QString()> shown;
    };
    const Case cases[] = {
        {"the close stops at the issuer's address not split",
         [&] {
             config().SetProviderSepAddr(false);
             config().SetSzallito_cim(QString());
             // Only the first run needs a new draft; the refused close leaves it open for the
             // later ones.
             if (scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s) == 0) {
                 EXPECT_TRUE(editor().lifecycle().newInvoice());
             }
             // Cleared so that lastInformation can return only what this close reports.
             m_dialogs.shown.clear();
             EXPECT_FALSE(editor().close().BuCloseszamlaClick());
             // The decree's number has to appear in every language, so it is checked here on each
             // run.
             EXPECT_TRUE(lastInformation().contains(u"23/2014. (VI. 30.) NGM"_s))
                 << lastInformation().toStdString();
             return lastInformation();
         }},
        {"the issuer's data saved with the address still incomplete",
         [&] {
             config().SetProviderSepAddr(false);
             config().SetSzallito_cim(QString());
             // Reports the issuer's data as saved but changes nothing, so the close goes on to
             // find the address still incomplete and gives its second message.
             editor().close().openSupplierSelection = [] { return true; };
             m_dialogs.shown.clear();
             EXPECT_FALSE(editor().close().BuCloseszamlaClick());
             // The editor is shared by all cases, so the replacement is taken out again.
             editor().close().openSupplierSelection = {};
             return lastInformation();
         }},
        {"the customer's address not split", [&] { return addressNotSplitText(env, false); }},
        {"the titles of online reporting",
         [&] { return onlineInvoiceTitle(env, false) + u'\n' + onlineInvoiceTitle(env, true); }},
        {"the yearly tax-exempt limit passed",
         [&] {
             // The same two amounts are passed in both orders, 100 and 200, then 200 and 100, to
             // get the text for the limit passed and the one for the limit kept.
             const InvoiceCustomer::ThresholdInfo over =
                 editor().customer().thresholdInfo(QDate(2024, 1, 1), 100, 200);
             const InvoiceCustomer::ThresholdInfo under =
                 editor().customer().thresholdInfo(QDate(2024, 1, 1), 200, 100);
             return over.title + u'\n' + over.text + u'\n' + under.text;
         }},
        {"a line without a product fee", [&] { return editor().fees().details(false).text; }},
        {"a paid date after today",
         [&] {
             editor().customer().checkPaidDateLater(u"DTPfizetvedatum"_s,
                                                    QDate::currentDate().addDays(3));
             return lastBalloon();
         }},
        {"no VAT key for foreign sales",
         [&] {
             // Without this the balloon of the paid date case could be taken for the one expected
             // here.
             m_view.balloons.clear();
             EXPECT_FALSE(editor().vatKeys().prepareKeyMenu());
             return lastBalloon();
         }},
        {"a correction before the report's final status",
         [&] {
             // The answer no makes the guard return false; the text wanted is that of the
             // question, which is read from the requests.
             m_dialogs.confirmationAnswers = {crNo};
             EXPECT_FALSE(ReportingStatusAllows(env, 910001, true));
             return lastConfirmation();
         }},
        {"the reporting statuses, their hints and a schema hint",
         [&] {
             // All texts are joined into one, so the comparison with the Hungarian file covers
             // each of them, and a single accented letter left in any of them fails the English
             // check.
             QStringList texts;
             for (int status = 0; status <= 8; ++status)
                 texts << InvoiceQuilmoReporting::GUIStatusText(status, lookup)
                       << InvoiceQuilmoReporting::StatusPictureHint(status, lookup);
             texts << InvoiceQuilmoReporting::StatusPictureHint(27, lookup)
                   << InvoiceQuilmoReporting::ListStatusText(0, 27, lookup)
                   << InvoiceQuilmoReporting::TechnicalMessageText(
                          TInvoiceStatusTechnicalValidationCode::SCHEMA_VIOLATION,
                          u"bad [publicPlaceCategory]"_s, lookup);
             return texts.join(u'\n');
         }},
        {"the template list's own text",
         [&] { return TemplateEditor(form(), m_dialogs, m_provider).templateList().value(0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        useNoLanguageFile();
        const QString builtIn = c.shown();
        // Guards the English check below: a built-in text without accented letters would pass it
        // even if it were never translated.
        ASSERT_TRUE(carriesHungarianLetter(builtIn)) << builtIn.toStdString();

        useShippedLanguage(u"KVI_hungarian.lng"_s);
        EXPECT_EQ(c.shown(), builtIn);

        useShippedLanguage(u"KVI_english.lng"_s);
        const QString english = c.shown();
        // An empty text has no Hungarian letter either, so a missing translation has to be caught
        // separately.
        EXPECT_FALSE(english.isEmpty());
        EXPECT_FALSE(carriesHungarianLetter(english)) << english.toStdString();
    }
}

// Every message the online-reporting check gives for a schema fault, with its tip, in English.
TEST_F(InvoiceEditorLanguageTest, TheReportsSchemaTipsSpeakEnglish)
{
    useShippedLanguage(u"KVI_english.lng"_s);
    InvoiceQuilmoReporting reporting(form(), m_dialogs, m_provider, m_user,
                                     [this]() -> TConfig & { return config(); }, QDir::tempPath());
    for (int hint = 1; hint <= 7; ++hint) {
        SCOPED_TRACE(hint);
        const QString text = reporting.GetQuilmoXSDValidationErrorByLanguage(hint);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(carriesHungarianLetter(text)) << text.toStdString();
        // The tip is required of hints 1 to 6; for 7 only a text without Hungarian letters is
        // asked.
        if (hint < 7) {
            EXPECT_TRUE(text.contains(u"\r\r[Tip]  >  "_s)) << text.toStdString();
        }
    }
}

// Before online reporting is set up, the page's report status of an invoice.
TEST_F(InvoiceEditorLanguageTest, TheNotYetReportedStatusSpeaksTheChosenLanguage)
{
    useNoLanguageFile();
    // One reporting object answers under all three settings, so the status text must be looked up
    // at each call and not kept.
    EXPECT_EQ(editor().reporting().InvoiceStatusText(1), u"Nincs még beküldve"_s);
    useShippedLanguage(u"KVI_hungarian.lng"_s);
    EXPECT_EQ(editor().reporting().InvoiceStatusText(1), u"Nincs még beküldve"_s);
    useShippedLanguage(u"KVI_english.lng"_s);
    EXPECT_EQ(editor().reporting().InvoiceStatusText(1), u"Not sent yet"_s);
}

} // namespace
