// The receivables' letter buttons in the real main window, in each language the program ships,
// on a machine without a printer.

#include "tests/shell/settings/pagetextstesting.h"

#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/uienvironment.h"
#include "invoice/register/receivableslist.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/treceivablespanel.h"

#include <QScopeGuard>
#include <QScreen>

namespace {

// The receivables of the invoice page's queries, chosen in its tree as a user chooses them.
TReceivablesPanel &openReceivables(TMainForm &mainForm)
{
    mainForm.tabSheetHandler(true, u"MTsInvoice"_s, true);
    auto *frame = mainForm.findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    auto *tabs = frame->findChild<QTabWidget *>(u"PcInvoice"_s);
    tabs->setCurrentWidget(frame->findChild<QWidget *>(u"MTsInvoiceQuery"_s));
    QApplication::processEvents();
    auto *tree = frame->QueryPage()->findChild<QTreeWidget *>(u"TvQuery"_s);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
    QApplication::processEvents();
    auto *panel = frame->QueryPage()->findChild<TReceivablesPanel *>();
    panel->CreateCreditList();
    return *panel;
}

} // namespace

// Each letter button (the current row's, the marked rows', one customer's marked rows) asks
// whether to print the reminder, offering the preview and the PDF file where no printer is, and
// the preview shows the letter. Nothing marked, the last one says so in a balloon the screen
// shows whole, although the button stands at the window's bottom edge.
TEST_P(PageTextsTest, TheReceivablesLetterButtonsAskThePrintQuestionWithoutAPrinter)
{
    uiEnvironment().printerNames = [] { return QStringList(); };
    const auto restore = qScopeGuard([] { uiEnvironment().printerNames = {}; });
    const QDate issued = QDate::currentDate().addDays(-20);
    db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVOAZO, VEVONEV, VALUTAID, "
                 "ALAPVALUTAID, SZAMLATIP, INVOICECAST, EUROSZORZO, ROGZDAT, ROGZTIME, TELJDAT, "
                 "FIZHATIDO, FIZMOD, INVOICEBOOKID, FIZETVE, LEZARVA, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ENVFEEFUNCTION, ENVFEEINPRODUCTPRICE) VALUES (950, 31, 'SZ', 2024, 9601, "
                 "'Első Vevő Kft.', 0, 0, 0, 1, 1, ?, ?, ?, ?, 'Átutalás', 1, 0, 1, '', 'Ft', 0, "
                 "0)"_s,
                 {issued, QDateTime(issued, QTime(9, 0)), issued, issued.addDays(8)});
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, AFA) "
                 "VALUES (951, 950, 0, 'Termék', 1, 1000, 27)"_s);
    // The whole screen, as a user keeps the program on a small desktop.
    mainForm().showMaximized();
    TReceivablesPanel &panel = openReceivables(mainForm());
    ASSERT_TRUE(panel.list().rows().locate(u"CERTID"_s, 950));

    auto *grouped = panel.findChild<QPushButton *>(u"BuPrintGroupedImperativePmail"_s);
    ASSERT_NE(grouped, nullptr);
    EXPECT_EQ(grouped->text(), text(u"InvRegGroupedLetterButtonCaption"_s));
    grouped->click();
    QApplication::processEvents();
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    const BalloonWidget *balloon = ShellBalloon::showing();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->message(), text(u"NoCreditRowOrMoreCustomersMarkedWarning"_s));
    const QRect screen = mainForm().screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(balloon->frameGeometry()))
        << balloon->frameGeometry().y() << "+" << balloon->height() << " on " << screen.height();
    ShellBalloon::close();

    for (const QString &name : {u"BuPrintImperativePmail"_s, u"BuPrintImperativePmails"_s,
                                u"BuPrintGroupedImperativePmail"_s}) {
        SCOPED_TRACE(name.toStdString());
        auto *button = panel.findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(panel.list().rows().locate(u"CERTID"_s, 950));
        panel.list().ChangeCreditListSelection(u'+');
        m_dialogs.requests.clear();
        m_dialogs.confirmationAnswers = {crPreview};
        button->click();
        QApplication::processEvents();
        ASSERT_EQ(m_dialogs.requests.size(), 1);
        const ConfirmationRequest &question = m_dialogs.requests.last();
        EXPECT_EQ(question.text, text(u"PrintImperativeConfirmation"_s));
        EXPECT_TRUE(question.enablePrinterList);
        EXPECT_EQ(question.previewEntry, text(u"PrintPreviewShortCaption"_s));
        EXPECT_EQ(question.pdfEntry, text(u"InvEdSaveToPdfCaption"_s));
        TPrintPreviewForm *preview = m_application->PrintPreviewForm();
        ASSERT_NE(preview, nullptr);
        ASSERT_FALSE(preview->Report().pages.isEmpty());
        EXPECT_TRUE(preview->Report().pageText(0).contains(u"Első Vevő Kft."_s));
        preview->close();
    }
}

// The reminder buttons, by e-mail and by letter, each say what they send (the current row's
// reminder, one to each marked customer, one for a customer's marked invoices together), in the
// caption and in the hint, in the language chosen.
TEST_P(PageTextsTest, TheReceivablesReminderButtonsEachNameWhatTheySend)
{
    struct Row
    {
        const char *file;
        QStringList captions; // in the order of the buttons below
    };
    const Row rows[] = {
        {"KVI_hungarian",
         {u"e-mail"_s, u"E-mailek"_s, u"Összevont e-mail"_s, u"Levél"_s, u"Levelek"_s,
          u"Összevont levél"_s}},
        {"KVI_english",
         {u"e-mail"_s, u"E-mails"_s, u"Combined e-mail"_s, u"Letter"_s, u"Letters"_s,
          u"Combined letter"_s}},
        {"KVI_germany",
         {u"E-Mail"_s, u"E-Mails"_s, u"Sammel-E-Mail"_s, u"Brief"_s, u"Briefe"_s,
          u"Sammelbrief"_s}},
    };
    const auto row = std::find_if(std::begin(rows), std::end(rows), [](const Row &r) {
        return QByteArrayView(r.file) == GetParam().file;
    });
    ASSERT_NE(row, std::end(rows));
    TReceivablesPanel &panel = openReceivables(mainForm());
    QStringList captions;
    QSet<QString> hints;
    for (const QString &name : {u"BuSendImperativeEmail"_s, u"BuSendImperativeEmails"_s,
                                u"BuSendGroupedImperativeEmail"_s, u"BuPrintImperativePmail"_s,
                                u"BuPrintImperativePmails"_s, u"BuPrintGroupedImperativePmail"_s}) {
        auto *button = panel.findChild<QPushButton *>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        captions.append(button->text());
        EXPECT_FALSE(button->toolTip().isEmpty()) << name.toStdString();
        hints.insert(button->toolTip());
    }
    EXPECT_EQ(captions, row->captions);
    EXPECT_EQ(hints.size(), 6);
}
