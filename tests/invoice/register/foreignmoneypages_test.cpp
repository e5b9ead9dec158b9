// Invoices in euro and in forints after they are issued, in the real main window (offscreen): a
// correcting invoice and a cancellation keep the invoice's currency and rate, the receivables,
// their sums and the payment reminder write what is due in the invoice's decimals, and the
// printed invoice list has one group per currency with its sums in the currency's decimals and
// the product fee in its own column, never in the gross. The invoices are issued through the
// invoice page, their PDFs read back and the stored rows read.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/invoicesums.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/displayformat.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/shellballoon.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/invoiceclose.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/register/receivableslist.h"
#include "invoice/register/receivablesreminders.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tinvoiceviewform.h"
#include "invoice/register/ui/treceivablespanel.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "shell/invoiceprintinghost.h"
#include "shell/tmainform.h"
#include "tests/invoice/editor/passingreportinggate.h"
#include "tests/printing/documents/pdftext.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

struct MoneyLine
{
    double quantity;
    double unitPrice;
    double vatRate;
};

// The program groups thousands with a no-break space; the tests write a plain one.
QString unspaced(QString text)
{
    return text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ');
}

class ForeignMoneyPagesTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        LedgoraApplication &app = startedAsAdministrator();
        m_page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        ASSERT_NE(m_page, nullptr);
        m_page->Editor().close().setReportingGate(&m_passingGate);
        TConfig &config = *app.MainForm()->config();
        setSplitIssuer(config, u"12345678-1-41"_s);
        config.SetChangeCalculatorEnabled(false);
        config.SetConfirm_ModifyKeszlet(false);
        config.SetSzamla_ModifyKeszlet(false);
        auto *host = dynamic_cast<InvoicePrintingHost *>(m_page->Editor().printing());
        ASSERT_NE(host, nullptr);
        host->choosePdfFile = [this](const QString &) { return m_pdf; };

        TDataForm &data = *app.DataForm();
        m_forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        m_euro = addEuro(data, 0);
        // A forint book of whole forints.
        const int forintMethod =
            db().scalar(u"SELECT ID FROM ROUNDINGMETHOD WHERE NAME='Forintos'"_s).toInt();
        ASSERT_GT(forintMethod, 0);
        db().execute(u"UPDATE INVOICEBOOKS SET COPIES=1, CURRENCYID=?, ROUNDINGMETHODID=?"_s,
                     {m_forint, forintMethod});
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ZIP, CITY, ADDRESS, ADDRESSTYPE, HOUSENR, "
                     "ACTIVEITEM, SEPADDR) VALUES (9001, 'Vevő Kft.', '2000', 'Szentendre', "
                     "'Kossuth', 'utca', '3', 1, 1)"_s);
    }

    int currencyOf(bool euro) const { return euro ? m_euro : m_forint; }

    // Issues an invoice through the invoice page: a new draft, the euro chosen in the currency
    // box, the lines added, closed to a PDF file. Its id.
    int issue(bool euro, const QList<MoneyLine> &lines, bool paid = true)
    {
        m_page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
        const int draftId = db().scalar(u"SELECT MAX(ID) FROM SZLAKIF_TMP"_s).toInt();
        EXPECT_GT(draftId, 0);
        if (euro) {
            auto *currencies = m_page->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s);
            currencies->setCurrentIndex(currencies->findText(u"Euro"_s));
        }
        auto *paidBox = m_page->findChild<QCheckBox *>(u"DBCBfizetve"_s);
        if (paidBox && paidBox->isChecked() != paid)
            paidBox->click();
        db().execute(u"UPDATE SZLAKIF_TMP SET SZALLITONEV='Eladó Bt.', SZALLITOIRSZ='1111', "
                     "SZALLITOVAROS='Budapest', SZALLITOCIM='Fő utca', "
                     "SZALLITOADOSZAM='12345678-1-41', VEVONEV='Vevő Kft.', VEVOIRSZ='2000', "
                     "VEVOVAROS='Szentendre', VEVOCIM='Kossuth', CUSTOMER_ADDRESSTYPE='utca', "
                     "CUSTOMER_HOUSENR='3', VEVOAZO=9001, FIZMOD='Átutalás', FIZETVE=? WHERE "
                     "ID=?"_s,
                     {paid ? 1 : 0, draftId});
        int row = 0;
        for (const MoneyLine &line : lines) {
            const int vatKey =
                db().scalar(u"SELECT FIRST 1 ID FROM TAX WHERE TAXVALUE=?"_s, {line.vatRate})
                    .toInt();
            db().execute(u"INSERT INTO SZLAKIT_TMP (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, "
                         "MENNYISEG, EGYSEGAR, AFA, AFAAZO, ROWNR, ENVFEEPRICE) VALUES "
                         "(gen_id(IDGEN,1), ?, -1, 'Munkadíj', 'db', ?, ?, ?, ?, ?, 0)"_s,
                         {draftId, line.quantity, line.unitPrice, line.vatRate, vatKey, ++row});
        }
        m_page->Editor().totals().recompute(0, -1);
        const int before = db().scalar(u"SELECT COALESCE(MAX(ID),0) FROM SZLAKIF"_s).toInt();
        closedToPdf(u"issued"_s);
        const int issued = db().scalar(u"SELECT MAX(ID) FROM SZLAKIF"_s).toInt();
        EXPECT_GT(issued, before);
        EXPECT_EQ(db().scalar(u"SELECT FIZETVE FROM SZLAKIF WHERE ID=?"_s, {issued}).toInt(),
                  paid ? 1 : 0);
        return issued;
    }

    // Closes the open draft answering yes and choosing the PDF file; the PDF's text.
    QString closedToPdf(const QString &name)
    {
        m_pdf = QDir(folder()).filePath(name + u".pdf"_s);
        QFile::remove(m_pdf);
        m_dialogs.confirmationAnswers = std::deque<int>{crYes, crPdf};
        m_page->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
        return unspaced(pdfPageTexts(m_pdf).join(u'\n'));
    }

    // The Queries tab with the invoice list built again, the invoice chosen in it.
    TInvoiceQueryPage &chosenInList(int invoiceId)
    {
        TInvoiceQueryPage &page = openInvoiceQueries(*m_application);
        page.BuRefreshInvoiceListClick();
        EXPECT_TRUE(m_application->DataForm()->SzlalistQ.locate(u"ID"_s, invoiceId));
        return page;
    }

    QString footerGross() const
    {
        return unspaced(m_page->findChild<QLabel *>(u"PaSumBrutto"_s)->text()).trimmed();
    }

    PassingReportingGate m_passingGate;
    TInvoiceFrame *m_page = nullptr;
    QString m_pdf;
    int m_forint = 0;
    int m_euro = 0;
};

// The texts of a grid's rows, the cells of each joined by "|".
QStringList moneyGridRows(const QAbstractItemModel &model)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < model.columnCount(); ++column)
            cells.append(unspaced(model.index(row, column).data().toString()).trimmed());
        rows.append(cells.join(u'|'));
    }
    return rows;
}

TEST_F(ForeignMoneyPagesTest, ACorrectionAndACancellationKeepTheInvoicesCurrencyAndRate)
{
    struct Case
    {
        const char *name;
        bool euro;
        bool cancel; // a cancellation from the list, else a correcting invoice
        double unitPrice;
        QString gross;        // the correcting draft's footer, the document's printed payable
        QStringList printed;  // texts its PDF holds
        double storedGross;   // its stored gross
    };
    // 3 × 12,50 € at 5 %: −37,50 € and −1,875 € of VAT, −39,38 €; 3 × 1 250 Ft: −3 750 Ft and
    // −187,5 Ft, −3 938 Ft.
    const Case cases[] = {
        {"correction of a euro invoice", true, false, 12.5, u"-39,38 €"_s,
         {u"-37,50 €"_s, u"-1,88 €"_s, u"-39,38 €"_s}, -39.38},
        {"cancellation of a euro invoice", true, true, 12.5, u"-39,38 €"_s,
         {u"-37,50 €"_s, u"-1,88 €"_s, u"-39,38 €"_s}, -39.38},
        {"correction of a forint invoice", false, false, 1250, u"-3 938 Ft"_s,
         {u"-3 750 Ft"_s, u"-188 Ft"_s, u"-3 938 Ft"_s}, -3938},
        {"cancellation of a forint invoice", false, true, 1250, u"-3 938 Ft"_s,
         {u"-3 750 Ft"_s, u"-188 Ft"_s, u"-3 938 Ft"_s}, -3938},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int invoice = issue(c.euro, {{3, c.unitPrice, 5}});
        const double factor =
            db().scalar(u"SELECT EUROSZORZO FROM SZLAKIF WHERE ID=?"_s, {invoice}).toDouble();
        TInvoiceQueryPage &page = chosenInList(invoice);
        QString text;
        if (c.cancel) {
            m_pdf = QDir(folder()).filePath(QString::fromLatin1(c.name) + u".pdf"_s);
            // Not reported yet: go on; cancel it; to a PDF file.
            m_dialogs.confirmationAnswers = {crYes, crYes, crPdf};
            QTimer::singleShot(0, [] {
                auto *view = qobject_cast<TInvoiceViewForm *>(QApplication::activeModalWidget());
                if (!view)
                    return;
                view->findChild<QPlainTextEdit *>(u"MeStornoMemo"_s)->setPlainText(u"Hiba"_s);
                view->findChild<QPushButton *>(u"BuStorno"_s)->click();
                if (view->isVisible())
                    view->close();
            });
            page.findChild<QPushButton *>(u"BuStorno"_s)->click();
            QApplication::processEvents();
            text = unspaced(pdfPageTexts(m_pdf).join(u'\n'));
        } else {
            m_dialogs.confirmationAnswers = {crYes, crYes};
            page.findChild<QPushButton *>(u"BuHelyesbitoszamla"_s)->click();
            // The draft: the corrected invoice's currency, rate and symbol.
            ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 1);
            EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP"_s).toInt(),
                      currencyOf(c.euro));
            EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLAKIF_TMP"_s).toDouble(),
                             factor);
            EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(),
                             c.unitPrice);
            EXPECT_EQ(m_page->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s)
                          ->currentText(),
                      c.euro ? u"Euro"_s : u"Forint"_s);
            EXPECT_EQ(footerGross(), c.gross);
            text = closedToPdf(QString::fromLatin1(c.name));
        }
        const int document = db().scalar(u"SELECT MAX(ID) FROM SZLAKIF WHERE REFERENCEID=?"_s,
                                         {invoice})
                                 .toInt();
        ASSERT_GT(document, 0);
        Cursor head = db().openCursor(
            u"SELECT VALUTAID, EUROSZORZO, SZAMLATIP FROM SZLAKIF WHERE ID=?"_s, {document});
        ASSERT_TRUE(head.next());
        EXPECT_EQ(head.toInt(0), currencyOf(c.euro));
        EXPECT_DOUBLE_EQ(head.toDouble(1), factor);
        EXPECT_EQ(head.toInt(2), c.cancel ? 1 : 4);
        head.close();
        EXPECT_DOUBLE_EQ(invoiceSums(db(), document, InvoiceRows::Stored).gross, c.storedGross);
        ASSERT_FALSE(text.isEmpty());
        for (const QString &expected : c.printed)
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        // Not the euro amounts turned into forints.
        for (const QString &forints : {u"-5 006"_s, u"-15 019"_s, u"-15 770 Ft"_s})
            EXPECT_FALSE(text.contains(forints)) << text.toStdString();
    }
}

// "Sztornózás" on the list: the window shows the cancelling invoice about to be made, in the
// invoice's decimals whatever book the list shows: the next number of its book, the lines and
// the sums with their signs turned, today's date, the issuer as he is now; one second after it
// opens the balloon asks for the reason, and closing it before the cancellation asks first.
TEST_F(ForeignMoneyPagesTest, TheInvoiceToCancelIsShownAsItsCancellingInvoice)
{
    struct Case
    {
        const char *name;
        bool euro;
        double unitPrice;
        QString unit, value; // the line's cells
        QStringList sums;    // net, VAT, gross as the window shows them
    };
    // 3 × 12,50 € at 5 %: 37,50 € net, 1,875 € of VAT, the line's gross 39,375 € written 39,38,
    // as the total; the cancelling invoice takes them back.
    const Case cases[] = {
        {"euro",
         true,
         12.5,
         u"-12,50"_s,
         u"-39,38"_s,
         {u"-37,50 €"_s, u"-1,88 €"_s, u"-39,38 €"_s}},
        {"forint",
         false,
         1250,
         u"-1 250"_s,
         u"-3 938"_s,
         {u"-3 750 Ft"_s, u"-188 Ft"_s, u"-3 938 Ft"_s}},
    };
    m_application->MainForm()->config()->SetSzallito_nev(u"Eladó Új Bt."_s);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int invoice = issue(c.euro, {{3, c.unitPrice, 5}});
        const int book =
            db().scalar(u"SELECT INVOICEBOOKID FROM SZLAKIF WHERE ID=?"_s, {invoice}).toInt();
        Cursor number =
            db().openCursor(u"SELECT PREFIX, SUFFIX FROM INVOICEBOOKS WHERE ID=?"_s, {book});
        ASSERT_TRUE(number.next());
        // The book's next number after the invoice just issued.
        const int issuedSerial =
            db().scalar(u"SELECT SORSZAM FROM SZLAKIF WHERE ID=?"_s, {invoice}).toInt();
        const QString header = u"     "_s + number.toString(0) +
                               QString::number(issuedSerial + 1).rightJustified(6, u'0') + u'/' +
                               QString::number(number.toInt(1));
        number.close();
        TInvoiceQueryPage &page = chosenInList(invoice);
        QStringList cells, sums;
        QString shownHeader, date, issuer, reasonBalloon, guardBalloon;
        bool stayedOpen = false, reportingShown = true;
        QTimer::singleShot(0, [&] {
            auto *view = qobject_cast<TInvoiceViewForm *>(QApplication::activeModalWidget());
            if (!view)
                return;
            const QStringList rows =
                moneyGridRows(*view->findChild<TKvDBGridXE *>(u"DbgInvoiceItem"_s)->model());
            cells = rows.value(0).split(u'|');
            cells.append(QString::number(rows.size()));
            for (const char *name : {"PaNetto", "PaAfa", "PaBrutto"})
                sums.append(unspaced(view->findChild<QLabel *>(QString::fromLatin1(name))->text())
                                .trimmed());
            shownHeader = view->findChild<QLabel *>(u"PinvoiceHeader"_s)->text();
            date = view->findChild<QLineEdit *>(u"EdInvoiceDate"_s)->text();
            for (const char *name : {"EdSzallitoNev", "EdSzallitoCim", "EdSzallitoAdoszam"})
                issuer.append(
                    view->findChild<QLineEdit *>(QString::fromLatin1(name))->text() + u'|');
            reportingShown = view->findChild<QWidget *>(u"PaQUILMOStatus"_s)->isVisibleTo(view);
            // The reason is asked for one second after the window opened.
            QElapsedTimer waited;
            waited.start();
            while (!ShellBalloon::showing() && waited.elapsed() < 20000)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            if (ShellBalloon::showing())
                reasonBalloon = ShellBalloon::showing()->message();
            // Closed before the cancellation: asked, and a no leaves it open at "Sztornó".
            m_dialogs.confirmationAnswers = {crNo};
            view->close();
            stayedOpen = view->isVisible();
            if (ShellBalloon::showing())
                guardBalloon = ShellBalloon::showing()->message();
            m_dialogs.confirmationAnswers = {crYes};
            view->close();
        });
        m_dialogs.confirmationAnswers = {crYes}; // not reported yet: go on
        const qsizetype asked = m_dialogs.requests.size();
        page.findChild<QPushButton *>(u"BuStorno"_s)->click();
        ASSERT_FALSE(cells.isEmpty()) << "no view window";
        EXPECT_EQ(cells.takeLast(), u"1"_s);
        EXPECT_TRUE(cells.contains(c.unit)) << cells.join(u'|').toStdString();
        EXPECT_TRUE(cells.contains(c.value)) << cells.join(u'|').toStdString();
        EXPECT_EQ(sums, c.sums);
        EXPECT_EQ(shownHeader, header);
        // Today, in the screen's date format (another test may have changed the language).
        EXPECT_EQ(QDate::fromString(date, DisplayFormat::screenDateFormat()), QDate::currentDate())
            << date.toStdString();
        // The issuer as he is now, as the cancelling invoice will name him.
        EXPECT_EQ(issuer, u"Eladó Új Bt.|1111 Budapest, Fő utca 5.|12345678-1-41|"_s);
        EXPECT_FALSE(reportingShown);
        // The program's built-in text (no language file is loaded here).
        EXPECT_EQ(reasonBalloon, u"Reason of cancel!"_s);
        EXPECT_TRUE(stayedOpen);
        EXPECT_EQ(guardBalloon, u"Az érvénytelenítést itt kezdeményezheti."_s);
        QStringList questions;
        for (qsizetype i = asked; i < m_dialogs.requests.size(); ++i)
            questions.append(m_dialogs.requests[i].text);
        EXPECT_EQ(questions.count(u"Az érvénytelenítést még nem hajtotta végre, biztosan "
                                  "bezárja az oldalt?"_s),
                  2);
        // Closed without cancelling: nothing was issued over it.
        EXPECT_EQ(
            db().scalar(u"SELECT COUNT(*) FROM SZLAKIF WHERE REFERENCEID=?"_s, {invoice}).toInt(),
            0);
        ShellBalloon::close();
    }
}

TEST_F(ForeignMoneyPagesTest, TheReceivablesAndTheReminderWriteWhatIsDueInTheInvoicesDecimals)
{
    struct Case
    {
        const char *name;
        bool euro;
        QList<MoneyLine> lines;
        QString due;     // the row's amount, the reminder's debt
        QString sum;     // the currency's sum
        QString note;    // the recorded reminder's note begins so
    };
    // 10,40 € at 27 % and 10,40 € at 5 %: 20,80 € and 2,808 + 0,52 € of VAT, 24,13 €.
    const Case cases[] = {
        {"euro", true, {{1, 10.4, 27}, {1, 10.4, 5}}, u"24,13"_s, u"24,13 €"_s,
         u"Tartozás: 24,13 Euro"_s},
        {"forint", false, {{1, 1040, 27}, {1, 1040, 5}}, u"2 413"_s, u"2 413 Ft"_s,
         u"Tartozás: 2 413 Forint"_s},
    };
    QHash<QString, int> invoices;
    for (const Case &c : cases)
        invoices.insert(QString::fromLatin1(c.name), issue(c.euro, c.lines, false));

    TInvoiceQueryPage &page = openInvoiceQueries(*m_application);
    auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
    tree->setCurrentItem(tree->topLevelItem(TInvoiceQueryPage::ReceivablesNode));
    QApplication::processEvents();
    auto *panel = page.findChild<TReceivablesPanel *>();
    ASSERT_NE(panel, nullptr);
    page.findChild<QPushButton *>(u"BuRefreshCreditList"_s)->click();
    auto *credits = page.findChild<QAbstractItemView *>(u"DbgCredits"_s);
    auto *totals = page.findChild<QAbstractItemView *>(u"DbgIncomingPriceSum"_s);
    ASSERT_TRUE(credits && totals);
    const QStringList rows = moneyGridRows(*credits->model());
    const QStringList sums = moneyGridRows(*totals->model());
    QStringList letters;
    panel->reminders().setLetterPrint(
        [&letters](const ReminderLetterContent &letter) { letters.append(letter.content); });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int invoice = invoices.value(QString::fromLatin1(c.name));
        EXPECT_EQ(rows.filter(u"|"_s + c.due + u"|"_s).size(), 1) << rows.join(u'\n').toStdString();
        EXPECT_TRUE(sums.contains(c.sum)) << sums.join(u'\n').toStdString();

        // The reminder letter of the row and its record.
        ASSERT_TRUE(panel->list().rows().locate(u"CERTID"_s, invoice));
        EXPECT_EQ(unspaced(m_application->DataForm()->GetImperativeDataFromCurrentCreditRecord().Debit),
                  c.due);
        letters.clear();
        m_dialogs.confirmationAnswers = {crYes};
        page.findChild<QPushButton *>(u"BuPrintImperativePmail"_s)->click();
        ASSERT_EQ(letters.size(), 1);
        const QString note =
            db().scalar(u"SELECT FIRST 1 NOTE FROM SENTIMPERATIVES WHERE VOUCHERID=? ORDER BY ID "
                        "DESC"_s,
                        {invoice})
                .toString();
        EXPECT_TRUE(unspaced(note).startsWith(c.note)) << note.toStdString();
    }
}

TEST_F(ForeignMoneyPagesTest, ThePrintedListHasAGroupPerCurrencyAndTheFeeBesideTheGross)
{
    LedgoraApplication &app = *m_application;
    app.MainForm()->config()->SetEnvFeeHandleEnabled(true);
    // By date: a forint invoice, a euro invoice, a forint invoice with a product fee charged
    // beside its price (net 100, VAT 27, the fee 100 + 27).
    issue(false, {{2, 500, 27}});
    issue(true, {{3, 12.5, 5}});
    const int withFee = issue(false, {{1, 100, 27}});
    db().execute(u"UPDATE SZLAKIF SET ENVFEE_ENABLED=1, ENVFEEFUNCTION=1, ENVFEEINPRODUCTPRICE=0 "
                 "WHERE ID=?"_s,
                 {withFee});
    const int feeLine =
        db().scalar(u"SELECT ID FROM SZLAKIT WHERE SZAMLAAZO=?"_s, {withFee}).toInt();
    db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, QUANTITY, CHARGES, TAX, NAME) "
                 "VALUES (?, 1, 1, 100, 27, 'Díj')"_s,
                 {feeLine});

    TInvoiceQueryPage &page = openInvoiceQueries(app);
    page.findChild<QComboBox *>(u"CobOrder_InvoiceList"_s)->setCurrentIndex(0);
    page.BuRefreshInvoiceListClick();
    page.findChild<QPushButton *>(u"BuInvoiceList"_s)->click();
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    const PreparedReport &report = preview->Report();
    QStringList groups;
    for (const PreparedPage &sheet : report.pages)
        for (const ReportObject *title : sheet.findAll(u"Mgrouptitle"_s))
            groups.append(title->text);
    ASSERT_EQ(groups.size(), 2) << groups.join(u", "_s).toStdString();
    EXPECT_TRUE(groups[0].endsWith(u"Forint"_s));
    EXPECT_TRUE(groups[1].endsWith(u"Euro"_s));

    const QString pdf = QDir(folder()).filePath(u"list.pdf"_s);
    preview->chooseFile = [&pdf](const QString &) { return pdf; };
    preview->findChild<QPushButton *>(u"BuPDFExport"_s)->click();
    const QStringList pages = pdfPageTexts(pdf);
    ASSERT_EQ(pages.size(), 2);
    const QString forints = unspaced(pages[0]);
    const QString euros = unspaced(pages[1]);
    // The fee's row: 100 + 27 is its gross, the fee 127 beside it; the forint group adds
    // 1 000 + 100 net and 270 + 27 VAT to 1 397.
    EXPECT_TRUE(forints.contains(u"1 100 Ft"_s)) << forints.toStdString();
    EXPECT_TRUE(forints.contains(u"297 Ft"_s)) << forints.toStdString();
    EXPECT_TRUE(forints.contains(u"1 397 Ft"_s)) << forints.toStdString();
    EXPECT_TRUE(forints.contains(u"127 Ft"_s)) << forints.toStdString();
    // The fee counted twice would print 254 (the footer's installation number may hold those digits).
    EXPECT_FALSE(forints.contains(QRegularExpression(u"(^|\\s)254 Ft"_s))) << forints.toStdString();
    EXPECT_FALSE(forints.contains(u"1 524"_s)) << forints.toStdString();
    // The euro group and the currency's line of the grand totals in cents.
    EXPECT_TRUE(euros.contains(u"37,50 €"_s)) << euros.toStdString();
    EXPECT_TRUE(euros.contains(u"1,88 €"_s)) << euros.toStdString();
    EXPECT_TRUE(euros.contains(u"39,38 €"_s)) << euros.toStdString();
    // No whole euros: "38 €", "2 €", "39 €".
    EXPECT_FALSE(euros.contains(QRegularExpression(u"(^|\\s)(2|38|39) €"_s)))
        << euros.toStdString();
}

} // namespace
