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
#include "invoice/register/ui/timperativetemplateform.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "printing/documents/reminderletterprint.h"
#include "printing/engine/textmeasure.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "shell/invoiceprintinghost.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "shell/tmainform.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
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

// The main window started with the languages the program ships, and a euro receivable.
class LetterLanguagesTest : public ShellTest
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

    // Chooses the language on the language page, as a user clicks it.
    void chooseLanguage(TMainForm &main, const char *file, const char *ownName)
    {
        auto *page = main.SettingsPage()->Page(u"Language"_s);
        ASSERT_NE(page, nullptr);
        auto *list = page->findChild<QListWidget *>(u"LiLanguage"_s);
        ASSERT_NE(list, nullptr);
        const QList<QListWidgetItem *> items =
            list->findItems(QString::fromUtf8(ownName), Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        list->setCurrentItem(items[0]);
        emit list->itemClicked(items[0]);
        ASSERT_EQ(main.config()->GetLanguage(), QString::fromLatin1(file) + u".lng"_s);
    }

    // A euro receivable of 17,20 € net at 27 %: 21,84 € due, its customer's contact as given.
    void addEuroReceivable(const QString &contact)
    {
        const int euro = 9100;
        db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                     "ISDEFAULT, STATUS, DECIMALVALUES) VALUES (?, 'Euro', 'EUR', 0.0025, '', "
                     "'€', 0, 0, 2)"_s,
                     {euro});
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, SEPADDR, ZIP, CITY, ADDRESS, "
                     "CONTACT) VALUES (9601, 'Építő Kft.', 1, 1, '6720', 'Szeged', "
                     "'Kárász utca 5.', ?)"_s,
                     {contact});
        const QDate issued = QDate::currentDate().addDays(-20);
        db().execute(
            u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
            "ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
            "FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
            "ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE) VALUES (950, 31, 'SZ', 2026, 9601, "
            "'Építő Kft.', ?, ?, 0, 1, 1, ?, ?, ?, ?, 'Átutalás', 1, 0, 1, '', '€', 0, 0)"_s,
            {euro, euro, issued, QDateTime(issued, QTime(9, 0)), issued, issued.addDays(8)});
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     "AFA) VALUES (951, 950, 0, 'Termék', 1, 17.2, 27)"_s);
    }

    // The receivables page of the invoice queries on the receivable's row.
    TReceivablesPanel *openReceivableRow(LedgoraApplication &app)
    {
        TInvoiceQueryPage &page = openInvoiceQueries(app);
        auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
        tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
        QApplication::processEvents();
        auto *panel = page.findChild<TReceivablesPanel *>();
        if (!panel)
            return nullptr;
        panel->CreateCreditList();
        return panel->list().rows().locate(u"CERTID"_s, 950) ? panel : nullptr;
    }
};

class ReminderLetterPdfTest : public LetterLanguagesTest,
                              public ::testing::WithParamInterface<LetterLanguage>
{
protected:
    void expectTheLetterInThePrintsLanguage();

    void chooseLanguage(TMainForm &main)
    {
        LetterLanguagesTest::chooseLanguage(main, GetParam().file, GetParam().ownName);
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
    addEuroReceivable(u"Kiss Anna"_s);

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

namespace {

// The preview of the reminder window's letter in one print language: the shipped title and
// header in its words, the firm's own body as the firm wrote it.
struct PreviewLanguage
{
    const char *ownName;  // as the preview's language box lists it
    QStringList words;    // the shipped title and header, the sender's caption
    QStringList otherWords;
};

const PreviewLanguage PreviewLanguages[] = {
    {"English",
     {u"Payment reminder"_s, u"Subject:"_s, u"Contact person:"_s, u"Supplier:"_s},
     {u"Fizetési"_s, u"Tárgy"_s, u"Kapcsolattartó"_s, u"Betreff"_s, u"Lieferant"_s}},
    {"Deutsch",
     {u"Zahlungserinnerung"_s, u"Betreff:"_s, u"Ansprechpartner:"_s, u"Lieferant:"_s},
     {u"Fizetési"_s, u"Tárgy"_s, u"Subject"_s, u"Supplier"_s}},
    {"Magyar",
     {u"Fizetési felszólítás"_s, u"Tárgy:"_s, u"Kapcsolattartó:"_s, u"Szállító:"_s},
     {u"Payment"_s, u"Subject"_s, u"Betreff"_s, u"Lieferant"_s}},
};

// The text a page's object prints, found by its name.
QString objectText(const PreparedReport &report, const QString &name)
{
    if (report.pages.isEmpty())
        return {};
    for (const ReportObject &object : report.pages.first().objects)
        if (object.name == name)
            return object.text;
    return {};
}

QString readBack(const QString &pdf)
{
    return plainSpaces(pdfPageTexts(pdf).join(u'\n'));
}

// A click as the window system delivers it: a window that another one holds the input from
// does not get it.
void systemClick(QWidget *control)
{
    ASSERT_NE(control, nullptr);
    QWidget *window = control->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {},
                      control->mapTo(window, control->rect().center()));
    QApplication::processEvents();
}

} // namespace

// "Sablon" → "Előnézet": the letter's preview comes in front of the template window and takes
// the input (the template's OK waits for it); its language box builds the letter again in the
// language chosen, and each language's PDF file holds that letter. The firm's own body prints
// its lines as typed beside its paragraphs and no comment; a contact with tags prints them.
TEST_F(LetterLanguagesTest, TheTemplateWindowsLetterPreviewComesInFrontAndSpeaksTheChosenLanguage)
{
    addEuroReceivable(u"Kiss <b>Anna</b>"_s);
    LedgoraApplication &app = startedAsAdministrator();
    chooseLanguage(*app.MainForm(), "KVI_hungarian", "Magyar");
    if (HasFatalFailure())
        return;
    TConfig &config = *app.MainForm()->config();
    config.SetSzallito_nev(u"Példa Bt."_s);
    TReceivablesPanel *panel = openReceivableRow(app);
    ASSERT_NE(panel, nullptr);
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    QString pdf;
    preview->chooseFile = [&pdf](const QString &) { return pdf; };

    bool walked = false;
    QTimer::singleShot(0, panel, [&] {
        auto *window = qobject_cast<TImperativeTemplateForm *>(QApplication::activeModalWidget());
        ASSERT_NE(window, nullptr);
        const auto finish = qScopeGuard([window] {
            if (window->isVisible())
                window->reject();
        });
        // The tags the letter prints, and the e-mail's longer list, named on the window.
        EXPECT_EQ(window->findChild<QLabel *>(u"LaPmailHtmlTags"_s)->text(),
                  u"Engedélyezett HTML-címkék: <i> <b> <u> <font>"_s);
        EXPECT_TRUE(window->findChild<QLabel *>(u"LaEmailHtmlTags"_s)
                        ->text()
                        .startsWith(u"Engedélyezett HTML-címkék: <i> <b> <u> <font> <a> <hr> <p>"_s));
        EXPECT_EQ(window->findChild<QLabel *>(u"LaPmailHtmlTags"_s)->textFormat(), Qt::PlainText);
        // Every placeholder button of both tabs shows its placeholder whole.
        int placeholders = 0;
        for (QPushButton *button : window->findChildren<QPushButton *>()) {
            if (!button->objectName().startsWith(u"BuPmailToken"_s) &&
                !button->objectName().startsWith(u"BuEmailToken"_s))
                continue;
            ++placeholders;
            EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(button->text()))
                << button->text().toStdString();
        }
        EXPECT_EQ(placeholders, 10 + 9);
        window->findChild<QPlainTextEdit *>(u"MePmailContent"_s)
            ->setPlainText(u"<!-- a cég saját levele -->Tisztelt #cegnev#!\n"
                           "<p>Számlánk: #szamlaszam#\nÖsszeg: #osszeg# #penznem#</p>\n"
                           "Üdvözlettel:\nPélda Bt."_s);
        systemClick(window->findChild<QPushButton *>(u"BuPreviewPmail"_s));
        // In front of the template window, and the one that takes the input.
        ASSERT_TRUE(preview->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), preview);
        systemClick(window->findChild<QPushButton *>(u"BuClose1"_s));
        EXPECT_TRUE(window->isVisible()); // the template waits for the preview

        auto *languages = preview->findChild<QComboBox *>(u"CobLanguage"_s);
        auto *refresh = preview->findChild<QPushButton *>(u"BuRefreshLanguage"_s);
        ASSERT_TRUE(languages && refresh);
        for (const PreviewLanguage &language : PreviewLanguages) {
            SCOPED_TRACE(language.ownName);
            const int index = languages->findText(QString::fromUtf8(language.ownName));
            ASSERT_GE(index, 0);
            languages->setCurrentIndex(index);
            systemClick(refresh);
            // The firm's lines as typed, its paragraph as a paragraph, no comment.
            EXPECT_EQ(objectText(preview->Report(), u"MeContent"_s),
                      u"Tisztelt Építő Kft.!\n\nSzámlánk: SZ000031/2026\nÖsszeg: 21,84 €\n\n"
                      "Üdvözlettel:\nPélda Bt."_s);
            pdf = QDir(folder()).filePath(QString::fromUtf8(language.ownName) + u".pdf"_s);
            systemClick(preview->findChild<QPushButton *>(u"BuPDFExport"_s));
            ASSERT_TRUE(QFile::exists(pdf));
            const QString text = readBack(pdf);
            for (const QString &word : language.words)
                EXPECT_TRUE(text.contains(word)) << word.toStdString() << " in "
                                                 << text.toStdString();
            for (const QString &word : language.otherWords)
                EXPECT_FALSE(text.contains(word)) << word.toStdString() << " in "
                                                  << text.toStdString();
            EXPECT_TRUE(text.contains(u"Kiss <b>Anna</b>"_s)) << text.toStdString();
            EXPECT_TRUE(text.contains(u"Számlánk: SZ000031/2026"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"saját levele"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"<!--"_s)) << text.toStdString();
            EXPECT_FALSE(text.contains(u"<p>"_s)) << text.toStdString();
        }
        // Closed, the preview hands the input back: the template's OK closes it.
        systemClick(preview->findChild<QPushButton *>(u"BuClose1"_s));
        EXPECT_FALSE(preview->isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), window);
        systemClick(window->findChild<QPushButton *>(u"BuClose1"_s));
        EXPECT_FALSE(window->isVisible());
        walked = true;
    });
    panel->findChild<QPushButton *>(u"SetImperative"_s)->click();
    EXPECT_TRUE(walked);
    EXPECT_FALSE(preview->isVisible());
    // The program's texts are its own language again.
    EXPECT_EQ(app.MainForm()->Provider()->GetValue(u"ImperativeCaption"_s),
              u"Fizetési felszólítás"_s);
}

// Printed, a name with tags wraps as words do, never between its "<" and what follows it.
TEST(ReminderLetterText, ANameWithTagsWrapsAsWordsDo)
{
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setHtml(safeReportHtml(reminderLetterReportText(
        u"Kapcsolattartó: Kiss &lt;b&gt;Anna&lt;/b&gt; &lt;i&gt;Éva&lt;/i&gt;"_s)));
    const QFontMetricsF metrics(document.defaultFont());
    document.setTextWidth(metrics.horizontalAdvance(u"Kapcsolattartó: Kiss <b"_s));
    document.documentLayout()->documentSize(); // laid out
    QStringList lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (int at = 0; at < block.layout()->lineCount(); ++at) {
            const QTextLine line = block.layout()->lineAt(at);
            lines.append(block.text().mid(line.textStart(), line.textLength()).trimmed());
        }
    ASSERT_GT(lines.size(), 1);
    for (const QString &line : std::as_const(lines))
        EXPECT_FALSE(line.endsWith(u'<')) << lines.join(u" | "_s).toStdString();
    EXPECT_TRUE(lines.join(u' ').contains(u"Kiss <b>Anna</b>"_s))
        << lines.join(u" | "_s).toStdString();
}

// The receivables' "Levél" shown in the preview (a machine without a printer): the preview's
// language box makes the letter again in the language chosen.
TEST_F(LetterLanguagesTest, TheReceivablesLetterPreviewSpeaksTheChosenLanguage)
{
    uiEnvironment().printerNames = [] { return QStringList(); };
    const auto restore = qScopeGuard([] { uiEnvironment().printerNames = {}; });
    addEuroReceivable(u"Kiss Anna"_s);
    LedgoraApplication &app = startedAsAdministrator();
    chooseLanguage(*app.MainForm(), "KVI_hungarian", "Magyar");
    if (HasFatalFailure())
        return;
    TReceivablesPanel *panel = openReceivableRow(app);
    ASSERT_NE(panel, nullptr);
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    m_dialogs.confirmationAnswers = {crPreview};
    panel->findChild<QPushButton *>(u"BuPrintImperativePmail"_s)->click();
    QApplication::processEvents();
    ASSERT_TRUE(preview->isVisible());
    EXPECT_EQ(objectText(preview->Report(), u"MeTitle"_s), u"Fizetési felszólítás"_s);
    auto *languages = preview->findChild<QComboBox *>(u"CobLanguage"_s);
    ASSERT_NE(languages, nullptr);
    for (const PreviewLanguage &language : PreviewLanguages) {
        SCOPED_TRACE(language.ownName);
        languages->setCurrentIndex(languages->findText(QString::fromUtf8(language.ownName)));
        systemClick(preview->findChild<QPushButton *>(u"BuRefreshLanguage"_s));
        EXPECT_EQ(objectText(preview->Report(), u"MeTitle"_s), language.words.first());
        const QString header = objectText(preview->Report(), u"MeHeader"_s);
        EXPECT_TRUE(header.contains(language.words.at(2))) << header.toStdString();
    }
    preview->close();
    // A preview records nothing.
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SENTIMPERATIVES"_s).toInt(), 0);
}
