// The close's print question in the real main window (offscreen) on a machine with no usable
// printer, as a new user's desktop may be: it offers the preview and the PDF file, the PDF file
// holds the invoice's print run, and a print that cannot be made leaves the invoice issued and
// unprinted with its PDF file offered at once.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "printing/invoice/invoiceprint.h"
#include "printing/invoice/treportform.h"
#include "shell/core/programidentity.h"
#include "shell/invoiceprintinghost.h"
#include "foundation/ui/tlistconfirmationform.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "shell/tmainform.h"
#include "foundation/ui/uienvironment.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "tests/invoice/register/querypagetesting.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QTest>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <qpdf/QPDF.hh>
#include <qpdf/Pl_Buffer.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

class InvoicePrintPageTest : public ShellTest
{
protected:
    // Started, with a complete draft of one line on the invoice page; the book prints two
    // copies and nothing is asked about the stock.
    TInvoiceFrame &pageWithDraft()
    {
        LedgoraApplication &app = startedAsAdministrator();
        m_page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(m_page, nullptr);
        m_page->Editor().close().setReportingGate(&m_passingGate);
        TConfig &config = *app.MainForm()->config();
        config.SetProviderSepAddr(true);
        config.SetChangeCalculatorEnabled(false);
        config.SetConfirm_ModifyKeszlet(false);
        config.SetSzamla_ModifyKeszlet(false);
        m_host = dynamic_cast<InvoicePrintingHost *>(m_page->Editor().printing());
        EXPECT_NE(m_host, nullptr);
        m_host->choosePdfFile = [this](const QString &proposed) {
            m_proposedPdf = proposed;
            return m_pdfAnswer;
        };
        addDraft();
        return *m_page;
    }

    void addDraft()
    {
        Connection &db = m_application->DataForm()->DataBase;
        db.execute(u"UPDATE INVOICEBOOKS SET COPIES=2"_s);
        m_page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
        const int draftId = db.scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
        ASSERT_GT(draftId, 0);
        db.execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                   "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                   "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Vevő Kft.', VEVOIRSZ='2000', "
                   "VEVOVAROS='Szentendre', VEVOCIM='Kossuth', CUSTOMER_ADDRESSTYPE='utca', "
                   "CUSTOMER_HOUSENR='3', EUROSZORZO=1, VEVOAZO=0, FIZMOD='Átutalás' "
                   "WHERE ID=?"_s,
                   {draftId});
        db.execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                   "EGYSEGAR, AFA, AFAAZO, ROWNR) VALUES (gen_id(IDGEN,1), ?, ?, 'Munkadíj', "
                   "'db', 1, 1000, 27, 1, 1)"_s,
                   {draftId, m_lineProduct});
    }

    // Closes the draft answering the close, then the print question, then what follows.
    void close(std::deque<int> answers)
    {
        answers.push_front(crYes);
        m_dialogs.confirmationAnswers = answers;
        m_page->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
    }

    int invoiceId() { return db().scalar(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt(); }
    int printed(int invoice)
    {
        return db().scalar(u"SELECT COALESCE(NYOMTATVA,0) FROM SZLAKIF WHERE ID=?"_s, {invoice})
            .toInt();
    }
    // The print question the close asked: the one with the printer list.
    const ConfirmationRequest *printQuestion() const
    {
        for (const ConfirmationRequest &request : m_dialogs.requests)
            if (request.enablePrinterList)
                return &request;
        return nullptr;
    }
    // The pages of the invoice's print run of two copies.
    size_t runPages(int invoice)
    {
        size_t pages = 0;
        for (const PreparedReport &copy :
             InvoicePrint(*m_application->ReportForm()).printCopies(invoice, 2, false))
            pages += size_t(copy.pages.size());
        return pages;
    }

    PassingReportingGate m_passingGate;
    int m_lineProduct = 0; // the product of the draft's line (0: none)
    TInvoiceFrame *m_page = nullptr;
    InvoicePrintingHost *m_host = nullptr;
    QString m_proposedPdf;
    QString m_pdfAnswer;
};

TEST_F(InvoicePrintPageTest, WithoutAPrinterThePrintQuestionOffersThePdfFileWhichHoldsTheInvoice)
{
    pageWithDraft();
    m_pdfAnswer = QDir(folder()).filePath(u"szamla.pdf"_s);

    close({crPdf});

    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);
    const ConfirmationRequest *question = printQuestion();
    ASSERT_NE(question, nullptr);
    EXPECT_FALSE(question->previewEntry.isEmpty());
    EXPECT_FALSE(question->pdfEntry.isEmpty());
    // The file is proposed by the invoice's number.
    Cursor number =
        db().openCursor(u"SELECT SORSZAM, UTOTAG FROM SZLAKIF WHERE ID=?"_s, {invoice});
    ASSERT_TRUE(number.next());
    EXPECT_EQ(QFileInfo(m_proposedPdf).fileName(),
              u"%1_%2.pdf"_s.arg(number.toInt(0), 6, 10, QChar(u'0')).arg(number.toInt(1)));

    QPDF pdf;
    pdf.processFile(m_pdfAnswer.toLocal8Bit().constData());
    EXPECT_EQ(QPDFPageDocumentHelper(pdf).getAllPages().size(), runPages(invoice));
    EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(),
              "Korvana Invoice PDF export");
    // Written in place of the paper: a later print is a copy.
    EXPECT_EQ(printed(invoice), 1);
    EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
}

// The print is chosen while no installed printer can take it (here the stored printer is gone;
// on a new desktop there is none at all): the invoice is issued and unprinted, the message says
// why and names the invoice, and its PDF file is offered at once.
TEST_F(InvoicePrintPageTest, APrintThatCannotBeMadeLeavesTheInvoiceIssuedAndUnprinted)
{
    struct Case
    {
        const char *name;
        int offerAnswer;
        int printedAfter;
        bool pdfWritten;
    };
    const Case cases[] = {
        {"the PDF declined", crNo, 0, false},
        {"the PDF taken", crYes, 1, true},
    };
    pageWithDraft();
    m_application->ReportForm()->SetPrinter(u"Irodai nyomtató"_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_dialogs.shown.clear();
        m_pdfAnswer = QDir(folder()).filePath(QString::fromLatin1(c.name) + u".pdf"_s);
        if (invoiceId() > 0)
            addDraft();

        // Print; no to the reporting credentials asked after the close; the PDF offered.
        close({crYes, crNo, c.offerAnswer});

        const int invoice = invoiceId();
        ASSERT_GT(invoice, 0);
        EXPECT_EQ(db().scalar(u"SELECT LEZARVA FROM SZLAKIF WHERE ID=?"_s, {invoice}).toInt(), 1);
        EXPECT_EQ(printed(invoice), c.printedAfter);
        EXPECT_EQ(QFileInfo::exists(m_pdfAnswer), c.pdfWritten);
        const int serial =
            db().scalar(u"SELECT SORSZAM FROM SZLAKIF WHERE ID=?"_s, {invoice}).toInt();
        QString offer;
        for (const ScriptedDialogs::Shown &s : m_dialogs.shown)
            if (s.text.contains(u"Printer is not available!"_s))
                offer = s.text;
        EXPECT_TRUE(offer.contains(u"Irodai nyomtató"_s)) << offer.toStdString();
        EXPECT_TRUE(offer.contains(u"%1/"_s.arg(serial, 6, 10, QChar(u'0'))))
            << offer.toStdString();
        EXPECT_TRUE(offer.contains(u"PDF"_s)) << offer.toStdString();
        EXPECT_FALSE(offer.contains(u"cannot be written"_s)) << offer.toStdString();
    }
}

TEST_F(InvoicePrintPageTest, ThePreviewChoiceShowsTheIssuedInvoiceAndLeavesItUnprinted)
{
    pageWithDraft();

    close({crPreview});

    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);
    TPrintPreviewForm *preview = m_application->PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->InvoicePrintState, ipsEnableInvoicePrint);
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    EXPECT_TRUE(preview->Report().pageText(0).contains(u"Munkadíj"_s));
    // The footer names the maker, the program with its version and installation, and the web.
    const ReportObject *footer = preview->Report().pages.first().find(u"Mfooterlabel"_s);
    ASSERT_NE(footer, nullptr);
    EXPECT_EQ(footer->text,
              ProgramIdentity::footerLine(m_application->installationKey().number()));
    EXPECT_TRUE(footer->text.startsWith(u"Korvana Szoftver Stúdió - Korvana Számlázó (Ver. "_s))
        << footer->text.toStdString();
    EXPECT_EQ(printed(invoice), 0);
    EXPECT_TRUE(m_proposedPdf.isEmpty());
    preview->close();
}

TEST_F(InvoicePrintPageTest, TheDraftPreviewShowsTheDraftWithItsCopiesAndCannotPrintIt)
{
    TInvoiceFrame &page = pageWithDraft();
    auto *button = page.findChild<QPushButton *>(u"BuPreview"_s);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->isEnabled());
    Connection &db = m_application->DataForm()->DataBase;

    button->click();

    TPrintPreviewForm *preview = m_application->PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(preview->InvoicePrintState, ipsInvoiceInProgress);
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    EXPECT_TRUE(preview->Report().pageText(0).contains(u"Munkadíj"_s));
    // The book prints two copies: the preview says so.
    EXPECT_TRUE(preview->Report().pageText(0).contains(u"2/1."_s))
        << preview->Report().pageText(0).toStdString();
    // Nothing was stored as an invoice.
    EXPECT_EQ(db.scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
    preview->close();

    // Without a draft there is nothing to preview.
    m_dialogs.confirmationAnswers = {crYes};
    page.findChild<QPushButton *>(u"BuCancelszamla"_s)->click();
    EXPECT_FALSE(button->isEnabled());
}

} // namespace

// The envelope the close prints for its customer: asked first in the print question with the
// envelope printer and templates; a yes on a printer that is not there says so with the
// printer's name, and nothing is printed; on a machine without any printer the yes shows the
// envelope in the preview instead, with no message.
TEST_F(InvoicePrintPageTest, TheCustomersEnvelopeIsAskedAndAMissingPrinterSaid)
{
    uiEnvironment().printerNames = [] { return QStringList{u"Boríték nyomtató"_s}; };
    const auto restore = qScopeGuard([] { uiEnvironment().printerNames = {}; });
    pageWithDraft();
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS) VALUES (77, 'Vevő Kft.', "
                 "'2000', 'Szentendre', 'Kossuth')"_s);
    m_application->MainForm()->config()->SetEnvelopePrinter(u"Boríték nyomtató"_s);
    // Answers the question window with the given button, keeping what it showed.
    QString asked;
    bool templatesShown = false;
    auto answer = [&](const QString &button) {
        asked.clear();
        QTimer::singleShot(0, [&, button] {
            QWidget *form = QApplication::activeModalWidget();
            ASSERT_NE(form, nullptr);
            ASSERT_EQ(form->objectName(), u"TemplateConfirmationForm"_s);
            asked = form->findChild<QLabel *>(u"LaMessage"_s)->text();
            templatesShown = !form->findChild<QComboBox *>(u"CobTemplates"_s)->isHidden();
            form->findChild<QPushButton *>(button)->click();
        });
    };
    m_dialogs.shown.clear();
    answer(u"BuNo"_s);
    m_host->PrintCustomerEnvelope(77);
    EXPECT_EQ(asked, u"Print this envelope?"_s);
    EXPECT_TRUE(templatesShown);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    answer(u"BuYes"_s);
    m_host->PrintCustomerEnvelope(77);
    EXPECT_EQ(asked, u"Print this envelope?"_s);
    QStringList messages;
    for (const ScriptedDialogs::Shown &s : m_dialogs.shown)
        messages.append(s.text);
    ASSERT_EQ(messages.size(), 1) << messages.join(u" | "_s).toStdString();
    EXPECT_TRUE(messages.front().startsWith(u"Printer is not available!\rBoríték nyomtató"_s))
        << messages.front().toStdString();

    uiEnvironment().printerNames = [] { return QStringList(); };
    m_dialogs.shown.clear();
    m_application->PrintPreviewForm()->ShowReport(PreparedReport{});
    answer(u"BuYes"_s);
    m_host->PrintCustomerEnvelope(77);
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
    ASSERT_FALSE(m_application->PrintPreviewForm()->Report().pages.isEmpty());
    EXPECT_TRUE(m_application->PrintPreviewForm()->Report().pageText(0).contains(u"Szentendre"_s));
}

namespace {

// The text drawn on each page of a PDF file, as its content streams hold it.
std::vector<std::string> pdfPageContents(const QString &file)
{
    QPDF pdf;
    pdf.processFile(file.toLocal8Bit().constData());
    std::vector<std::string> pages;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        Pl_Buffer buffer("page");
        page.pipeContents(&buffer);
        const std::shared_ptr<Buffer> bytes = buffer.getBufferSharedPointer();
        pages.emplace_back(reinterpret_cast<const char *>(bytes->getBuffer()), bytes->getSize());
    }
    return pages;
}

} // namespace

// The print question's second-language box ticked at the close: the original itself is
// bilingual, in the preview and in the PDF file written in place of the paper (a reprint would
// be marked as a copy, so the close is the only road to a bilingual original).
TEST_F(InvoicePrintPageTest, TheSecondLanguageBoxTickedAtTheCloseMakesTheOriginalBilingual)
{
    pageWithDraft();
    TConfig &config = *m_application->MainForm()->config();
    config.SetEnableSecondLanguage(true);
    config.SetSecondLanguage(u"KVI_germany.lng"_s);
    // What the box of the print question does when it is ticked.
    m_application->MainForm()->setNeedSecondLanguage(true);

    close({crPreview});
    TPrintPreviewForm *preview = m_application->PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    // The bilingual title: the first language and the second side by side.
    EXPECT_TRUE(preview->Report().pageText(0).contains(u"Invoice / "_s))
        << preview->Report().pageText(0).toStdString();
    preview->close();

    addDraft();
    m_pdfAnswer = QDir(folder()).filePath(u"ketnyelvu.pdf"_s);
    close({crPdf});
    const int invoice = invoiceId();
    ASSERT_TRUE(QFileInfo::exists(m_pdfAnswer));
    EXPECT_EQ(printed(invoice), 1);
    // The file is the bilingual print run of the original, not the one-language one.
    // The runs compared with are those of the unprinted invoice (a printed one is a copy).
    const QString bilingual = QDir(folder()).filePath(u"bilingual.pdf"_s);
    const QString single = QDir(folder()).filePath(u"single.pdf"_s);
    db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=0 WHERE ID=?"_s, {invoice});
    InvoicePrint(*m_application->ReportForm()).writePrintRunPdf(invoice, 2, bilingual, true);
    InvoicePrint(*m_application->ReportForm()).writePrintRunPdf(invoice, 2, single, false);
    EXPECT_EQ(pdfPageContents(m_pdfAnswer), pdfPageContents(bilingual));
    EXPECT_NE(pdfPageContents(m_pdfAnswer), pdfPageContents(single));

    // Unticked, the next original is in one language again.
    m_application->MainForm()->setNeedSecondLanguage(false);
    addDraft();
    m_pdfAnswer = QDir(folder()).filePath(u"egynyelvu.pdf"_s);
    close({crPdf});
    const QString singleAgain = QDir(folder()).filePath(u"single2.pdf"_s);
    db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=0 WHERE ID=?"_s, {invoiceId()});
    InvoicePrint(*m_application->ReportForm())
        .writePrintRunPdf(invoiceId(), 2, singleAgain, false);
    EXPECT_EQ(pdfPageContents(m_pdfAnswer), pdfPageContents(singleAgain));
}

// A closed invoice is in the Queries tab's list the next time the tab comes forward: the close
// marks the list (the refresh button says so) and the tab builds it again.
TEST_F(InvoicePrintPageTest, AClosedInvoiceIsListedWhenTheQueriesTabComesForward)
{
    TInvoiceFrame &page = pageWithDraft();
    TMainForm &main = *m_application->MainForm();
    main.tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
    QApplication::processEvents();
    TInvoiceQueryPage *queries = page.QueryPage();
    ASSERT_NE(queries, nullptr);
    queries->BuRefreshInvoiceListClick();
    EXPECT_FALSE(queries->InvoiceListNeedRefresh());
    main.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    QApplication::processEvents();

    m_pdfAnswer = QDir(folder()).filePath(u"szamla.pdf"_s);
    close({crPdf});
    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);
    EXPECT_TRUE(queries->InvoiceListNeedRefresh());
    auto *refresh = queries->findChild<QPushButton *>(u"BuRefreshInvoiceList"_s);
    ASSERT_NE(refresh, nullptr);
    EXPECT_TRUE(refresh->property("NeedRefresh").toBool());

    main.tabSheetHandler(true, u"MTsInvoiceQuery"_s, true);
    QApplication::processEvents();
    DataSet &list = m_application->DataForm()->SzlalistQ;
    ASSERT_TRUE(list.isActive());
    EXPECT_TRUE(list.locate(u"ID"_s, invoice));
    EXPECT_FALSE(queries->InvoiceListNeedRefresh());
}

// A unit price below the product's last purchase price is asked in the list window, where only
// its Yes goes on: Enter (even on the focused Yes) and Escape stop the close.
TEST_F(InvoicePrintPageTest, ThePriceBelowCostQuestionIsTheListWindowWhereOnlyYesGoesOn)
{
    struct Case
    {
        const char *name;
        std::function<void(QWidget &window)> answer;
        bool closed;
    };
    const Case cases[] = {
        {"Enter on the focused Yes",
         [](QWidget &window) {
             QTest::keyClick(window.findChild<QPushButton *>(u"BuYes"_s), Qt::Key_Return);
         },
         false},
        {"Escape", [](QWidget &window) { QTest::keyClick(&window, Qt::Key_Escape); }, false},
        {"No", [](QWidget &window) { window.findChild<QPushButton *>(u"BuNo"_s)->click(); },
         false},
        {"Yes", [](QWidget &window) { window.findChild<QPushButton *>(u"BuYes"_s)->click(); },
         true},
    };
    pageWithDraft();
    m_application->MainForm()->config()->SetWarningPriceIsTooSmall(true);
    db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, LASTINITIALCOST, CURRENCYID, STATUS, "
                 "WSPRODUCT, ACTIVEITEM, QUANTITY, TAX) VALUES (7701, 1000, 5000, 0, 0, 0, 1, 10, "
                 "27)"_s);
    m_pdfAnswer = QDir(folder()).filePath(u"szamla.pdf"_s);
    // The draft's line sells that product.
    m_lineProduct = 7701;
    m_dialogs.confirmationAnswers = {crYes};
    m_page->findChild<QPushButton *>(u"BuCancelszamla"_s)->click();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt() == 0)
            addDraft();
        // The draft's lines as the editor holds them, with the product.
        m_application->DataForm()->SzlakitT_TMP.refresh();
        const int before = db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt();
        QStringList listed;
        QString windowName;
        m_dialogs.listConfirmation = [&](const QString &text, const QStringList &items,
                                         TConfirmationType type, bool enableCancel) {
            QTimer::singleShot(0, [&] {
                QWidget *window = QApplication::activeModalWidget();
                ASSERT_NE(window, nullptr);
                windowName = window->objectName();
                auto *list = window->findChild<QListWidget *>(u"LbConfirmList"_s);
                for (int row = 0; list && row < list->count(); ++row)
                    listed.append(list->item(row)->text());
                c.answer(*window);
            });
            TListConfirmationForm form;
            const int answer =
                form.ListConfirmation(text, items, type == ctWarning ? 1 : 0, enableCancel);
            return answer == 0 ? int(crYes) : answer == 1 ? int(crNo) : int(crCancel);
        };
        m_dialogs.shown.clear();
        close({crPdf});
        EXPECT_EQ(windowName, u"ListConfirmationForm"_s)
            << m_dialogs.texts().join(u" | "_s).toStdString();
        ASSERT_EQ(listed.size(), 1);
        EXPECT_TRUE(listed.front().startsWith(u"Munkadíj"_s)) << listed.front().toStdString();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), before + (c.closed ? 1 : 0));
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), c.closed ? 0 : 1);
    }
}

// The change calculator of a cash close belongs to the invoice page: shown after the close, it
// goes when the user leaves the page, and never comes up later over another page.
TEST_F(InvoicePrintPageTest, TheChangeCalculatorOfACashCloseStaysWithTheInvoicePage)
{
    TInvoiceFrame &page = pageWithDraft();
    TConfig &config = *m_application->MainForm()->config();
    config.SetChangeCalculatorEnabled(true);
    config.SetPenztarbizonylat_After_Szamla(false);
    db().execute(u"UPDATE SZLAKIF_TMP SET FIZMOD='Készpénz'"_s);
    m_application->DataForm()->SzlakifT_TMP.refresh();
    const auto calculatorsShown = [] {
        int shown = 0;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->inherits("TChangeCalculationForm") && window->isVisible())
                ++shown;
        return shown;
    };

    close({crNo});
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    EXPECT_EQ(calculatorsShown(), 1);

    m_application->MainForm()->tabSheetHandler(true, u"MTsIncomingCert"_s, true);
    QApplication::processEvents();
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(calculatorsShown(), 0);
}

// The invoice list of the Queries tab, built before a close on this workstation, lists the
// invoice just closed when it is shown again, without "Frissítés".
TEST_F(InvoicePrintPageTest, TheInvoiceListShowsTheInvoiceJustClosedHere)
{
    pageWithDraft();
    openInvoiceQueries(*m_application);
    DataSet &list = m_application->DataForm()->SzlalistQ;
    ASSERT_TRUE(list.isActive());
    const int before = list.recordCount();

    auto *tabs = m_page->findChild<QTabWidget *>(u"PcInvoice"_s);
    ASSERT_NE(tabs, nullptr);
    tabs->setCurrentIndex(0);
    QApplication::processEvents();
    close({crNo});
    const int invoice = invoiceId();
    ASSERT_GT(invoice, 0);

    openInvoiceQueries(*m_application);
    ASSERT_TRUE(list.isActive());
    EXPECT_EQ(list.recordCount(), before + 1);
    EXPECT_TRUE(list.locate(u"ID"_s, invoice));
}
