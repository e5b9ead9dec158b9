// The register's side lists in the real main window, offscreen: the reporting list shows the
// waiting and failed invoices with their pictures, the reverse-charge list's export is the
// golden file byte for byte, an export that cannot be written says so, and the remote delivery
// list takes its states from a stand-in delivery service.

#include "tests/invoice/register/querypagetesting.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "foundation/settings/tconfig.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/einvoice/tremoteprintcommand.h"
#include "invoice/register/remotedeliveries.h"
#include "invoice/register/ui/registerlistpanels.h"
#include "invoice/register/ui/tinvoicequerypage.h"
#include "foundation/ui/tselectform.h"
#include "reporting/ui/tpossibleaffectedbyquilmoinvoiceslistform.h"
#include "shell/tmainform.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/testcertificates.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QScopeGuard>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <array>

using namespace Qt::StringLiterals;

namespace {

class RegisterListPagesTest : public ShellTest
{
protected:
    void invoice(int id, const QVariant &inner, const QVariant &status, const QString &customer)
    {
        db().execute(u"INSERT INTO SZLAKIF (ID, SORSZAM, ELOTAG, UTOTAG, VEVONEV, VEVOADOSZAM, "
                     "VALUTAID, ALAPVALUTAID, SZAMLATIP, ROGZDAT, ROGZTIME, TELJDAT, "
                     "QUILMOINNERSTATUS, QUILMOSTATUS, EUROSZORZO, LEZARVA) VALUES (?, ?, 'SZ', "
                     "2024, ?, '12345678-2-42', 1, 1, 0, '2024-03-31', '2024-03-31 10:00:00', "
                     "'2024-03-31', ?, ?, 1, 1)"_s,
                     {id, id, customer, inner, status});
    }

    // An issued invoice of one line of `pieces` pieces with a product fee of 0.5 kg a piece at
    // 100 a kg and 27 % VAT (code 501).
    void closedWithFee(int id, int pieces)
    {
        invoice(id, {}, {}, u"Díjfizető Kft."_s);
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, MENNYISEG, EGYSEGAR) VALUES "
                     "(?, ?, 0, ?, 100)"_s,
                     {100 + id, id, pieces});
        db().execute(u"INSERT INTO SZLAKIT_ENVFEE (SZLAKITID, ENVFEEID, ENVFEECODE, NAME, "
                     "QUANTITY, CHARGES, TAX) VALUES (?, 501, 'KT1', 'Doboz', 0.5, 100, 27)"_s,
                     {100 + id});
    }

    TInvoiceQueryPage &openQueries(LedgoraApplication &app)
    {
        EXPECT_NE(app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s), nullptr);
        return openInvoiceQueries(app);
    }
    static void chooseNode(TInvoiceQueryPage &page, int node)
    {
        auto *tree = page.findChild<QTreeWidget *>(u"TvQuery"_s);
        tree->setCurrentItem(tree->topLevelItem(node));
        QApplication::processEvents();
    }
    // Clicks the export button and names the file in the save dialog; the name proposed.
    static QString exportTo(QWidget &panel, const QString &button, const QString &path)
    {
        QString proposed;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            proposed = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::DirectConnection);
            if (dialog->isVisible())
                dialog->reject();
        });
        panel.findChild<QPushButton *>(button)->click();
        return proposed;
    }
    // Answers the selection window when it opens: the row of the id chosen, or cancelled (0).
    // The number of windows that opened so far.
    int m_selectWindows = 0;
    void answerSelectWindow(int id)
    {
        QTimer::singleShot(0, [this, id] {
            auto *form = qobject_cast<TSelectForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            ++m_selectWindows;
            if (id > 0 && form->DbgSelect()->dataSet()->locate(u"ID"_s, id))
                form->BuOkClick();
            else
                form->reject();
        });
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

TEST_F(RegisterListPagesTest, TheReportingListShowsWaitingAndFailedInvoicesWithTheirPictures)
{
    invoice(1, 1, {}, u"Várakozó Kft."_s);
    invoice(2, 2, {}, u"Hibás Bt."_s);
    invoice(3, 3, 3, u"Kész Zrt."_s);
    invoice(4, {}, {}, u"Nem jelentett Kft."_s);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    chooseNode(page, TInvoiceQueryPage::ReportingListNode);
    auto *panel = page.findChild<TReportingListPanel *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->isVisible());
    DataSet &list = app.DataForm()->QUILMOListQ;
    ASSERT_TRUE(list.isActive());
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_TRUE(list.locate(u"ID"_s, 1));
    EXPECT_TRUE(list.locate(u"ID"_s, 2));
    EXPECT_FALSE(list.locate(u"ID"_s, 4));

    // The picture column holds a painted picture, not the id (the reported one current).
    ASSERT_TRUE(list.locate(u"ID"_s, 3));
    auto *grid = panel->findChild<TKvDBGridXE *>(u"DbgQUILMOList"_s);
    grid->resize(900, 200);
    const QImage image = grid->viewport()->grab().toImage();
    const QRect cell = grid->visualRect(grid->model()->index(0, 0));
    int coloured = 0;
    for (int x = cell.left(); x <= cell.right(); ++x)
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            const QColor c = image.pixelColor(x, y);
            coloured += c.saturation() > 80 || c.value() < 150 ? 1 : 0;
        }
    EXPECT_GT(coloured, 10);
    EXPECT_TRUE(grid->model()->index(0, 0).data().toString().isEmpty());
    // The waiting and the failed invoice are written in red.
    const auto reddish = [&image](const QRect &rect) {
        int count = 0;
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                count += c.red() > 150 && c.green() < 100 && c.blue() < 100 ? 1 : 0;
            }
        return count;
    };
    EXPECT_GT(reddish(grid->visualRect(grid->model()->index(0, 3))), 5);
    EXPECT_GT(reddish(grid->visualRect(grid->model()->index(1, 3))), 5);

    // The waiting ones hidden with the done ones? No: only the done one goes.
    panel->findChild<QCheckBox *>(u"ChbHideQuilmoDoneInvoicesOnList"_s)->setChecked(true);
    panel->findChild<QPushButton *>(u"BuRefrshQUILMOList"_s)->click();
    EXPECT_EQ(list.recordCount(), 2);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"nav.csv"_s);
    EXPECT_EQ(exportTo(*panel, u"BuQUILMOListExport"_s, path), u"NAV_Online_szamla_lista.csv"_s);
    EXPECT_TRUE(informationTexts().contains(u"Az export sikerült!"_s));
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray header = written.readLine();
    EXPECT_TRUE(header.startsWith("\"")) << header.constData();
    EXPECT_EQ(written.readAll().count('\n'), 2);
}

TEST_F(RegisterListPagesTest, TheReportingMenuSolvesAnAbortedInvoiceAndTheSearchFindsAnUnreportedOne)
{
    invoice(1, 3, 4, u"Megszakított Kft."_s); // aborted at the authority
    invoice(2, 3, 3, u"Kész Zrt."_s);         // done
    invoice(3, {}, {}, u"Elfelejtett Bt."_s); // never reported
    db().execute(u"INSERT INTO QUILMOTRANSACTIONS (ID, TRANSACTIONID) VALUES (1, 'T1')"_s);
    for (int id : {1, 2})
        db().execute(u"INSERT INTO INVOICESOFQUILMOTRANSACTION (INVOICEINDEX, INVOICEID, "
                     "TRANSACTIONID, QUILMOSTATUS) VALUES (?, ?, 1, ?)"_s,
                     {id, id, id == 1 ? 4 : 3});
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    chooseNode(page, TInvoiceQueryPage::ReportingListNode);
    auto *panel = page.findChild<TReportingListPanel *>();
    ASSERT_NE(panel, nullptr);
    DataSet &list = app.DataForm()->QUILMOListQ;
    QMenu *menu = panel->PmQUILMOList();
    ASSERT_NE(menu, nullptr);
    QAction *solved = menu->findChild<QAction *>(u"MiQUILMOSolvedByUser"_s);
    ASSERT_NE(solved, nullptr);

    // The done invoice cannot be solved; the aborted one can, after the user's yes.
    ASSERT_TRUE(list.locate(u"ID"_s, 2));
    panel->PmQUILMOListPopup();
    EXPECT_FALSE(solved->isEnabled());
    ASSERT_TRUE(list.locate(u"ID"_s, 1));
    panel->PmQUILMOListPopup();
    ASSERT_TRUE(solved->isEnabled());
    m_dialogs.confirmationAnswers = {crYes};
    solved->trigger();
    EXPECT_EQ(db().scalar(u"SELECT QUILMOSOLVEDBYUSER FROM SZLAKIF WHERE ID = 1"_s).toInt(), 1);

    // The search lists the unreported invoice with its number, day and customer; solved there,
    // it is not sent and a second search finds nothing.
    QStringList listed;
    QTimer::singleShot(0, [&listed] {
        auto *form = qobject_cast<TPossibleAffectedByQuilmoInvoicesListForm *>(
            QApplication::activeModalWidget());
        if (!form)
            return;
        for (int row = 0; row < form->ClbInvoices->count(); ++row)
            listed.append(form->ClbInvoices->item(row)->text());
        form->ClbInvoices->item(0)->setCheckState(Qt::Checked);
        form->MarkSolved();
        form->reject();
    });
    m_dialogs.confirmationAnswers = {crYes};
    menu->findChild<QAction *>(u"MiCheckOldInvoicesWhichPossibleAffectedByQuilmo"_s)->trigger();
    EXPECT_EQ(listed, QStringList{u"SZ000003/2024 - [2024.03.31]  >  Elfelejtett Bt."_s});
    EXPECT_EQ(db().scalar(u"SELECT QUILMOSOLVEDBYUSER FROM SZLAKIF WHERE ID = 3"_s).toInt(), 1);
    EXPECT_EQ(db().scalar(u"SELECT QUILMOINNERSTATUS FROM SZLAKIF WHERE ID = 3"_s), QVariant());
    m_dialogs.shown.clear();
    panel->findChild<QPushButton *>(u"BuCheckOldInvoicesWhichPossibleAffectedByQuilmo"_s)->click();
    // The texts' keys: the test program has the built-in texts only.
    EXPECT_EQ(informationTexts(), (QStringList{u"QuilmoSearchOldInvoicesWarning"_s,
                                               u"QuilmoSearchOldInvoicesNoneFound"_s}));
}

TEST_F(RegisterListPagesTest, TheFeeListChoiceBoxesOpenTheSelectionWindowOnlyWhileNothingIsChosen)
{
    db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM) VALUES (301, 'Díjfizető Kft.', 1)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    chooseNode(page, TInvoiceQueryPage::FeeListNode);
    auto *panel = page.findChild<TFeeListPanel *>();
    ASSERT_NE(panel, nullptr);
    auto *box = panel->findChild<QCheckBox *>(u"ChbEnvFeeQByCodeCustomerFilter"_s);
    auto *name = panel->findChild<QLineEdit *>(u"EdEnvFeeQByCodeCustomerFilter"_s);

    // Cancelled: the box is unticked again, no customer filter.
    answerSelectWindow(0);
    box->click();
    EXPECT_EQ(m_selectWindows, 1);
    EXPECT_FALSE(box->isChecked());
    EXPECT_FALSE(panel->filter().customerOn);

    answerSelectWindow(301);
    box->click();
    EXPECT_EQ(m_selectWindows, 2);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(name->text(), u"Díjfizető Kft."_s);
    EXPECT_TRUE(panel->filter().customerOn);
    EXPECT_EQ(panel->filter().customerId, 301);

    // Unticked and ticked again: the choice is kept, no window.
    box->click();
    EXPECT_FALSE(panel->filter().customerOn);
    answerSelectWindow(0);
    box->click();
    QApplication::processEvents();
    EXPECT_EQ(m_selectWindows, 2);
    EXPECT_TRUE(panel->filter().customerOn);
    EXPECT_EQ(panel->filter().customerId, 301);
}

// The fee list's refresh shows the sums of every invoice closed until then, and the sums kept
// since the last refresh are folded once the list shows.
TEST_F(RegisterListPagesTest, TheFeeListRefreshShowsTheInvoicesClosedSinceTheLastOne)
{
    db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, CODEKIND) VALUES (501, "
                 "'Csomagolás', 'KT', 1)"_s);
    closedWithFee(1, 4);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    chooseNode(page, TInvoiceQueryPage::FeeListNode);
    auto *panel = page.findChild<TFeeListPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->findChild<QComboBox *>(u"CbEnvFeeQByCodeCurrencyFilter"_s)
        ->setCurrentText(db().scalar(u"SELECT TITLE FROM CURRENCY WHERE ID=1"_s).toString());
    DataSet &list = app.DataForm()->EnvFeeCodeListQ;
    auto *refresh = panel->findChild<QPushButton *>(u"BuRefreshEnvFeeCodeList"_s);

    // 4 pieces of 0.5 kg at 100 a kg with 27 % VAT; then 6 more pieces.
    const std::pair<int, std::array<double, 3>> builds[] = {{0, {4, 2, 254}}, {2, {10, 5, 635}}};
    for (const auto &[invoices, sums] : builds) {
        SCOPED_TRACE(invoices);
        for (int i = 0; i < invoices; ++i)
            closedWithFee(2 + i, 3);
        refresh->click();
        ASSERT_EQ(list.recordCount(), 1);
        EXPECT_EQ(list.fieldByName(u"ENVFEECODE"_s).asString(), u"KT1"_s);
        EXPECT_DOUBLE_EQ(list.fieldByName(u"SUMPIECES"_s).asFloat(), sums[0]);
        EXPECT_DOUBLE_EQ(list.fieldByName(u"SUMQUANTITY"_s).asFloat(), sums[1]);
        EXPECT_DOUBLE_EQ(list.fieldByName(u"SUMBRUTTOCHARGES"_s).asFloat(), sums[2]);
        QApplication::processEvents();
        EXPECT_EQ(db().scalar(u"SELECT COUNT(*) FROM ENVFEETOTALS"_s).toInt(), 1);
    }
}

// A database made at this version by an earlier build, without the kept sums: the same rows
// from the fee rows.
TEST_F(RegisterListPagesTest, TheFeeListOfADatabaseWithoutKeptSumsSumsItsFeeRows)
{
    for (const QString &trigger :
         {u"SZLAKIT_ENVFEE_TOTALS"_s, u"SZLAKIT_FEETOTALS"_s, u"SZLAKIF_FEETOTALS"_s})
        db().execute(u"DROP TRIGGER "_s + trigger);
    db().execute(u"DROP TABLE ENVFEETOTALS"_s);
    db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, CODETYPE, CODEKIND) VALUES (501, "
                 "'Csomagolás', 'KT', 1)"_s);
    for (int id = 1; id <= 2; ++id)
        closedWithFee(id, 3);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    chooseNode(page, TInvoiceQueryPage::FeeListNode);
    auto *panel = page.findChild<TFeeListPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->findChild<QComboBox *>(u"CbEnvFeeQByCodeCurrencyFilter"_s)
        ->setCurrentText(db().scalar(u"SELECT TITLE FROM CURRENCY WHERE ID=1"_s).toString());
    panel->findChild<QPushButton *>(u"BuRefreshEnvFeeCodeList"_s)->click();
    QApplication::processEvents();
    DataSet &list = app.DataForm()->EnvFeeCodeListQ;
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_DOUBLE_EQ(list.fieldByName(u"SUMPIECES"_s).asFloat(), 6);
    EXPECT_DOUBLE_EQ(list.fieldByName(u"SUMBRUTTOCHARGES"_s).asFloat(), 381);
}

TEST_F(RegisterListPagesTest, TheReverseChargeExportIsTheGoldenFile)
{
    invoice(1, {}, {}, u"Acél \"Nagy\" Kft."_s);
    db().execute(u"UPDATE SZLAKIF SET EUROSZORZO=0.0025 WHERE ID=1"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKNEV, SZJ, MENNYISEG, EGYSEGAR, "
                 "UNITWEIGHT, AFAAZO) VALUES (101, 1, 'Betonacél \"B500\"', '7214', 5, 617.25, "
                 "2.5, -100)"_s);
    db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKNEV, SZJ, MENNYISEG, EGYSEGAR, "
                 "UNITWEIGHT, AFAAZO) VALUES (102, 1, 'Hulladék', '7204', 10, 3.125, 1, -100)"_s);
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceQueryPage &page = openQueries(app);
    chooseNode(page, TInvoiceQueryPage::ReverseChargeNode);
    auto *panel = page.findChild<TReverseChargeListPanel *>();
    ASSERT_NE(panel, nullptr);
    panel->findChild<QDateEdit *>(u"DtpConverseVatPayListBeginDate"_s)->setDate({2024, 1, 1});
    panel->findChild<QDateEdit *>(u"DtpConverseVatPayListEndDate"_s)->setDate({2024, 3, 31});
    ASSERT_EQ(app.DataForm()->ConverseVatPayListQ.recordCount(), 2);

    QTemporaryDir folder;
    const QString path = folder.filePath(u"forditott.csv"_s);
    EXPECT_EQ(exportTo(*panel, u"BuConverseVatPayListExport"_s, path),
              u"FORDITOTT_AFAS_LISTA_20240101_20240331.csv"_s);
    QFile written(path), golden(u":/golden/forditott_afas.csv"_s);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    // Halves of a thousand go to the even thousand: 1 234 500 Ft is 1234, 12 500 Ft is 12.
    EXPECT_EQ(written.readAll(), golden.readAll());

    // A folder that is not there: the failure is told, no file is made.
    const QString missing = folder.filePath(u"nincs/forditott.csv"_s);
    exportTo(*panel, u"BuConverseVatPayListExport"_s, missing);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(informationTexts().filter(u"Hiba történt az export során!"_s).isEmpty());
}

} // namespace

namespace {

// The remote delivery list over a stand-in delivery service on 127.0.0.1.
class RemoteDeliveryListTest : public RegisterListPagesTest
{
protected:
    void SetUp() override
    {
        RegisterListPagesTest::SetUp();
        if (HasFatalFailure())
            return;
        m_caFile = m_dir.filePath(u"ca.pem"_s);
        m_ca.writeCertificate(m_caFile);
        m_server = std::make_unique<HttpsTestServer>(m_ca.issueServerCertificate());
        m_server->setHandler([](const HttpRequest &request) {
            HttpReply reply;
            reply.body = request.body.contains("\r\n\r\nGET_CONFIG\r\n")
                             ? R"({"Status":0,"ExpireDays":30})"
                             : R"({"Status":0,"Data":[{"invoicenumber":"SZ000001/2024",)"
                               R"("status":3,"id":801}]})";
            return reply;
        });
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, EMAIL) VALUES (300, 'Vevő Kft.', "
                     "'vevo@example.com')"_s);
        for (int id : {1, 2}) {
            invoice(id, {}, {}, u"Vevő Kft."_s);
            db().execute(u"UPDATE SZLAKIF SET VEVOAZO=300, NYOMTATVA=2, RP_ID=?, "
                         "RP_DATE='2024-03-05', RP_STATUS=0, RP_COPIES=1 WHERE ID=?"_s,
                         {800 + id, id});
        }
    }
    // A third delivery (invoice 3), to another customer, in the given state.
    void otherCustomersDelivery(int state)
    {
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, EMAIL, ACTIVEITEM) VALUES (301, "
                     "'Másik Bt.', 'masik@example.com', 1)"_s);
        invoice(3, {}, {}, u"Másik Bt."_s);
        db().execute(u"UPDATE SZLAKIF SET VEVOAZO=301, NYOMTATVA=2, RP_ID=803, "
                     "RP_DATE='2024-03-06', RP_STATUS=?, RP_COPIES=1 WHERE ID=3"_s,
                     {state});
    }
    // The remote delivery node of the running main window's queries, its states asked already
    // in this run (no online refresh).
    TRemoteDeliveryListPanel *openRemoteList(LedgoraApplication &app)
    {
        RemoteDeliveries::expireDays() = 30;
        TInvoiceQueryPage &page = openQueries(app);
        chooseNode(page, TInvoiceQueryPage::RemoteDeliveryNode);
        return page.findChild<TRemoteDeliveryListPanel *>();
    }
    RegisterListPanelServices services(LedgoraApplication &app)
    {
        RegisterListPanelServices s{*app.DataForm(), m_dialogs,
                                    *app.MainForm()->findChild<TInvoiceFrame *>()->Provider(),
                                    [&app]() -> TConfig & { return *app.MainForm()->config(); }};
        s.remoteCommand = [this] {
            auto command = std::make_unique<TRemotePrintCommand>(
                m_server->url(u"/remoteprint.php"_s), QString(), 0, 7, u"RP-KEY"_s);
            command->transport().SetCAFile(m_caFile);
            return command;
        };
        return s;
    }

    QTemporaryDir m_dir;
    QString m_caFile;
    TestCertificateAuthority m_ca;
    std::unique_ptr<HttpsTestServer> m_server;
};

} // namespace

TEST_F(RemoteDeliveryListTest, TheOnlineRefreshWritesTheStatesAndTheExpiryShows)
{
    LedgoraApplication &app = startedAsAdministrator();
    RemoteDeliveries::expireDays() = 0;
    TRemoteDeliveryListPanel panel(services(app));
    panel.CheckRemotePrintStatusOnOpen();
    EXPECT_EQ(RemoteDeliveries::expireDays(), 30);
    EXPECT_EQ(db().scalar(u"SELECT LIST(RP_STATUS) FROM (SELECT RP_STATUS FROM SZLAKIF ORDER "
                          "BY ID)"_s)
                  .toString(),
              u"3,0"_s);
    DataSet &list = app.DataForm()->RemotePrintListQ;
    ASSERT_EQ(list.recordCount(), 2);
    ASSERT_TRUE(list.locate(u"RP_ID"_s, 801));
    EXPECT_EQ(list.fieldByName(u"ExpireDate"_s).asDateTime().date(), QDate(2024, 4, 4));
    EXPECT_EQ(m_server->requests().size(), 2); // the configuration once, then the states
    // Opened again in this run: read from the database only.
    panel.CheckRemotePrintStatusOnOpen();
    EXPECT_EQ(m_server->requests().size(), 2);

    const QString path = m_dir.filePath(u"tav.csv"_s);
    EXPECT_EQ(exportTo(panel, u"BuExportRemotePrintList"_s, path), u"Távnyomtatások.csv"_s);
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll().count("\r\n"), 3);
    RemoteDeliveries::expireDays() = 0;
}

TEST_F(RemoteDeliveryListTest, TheCustomerFilterListsOneCustomerAndExpiredRowsAreSilver)
{
    otherCustomersDelivery(2);
    LedgoraApplication &app = startedAsAdministrator();
    TRemoteDeliveryListPanel *panel = openRemoteList(app);
    ASSERT_NE(panel, nullptr);
    DataSet &list = app.DataForm()->RemotePrintListQ;
    ASSERT_EQ(list.recordCount(), 3);

    answerSelectWindow(301);
    panel->findChild<QCheckBox *>(u"ChbCustomerFilter_RPList"_s)->click();
    EXPECT_EQ(panel->findChild<QLineEdit *>(u"EdCustomerFilter_RPList"_s)->text(), u"Másik Bt."_s);
    panel->findChild<QPushButton *>(u"BuRefreshRemotePrinteList"_s)->click();
    ASSERT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 3);

    // The expired delivery's name is written in silver; a sent one in the grid's dark text.
    panel->findChild<QCheckBox *>(u"ChbCustomerFilter_RPList"_s)->click();
    panel->findChild<QPushButton *>(u"BuRefreshRemotePrinteList"_s)->click();
    ASSERT_EQ(list.recordCount(), 3);
    ASSERT_TRUE(list.locate(u"ID"_s, 1)); // the current row is one that has not expired
    auto *grid = panel->findChild<TKvDBGridXE *>(u"DbgRemotePrintList"_s);
    grid->resize(1400, 200);
    QApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    const auto inks = [&image](const QRect &rect) {
        int silver = 0, dark = 0;
        for (int x = rect.left(); x <= rect.right(); ++x)
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                const QColor c = image.pixelColor(x, y);
                silver += qAbs(c.red() - 192) < 12 && qAbs(c.blue() - 192) < 12 ? 1 : 0;
                dark += c.value() < 90 ? 1 : 0;
            }
        return std::pair{silver, dark};
    };
    int expiredRow = -1, sentRow = -1;
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        const QString customer = grid->model()->index(row, 3).data().toString();
        (customer == u"Másik Bt."_s ? expiredRow : sentRow) = row;
    }
    ASSERT_GE(expiredRow, 0);
    ASSERT_GE(sentRow, 0);
    const auto [expiredSilver, expiredDark] = inks(grid->visualRect(grid->model()->index(expiredRow, 3)));
    const auto [sentSilver, sentDark] = inks(grid->visualRect(grid->model()->index(sentRow, 3)));
    EXPECT_GT(expiredSilver, 5);
    EXPECT_EQ(expiredDark, 0);
    EXPECT_GT(sentDark, 5);
    RemoteDeliveries::expireDays() = 0;
}

// A long list: it shows its last delivery having read only its last rows, and a refresh comes
// back to the delivery current before it, read from its place, with its neighbours right.
TEST_F(RemoteDeliveryListTest, ARefreshReturnsToTheDeliveryShownWithoutReadingUpToIt)
{
    for (int id = 10; id < 260; ++id) {
        invoice(id, {}, {}, u"Vevő Kft."_s);
        db().execute(u"UPDATE SZLAKIF SET VEVOAZO=300, NYOMTATVA=2, RP_ID=?, RP_DATE=?, "
                     "RP_STATUS=0, RP_COPIES=1, ROGZDAT=? WHERE ID=?"_s,
                     {800 + id, QDate(2024, 3, 6), QDate(2024, 4, 1).addDays(id), id});
    }
    LedgoraApplication &app = startedAsAdministrator();
    TRemoteDeliveryListPanel *panel = openRemoteList(app);
    ASSERT_NE(panel, nullptr);
    DataSet &list = app.DataForm()->RemotePrintListQ;
    const auto currentId = [&list] { return int(list.fieldByName(u"ID"_s).asInteger()); };
    // By the day recorded: the two first deliveries (31 March) come first.
    EXPECT_EQ(currentId(), 259);
    EXPECT_LE(list.fetchedRecordCount(), 100);
    list.moveBy(-130);
    ASSERT_EQ(currentId(), 129);
    panel->findChild<QPushButton *>(u"BuRefreshRemotePrinteList"_s)->click();
    EXPECT_EQ(currentId(), 129);
    EXPECT_LT(list.fetchedRecordCount(), 252);
    list.prior();
    EXPECT_EQ(currentId(), 128);
    list.moveBy(2);
    EXPECT_EQ(currentId(), 130);
    RemoteDeliveries::expireDays() = 0;
}

TEST_F(RemoteDeliveryListTest, TheQuickSearchNarrowsByCustomerOrEmailAndColoursAMiss)
{
    otherCustomersDelivery(0);
    LedgoraApplication &app = startedAsAdministrator();
    app.MainForm()->config()->SetNewSearchMethod(true);
    TRemoteDeliveryListPanel *panel = openRemoteList(app);
    ASSERT_NE(panel, nullptr);
    DataSet &list = app.DataForm()->RemotePrintListQ;
    ASSERT_EQ(list.recordCount(), 3);
    auto *order = panel->findChild<QComboBox *>(u"CobOrder_RemotePrintList"_s);
    auto *search = panel->findChild<QLineEdit *>(u"EdSearch_RemotePrintList"_s);
    ASSERT_NE(search, nullptr);

    order->setCurrentIndex(1); // by number: no search
    EXPECT_FALSE(search->isEnabled());
    order->setCurrentIndex(0); // by customer
    ASSERT_TRUE(search->isEnabled());
    search->setText(u"  MÁS"_s);
    EXPECT_EQ(list.recordCount(), 1);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), 3);
    EXPECT_FALSE(search->property("NotFound").toBool());
    search->setText(u"Nincs ilyen"_s);
    EXPECT_TRUE(search->property("NotFound").toBool());
    search->clear();
    EXPECT_EQ(list.recordCount(), 3);
    EXPECT_FALSE(search->property("NotFound").toBool());

    order->setCurrentIndex(5); // by e-mail address
    ASSERT_TRUE(search->isEnabled());
    search->setText(u"vevo@"_s);
    EXPECT_EQ(list.recordCount(), 2);
    // A change of order empties the box and shows every row again.
    order->setCurrentIndex(4);
    EXPECT_TRUE(search->text().isEmpty());
    EXPECT_FALSE(search->isEnabled());
    EXPECT_EQ(list.recordCount(), 3);
}

TEST_F(RegisterListPagesTest, TheLegendOpensOnlyTheProgramsOwnHttpsPages)
{
    LedgoraApplication &app = startedAsAdministrator();
    QList<QUrl> opened;
    uiEnvironment().openUrl = [&opened](const QUrl &url) {
        opened.append(url);
        return true;
    };
    const auto restore = qScopeGuard([] { uiEnvironment().openUrl = {}; });
    TInvoiceQueryPage &page = openQueries(app);
    chooseNode(page, TInvoiceQueryPage::ReportingListNode);
    auto *panel = page.findChild<TReportingListPanel *>();
    ASSERT_NE(panel, nullptr);
    auto *picture = panel->findChild<QToolButton *>(u"IM_ksERROR"_s);
    auto *logo = panel->findChild<QToolButton *>(u"ImQUILMOlogo"_s);
    ASSERT_NE(picture, nullptr);
    ASSERT_NE(logo, nullptr);
    picture->click();
    logo->click();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened.at(0), TReportingListPanel::helpAddress());
    EXPECT_EQ(opened.at(1), TReportingListPanel::authorityAddress());
    for (const QUrl &url : opened)
        EXPECT_EQ(url.scheme(), u"https"_s);

    // Nothing but a whole https address goes to the browser.
    for (const QString &refused :
         {u"http://onlineszamla.nav.gov.hu/"_s, u"file:///etc/passwd"_s, u"https://"_s,
          u"https://user:secret@example.com/"_s, u"javascript:alert(1)"_s})
        EXPECT_FALSE(openListWebLink(QUrl(refused))) << refused.toStdString();
    EXPECT_EQ(opened.size(), 2);
}
