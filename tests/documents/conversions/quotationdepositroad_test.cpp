// A quotation's deposit in the real main window, offscreen, on a new installation's database with
// the stand-in tax authority on 127.0.0.1: the deposit draft made from the quotation list shows
// the quotation's customer and currency and the amount asked, and closes, is reported and stored
// without an edit; a close the authority's schema would refuse names the missing data in words
// before anything is numbered or sent; the deposit then deducted on the invoice made from the
// quotation shows on the page and in the draft's preview what its close stores.

#include "tests/shell/shelltesting.h"
#include "tests/shell/typednumbercases.h"

#include "data/datamodule/tdataform.h"
#include "data/users/quilmoauthdata.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/invoicequilmoreporting.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "printing/invoice/invoiceprint.h"
#include "reporting/quilmohandler.h"
#include "printing/engine/ui/tprintpreviewform.h"
#include "salesdocs/quotations/ui/tquotationframe.h"
#include "invoice/editor/ui/tdepositforms.h"
#include "invoice/editor/invoiceclose.h"
#include "shell/startlanguage.h"
#include "shell/tmainform.h"
#include "tests/printing/documents/pdftext.h"
#include "tests/reporting/schemafolder.h"
#include "tests/support/quilmotestauthority.h"
#include "tests/support/testcertificates.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QHeaderView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QuilmoTestAuthority::User depositAuthorityUser()
{
    return {u"techuser01"_s, u"Jelszó-123"_s, u"sig-key-0123456789abcdef"_s,
            u"ExKey0123456789A"_s, u"12345676"_s};
}

// A print's text with its blanks plain (the thousands are grouped by non-breaking ones).
QString plainBlanks(QString text)
{
    text.replace(QChar(0x00a0), u' ');
    text.replace(QChar(0x202f), u' ');
    return text;
}

// The digits, sign and decimal comma of a shown amount.
QString digits(QString text)
{
    text.remove(QRegularExpression(u"[^0-9,\\-]"_s));
    return text;
}

// The texts of an element (by its local name) in a reported document, in their order.
QStringList elementTexts(const QByteArray &document, const QString &name)
{
    QStringList texts;
    const QRegularExpression element(u"<(?:\\w+:)?%1>([^<]*)</"_s.arg(name));
    for (auto match = element.globalMatch(QString::fromUtf8(document)); match.hasNext();)
        texts.append(match.next().captured(1));
    return texts;
}

class QuotationDepositRoadTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(m_certFolder.isValid());
        m_caFile = m_certFolder.filePath(u"test-ca.pem"_s);
        m_ca.writeCertificate(m_caFile);
        const QString schemaFailure = copyTaxAuthoritySchemas(folder());
        ASSERT_TRUE(schemaFailure.isEmpty()) << schemaFailure.toStdString();
        m_authority = std::make_unique<QuilmoTestAuthority>(m_ca, depositAuthorityUser());
        // The program speaks Hungarian, as it starts on a Hungarian desk.
        ASSERT_TRUE(QDir(folder()).mkpath(u"Language"_s));
        ASSERT_TRUE(QFile::copy(QStringLiteral(LEDGORA_LANGUAGE_DIR "/KVI_hungarian.lng"),
                                QDir(folder()).filePath(u"Language/KVI_hungarian.lng"_s)));
        StartLanguage::remember(u"KVI_hungarian.lng"_s);
    }
    void TearDown() override
    {
        ShellTest::TearDown();
        m_authority.reset();
        StartLanguage::remember(QString());
    }

    static TInvoiceFrame *invoicePage(TMainForm &main)
    {
        return qobject_cast<TInvoiceFrame *>(main.PageOf(u"MTsInvoice"_s));
    }

    // The administrator logged in with the reporting credentials; the firm's data complete.
    LedgoraApplication &started()
    {
        LedgoraApplication &app = application([this](TMainForm &main) {
            loginAsAdministrator(main);
            TConfig &config = *main.config();
            setSplitIssuer(config, u"12345676-2-41"_s);
            config.SetCheckTaxNumberOnline(false);
            config.SetChangeCalculatorEnabled(false);
            const QuilmoTestAuthority::User user = depositAuthorityUser();
            const InstallationKey &key = main.Application().installationKey();
            db().execute(u"UPDATE USERLIST SET QUILMO_LOGIN=?, QUILMO_PASSWORD=?, "
                         "QUILMO_SIGNATUREKEY=?, QUILMO_EXCHANGEKEY=? WHERE ID=0"_s,
                         {user.login, QuilmoSecrets::passwordHash(user.password),
                          QuilmoSecrets::sealKey(user.signatureKey,
                                                 u"USERLIST.QUILMO_SIGNATUREKEY"_s, key),
                          QuilmoSecrets::sealKey(user.exchangeKey,
                                                 u"USERLIST.QUILMO_EXCHANGEKEY"_s, key)});
            if (TInvoiceFrame *page = invoicePage(main))
                if (auto *quilmo =
                        dynamic_cast<InvoiceQuilmoReporting *>(&page->Editor().reporting())) {
                    quilmo->handler().SetServiceHost(m_authority->host());
                    quilmo->handler().SetCAFile(m_caFile);
                }
            return true;
        });
        app.start();
        return app;
    }

    // The currency "Euro" (EUR, 400,5 forints), added once; its id.
    int euro(LedgoraApplication &app)
    {
        const int id = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='EUR'"_s).toInt();
        return id > 0 ? id : addEuro(*app.DataForm(), 2);
    }

    // A stored quotation of a listed domestic customer, to be paid by transfer: by default in
    // forints, four of a product at 5 % VAT, 5 000 net each (21 000 gross); else in the currency
    // given, at the unit price given. Its id.
    int storedQuotation(LedgoraApplication &app, int currency = 0, double unitPrice = 5000)
    {
        TDataForm &data = *app.DataForm();
        const int customer = addDomesticCustomer(data);
        const int forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt();
        if (currency == 0)
            currency = forint;
        Cursor symbols = db().openCursor(
            u"SELECT LEFTSYMBOL, RIGHTSYMBOL, CVALUE FROM CURRENCY WHERE ID=?"_s, {currency});
        EXPECT_TRUE(symbols.next());
        const QString left = symbols.toString(0);
        const QString right = symbols.toString(1);
        const double factor = symbols.toDouble(2);
        symbols.close();
        const int vat5 = db().scalar(u"SELECT ID FROM TAX WHERE NAME = '5%'"_s).toInt();
        const int transfer =
            db().scalar(u"SELECT ID FROM FIZMOD WHERE NAVPAYMENTMETHODID = 1"_s).toInt();
        const int quotation = data.GetNewID();
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        db().execute(u"INSERT INTO AJANLF (ID, QUOTATIONBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                     "SZAMLATIP, VEVOAZO, VEVONEV, VEVOIRSZ, VEVOVAROS, VEVOCIM, VEVOADOSZAM, "
                     "VALUTAID, ALAPVALUTAID, EUROSZORZO, FIZETVE, INVOICEFROMTHIS, FIZMOD, "
                     "ROGZDAT, TELJDAT, FIZHATIDO, LEFTSYMBOL, RIGHTSYMBOL, DEFAULTLEFTSYMBOL, "
                     "DEFAULTRIGHTSYMBOL) VALUES (?, (SELECT MIN(ID) FROM QUOTATIONBOOKS), 'AJ', "
                     "7, ?, 1, 0, ?, 'Belföldi Kft', '6000', 'Kecskemét', 'Fő utca 2.', "
                     "'87654321-2-13', ?, ?, ?, 0, 0, (SELECT FIZMOD FROM FIZMOD WHERE ID=?), "
                     "?, ?, ?, ?, ?, '', 'Ft')"_s,
                     {quotation, QDate::currentDate().year(), customer, currency, forint, factor,
                      transfer, today, today, today, left, right});
        db().execute(u"INSERT INTO AJANLT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, MENNYISEG, EGYSEGAR, "
                     "AFA, AFAAZO, ME) VALUES (?, ?, 0, 'Tervezés', 4, ?, 5, ?, 'db')"_s,
                     {data.GetNewID(), quotation, unitPrice, vat5});
        return quotation;
    }

    TQuotationFrame &quotationList(LedgoraApplication &app, int quotation)
    {
        app.MainForm()->tabSheetHandler(true, u"MTsQuotation"_s, true);
        auto *page = app.MainForm()->findChild<TQuotationFrame *>(u"QuotationFrame"_s);
        EXPECT_NE(page, nullptr);
        page->CreateQuotationList();
        EXPECT_TRUE(app.DataForm()->AjanlatlistaQ.locate(u"ID"_s, quotation));
        return *page;
    }

    // "Elő.szla" on the quotation's row: the deposit amount window answered with the amount
    // (the full-price box unticked), yes to the question. What the window showed (its title and
    // the full price).
    QStringList depositFromList(LedgoraApplication &app, int quotation, const QString &amount)
    {
        TQuotationFrame &page = quotationList(app, quotation);
        QStringList seen;
        QTimer::singleShot(0, [&seen, amount] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            seen << dialog->windowTitle()
                 << dialog->findChild<QLabel *>(u"LaFullPrice"_s)->text()
                 << QString::number(dialog->width() >=
                                    dialog->fontMetrics().horizontalAdvance(dialog->windowTitle()));
            dialog->findChild<QCheckBox *>(u"ChbFullPrice"_s)->setChecked(false);
            dialog->findChild<QLineEdit *>(u"EdDeposit"_s)->setText(amount);
            dialog->accept();
        });
        m_dialogs.confirmationAnswers = {crYes};
        page.findChild<QPushButton *>(u"BuQuotationToDepositInvoice"_s)->click();
        return seen;
    }

    template <typename T>
    T *depositControl(LedgoraApplication &app, const QString &name)
    {
        TInvoiceFrame *page = invoicePage(*app.MainForm());
        page->DepositSheet();
        T *found = page->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The text a grid shows in the cell of the field on the row.
    static QString cellText(TKvDBGridXE &grid, const QString &field, int row = 0)
    {
        const DataSetModel *model = grid.dataModel();
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->fieldAt(column)->name() == field)
                return model->index(row, column).data().toString();
        return u"<no column %1>"_s.arg(field);
    }

    // The deposit draft made from the list closed: yes to the close, no to the print.
    int closedDeposit(LedgoraApplication &app, int quotation, const QString &amount)
    {
        depositFromList(app, quotation, amount);
        m_dialogs.confirmationAnswers = {crYes, crNo};
        depositControl<QPushButton>(app, u"BuCloseDepositInvoice"_s)->click();
        return db().scalar(u"SELECT MAX(ID) FROM SZLAKIF WHERE INVOICECAST=2"_s).toInt();
    }

    int requests(const QString &operation) const
    {
        int n = 0;
        for (const auto &r : m_authority->received())
            n += r.operation == operation ? 1 : 0;
        return n;
    }
    QString shownTexts() const
    {
        QStringList texts;
        for (const auto &s : m_dialogs.shown)
            texts << s.kind + u": "_s + s.text;
        return texts.join(u" | "_s);
    }

    QTemporaryDir m_certFolder;
    QString m_caFile;
    TestCertificateAuthority m_ca;
    std::unique_ptr<QuilmoTestAuthority> m_authority;
};

TEST_F(QuotationDepositRoadTest, ADepositDraftShowsTheQuotationsCustomerAndCurrencyAndCloses)
{
    LedgoraApplication &app = started();
    app.MainForm()->config()->SetProductDataRefreshOnCopy(true);
    const int quotation = storedQuotation(app);
    const QString forint =
        db().scalar(u"SELECT TITLE FROM CURRENCY WHERE ISDEFAULT=1"_s).toString();

    const QStringList window = depositFromList(app, quotation, u"5000"_s);

    ASSERT_EQ(window.size(), 3) << "the deposit amount window was not shown";
    EXPECT_EQ(window[0], u"Előlegszámlára kerülő előleg értéke"_s);
    EXPECT_EQ(window[1].trimmed(), u"21 000 Ft"_s);
    EXPECT_EQ(window[2], u"1"_s) << "the window's title is cut";
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(), 1);
    EXPECT_EQ(depositControl<QLineEdit>(app, u"DbeCustomerName_DepInv"_s)->text(),
              u"Belföldi Kft"_s);
    EXPECT_EQ(depositControl<QLineEdit>(app, u"DbeCustomerCity_DepInv"_s)->text(),
              u"Kecskemét"_s);
    EXPECT_EQ(depositControl<QComboBox>(app, u"CbCurrencyList_NewDepositInvoice"_s)->currentText(),
              forint);
    // The quotation's 5 %, though copies refresh their lines from the products: 5 000 gross is
    // 4 762 net and 238 VAT.
    auto *grid = depositControl<TKvDBGridXE>(app, u"DbgDepositInvoiceItem"_s);
    EXPECT_EQ(cellText(*grid, u"AfaNev"_s), u"5%"_s);
    EXPECT_EQ(digits(cellText(*grid, u"Ertek"_s)), u"5000"_s);
    EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumNetto_DepInv"_s)->text()), u"4762"_s);
    EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumAfa_DepInv"_s)->text()), u"238"_s);
    EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumBrutto_DepInv"_s)->text()), u"5000"_s);

    m_dialogs.shown.clear();
    m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print
    depositControl<QPushButton>(app, u"BuCloseDepositInvoice"_s)->click();

    Cursor stored = db().openCursor(
        u"SELECT F.ID, F.VEVONEV, F.VALUTAID, SUM(T.MENNYISEG*T.EGYSEGAR*(1+T.AFA/100)) "
        "FROM SZLAKIF F JOIN SZLAKIT T ON T.SZAMLAAZO=F.ID WHERE F.INVOICECAST=2 "
        "GROUP BY F.ID, F.VEVONEV, F.VALUTAID"_s);
    ASSERT_TRUE(stored.next()) << shownTexts().toStdString();
    const int deposit = stored.toInt(0);
    EXPECT_EQ(stored.toString(1), u"Belföldi Kft"_s);
    EXPECT_EQ(stored.toInt(2),
              db().scalar(u"SELECT ID FROM CURRENCY WHERE ISDEFAULT=1"_s).toInt());
    EXPECT_NEAR(stored.toDouble(3), 5000, 0.005);
    stored.close();
    for (const QString &bound : {u"MIN"_s, u"MAX"_s})
        EXPECT_EQ(
            db().scalar(u"SELECT %1(AFA) FROM SZLAKIT WHERE SZAMLAAZO=?"_s.arg(bound), {deposit})
                .toDouble(),
            5);
    EXPECT_EQ(requests(u"manageInvoice"_s), 1) << shownTexts().toStdString();
    for (const auto &r : m_authority->received())
        EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u"; "_s).toStdString();
    EXPECT_EQ(db().scalar(u"SELECT INVOICEFROMTHIS FROM AJANLF WHERE ID=?"_s, {quotation}).toInt(),
              2);
    // The paper says the same.
    const QString pdf = folder() + u"/deposit.pdf"_s;
    InvoicePrint(*app.ReportForm()).writePdf(deposit, false, pdf, false);
    const QString printed = plainBlanks(pdfPageTexts(pdf).join(u'\n'));
    EXPECT_TRUE(printed.contains(u"Belföldi Kft"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"5 000"_s)) << printed.toStdString();
}

// A close whose document the authority's schema would refuse stops before anything is numbered
// or sent, and names the datum in words, never in the schema's text.
TEST_F(QuotationDepositRoadTest, ARefusedCloseNamesTheMissingDatumBeforeAnythingIsSent)
{
    LedgoraApplication &app = started();
    const int quotation = storedQuotation(app);
    depositFromList(app, quotation, u"5000"_s);
    const int draft =
        db().scalar(u"SELECT ID FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt();
    ASSERT_GT(draft, 0);
    const QString books = db().scalar(u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s).toString();
    const struct
    {
        const char *field;
        QString typed;
        QString told;
    } cases[] = {
        {"DbeCustomerName_DepInv", QString(), u"Hiányzó adat: a vevő neve."_s},
        {"DbeCustomerZip_DepInv", u"6"_s,
         u"Hibás adat: az irányítószám (a szállító vagy a vevő címében)."_s},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.field);
        auto *edit = depositControl<QLineEdit>(app, QString::fromLatin1(c.field));
        const QString kept = edit->text();
        edit->setText(c.typed);
        Q_EMIT edit->editingFinished();
        m_dialogs.shown.clear();
        m_dialogs.confirmationAnswers = {crYes, crNo};

        depositControl<QPushButton>(app, u"BuCloseDepositInvoice"_s)->click();

        QString listed;
        for (const auto &shown : m_dialogs.shown)
            if (shown.kind == u"ListInformation"_s)
                listed = shown.text;
        EXPECT_TRUE(listed.contains(c.told)) << shownTexts().toStdString();
        EXPECT_FALSE(listed.contains(u"Element"_s)) << listed.toStdString();
        EXPECT_FALSE(listed.contains(u"{http"_s)) << listed.toStdString();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF"_s).toInt(), 0);
        EXPECT_EQ(db().scalar(u"SELECT LIST(NUMBER) FROM INVOICEBOOKS"_s).toString(), books);
        EXPECT_EQ(requests(u"manageInvoice"_s), 0);
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE ID=?"_s, {draft}).toInt(), 1);
        edit->setText(kept);
        Q_EMIT edit->editingFinished();
    }
}

// The invoice made from the quotation deducts the deposit: the deposit window shows its amounts as
// the screen shows money and its headings whole; the deduction line on the page and in the
// draft's preview shows what the close then stores and prints.
TEST_F(QuotationDepositRoadTest, TheDeductedDepositShowsOnThePageAndInThePreviewAsItIsStored)
{
    LedgoraApplication &app = started();
    const int quotation = storedQuotation(app);
    const int deposit = closedDeposit(app, quotation, u"5000"_s);
    ASSERT_GT(deposit, 0) << shownTexts().toStdString();

    TQuotationFrame &list = quotationList(app, quotation);
    m_dialogs.confirmationAnswers = {crYes};
    list.findChild<QPushButton *>(u"BuQuotationToInvoice"_s)->click();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST<>2"_s).toInt(), 1);
    TInvoiceFrame *page = invoicePage(*app.MainForm());
    auto *depositButton = page->findChild<QPushButton *>(u"BuSelectDeposit"_s);
    EXPECT_FALSE(depositButton->isHidden());
    QStringList seen;
    bool headingsWhole = false;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TSelectCustomerDepositForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        auto *table = form->findChild<QTableWidget *>(u"DepositQ"_s);
        seen << form->findChild<QLabel *>(u"PaMaxDeposit"_s)->text().trimmed()
             << table->item(0, 1)->text() << table->item(0, 2)->text()
             << form->findChild<QLineEdit *>(u"EdDeposit"_s)->text();
        headingsWhole = true;
        for (int column = 0; column < table->columnCount(); ++column) {
            const QString heading = table->horizontalHeaderItem(column)->text();
            headingsWhole = headingsWhole &&
                            table->columnWidth(column) >=
                                table->horizontalHeader()->fontMetrics().horizontalAdvance(heading);
        }
        headingsWhole = headingsWhole && form->width() >= form->fontMetrics().horizontalAdvance(
                                                              form->windowTitle());
        form->findChild<QPushButton *>(u"BuOK"_s)->click();
    });
    depositButton->click();

    // 5 000 gross at the quotation's 5 %: 4 762 net.
    EXPECT_EQ(seen, (QStringList{u"21 000"_s, u"4 762"_s, u"5 000"_s, u"5 000"_s}));
    EXPECT_TRUE(headingsWhole);
    const int draft = db().scalar(u"SELECT ID FROM SZLAKIF_TMP WHERE INVOICECAST<>2"_s).toInt();
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP WHERE SZAMLAAZO=?"_s, {draft}).toInt(),
              2);
    // The grid: one row for each line, the deduction with its price and its negative value.
    auto *grid = page->findChild<TKvDBGridXE *>(u"DbgInvoiceItem"_s);
    ASSERT_EQ(grid->dataModel()->rowCount(), 2);
    int deduction = -1;
    for (int row = 0; row < 2; ++row)
        if (cellText(*grid, u"MENNYISEG"_s, row).startsWith(u'-'))
            deduction = row;
    ASSERT_GE(deduction, 0);
    // The net price of 5 000 gross at 5 %, whatever decimals the cell shows.
    EXPECT_NEAR(
        digits(cellText(*grid, u"Egysegar_Origin"_s, deduction)).replace(u',', u'.').toDouble(),
        4762, 0.5);
    EXPECT_EQ(digits(cellText(*grid, u"Ertek"_s, deduction)), u"-5000"_s);
    EXPECT_EQ(digits(page->findChild<QLabel *>(u"PaSumBrutto"_s)->text()), u"16000"_s);

    // The draft's preview prints the deduction as the close will.
    page->findChild<QPushButton *>(u"BuPreview"_s)->click();
    TPrintPreviewForm *preview = app.PrintPreviewForm();
    ASSERT_NE(preview, nullptr);
    ASSERT_FALSE(preview->Report().pages.isEmpty());
    const QString previewed = plainBlanks(preview->Report().pageText(0));
    preview->close();
    EXPECT_TRUE(previewed.contains(u"-5 000"_s)) << previewed.toStdString();
    EXPECT_FALSE(previewed.contains(u" 0 Ft"_s)) << previewed.toStdString();

    m_dialogs.confirmationAnswers = {crYes};
    page->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
    const int invoice =
        db().scalar(u"SELECT MAX(ID) FROM SZLAKIF WHERE INVOICECAST<>2"_s).toInt();
    ASSERT_GT(invoice, 0) << shownTexts().toStdString();
    EXPECT_NEAR(db().scalar(u"SELECT SUM(MENNYISEG*EGYSEGAR*(1+AFA/100)) FROM SZLAKIT WHERE "
                            "SZAMLAAZO=? AND DEPOSITID=?"_s,
                            {invoice, deposit})
                    .toDouble(),
                -5000, 0.005);
    const QString pdf = folder() + u"/invoice.pdf"_s;
    InvoicePrint(*app.ReportForm()).writePdf(invoice, false, pdf, false);
    const QString printed = plainBlanks(pdfPageTexts(pdf).join(u'\n'));
    EXPECT_TRUE(printed.contains(u"-5 000"_s)) << printed.toStdString();
    EXPECT_TRUE(printed.contains(u"16 000"_s)) << printed.toStdString();
}

// A quotation to be paid by transfer, in forints and in euros at 5 %: its deposit closed without
// an edit names the transfer on the page, in the stored row, in the report and on the paper, and
// bills the quotation's VAT in the quotation's currency all along.
TEST_F(QuotationDepositRoadTest, ADepositNamesTheQuotationsPayModeAndVatFromPageToReport)
{
    struct Road
    {
        const char *name;
        bool euro;
        double unitPrice;
        QString amount;
        // The deposit's net, VAT and gross worked out by hand: the page shows and the paper
        // prints them.
        QString net;
        QString vat;
        QString gross;
        QString printedNet;
        QString currencyCode;
    };
    const Road roads[] = {
        {"forint", false, 5000, u"5000"_s, u"4762"_s, u"238"_s, u"5000"_s, u"4 762"_s, u"HUF"_s},
        // 20,00 € at 5 %: 19,05 € net and 0,95 € VAT.
        {"euro", true, 12.5, u"20"_s, u"19,05"_s, u"0,95"_s, u"20,00"_s, u"19,05"_s, u"EUR"_s},
    };
    LedgoraApplication &app = started();
    const int transfer =
        db().scalar(u"SELECT ID FROM FIZMOD WHERE NAVPAYMENTMETHODID = 1"_s).toInt();
    for (const Road &road : roads) {
        SCOPED_TRACE(road.name);
        const int currency = road.euro ? euro(app) : 0;
        const int quotation = storedQuotation(app, currency, road.unitPrice);
        depositFromList(app, quotation, road.amount);

        EXPECT_EQ(depositControl<QComboBox>(app, u"DbcPaymode_DepInv"_s)->currentText(),
                  u"Átutalás"_s);
        auto *grid = depositControl<TKvDBGridXE>(app, u"DbgDepositInvoiceItem"_s);
        EXPECT_EQ(cellText(*grid, u"AfaNev"_s), u"5%"_s);
        EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumNetto_DepInv"_s)->text()), road.net);
        EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumAfa_DepInv"_s)->text()), road.vat);
        EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumBrutto_DepInv"_s)->text()), road.gross);

        const int reported = requests(u"manageInvoice"_s);
        m_dialogs.confirmationAnswers = {crYes, crNo}; // close; no print
        depositControl<QPushButton>(app, u"BuCloseDepositInvoice"_s)->click();
        const int deposit =
            db().scalar(u"SELECT MAX(ID) FROM SZLAKIF WHERE INVOICECAST=2"_s).toInt();
        ASSERT_GT(deposit, 0) << shownTexts().toStdString();
        Cursor stored = db().openCursor(
            u"SELECT FIZMOD, FIZMODID, FIZETVE FROM SZLAKIF WHERE ID=?"_s, {deposit});
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(stored.toString(0), u"Átutalás"_s);
        EXPECT_EQ(stored.toInt(1), transfer);
        EXPECT_EQ(stored.toInt(2), 1) << "a deposit invoice bills an advance received";
        stored.close();

        ASSERT_EQ(requests(u"manageInvoice"_s), reported + 1) << shownTexts().toStdString();
        const QByteArray document = m_authority->received().constLast().invoiceData.value(0);
        EXPECT_EQ(elementTexts(document, u"paymentMethod"_s), QStringList{u"TRANSFER"_s});
        EXPECT_EQ(elementTexts(document, u"currencyCode"_s), QStringList{road.currencyCode});
        EXPECT_EQ(elementTexts(document, u"vatPercentage"_s).value(0).toDouble(), 0.05);
        for (const auto &r : m_authority->received())
            EXPECT_TRUE(r.problems.isEmpty()) << r.problems.join(u"; "_s).toStdString();

        const QString pdf = folder() + u"/deposit-%1.pdf"_s.arg(deposit);
        InvoicePrint(*app.ReportForm()).writePdf(deposit, false, pdf, false);
        const QString printed = plainBlanks(pdfPageTexts(pdf).join(u'\n'));
        EXPECT_TRUE(printed.contains(u"Átutalás"_s)) << printed.toStdString();
        EXPECT_TRUE(printed.contains(road.printedNet)) << printed.toStdString();
        EXPECT_FALSE(printed.contains(u"Készpénz"_s)) << printed.toStdString();
    }
}

// On an installation whose one invoice book is in forints, the invoice made from a euro quotation
// that a deposit was paid for stays in euros, and its deposit window offers the deposit.
TEST_F(QuotationDepositRoadTest, AEuroQuotationsInvoiceStaysInItsDepositsCurrencyAndOffersIt)
{
    LedgoraApplication &app = started();
    const int currency = euro(app);
    // 4 × 12,50 € at 5 %: 52,50 €.
    const int quotation = storedQuotation(app, currency, 12.5);
    const int deposit = closedDeposit(app, quotation, u"20"_s);
    ASSERT_GT(deposit, 0) << shownTexts().toStdString();
    ASSERT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF WHERE ID=?"_s, {deposit}).toInt(),
              currency);

    TQuotationFrame &list = quotationList(app, quotation);
    m_dialogs.confirmationAnswers = {crYes};
    list.findChild<QPushButton *>(u"BuQuotationToInvoice"_s)->click();

    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST<>2"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP WHERE INVOICECAST<>2"_s).toInt(),
              currency);
    TInvoiceFrame *page = invoicePage(*app.MainForm());
    EXPECT_EQ(page->findChild<QComboBox *>(u"CbCurrencyList_NewInvoice"_s)->currentText(),
              u"Euro"_s);
    EXPECT_EQ(digits(page->findChild<QLabel *>(u"PaSumBrutto"_s)->text()), u"52,50"_s);
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TSelectCustomerDepositForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        auto *table = form->findChild<QTableWidget *>(u"DepositQ"_s);
        for (int row = 0; row < table->rowCount(); ++row)
            offered << table->item(row, 2)->text();
        offered << form->findChild<QLineEdit *>(u"EdDeposit"_s)->text();
        // Nothing to choose: the window is left as the user leaves it.
        if (table->rowCount() == 0)
            form->reject();
        else
            form->findChild<QPushButton *>(u"BuOK"_s)->click();
    });
    page->findChild<QPushButton *>(u"BuSelectDeposit"_s)->click();

    EXPECT_EQ(offered, (QStringList{u"20,00"_s, u"20,00"_s})) << shownTexts().toStdString();
    EXPECT_EQ(digits(page->findChild<QLabel *>(u"PaSumBrutto"_s)->text()), u"32,50"_s);
}

// An invoice made from a quotation to be paid by transfer (8 days) is due 8 days after its issue
// date, today: the page, the draft, the stored invoice, the report and the paper name that one
// date, in forints and in euros.
TEST_F(QuotationDepositRoadTest, AQuotationsInvoiceIsDueOnOneDateFromPageToPaper)
{
    LedgoraApplication &app = started();
    ASSERT_EQ(db().scalar(u"SELECT FIZHAT FROM FIZMOD WHERE NAVPAYMENTMETHODID = 1"_s).toInt(), 8);
    const QDate due = QDate::currentDate().addDays(8);
    const QString dueText = due.toString(u"yyyy.MM.dd"_s);
    for (const bool inEuro : {false, true}) {
        SCOPED_TRACE(inEuro ? "euro" : "forint");
        const int quotation = storedQuotation(app, inEuro ? euro(app) : 0, inEuro ? 12.5 : 5000);
        TQuotationFrame &list = quotationList(app, quotation);
        m_dialogs.confirmationAnswers = {crYes};
        list.findChild<QPushButton *>(u"BuQuotationToInvoice"_s)->click();

        TInvoiceFrame *page = invoicePage(*app.MainForm());
        EXPECT_EQ(page->findChild<QDateEdit *>(u"DTPfizhat"_s)->date(), due);
        EXPECT_EQ(db().scalar(u"SELECT FIZHATIDO FROM SZLAKIF_TMP WHERE INVOICECAST<>2"_s)
                      .toDateTime()
                      .date(),
                  due);

        const int reported = requests(u"manageInvoice"_s);
        m_dialogs.confirmationAnswers = {crYes};
        page->findChild<QPushButton *>(u"BuCloseszamla"_s)->click();
        const int invoice =
            db().scalar(u"SELECT MAX(ID) FROM SZLAKIF WHERE INVOICECAST<>2"_s).toInt();
        ASSERT_GT(invoice, 0) << shownTexts().toStdString();
        EXPECT_EQ(db().scalar(u"SELECT FIZHATIDO FROM SZLAKIF WHERE ID=?"_s, {invoice})
                      .toDateTime()
                      .date(),
                  due);
        ASSERT_EQ(requests(u"manageInvoice"_s), reported + 1) << shownTexts().toStdString();
        const QByteArray document = m_authority->received().constLast().invoiceData.value(0);
        EXPECT_EQ(elementTexts(document, u"paymentDate"_s), QStringList{due.toString(Qt::ISODate)});
        const QString pdf = folder() + u"/due-%1.pdf"_s.arg(invoice);
        InvoicePrint(*app.ReportForm()).writePdf(invoice, false, pdf, false);
        const QString printed = pdfPageTexts(pdf).join(u'\n');
        EXPECT_TRUE(printed.contains(dueText)) << printed.toStdString();
    }
}

// A deposit made from a quotation, and a new deposit switched to euros by hand, show no message:
// the one-forint line the new draft starts with is converted, not typed. The euro deposit of
// 20,00 € at 5 % is 19,05 € net; the hand-made one is 0,00 € until the user types its amount.
TEST_F(QuotationDepositRoadTest, ADepositMadeOrSwitchedToEurosShowsNoMessage)
{
    LedgoraApplication &app = started();
    const int currency = euro(app);
    for (const bool inEuro : {false, true}) {
        SCOPED_TRACE(inEuro ? "euro" : "forint");
        const int quotation = storedQuotation(app, inEuro ? currency : 0, inEuro ? 12.5 : 5000);
        m_dialogs.shown.clear();
        depositFromList(app, quotation, inEuro ? u"20"_s : u"5000"_s);
        QStringList messages;
        for (const auto &shown : m_dialogs.shown)
            if (shown.kind != u"Confirmation"_s)
                messages << shown.text;
        EXPECT_EQ(messages, QStringList());
        EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumNetto_DepInv"_s)->text()),
                  inEuro ? u"19,05"_s : u"4762"_s);
        m_dialogs.confirmationAnswers = {crYes};
        depositControl<QPushButton>(app, u"BuCancelDepositInvoice"_s)->click();
        ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP"_s).toInt(), 0);
    }

    m_dialogs.shown.clear();
    depositControl<QPushButton>(app, u"BuNewDepositinvoice"_s)->click();
    auto *currencies = depositControl<QComboBox>(app, u"CbCurrencyList_NewDepositInvoice"_s);
    currencies->setCurrentIndex(currencies->findText(u"Euro"_s));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTexts(), QString());
    EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(),
              currency);
    EXPECT_EQ(digits(depositControl<QLabel>(app, u"PaSumBrutto_DepInv"_s)->text()), u"0,00"_s);
}

// "Elő.szla" on a euro quotation of 52,50 € (4 × 12,50 € at 5 %), the full price unticked and
// the amount typed key by key, Enter: in every language the deposit draft bills the amount as
// typed (20,00 € is never 2 000,00 €); text that could be two amounts is refused in words and
// the window stays open with it, no draft made.
TEST_F(QuotationDepositRoadTest, TheDepositAmountTypedKeyByKeyIsBilledAsTypedInEveryLanguage)
{
    using namespace typednumbercases;
    LedgoraApplication &app = started();
    const int quotation = storedQuotation(app, euro(app), 12.5);
    const QLocale kept;
    struct Case
    {
        int language; // of languages[]
        QString typed;
        QString billed; // the deposit line's gross; empty: refused
    };
    const Case cases[] = {
        {1, u"20,00"_s, u"20,00"_s}, {1, u"2,5"_s, u"2,50"_s},    {1, u"15,5"_s, u"15,50"_s},
        {1, u"1,500"_s, {}},         {0, u"20.00"_s, u"20,00"_s}, {0, u"15.5"_s, u"15,50"_s},
        {0, u"1.500"_s, {}},         {2, u"15,5"_s, u"15,50"_s},  {2, u"1e3"_s, {}},
    };
    for (const Case &c : cases) {
        const Language &language = languages[c.language];
        SCOPED_TRACE((QString::fromLatin1(language.file) + u' ' + c.typed).toStdString());
        speak(*app.MainForm(), language, QStringLiteral(LEDGORA_LANGUAGE_DIR));
        TQuotationFrame &page = quotationList(app, quotation);
        bool shown = false, stayedOpen = false;
        QString left;
        const qsizetype said = m_dialogs.shown.size();
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            shown = true;
            dialog->findChild<QCheckBox *>(u"ChbFullPrice"_s)->setChecked(false);
            auto *amount = dialog->findChild<QLineEdit *>(u"EdDeposit"_s);
            amount->setFocus();
            QTest::keyClicks(amount, c.typed);
            QTest::keyClick(amount, Qt::Key_Return);
            stayedOpen = QApplication::activeModalWidget() == dialog;
            left = amount->text();
            if (stayedOpen)
                dialog->reject();
        });
        m_dialogs.confirmationAnswers = {crYes};
        page.findChild<QPushButton *>(u"BuQuotationToDepositInvoice"_s)->click();
        ASSERT_TRUE(shown) << "the deposit amount window was not shown";
        const int drafts =
            db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt();
        if (c.billed.isEmpty()) {
            EXPECT_TRUE(stayedOpen);
            EXPECT_EQ(left, c.typed);
            EXPECT_EQ(drafts, 0);
            ASSERT_GT(m_dialogs.shown.size(), said);
            expectRefusal(language, c.typed, m_dialogs.shown[said].text);
            continue;
        }
        EXPECT_FALSE(stayedOpen);
        ASSERT_EQ(drafts, 1) << shownTexts().toStdString();
        auto *grid = depositControl<TKvDBGridXE>(app, u"DbgDepositInvoiceItem"_s);
        EXPECT_EQ(digits(cellText(*grid, u"Ertek"_s)), c.billed);
        m_dialogs.confirmationAnswers = {crYes};
        depositControl<QPushButton>(app, u"BuCancelDepositInvoice"_s)->click();
        ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIF_TMP WHERE INVOICECAST=2"_s).toInt(),
                  0);
    }
    QLocale::setDefault(kept);
}

} // namespace
