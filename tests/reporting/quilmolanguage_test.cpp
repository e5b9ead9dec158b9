// The messages of the reporting runs, the close's reporting checks and the tax-number look-up as
// a user reads them in the language files the program ships: English shows no Hungarian text,
// and Hungarian shows exactly what the program showed before its texts had keys.

#include "tests/reporting/quilmoclosegatefixture.h"
#include "tests/reporting/quilmohandlerfixture.h"

#include "foundation/translation/tkorvlanguage.h"
#include "reporting/quilmoerrortexts.h"
#include "reporting/taxnumberlookup.h"

#include <QDir>
#include <QRegularExpression>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

// Each scenario runs against the fixture's handler with a recording UI, and what the user would
// see ends up as one list of lines. Language is the single thing that varies: it maps a key to a
// text, and an empty answer lets the program's built-in Hungarian text through. The same scenarios
// can so be run once per language and their lists compared line by line.
class QuilmoLanguageTest : public QuilmoCloseGateTest
{
protected:
    using Language = std::function<QString(const QString &key)>;

    // The file name has to be set before loadlanguage, which reads that file. The caller must keep
    // the returned pointer for as long as a lambda that holds it by reference is in use.
    static std::shared_ptr<TKorvLanguage> shipped(const QString &fileName)
    {
        auto language = std::make_shared<TKorvLanguage>();
        language->setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(fileName));
        language->loadlanguage();
        return language;
    }

    // Waiting invoice 1, invoice 2 sent in a transaction without an answer yet, and nobody
    // listening where the authority was.
    void SetUp() override
    {
        QuilmoCloseGateTest::SetUp();
        // A failed ASSERT in the base SetUp leaves only that function, so it has to be looked for
        // here. Without this the lines below would go on with a handler and a database that may
        // not be there.
        if (HasFatalFailure())
            return;
        closedInvoice(1, {{u"QUILMOINNERSTATUS"_s, 1}});
        closedInvoice(2, {{u"QUILMOINNERSTATUS"_s, 3}});
        // Gives invoice 2 a transaction to ask about; the "refresh sent", "details" and
        // "transaction" scenarios use that invoice.
        m_handler->CreateTransactionRecord(u"TX-LANGUAGE-2"_s, 2, QDateTime::currentDateTime(), 1);
        // With the authority gone no request gets an answer. The expected texts about a server
        // that cannot be reached and a failed GetToken rest on this.
        m_authority.reset();
        db().execute(u"UPDATE ME SET NAVQUID = 1"_s);
        // The ids are the VAT keys that closeChecksShown gives its drafts. Only 9002 has a value
        // other than 0; the other rows differ just by their names.
        insert(u"TAX"_s, {{u"ID"_s, 9001}, {u"NAME"_s, u"mentes"_s}, {u"TAXVALUE"_s, 0}});
        insert(u"TAX"_s, {{u"ID"_s, 9002}, {u"NAME"_s, u"12%"_s}, {u"TAXVALUE"_s, 1.2}});
        insert(u"TAX"_s, {{u"ID"_s, 9003}, {u"NAME"_s, u"EUFAD37"_s}, {u"TAXVALUE"_s, 0}});
        insert(u"TAX"_s, {{u"ID"_s, 9004}, {u"NAME"_s, u"KBAET"_s}, {u"TAXVALUE"_s, 0}});
        insert(u"TAX"_s, {{u"ID"_s, 9005}, {u"NAME"_s, u"KBAUK"_s}, {u"TAXVALUE"_s, 0}});
        insert(u"TAX"_s, {{u"ID"_s, 9006}, {u"NAME"_s, u"KAU"_s}, {u"TAXVALUE"_s, 0}});
    }

    // Everything shown through the runs, checks and look-ups, each line named by its scenario.
    QStringList shownIn(const Language &language)
    {
        QStringList shown;
        // A new UI and a new QuilmoReporting for each scenario keep recorded lines and the
        // firstDone state from carrying over. The lines are collected after the scenario returns,
        // with its name in front, as in "close: errorlist: ...". The handler and its database are
        // shared, so a scenario meets whatever state the earlier ones left, and the order of the
        // calls below matters.
        const auto run = [&](const char *name, bool firstDone,
                             const std::function<void(QuilmoReporting &)> &scenario) {
            RecordingReportingUI ui;
            ui.language = language;
            ui.firstDone = firstDone;
            QuilmoReporting reporting(*m_handler, ui);
            scenario(reporting);
            for (const QString &line : std::as_const(ui.shown))
                shown << QString::fromLatin1(name) + u": "_s + line;
        };
        TQuilmoOperationInfo info;
        // The two closes start with firstDone false; the test looks for the notice on the
        // reporting duty under "close: info: ".
        run("close", false, [](QuilmoReporting &r) { r.QUILMO_CloseNewInvoice(1); });
        run("correction", false, [](QuilmoReporting &r) { r.QUILMO_CloseModifyInvoice(1, 0); });
        run("upload one", true, [](QuilmoReporting &r) { r.QUILMO_UploadSingleInvoice(1); });
        run("upload all", true,
            [&](QuilmoReporting &r) { r.QUILMO_UploadAllPendingInvoice(false, info); });
        run("refresh waiting", true, [](QuilmoReporting &r) { r.QUILMO_RefreshSingleInvoice(1); });
        run("refresh sent", true, [](QuilmoReporting &r) { r.QUILMO_RefreshSingleInvoice(2); });
        run("refresh all", true,
            [&](QuilmoReporting &r) { r.QUILMO_RefreshAllPendingInvoice(false, info); });
        run("details", true, [](QuilmoReporting &r) { r.QUILMO_DisplayQuilmoStatus(2); });
        run("transaction", true, [](QuilmoReporting &r) { r.QUILMO_ShowTransactionID(2); });
        run("start-up", true, [](QuilmoReporting &r) { r.StartupRun(); });
        run("exit", true, [](QuilmoReporting &r) { r.ExitRun(); });
        run("tax number", true,
            [](QuilmoReporting &r) { r.CheckTaxNumberOnline(u"87654321-2-13"_s); });
        // The gate talks to a UI of its own, so its lines are added from inside the scenario.
        // Lines that the reporting object shows on the scenario's UI follow them under the same
        // name.
        run("close checks", true, [&](QuilmoReporting &r) {
            for (const QString &line : closeChecksShown(r))
                shown << u"close checks: "_s + line;
        });

        // The look-up returns its messages instead of showing them through a UI, so title and text
        // are joined by hand below.
        const TaxNumberLookup lookup([this](const QString &n) { return m_handler->GetTaxPayerData(n); },
                                     language);
        const TaxNumberMessage user = lookup.MissingTechnicalUser(u"https://example.org/help"_s);
        shown << u"look-up: "_s + user.title + u" | "_s + user.text;
        CustomerAddressFields fields;
        const auto empty = lookup.DownloadTaxPayerAddress(u" "_s, {}, fields, {});
        shown << u"look-up: "_s + empty.message.title + u" | "_s + empty.message.text;
        return shown;
    }

    // The close's checks on drafts that each stop or warn at another one.
    QStringList closeChecksShown(QuilmoReporting &reporting)
    {
        RecordingGateUI ui;
        // Every question is answered no: an offer such as linking the payment methods now is
        // recorded but not taken up. One UI serves all the drafts, so its list keeps the order of
        // the Run calls.
        ui.answer = false;
        QuilmoCloseGate gate(db(), *m_handler, reporting, ui);
        const auto typed = [&](int customerType, int vatKey = 0) {
            QuilmoCloseDraft d = draft({}, vatKey);
            d.CustomerTaxPayerType = customerType;
            return d;
        };
        QuilmoCloseDraft d = draft({{u"PROVIDER_ADDRESSTYPE"_s, u" "_s}});
        gate.Run(d, false);
        gate.Run(draft({}, 0, 0), false);
        // Empty for one draft only. All the drafts read the same database, so without setting it
        // back to 1 the later ones would meet the missing value too.
        db().execute(u"UPDATE ME SET NAVQUID = NULL"_s);
        gate.Run(draft(), false);
        db().execute(u"UPDATE ME SET NAVQUID = 1"_s);
        // A fresh draft drops the blank address type set above, so that only the payment mode is
        // out of order here.
        d = draft();
        d.PayModeID = 0;
        gate.Run(d, false);
        gate.Run(typed(-1), false);
        gate.Run(typed(0, -100), false);
        // Customer type 1 meets each tax row of value 0 in turn; 9002 comes last, in a draft of
        // its own.
        gate.Run(typed(1, 9001), false);
        gate.Run(typed(1, 9003), false);
        gate.Run(typed(1, 9004), false);
        gate.Run(typed(1, 9005), false);
        gate.Run(typed(1, 9006), false);
        // Several values of one draft are made to stand out, so a single Run gathers several
        // warnings. The multiplier 1 / 100.0 is 0.01, and the total is a formatted text with a
        // minus sign, a blank between the thousands and a currency mark.
        d = typed(1, 9002);
        d.GroupMemberTaxNumber = u"12345678-5-41"_s;
        d.ForeignCurrency = true;
        d.CurrencyCode = u"EUR"_s;
        d.EuroMultiplier = 1 / 100.0;
        d.InvoiceType = 0;
        d.GrossTotalText = u"-2 540 Ft"_s;
        gate.Run(d, false); // warns on rate, group number and total; no schema files here
        d = draft();
        d.CurrencyCode = u" "_s;
        gate.Run(d, false);
        return ui.shown;
    }
};

TEST_F(QuilmoLanguageTest, EveryReportingMessageIsInTheChosenLanguage)
{
    const auto hungarian = shipped(u"KVI_hungarian.lng"_s);
    const auto english = shipped(u"KVI_english.lng"_s);
    // A Hungarian file that has none of the reporting keys: the program's own texts stand in.
    const QStringList before = shownIn([&](const QString &key) {
        return key.startsWith(u"Rep"_s) ? QString() : hungarian->getvalue(key);
    });
    // The same file now answers the "Rep" keys as well, so a difference between the two lists
    // points to the texts under those keys.
    const QStringList inHungarian =
        shownIn([&](const QString &key) { return hungarian->getvalue(key); });
    const QStringList inEnglish = shownIn([&](const QString &key) { return english->getvalue(key); });

    // Two empty lists would compare equal, so the number of lines is fixed first. A scenario that
    // shows one line more or less changes it, and the printed list helps to find which.
    ASSERT_EQ(before.size(), 34) << before.join(u'\n').toStdString();
    // The comparison covers the order and every character, so even a changed blank or line break
    // in the Hungarian file fails here.
    EXPECT_EQ(inHungarian, before);
    ASSERT_EQ(inEnglish.size(), before.size()) << inEnglish.join(u'\n').toStdString();
    // An accented letter marks a line as Hungarian. Test data that gets into a message must be
    // free of such letters too, or its line is counted as untranslated.
    const QRegularExpression hungarianLetter(u"[áéíóöőúüűÁÉÍÓÖŐÚÜŰ]"_s);
    QStringList left;
    for (const QString &line : inEnglish)
        if (line.contains(hungarianLetter))
            left << line;
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the lines in question.
    EXPECT_EQ(left, QStringList());

    // Composed texts keep their layout: the failed close's window, a check's question.
    EXPECT_TRUE(inEnglish.contains(
        u"close: info: Since 1 January 2021 every invoice issued to any taxpayer or private person "
        "must be reported to the tax authority (NAV), so this invoice and further similar ones "
        "will be reported.  This may take a little time..."_s));
    // When no line matches, value(0) gives an empty string, so the two checks below fail with a
    // message instead of reading past the list.
    const QString closeError = inEnglish.filter(u"close: errorlist: "_s).value(0);
    EXPECT_TRUE(closeError.startsWith(
        u"close: errorlist: - - -   An error occurred: the tax authority's (NAV) server cannot be "
        "reached!   - - -\rThe invoice has been closed but is still waiting to be reported."_s))
        << closeError.toStdString();
    // The "|" parts the window's heading from its details. GetToken is the request named because a
    // submission needs a token before anything can be sent.
    EXPECT_TRUE(closeError.contains(u"|"_s + u" Check that the tax authority's (NAV) server can be "
                                             "reached, and check your internet connection too!\r\r"
                                             "Failed request: GetToken\r"_s))
        << closeError.toStdString();
    EXPECT_TRUE(inEnglish.contains(
        u"close checks: confirm: NAV Online invoice warning!\rThe payment method used is not yet "
        "linked with a payment method of the tax authority (NAV), so you cannot issue an invoice "
        "that must be reported!\r  Do you want to link them now?"_s));
}

// The handler's own error details: the window shows them in the chosen language, the error record
// keeps them as they were written.
TEST_F(QuilmoLanguageTest, TheHandlersOwnErrorDetailsAreShownInTheChosenLanguage)
{
    const auto hungarian = shipped(u"KVI_hungarian.lng"_s);
    const auto english = shipped(u"KVI_english.lng"_s);
    // Closes invoice 1 and returns the first error line, or an empty string if there is none. It
    // can be called repeatedly because an invoice whose report failed is still waiting.
    const auto closeShown = [&](const Language &language) {
        RecordingReportingUI ui;
        ui.language = language;
        ui.firstDone = true;
        QuilmoReporting reporting(*m_handler, ui);
        reporting.QUILMO_CloseNewInvoice(1);
        return ui.shown.filter(u"errorlist: "_s).value(0);
    };
    const QString noFile = closeShown([](const QString &) { return QString(); });
    EXPECT_TRUE(noFile.contains(u"Hibára futott kérés: GetToken\rNem érkezett válasz a NAV "
                                "szerverétől (127.0.0.1): a kapcsolat nem jött létre, túllépte az "
                                "időkorlátot, vagy a szerver nem megbízható."_s))
        << noFile.toStdString();
    EXPECT_EQ(closeShown([&](const QString &key) { return hungarian->getvalue(key); }), noFile);
    const QString inEnglish = closeShown([&](const QString &key) { return english->getvalue(key); });
    EXPECT_TRUE(inEnglish.contains(u"Failed request: GetToken\rNo answer from the tax authority's "
                                   "server (127.0.0.1): the connection failed, timed out or the "
                                   "server could not be trusted."_s))
        << inEnglish.toStdString();
    // Stored as written, whatever the language.
    Cursor records = db().openCursor(u"SELECT ERRORTEXT FROM QUILMOERRORS"_s);
    int stored = 0;
    while (records.next()) {
        EXPECT_TRUE(records.toString(0).contains(u"No answer from the tax authority's server"_s))
            << records.toString(0).toStdString();
        ++stored;
    }
    // Three closes ran above, each with its failed request. The count also keeps the loop from
    // passing on an empty table.
    EXPECT_GE(stored, 3);
}

TEST(QuilmoShownErrorText, EachOwnDetailIsReplacedWithItsValuesAndTheRestStays)
{
    // Gets a key and the built-in Hungarian text and returns the latter, so the replacement is
    // tested without a language file.
    const auto none = [](const QString &, const QString &hungarian) { return hungarian; };
    struct Case
    {
        QString written, hungarian;
    };
    // In "[TX-2] Invoice ID not found! (12)" the mark in brackets and the 12 stay and only the
    // sentence changes; R-7 and ABC are carried over in the same way. Parts divided by \r are
    // handled one by one, so "ERR-1 - refused (HTTP: 400)" stays as it came although a known
    // detail follows it.
    const Case cases[] = {
        {u"The reporting credentials of the user are not set."_s,
         u"A felhasználó lejelentéshez szükséges azonosítási adatai nincsenek beállítva."_s},
        {u"ERR-1 - refused (HTTP: 400)\rThe invoices stay sent under the request R-7; the "
         "authority is asked for them before they are sent again."_s,
         u"ERR-1 - refused (HTTP: 400)\rA számlák a(z) R-7 kérés alatt beküldöttek maradnak; "
         "újraküldés előtt a program rákérdez a NAV-nál."_s},
        {u"[TX-1] The authority's transaction id is too long: ABC\r[TX-2] Invoice ID not found! "
         "(12)"_s,
         u"[TX-1] A NAV tranzakcióazonosítója túl hosszú: ABC\r[TX-2] A számla azonosítója nem "
         "található! (12)"_s},
        {u"A submission carries 1 to 100 invoices, not 0."_s,
         u"Egy beküldés 1-100 számlát tartalmazhat, nem 0-t."_s},
        {u"TQueryInvoiceStatusQuilmoResponse: result not found."_s,
         u"A státuszlekérdezésre kapott válasz hiányos."_s},
        {u"The deposit invoice's currency factor is 0: its exchange rate is unknown."_s,
         u"Az előlegszámla devizaszorzója 0: az árfolyama ismeretlen."_s},
        {u"Connection refused"_s, u"Connection refused"_s}, // the system's own: as it came
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuilmoShownErrorText(c.written, none), c.hungarian) << c.written.toStdString();
}
