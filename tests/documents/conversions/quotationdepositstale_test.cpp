// A deposit draft made from a quotation that another workstation modified before the draft was
// closed, in the real main window (offscreen) in each language the program ships: the close is
// refused with one message that says the draft can only be discarded, never that it may be
// closed again once an error is put right.

#include "tests/invoice/editor/passingreportinggate.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "shell/startlanguage.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace stalequotationdeposit {

// Carries one language through the whole test. The three fragments are matched case-sensitively
// against the error text, so they must stand in it letter for letter.
struct Language
{
    // Used to copy the file, to set the language in two places and, cut down, as the test's name
    // suffix.
    const char *file;
    QString modified;    // what the message says of the quotation
    QString notClosed;   // that the deposit was not closed
    // Checked for absence: a misspelt fragment here would let the test pass without checking
    // anything.
    QString closedAgain; // the promise of the failed close, which must not be made
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Language; a
// failure then names the language file instead of dumping the bytes of the struct.
void PrintTo(const Language &language, std::ostream *out)
{
    *out << language.file;
}

class StaleQuotationDepositTest : public ShellTest, public ::testing::WithParamInterface<Language>
{
protected:
    void SetUp() override
    {
        // The base comes first, since the steps below copy into folder().
        ShellTest::SetUp();
        // A fatal assertion in the base's SetUp only returns from that function, so it has to be
        // asked for here before going on.
        if (HasFatalFailure())
            return;
        const QString file = QString::fromLatin1(GetParam().file);
        ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
        // QFile::copy neither creates directories nor overwrites, so the Language folder is made
        // just before, and a file of that name already there would fail the test.
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEDGORA_LANGUAGE_DIR) + u'/' + file,
                                QDir(folder()).filePath(u"Language/"_s + file)));
        // Done in SetUp because the test body already creates and starts the application.
        StartLanguage::remember(file);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        // What StartLanguage remembers is not held by this fixture, so it is overwritten here lest
        // the next test begin in this language. gtest calls TearDown after a failed test too.
        StartLanguage::remember(QString());
    }
};

TEST_P(StaleQuotationDepositTest, TheRefusalSaysOnlyThatTheDraftCanBeDiscarded)
{
    LedgoraApplication &app = application([](TMainForm &main) {
        loginAsAdministrator(main);
        TConfig &config = *main.config();
        setSplitIssuer(config, u"12345676-2-41"_s);
        config.SetCheckTaxNumberOnline(false);
        config.SetChangeCalculatorEnabled(false);
        return true;
    });
    app.start();
    // The user's language, chosen as the language page chooses it.
    app.MainForm()->config()->SetLanguage(QString::fromLatin1(GetParam().file));
    // Comes after SetLanguage, so that the language loaded is the one just set.
    app.MainForm()->LoadLanguage();
    TDataForm &data = *app.DataForm();
    // A stored quotation of a listed customer: four pieces of 5 000 Ft at 27 %.
    const int customer = addDomesticCustomer(data);
    const int forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
    // MIN yields a single key even when several tax rows carry 27 %.
    const int vat = db().scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27"_s).toInt();
    const int quotation = data.GetNewID();
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // Document and base currency are both the forint, hence the factor 1 in EUROSZORZO.
    // MODIFYCOUNT is not given here; the later update copes with a null in it.
    db().execute(u"INSERT INTO AJANLF (ID, QUOTATIONBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                 "SZAMLATIP, VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, VEVOADOSZAM, "
                 "VALUTAID, ALAPVALUTAID, EUROSZORZO, FIZETVE, INVOICEFROMTHIS, FIZMOD, ROGZDAT, "
                 "TELJDAT, FIZHATIDO, LEFTSYMBOL, RIGHTSYMBOL, DEFAULTLEFTSYMBOL, "
                 "DEFAULTRIGHTSYMBOL) VALUES (?, (SELECT MIN(ID) FROM QUOTATIONBOOKS), 'AJ', 7, "
                 "?, 1, 0, ?, 'Belföldi Kft', '6000', 'Kecskemét', 'Fő utca 2.', "
                 "'87654321-2-13', ?, ?, 1, 0, 0, 'Átutalás', ?, ?, ?, '', 'Ft', '', 'Ft')"_s,
                 {quotation, today.date().year(), customer, forint, forint, today, today, today});
    // 4 × 5 000 is 20 000 net, 25 400 with VAT, so the 5 000 typed below is only part of the
    // price.
    db().execute(u"INSERT INTO AJANLT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                 "AFA, AFAAZO, ME) VALUES (?, ?, 0, 'Tervezés', 4, 5000, 27, ?, 'db')"_s,
                 {data.GetNewID(), quotation, vat});

    // "Elő.szla" on the quotation's row: 5 000 Ft of it, yes.
    app.MainForm()->tabSheetHandler(true, u"MTsQuotation"_s, true);
    auto *list = app.MainForm()->findChild<TQuotationFrame *>(u"QuotationFrame"_s);
    ASSERT_NE(list, nullptr);
    list->CreateQuotationList();
    // Makes the quotation the current row of the list before the button is clicked.
    ASSERT_TRUE(data.AjanlatlistaQ.locate(u"ID"_s, quotation));
    // Has to be queued before the click: a modal dialog holds click() in its own event loop, and
    // the timer fires inside that loop to fill in the dialog and accept it.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        // The full-price box is cleared first, so that the typed amount is what counts.
        dialog->findChild<QCheckBox *>(u"ChbFullPrice"_s)->setChecked(false);
        dialog->findChild<QLineEdit *>(u"EdDeposit"_s)->setText(u"5000"_s);
        dialog->accept();
    });
    m_dialogs.confirmationAnswers = {crYes};
    list->findChild<QPushButton *>(u"BuQuotationToDepositInvoice"_s)->click();
    // The draft must exist before the quotation is changed; otherwise the close below would have
    // nothing stale to refuse.
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(), 1);

    // Another workstation closes a modification of the quotation meanwhile.
    db().execute(u"UPDATE AJANLF SET MODIFYCOUNT=COALESCE(MODIFYCOUNT,0)+1 WHERE ID=?"_s,
                 {quotation});

    auto *page = qobject_cast<TInvoiceFrame *>(app.MainForm()->PageOf(u"MTsInvoice"_s));
    ASSERT_NE(page, nullptr);
    NoDepositReportGate gate;
    page->DepositSheet()->Deposit().setReportingGate(&gate);
    // Drops the messages from making the draft, so that the count below sees those of the close
    // alone.
    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print
    page->findChild<QPushButton *>(u"BuCloseDepositInvoice"_s)->click();

    // Refused means both: no deposit among the stored invoices, and the draft still in the
    // temporary table.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE INVOICECAST=2"_s).toInt(), 0);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(), 1);
    QStringList errors;
    // Other dialogs, such as the confirmations, may be recorded as well; only information boxes of
    // the error type count.
    for (const auto &shown : m_dialogs.shown)
        if (shown.kind == u"Information"_s && shown.type == itError)
            errors << shown.text;
    // Fatal, because first() below needs a non-empty list; on failure the texts found are printed.
    ASSERT_EQ(errors.size(), 1) << errors.join(u" | "_s).toStdString();
    const QString &said = errors.first();
    EXPECT_TRUE(said.contains(GetParam().modified)) << said.toStdString();
    EXPECT_TRUE(said.contains(GetParam().notClosed)) << said.toStdString();
    // The other two checks would also pass on a message that adds the promise of a later close, so
    // its absence is checked separately.
    EXPECT_FALSE(said.contains(GetParam().closedAgain)) << said.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    ShippedLanguages, StaleQuotationDepositTest,
    ::testing::Values(Language{"KVI_hungarian.lng", u"időközben módosult"_s,
                               u"nem került lezárásra"_s, u"újra lezárható"_s},
                      Language{"KVI_english.lng", u"has been modified meanwhile"_s,
                               u"was not closed"_s, u"can be closed again"_s},
                      Language{"KVI_germany.lng", u"wurde inzwischen geändert"_s,
                               u"wurde nicht abgeschlossen"_s, u"erneut abgeschlossen werden"_s}),
    [](const ::testing::TestParamInfo<Language> &info) {
        // "KVI_hungarian.lng" becomes "hungarian.lng" after the underscore and "hungarian" before
        // the dot. gtest accepts only letters, digits and underscores here, and each name must be
        // unique.
        return QString::fromLatin1(info.param.file)
            .section(u'_', 1)
            .section(u'.', 0, 0)
            .toStdString();
    });

} // namespace stalequotationdeposit
