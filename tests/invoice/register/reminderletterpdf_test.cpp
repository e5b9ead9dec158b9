// The printed payment reminder letter in each language the program ships, in the real main
// window (offscreen) on a machine without a printer: a euro receivable's letter written to a PDF
// file from the receivables' "Letter" button, read back. It holds the amount with its cents, no
// markup, and the shipped letter's words and date in the language of the print.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/printing/documents/pdftext.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "data/schema/defaultdata.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/receivableslist.h"
#include "invoice/register/reminderletters.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "shell/invoiceprintinghost.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QScopeGuard>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct LetterLanguage
{
    const char *file;
    const char *ownName;     // as the language page lists it
    QString amount;          // the debt as the letter writes it
    QStringList words;       // the shipped letter's words in the language
    QLocale locale;          // today's date as the letter writes it
    QString dateFormat;
    QStringList otherWords;  // words of the other languages' letters
};

const LetterLanguage LetterLanguages[] = {
    {"KVI_hungarian", "Magyar",
     u"21,84 €"_s,
     {u"Fizetési felszólítás"_s, u"Tisztelt Építő Kft.!"_s, u"Tárgy:"_s, u"Kapcsolattartó:"_s,
      u"Fizetési határidő:"_s, u"Tisztelettel:"_s, u"Szállító:"_s},
     QLocale(QLocale::Hungarian, QLocale::Hungary),
     u"yyyy. MMMM dd."_s,
     {u"Payment"_s, u"Dear"_s, u"Betreff"_s, u"Sehr geehrte"_s}},
    {"KVI_english", "English",
     u"21,84 €"_s,
     {u"Payment reminder"_s, u"Dear Építő Kft.,"_s, u"Subject:"_s, u"Contact person:"_s,
      u"Payment due date:"_s, u"Yours faithfully,"_s, u"Supplier:"_s},
     QLocale(QLocale::English, QLocale::UnitedKingdom),
     u"d MMMM yyyy"_s,
     {u"Fizetési"_s, u"Tisztelt"_s, u"Tárgy"_s, u"Kapcsolattartó"_s, u"Számla"_s,
      u"Betreff"_s}},
    {"KVI_germany", "Deutsch",
     u"21,84 €"_s,
     {u"Zahlungserinnerung"_s, u"Sehr geehrte Damen und Herren der Építő Kft.,"_s,
      u"Betreff:"_s, u"Ansprechpartner:"_s, u"Zahlungsfrist:"_s, u"Mit freundlichen Grüßen"_s,
      u"Lieferant:"_s},
     QLocale(QLocale::German, QLocale::Germany),
     u"d. MMMM yyyy"_s,
     {u"Fizetési"_s, u"Tisztelt"_s, u"Tárgy"_s, u"Kapcsolattartó"_s, u"Számla"_s,
      u"Dear"_s}},
};

// The program groups thousands with a no-break space; the texts here write a plain one.
QString plainSpaces(QString text)
{
    return text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
}

class ReminderLetterPdfTest : public ShellTest,
                              public ::testing::WithParamInterface<LetterLanguage>
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        const QDir program(folder());
        ASSERT_TRUE(program.mkpath(u"Language"_s));
        // The languages the program ships.
        for (const QString &shipped :
             {u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s, u"KVI_germany.lng"_s})
            ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(shipped),
                                    program.filePath(u"Language/"_s + shipped)));
    }

    void expectTheLetterInThePrintsLanguage();

    // Chooses the language on the language page, as a user clicks it.
    void chooseLanguage(TMainForm &main)
    {
        auto *page = main.SettingsPage()->Page(u"Language"_s);
        ASSERT_NE(page, nullptr);
        auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem *> items =
            list->findItems(QString::fromUtf8(GetParam().ownName), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
        emit list->itemClicked(items[0]);
        ASSERT_EQ(main.config()->GetLanguage(), QString::fromLatin1(GetParam().file) + u".lng"_s);
    }
};

} // namespace

namespace {

// A euro receivable of 17,20 € net at 27 %: 21,844, so 21,84 € due. Its letter goes to a PDF
// file through the print question; the shipped letter prints its words, never its tags.
void ReminderLetterPdfTest::expectTheLetterInThePrintsLanguage()
{
    uiEnvironment().printerNames = [] { return QStringList(); };
    const auto restore = qScopeGuard([] { uiEnvironment().printerNames = {}; });
    const int euro = 9100;
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS, DECIMALVALUES) VALUES (?, 'Euro', 'EUR', 0.0025, '', '€', "
                 "0, 0, 2)"_s,
                 {euro});
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, SEPADDR, ZIP, CITY, ADDRESS, "
                 "CONTACT) VALUES (9601, 'Építő Kft.', 1, 1, '6720', 'Szeged', "
                 "'Kárász utca 5.', 'Kiss Anna')"_s);
    const QDate issued = QDate::currentDate().addDays(-20);
    db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
                 "ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
                 "FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE) VALUES (950, 31, 'SZ', 2026, 9601, "
                 "'Építő Kft.', ?, ?, 0, 1, 1, ?, ?, ?, ?, 'Átutalás', 1, 0, 1, '', '€', 0, 0)"_s,
                 {euro, euro, issued, QDateTime(issued, QTime(9, 0)), issued, issued.addDays(8)});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (951, 950, 0, 'Termék', 1, 17.2, 27)"_s);

    LedgoraApplication &app = startedAsAdministrator();
    chooseLanguage(*app.MainForm());
    if (HasFatalFailure())
        return;
    TConfig &config = *app.MainForm()->config();
    config.SetSzallito_nev(u"Példa Bt."_s);
    config.SetSzallito_Posta_Varos(u"Budapest"_s);
    TInvoiceQueryPage &page = openInvoiceQueries(app);
    auto *frame = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(frame, nullptr);
    const QString pdf = QDir(folder()).filePath(u"letter.pdf"_s);
    auto *host = dynamic_cast<InvoicePrintingHost *>(frame->Editor().printing());
    ASSERT_NE(host, nullptr);
    host->choosePdfFile = [&pdf](const QString &) { return pdf; };

    auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
    QApplication::processEvents();
    auto *panel = page.findChild<TReceivablesPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->CreateCreditList();
    ASSERT_TRUE(panel->list().rows().locate(u"CERTID"_s, 950));

    m_dialogs.confirmationAnswers = {crPdf};
    page.findChild<QPushButton *>(u"BuPrintImperativePmail"_s)->click();
    QApplication::processEvents();
    ASSERT_FALSE(m_dialogs.requests.isEmpty());
    // The print question offers the preview beside the PDF file, as every print question does.
    EXPECT_FALSE(m_dialogs.requests.last().previewEntry.isEmpty());
    EXPECT_FALSE(m_dialogs.requests.last().pdfEntry.isEmpty());
    ASSERT_TRUE(QFile::exists(pdf))
        << (m_dialogs.shown.isEmpty() ? std::string() : m_dialogs.shown.last().text.toStdString());

    const QString text = plainSpaces(pdfPageTexts(pdf).join(u'\n'));
    EXPECT_TRUE(text.contains(GetParam().amount)) << text.toStdString();
    EXPECT_FALSE(text.contains(u'<')) << text.toStdString();
    EXPECT_FALSE(text.contains(u"&lt;"_s)) << text.toStdString();
    EXPECT_FALSE(text.contains(u"&amp;"_s)) << text.toStdString();
    for (const QString &word : GetParam().words)
        EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
    for (const QString &word : GetParam().otherWords)
        EXPECT_FALSE(text.contains(word)) << word.toStdString() << " in " << text.toStdString();
    // The firm's town before today's date in the language's form, its name as the signature.
    const QString today = GetParam().locale.toString(QDate::currentDate(), GetParam().dateFormat);
    EXPECT_TRUE(text.contains(u"Budapest, "_s + today)) << today.toStdString() << " in "
                                                        << text.toStdString();
    EXPECT_TRUE(text.contains(u"Példa Bt."_s));
    // The customer's data the letter is addressed with.
    for (const QString &data : {u"Kárász"_s, u"Kiss Anna"_s})
        EXPECT_TRUE(text.contains(data)) << data.toStdString() << " in " << text.toStdString();
}

} // namespace

TEST_P(ReminderLetterPdfTest, TheLetterOfAReceivableIsWrittenInThePrintsLanguageWithoutMarkup)
{
    expectTheLetterInThePrintsLanguage();
}

// A database made by an earlier version holds the letter it shipped then, written in paragraphs:
// it is the shipped letter too, and prints in the print's language.
TEST_P(ReminderLetterPdfTest, TheLetterAnEarlierVersionStoredPrintsInThePrintsLanguage)
{
    db().execute(
        u"UPDATE IMPERATIVE_PMAIL_TEMPLATES SET HEADER=?, CONTENT=?"_s,
        {u"<p><b>#cegnev#</b><br>#cim#</p>\r\n<p>Kapcsolattartó: #kapcsolat#</p>\r\n<p>Tárgy: "
         "<b>Fizetési felszólítás</b><br>Számla: #szamlaszam#</p>\r\n"_s,
         u"<p>Tisztelt #cegnev#!</p>\n<p>Nyilvántartásunk szerint az alábbi számla ellenértéke a "
         "fizetési határidő után #lejartnap#\nnappal sem érkezett meg hozzánk. Kérjük, hogy "
         "tartozását 10 munkanapon belül egyenlítse ki\nbankszámlánkra történő átutalással.</p>\n"
         "<p>Számla: #szamlaszam#<br>\nÖsszeg: <font color=\"red\"><b>#osszeg# #penznem#</b>"
         "</font><br>\nFizetési határidő: #hatarido#</p>\n<p>Amennyiben a tartozást időközben "
         "rendezte, levelünket tekintse tárgytalannak.</p>\n<p>Település, #datum#</p>\n"
         "<p>Tisztelettel:<br><br>Feladó neve</p>\n"_s});
    expectTheLetterInThePrintsLanguage();
}

INSTANTIATE_TEST_SUITE_P(ShippedLanguages, ReminderLetterPdfTest,
                         ::testing::ValuesIn(LetterLanguages),
                         [](const ::testing::TestParamInfo<LetterLanguage> &info) {
                             return std::string(info.param.file);
                         });

// The Hungarian words of the program's own letter make the letter a new database ships with, so
// that a Hungarian print reads as the template the firm sees.
TEST(ReminderLetterWording, TheHungarianWordsMakeTheShippedLetter)
{
    TKorvLanguage hungarian;
    hungarian.setFilename(
        QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR)).filePath(u"KVI_hungarian.lng"_s));
    hungarian.loadlanguage();
    const LetterTemplate own = ownReminderLetter(ReminderLetterWording::of(
        [&hungarian](const QString &key) { return hungarian.getvalue(key); }));
    EXPECT_EQ(own.title, QString::fromUtf16(DefaultReminderTitle));
    EXPECT_EQ(own.header, defaultText(u"reminderletterheader.html"_s));
    EXPECT_EQ(own.content, defaultText(u"reminderlettercontent.html"_s));
}
