// What is done with the invoices chosen in the invoice list, over a real database, the real
// report window and the real outputs of issued invoices: the paper print through a printer the
// test stands in for, the e-invoice upload and the remote delivery against HTTPS services on
// 127.0.0.1. The previews are recorded.

#include "tests/invoice/einvoice/invoiceoutputtesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/shellservices.h"
#include "invoice/editor/invoiceprinting.h"
#include "invoice/register/invoicelistprinting.h"
#include "tests/support/environmentoverride.h"

#include <QFile>

#include <gtest/gtest.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The previews asked of the printing work area.
class RecordingPrinting : public InvoicePrinting
{
public:
    struct Preview
    {
        int id;
        bool bilingual;
    };
    QList<Preview> previews;
    std::function<void()> print;
    QStringList listed; // the customers of the printed list's rows, in their order
    int listRowAfter = 0;

    void PrintPreviewDraft(int) override {}
    bool PrintInvoice(int, int) override { return false; }
    void PreviewInvoice(int, int) override {}
    bool SaveInvoicePdf(int, int) override { return false; }
    void PrintCustomerEnvelope(int) override {}
    void PreviewListedInvoice(int InvoiceID, bool Bilingual, std::function<void()> Print) override
    {
        previews.append({InvoiceID, Bilingual});
        print = std::move(Print);
    }
    // The group's PDF file: the invoices and pages handed over; written when saveAnswer says.
    QList<int> savedIds;
    int savedReports = 0;
    bool saveAnswer = true;
    bool SaveInvoicesPdf(const QList<int> &InvoiceIDs,
                         const QList<PreparedReport> &Reports) override
    {
        savedIds = InvoiceIDs;
        savedReports = int(Reports.size());
        return saveAnswer;
    }
    // The group's preview: the reports it would show.
    int previewedReports = -1;
    void PreviewInvoices(std::function<QList<PreparedReport>()> Build) override
    {
        previewedReports = int(Build().size());
    }
    void PreviewInvoiceList(DataSet &List) override
    {
        for (int row = 0; row < List.fetchedRecordCount(); ++row)
            listed.append(List.valueAt(row, List.fieldByName(u"VEVONEV"_s).index()).toString());
    }
};

class LanguageShell : public ShellServices
{
public:
    QStringList loaded;
    QString appDir() const override { return {}; }
    QString computerName() const override { return {}; }
    QString cleanedUserName() const override { return {}; }
    QString lockName() const override { return {}; }
    QString firstArgument() const override { return {}; }
    int argumentCount() const override { return 0; }
    TConfig *config() const override { return nullptr; }
    void setConfig(TConfig *) override {}
    void setSplashText(const QString &) override {}
    void initAdminForm(bool, bool, const QString &, const QString &) override {}
    void exitProgram(int) override {}
    void logSystemEvent(int, const QString &, const QString &) override {}
    void initSecondLanguage(const QString &fileName) override { loaded.append(fileName); }
};

class InvoiceListPrintingTest : public InvoiceOutputTest
{
protected:
    void SetUp() override
    {
        InvoiceOutputTest::SetUp();
        if (HasFatalFailure())
            return;
        // The list's row mark comes with the list's definition in the program.
        DataSet &list = form().SzlalistQ;
        if (!list.findField(u"SELECTED"_s))
            list.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
        InvoiceListPrintingServices outputs{form(), m_dialogs,
                                            [this]() -> TConfig & { return config(); }};
        outputs.text = [this](const QString &key) { return m_environment->text(key); };
        outputs.printing = &m_printing;
        outputs.delivery = m_output.get();
        outputs.shell = &m_shell;
        outputs.rebuildList = [this] { ++m_rebuilds; };
        m_list = std::make_unique<InvoiceListPrinting>(outputs);
    }
    void TearDown() override
    {
        if (form().SzlalistQ.isActive())
            form().SzlalistQ.close();
        InvoiceOutputTest::TearDown();
    }

    // An issued invoice of customer 300 with one line, printing one copy unless told otherwise.
    void issuedOnce(int id, int serial, const QVariantMap &more = {})
    {
        QVariantMap values{{u"PELDANYSZAM"_s, 1}};
        values.insert(more);
        issued(id, serial, values);
    }
    // The list over the stored invoices by id; its first row current.
    DataSet &openList()
    {
        DataSet &list = form().SzlalistQ;
        if (list.isActive())
            list.close();
        dynamic_cast<QueryProvider *>(list.provider())
            ->setCommandText(u"SELECT SZLAKIF.*, 0 SUMNETTO, 0 SUMAFA FROM SZLAKIF ORDER BY ID"_s);
        list.open();
        return list;
    }
    void mark(DataSet &list, int row)
    {
        list.setRecNo(row);
        list.edit();
        list.fieldByName(u"SELECTED"_s).setAsBoolean(true);
        list.post();
    }
    int markCount(DataSet &list)
    {
        int count = 0;
        for (int row = 0; row < list.fetchedRecordCount(); ++row)
            count += list.valueAt(row, list.fieldByName(u"SELECTED"_s).index()).toBool() ? 1 : 0;
        return count;
    }
    QStringList copyLines() const
    {
        QStringList lines;
        for (const PreparedReport &report : m_printed)
            lines.append(textOf(report.pages[0], u"Mpeldanyszam"_s));
        return lines;
    }

    RecordingPrinting m_printing;
    LanguageShell m_shell;
    std::unique_ptr<InvoiceListPrinting> m_list;
    int m_rebuilds = 0;
};

} // namespace

TEST(InvoiceListPrintingTexts, PlaceholdersTakeTheArgumentsInTheirOrder)
{
    EXPECT_EQ(fillPlaceholders(u"%d invoice is selected to printing.%sThe estimated operation "
                               "time of %d seconds, start the process?"_s,
                               {u"5"_s, u"\r"_s, u"10"_s}),
              u"5 invoice is selected to printing.\rThe estimated operation time of 10 seconds, "
              "start the process?"_s);
    // An argument holding a placeholder is not filled again.
    EXPECT_EQ(fillPlaceholders(u"[%s] %d"_s, {u"%d"_s, u"7"_s}), u"[%d] 7"_s);
}

TEST_F(InvoiceListPrintingTest, PreviewShowsTheCurrentInvoiceInTheSecondLanguageOnlyWhenItDiffers)
{
    // An empty list: nothing.
    openList();
    m_list->BuPrintPreviewClick();
    EXPECT_TRUE(m_printing.previews.isEmpty());

    issuedOnce(10, 1);
    issuedOnce(11, 2);
    DataSet &list = openList();
    list.setRecNo(2);
    struct Case
    {
        bool enabled;
        QString language, second;
        bool bilingual;
        int loads;
    };
    const Case cases[] = {
        {false, u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s, false, 0},
        {true, u"KVI_hungarian.lng"_s, u"KVI_english.lng"_s, true, 1},
        {true, u"KVI_english.lng"_s, u"KVI_english.lng"_s, false, 1},
    };
    for (const Case &c : cases) {
        m_printing.previews.clear();
        m_shell.loaded.clear();
        config().SetEnableSecondLanguage(c.enabled);
        config().SetLanguage(c.language);
        config().SetSecondLanguage(c.second);
        m_list->BuPrintPreviewClick();
        ASSERT_EQ(m_printing.previews.size(), 1);
        EXPECT_EQ(m_printing.previews[0].id, 11);
        EXPECT_EQ(m_printing.previews[0].bilingual, c.bilingual) << c.language.toStdString();
        EXPECT_EQ(m_shell.loaded.size(), c.loads);
    }
    // Printing from the preview is the list's print with its question.
    m_dialogs.confirmationAnswers = {crNo};
    m_printing.print();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests[0].text, u"Print this invoice?"_s);
}

TEST_F(InvoiceListPrintingTest, PrintIsRecordedOnlyWhenItPrinted)
{
    issuedOnce(10, 1, {{u"PELDANYSZAM"_s, 3}});
    DataSet &list = openList();

    // No: nothing printed, nothing recorded, the list left alone.
    m_dialogs.confirmationAnswers = {crNo};
    m_list->BuPrintClick();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(m_dialogs.requests[0].enablePrinterList);
    EXPECT_TRUE(m_dialogs.requests[0].enableLanguageList);
    EXPECT_EQ(m_dialogs.requests[0].secondLanguageCheckboxText, u"Bilingual invoice"_s);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 0);
    EXPECT_EQ(m_rebuilds, 0);

    // Yes, with the printer failing: nothing recorded.
    m_failPrints = 100;
    m_dialogs.confirmationAnswers = {crYes};
    m_list->BuPrintClick();
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 0);

    // Yes: the book's three copies, the first marked, recorded as printed.
    m_failPrints = 0;
    m_dialogs.confirmationAnswers = {crYes};
    m_list->BuPrintClick();
    EXPECT_EQ(copyLines(),
              (QStringList{u"instance: 3/1."_s, u"instance: 3/2."_s, u"instance: 3/3."_s}));
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 1);
    EXPECT_EQ(m_rebuilds, 2);

    // Printed once on paper, as the rebuilt list shows it: one copy, marked as a copy.
    m_printed.clear();
    openList();
    m_dialogs.confirmationAnswers = {crYes};
    m_list->BuPrintClick();
    EXPECT_EQ(copyLines(), (QStringList{u"instance: 1/1."_s}));
    EXPECT_TRUE(textOf(m_printed[0].pages[0], u"Meredeti"_s).endsWith(u"(Copy)"_s));
    Q_UNUSED(list)
}

TEST_F(InvoiceListPrintingTest, PrintWithNoCurrentRowDoesNothing)
{
    InvoiceListPrintingServices outputs{form(), m_dialogs,
                                        [this]() -> TConfig & { return config(); }};
    outputs.delivery = m_output.get();
    InvoiceListPrinting printing(outputs);
    // Neither a list that was never built nor an empty one asks anything.
    printing.BuPrintClick();
    openList();
    printing.BuPrintClick();
    EXPECT_TRUE(m_dialogs.requests.isEmpty());
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(InvoiceListPrintingTest, GroupPrintAsksTwoSecondsAnInvoiceAndNoKeepsTheMarks)
{
    for (int i = 0; i < 6; ++i)
        issuedOnce(10 + i, 1 + i);
    db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=1 WHERE ID=11"_s);
    DataSet &list = openList();
    for (int row : {1, 2, 3, 5, 6})
        mark(list, row);
    list.setRecNo(4);

    m_dialogs.confirmationAnswers = {crNo};
    m_list->BuPrintClick();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests[0].text,
              u"5 invoice is selected to printing.\rThe estimated operation time of 10 seconds, "
              "start the process?"_s);
    EXPECT_EQ(markCount(list), 5);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(m_rebuilds, 0);
    EXPECT_EQ(list.recNo(), 4);

    // Yes: each marked invoice printed as its own print would (the printed one as a copy), the
    // unmarked current one not; the marks are gone and the list is built again.
    m_dialogs.confirmationAnswers = {crYes};
    m_list->BuPrintClick();
    EXPECT_EQ(m_printed.size(), 5);
    EXPECT_TRUE(textOf(m_printed[1].pages[0], u"Meredeti"_s).endsWith(u"(Copy)"_s));
    QList<int> printed;
    for (int id = 10; id <= 15; ++id)
        printed.append(column(id, u"NYOMTATVA"_s).toInt());
    EXPECT_EQ(printed, (QList<int>{1, 1, 1, 0, 1, 1}));
    EXPECT_EQ(markCount(list), 0);
    EXPECT_EQ(list.recNo(), 4);
    EXPECT_EQ(m_rebuilds, 1);
}

TEST_F(InvoiceListPrintingTest, PrintedListWalksTheRowsInTheirOrderAndAnEmptyListShowsNothing)
{
    openList();
    m_list->BuInvoiceListClick();
    EXPECT_TRUE(m_printing.listed.isEmpty());

    issuedOnce(10, 1, {{u"VEVONEV"_s, u"Első Kft."_s}});
    issuedOnce(11, 2, {{u"VEVONEV"_s, u"Második Bt."_s}});
    openList();
    m_list->BuInvoiceListClick();
    EXPECT_EQ(m_printing.listed, (QStringList{u"Első Kft."_s, u"Második Bt."_s}));
}

TEST_F(InvoiceListPrintingTest, EInvoiceButtonUploadsTheCurrentRowsPdfAndBuildsTheListAgain)
{
    const QString hash = storedPdfHash();
    issuedOnce(10, 12);
    issuedOnce(11, 13, {{u"EINVOICE"_s, 1}, {u"EINVOICEHASH"_s, hash}});
    QFile pdf(QDir(m_store).filePath(u"SZ000013-2024.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4");
    pdf.close();
    DataSet &list = openList();

    // Not an e-invoice: nothing is sent.
    EXPECT_FALSE(m_list->BuEInvoiceClick());
    EXPECT_TRUE(m_server->requests().isEmpty());

    list.setRecNo(2);
    EXPECT_TRUE(m_list->BuEInvoiceClick());
    ASSERT_EQ(m_server->requests().size(), 1);
    EXPECT_EQ(m_server->requests().last().target, "/api/invoice/upload");
    EXPECT_EQ(column(11, u"EINVOICEUPLOADED"_s).toInt(), 1);
    EXPECT_EQ(m_rebuilds, 1);

    // The service refuses: the list stays as it is.
    m_server->setHandler([](const HttpRequest &) {
        HttpReply reply;
        reply.status = 500;
        return reply;
    });
    openList().setRecNo(2);
    EXPECT_FALSE(m_list->BuEInvoiceClick());
    EXPECT_EQ(m_rebuilds, 1);
}

TEST_F(InvoiceListPrintingTest, RemoteRePrintReplacesTheRowsDeliveryAfterTheQuestion)
{
    const QString temp = m_dir.filePath(u"tmp"_s);
    QDir().mkpath(temp);
    const EnvironmentOverride tempFolder("TMPDIR", QFile::encodeName(temp));
    issuedOnce(10, 12, {{u"NYOMTATVA"_s, 2}, {u"RP_ID"_s, 555}, {u"RP_STATUS"_s, 1}});
    issuedOnce(11, 13);
    m_server->setHandler([](const HttpRequest &) {
        return remoteAnswer(R"({"Status":0,"Data":{"ID":991,"Created":"2024-03-06 08:00:00"}})");
    });
    DataSet &list = openList();

    // No to either question: nothing is sent.
    m_dialogs.confirmationAnswers = {crNo};
    EXPECT_FALSE(m_list->RemoteRePrint());
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(m_dialogs.requests[0].text.startsWith(
        u"Az adott számla már távnyomtatva lett, a jelenlegi státusza: ["_s));
    EXPECT_FALSE(m_dialogs.requests[0].text.contains(u"%s"_s));
    m_dialogs.confirmationAnswers = {crYes, crNo};
    EXPECT_FALSE(m_list->RemoteRePrint());
    EXPECT_TRUE(m_dialogs.requests.last().text.contains(u"vevo@example.com"_s));
    EXPECT_TRUE(m_server->requests().isEmpty());

    m_dialogs.confirmationAnswers = {crYes, crYes};
    EXPECT_TRUE(m_list->RemoteRePrint());
    ASSERT_EQ(m_server->requests().size(), 1);
    EXPECT_TRUE(m_server->requests().first().body.contains("\r\n\r\n555\r\n"));
    EXPECT_EQ(column(10, u"RP_ID"_s).toInt(), 991);
    EXPECT_EQ(m_dialogs.shown.last().text, u"A távnyomtatás sikerült!"_s);
    EXPECT_EQ(m_rebuilds, 1);

    // A row never delivered is not delivered again.
    list.setRecNo(2);
    EXPECT_FALSE(m_list->RemoteRePrint());
    EXPECT_EQ(m_server->requests().size(), 1);
}

TEST_F(InvoiceListPrintingTest, RemoteButtonDeliversTheCurrentInvoiceOrTheMarkedOnesOnce)
{
    const QString temp = m_dir.filePath(u"tmp"_s);
    QDir().mkpath(temp);
    const EnvironmentOverride tempFolder("TMPDIR", QFile::encodeName(temp));
    config().SetPrintSecondCopyOnRemotePrint(false);
    issuedOnce(20, 21);
    issuedOnce(21, 22);
    issuedOnce(22, 23, {{u"EINVOICE"_s, 1}});
    issuedOnce(23, 24, {{u"NYOMTATVA"_s, 1}});
    int delivery = 700;
    m_server->setHandler([&delivery](const HttpRequest &) {
        return remoteAnswer(QByteArray(R"({"Status":0,"Data":{"ID":)") +
                            QByteArray::number(++delivery) +
                            R"(,"Created":"2024-03-06 08:00:00"}})");
    });
    DataSet &list = openList();

    // The current invoice: the address question, then the start; a no sends nothing.
    list.setRecNo(1);
    m_dialogs.confirmationAnswers = {crYes, crNo};
    EXPECT_FALSE(m_list->BuRemotePrintClick());
    EXPECT_TRUE(m_server->requests().isEmpty());
    EXPECT_TRUE(m_dialogs.requests.last().text.startsWith(
        m_environment->text(u"RemotePrintConfirmation"_s)));
    m_dialogs.confirmationAnswers = {crYes, crYes};
    EXPECT_TRUE(m_list->BuRemotePrintClick());
    EXPECT_EQ(column(20, u"NYOMTATVA"_s).toInt(), 2);
    EXPECT_EQ(column(20, u"RP_ID"_s).toInt(), 701);
    EXPECT_EQ(column(20, u"RP_COPIES"_s).toInt(), 1);

    // Every row marked: one question, only the never printed non-e-invoice is delivered.
    list.close();
    openList();
    for (int row = 1; row <= 4; ++row)
        mark(list, row);
    m_dialogs.confirmationAnswers = {crYes};
    EXPECT_FALSE(m_list->BuRemotePrintClick());
    EXPECT_TRUE(m_dialogs.requests.last().text.contains(u"20"_s)); // 4 invoices, 20 seconds
    EXPECT_EQ(m_server->requests().size(), 2);
    EXPECT_EQ(column(21, u"RP_ID"_s).toInt(), 702);
    EXPECT_EQ(column(22, u"NYOMTATVA"_s).toInt(), 0);
    EXPECT_EQ(column(23, u"NYOMTATVA"_s).toInt(), 1);
    EXPECT_EQ(markCount(list), 0);
}

TEST_F(InvoiceListPrintingTest, GroupPreviewAndPdfNeedNoPrinterAndRecordOnlyAWrittenFile)
{
    for (int i = 0; i < 3; ++i)
        issuedOnce(10 + i, 1 + i, {{u"PELDANYSZAM"_s, 2}});
    db().execute(u"UPDATE SZLAKIF SET NYOMTATVA=1 WHERE ID=12"_s);
    DataSet &list = openList();
    mark(list, 1);
    mark(list, 3);
    const auto printed = [this](int id) {
        return db().scalar(u"SELECT NYOMTATVA FROM SZLAKIF WHERE ID=?"_s, {id}).toInt();
    };

    // The question offers the preview and the PDF file after the printers.
    m_dialogs.confirmationAnswers = {crPreview};
    m_list->BuPrintClick();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(m_dialogs.requests[0].enablePrinterList);
    EXPECT_FALSE(m_dialogs.requests[0].previewEntry.isEmpty());
    EXPECT_FALSE(m_dialogs.requests[0].pdfEntry.isEmpty());
    // The preview shows the runs (two copies of the new one, one copy of the printed one) and
    // changes nothing.
    EXPECT_EQ(m_printing.previewedReports, 3);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(printed(10), 0);
    EXPECT_EQ(markCount(list), 2);
    EXPECT_EQ(m_rebuilds, 0);

    // A file not chosen: nothing is recorded, the marks stay.
    m_printing.saveAnswer = false;
    m_dialogs.confirmationAnswers = {crPdf};
    m_list->BuPrintClick();
    EXPECT_EQ(m_printing.savedIds, (QList<int>{10, 12}));
    EXPECT_EQ(m_printing.savedReports, 3);
    EXPECT_EQ(printed(10), 0);
    EXPECT_EQ(markCount(list), 2);
    EXPECT_EQ(m_rebuilds, 0);

    // Written: both recorded as printed, the marks gone, the list built again.
    m_printing.saveAnswer = true;
    m_dialogs.confirmationAnswers = {crPdf};
    m_list->BuPrintClick();
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(printed(10), 1);
    EXPECT_EQ(printed(11), 0);
    EXPECT_EQ(printed(12), 1);
    EXPECT_EQ(markCount(list), 0);
    EXPECT_EQ(m_rebuilds, 1);
}
