// The outputs of issued invoices over the real report window: the paper passes and what they
// record, the delivered PDF's page set-up, the e-invoice PDF read back, and the remote delivery
// and e-invoice upload against HTTPS servers on 127.0.0.1.

#include "tests/invoice/einvoice/invoiceoutputtesting.h"

#include "foundation/settings/tconfig.h"
#include "invoice/editor/invoiceoutputs.h"
#include "invoice/editor/invoiceprinting.h"
#include "invoice/einvoice/invoiceoutput.h"
#include "invoice/einvoice/teinvoiceprinter.h"
#include "tests/support/environmentoverride.h"
#include "tests/support/httpstestserver.h"
#include "tests/support/scripteddialogs.h"
#include "tests/support/testcertificates.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFEmbeddedFileDocumentHelper.hh>
#include <qpdf/QPDFFileSpecObjectHelper.hh>

#include <gtest/gtest.h>

#include <memory>
#include <system_error>

using namespace Qt::StringLiterals;

// Follows issued invoices from the pass plan through paper printing to the stored e-invoice PDF,
// its upload and the remote delivery. The plan test compares plain values; most of the fixture
// tests insert an invoice row, call TInvoiceOutput or TEInvoicePrinter, and read the effect back
// from the SZLAKIF columns, the files in m_store and the requests kept by the HTTPS server. The
// fixture's hooks gather printed reports in m_printed and count m_failPrints down to make passes
// throw, while the scripted dialogs gather messages. These records grow during a test, so repeated
// steps look at the last entry, clear a list or compare with a saved size.
TEST(InvoicePrintPlanTest, PassesAndCopyNumbersOfEachKind)
{
    // The first four fields are the arguments of planInvoicePrint, the rest is the plan expected
    // from them. A pass is written as {first, current, total}, so {false, 2, 3} is the second of
    // three and not the original.
    struct Case
    {
        int kind;
        bool eInvoice;
        int bookCopies;
        int remoteCopies;
        QList<InvoicePrintPass> passes;
        bool copy, remote;
    };
    // The book's copy number matters only for the first print of a paper invoice: 3 gives three
    // passes, 0 gives none. An e-invoice gets one pass whose total takes in its remote copies, 2 +
    // 1 = 3. A remote copy counts on from those made before, so after 1 it is number 2 of 2.
    const Case cases[] = {
        {ipkFirst, false, 3, 0, {{true, 1, 3}, {false, 2, 3}, {false, 3, 3}}, false, false},
        {ipkFirst, true, 3, 2, {{true, 1, 3}}, false, false},
        {ipkCopy, false, 3, 0, {{false, 1, 1}}, true, false},
        {ipkRemoteCopy, false, 3, 0, {{false, 1, 1}}, false, true},
        {ipkRemoteCopy, false, 3, 1, {{false, 2, 2}}, false, true},
        {ipkFirst, false, 0, 0, {}, false, false},
    };
    for (const Case &c : cases) {
        const InvoicePrintPlan plan = planInvoicePrint(c.kind, c.eInvoice, c.bookCopies,
                                                       c.remoteCopies);
        // The sizes must agree before the loop, which indexes the plan's passes by the length of
        // the expected list.
        ASSERT_EQ(plan.passes.size(), c.passes.size()) << c.kind << c.bookCopies;
        for (qsizetype i = 0; i < c.passes.size(); ++i) {
            EXPECT_EQ(plan.passes[i].first, c.passes[i].first) << c.kind << i;
            EXPECT_EQ(plan.passes[i].current, c.passes[i].current) << c.kind << i;
            EXPECT_EQ(plan.passes[i].total, c.passes[i].total) << c.kind << i;
        }
        EXPECT_EQ(plan.copy, c.copy);
        EXPECT_EQ(plan.remoteCopy, c.remote);
    }
    // A deposit invoice's copy is a single pass that is not the original, although three copies
    // are asked for.
    const InvoicePrintPlan depositCopy = planDepositInvoicePrint(ipkCopy, 3);
    ASSERT_EQ(depositCopy.passes.size(), 1);
    EXPECT_FALSE(depositCopy.passes[0].first);
    // For a deposit invoice the remote copy kind does not count on as it does in the table above:
    // with 2 copies it plans an original and a second pass.
    const InvoicePrintPlan deposit = planDepositInvoicePrint(ipkRemoteCopy, 2);
    ASSERT_EQ(deposit.passes.size(), 2);
    EXPECT_TRUE(deposit.passes[0].first);
    EXPECT_EQ(deposit.passes[1].current, 2);
}


TEST_F(InvoiceOutputTest, FirstPrintPrintsTheBooksCopiesAndMarksThePrint)
{
    issued(10, 1, {{u"PELDANYSZAM"_s, 3}});
    m_output->SzamlaNyomtatas(false, 10, false, ipkFirst, true);
    ASSERT_EQ(m_printed.size(), 3);
    QStringList lines;
    for (const PreparedReport &report : m_printed)
        lines.append(textOf(report.pages[0], u"Mpeldanyszam"_s));
    // The total stands before the current number, so the second of three passes reads 3/2.
    EXPECT_EQ(lines, (QStringList{u"instance: 3/1."_s, u"instance: 3/2."_s, u"instance: 3/3."_s}));
    EXPECT_EQ(textOf(m_printed[0].pages[0], u"Meredeti"_s), u"Original"_s);
    // The mark goes up by one for the whole printing, not once for each of the three passes.
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 1);
    // The in-progress hook brackets the whole run: on once before the three passes and off once
    // after them.
    EXPECT_EQ(m_inProgress, (QList<bool>{true, false}));
    // A depth of zero means that every progress display opened during the print was closed again.
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

TEST_F(InvoiceOutputTest, EveryPassPrintsInTheChosenPrintLanguageAndTheTextsSwitchBackAfter)
{
    issued(10, 1, {{u"PELDANYSZAM"_s, 2}});
    m_output->SzamlaNyomtatas(false, 10, false, ipkFirst, false);
    // The hook notes for each pass which language was in force when it reached the printer.
    // Together with the next check this shows one switch on and one switch off around both passes,
    // with no switching between them.
    EXPECT_EQ(m_printedInPrintLanguage, (QList<bool>{true, true}));
    EXPECT_EQ(m_printLanguage, (QList<bool>{true, false}));

    // A failing printer switches back too.
    m_printLanguage.clear();
    issued(11, 2, {{u"PELDANYSZAM"_s, 1}});
    // The book has one copy, so this single failure hits the only pass. The switch back therefore
    // has to happen on the path where the printer throws.
    m_failPrints = 1;
    m_output->SzamlaNyomtatas_DepInv(11, false, ipkFirst);
    EXPECT_EQ(m_printLanguage, (QList<bool>{true, false}));
}

TEST_F(InvoiceOutputTest, NothingPrintedMarksNothing)
{
    // No copies in the book, and a printer that fails every pass.
    issued(10, 1, {{u"PELDANYSZAM"_s, 0}});
    m_output->SzamlaNyomtatas(false, 10, false, ipkFirst, false);
    EXPECT_TRUE(m_printed.isEmpty());
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 0);

    issued(11, 2, {{u"PELDANYSZAM"_s, 2}});
    // The print hook lowers this counter by one for each pass it refuses, so 2 uses up both passes
    // of the two-copy book and nothing reaches m_printed.
    m_failPrints = 2;
    m_output->SzamlaNyomtatas(false, 11, false, ipkFirst, false);
    EXPECT_EQ(column(11, u"NYOMTATVA"_s).toInt(), 0);
    EXPECT_TRUE(messages().contains(u"The printer is offline."_s));

    // One pass of two printed: the invoice is printed.
    m_failPrints = 1;
    m_output->SzamlaNyomtatas(false, 11, false, ipkFirst, false);
    // The first pass throws and the second still prints, so a failed pass does not stop the ones
    // after it. The list was empty until here, which makes 1 the count of this call alone.
    EXPECT_EQ(m_printed.size(), 1);
    EXPECT_EQ(column(11, u"NYOMTATVA"_s).toInt(), 1);
}

TEST_F(InvoiceOutputTest, RemotePaperCopiesCountOnAndLeaveThePrintMark)
{
    // The print mark starts at 2 so that a change by the remote copies would show. RP_COPIES
    // starts at 0 and is the counter that they move.
    issued(10, 1, {{u"PELDANYSZAM"_s, 3}, {u"NYOMTATVA"_s, 2}, {u"RP_COPIES"_s, 0}});
    m_output->SzamlaNyomtatas(false, 10, false, ipkRemoteCopy, false);
    m_output->SzamlaNyomtatas(false, 10, false, ipkRemoteCopy, false);
    ASSERT_EQ(m_printed.size(), 2);
    // A remote copy shows its own number only.
    EXPECT_EQ(textOf(m_printed[0].pages[0], u"Mpeldanyszam"_s), u"instance: 1."_s);
    // The second call reads the 1 stored by the first and prints number 2, so the counter has to
    // be saved after each print.
    EXPECT_EQ(textOf(m_printed[1].pages[0], u"Mpeldanyszam"_s), u"instance: 2."_s);
    EXPECT_EQ(column(10, u"RP_COPIES"_s).toInt(), 2);
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 2);
}

TEST_F(InvoiceOutputTest, AnEInvoicePrintsOnePassAfterItsRemoteCopies)
{
    issued(10, 1, {{u"PELDANYSZAM"_s, 3}, {u"EINVOICE"_s, 1}, {u"RP_COPIES"_s, 1}});
    m_output->SzamlaNyomtatas(false, 10, false, ipkFirst, false);
    ASSERT_EQ(m_printed.size(), 1);
    // One remote copy was made before, so the total is 1 + 1 = 2 and this is pass 1 of it. The
    // book's three copies play no part for an e-invoice.
    EXPECT_EQ(textOf(m_printed[0].pages[0], u"Mpeldanyszam"_s), u"instance: 2/1."_s);
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 1);
}

TEST_F(InvoiceOutputTest, DepositInvoiceCopyPrintsOneCopyPass)
{
    // The book asks for two copies, yet the copy kind prints one pass, numbered within itself as
    // 1/1.
    issued(10, 1, {{u"PELDANYSZAM"_s, 2}, {u"INVOICECAST"_s, 2}});
    m_output->SzamlaNyomtatas_DepInv(10, false, ipkCopy);
    ASSERT_EQ(m_printed.size(), 1);
    EXPECT_EQ(textOf(m_printed[0].pages[0], u"Mpeldanyszam"_s), u"instance: 1/1."_s);
    // A copy counts as a print too: the mark rises from 0 to 1.
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 1);
    m_printed.clear();
    m_output->SzamlaNyomtatas_DepInv(11, false, ipkFirst); // no such invoice: nothing
    EXPECT_TRUE(m_printed.isEmpty());
}

TEST_F(InvoiceOutputTest, PdfBorderFollowsTheReportFrameUnlessFramesAreOff)
{
    PreparedReport report;
    // A report without pages gives no border data at all, which is not the same as data with all
    // four sides off.
    EXPECT_FALSE(TInvoiceOutput::FillBorderData(report, 0, false));
    report.pages.append(PreparedPage());
    report.margins = QMarginsF(5, 6, 7, 8);
    report.pageFrame = true;
    const auto framed = TInvoiceOutput::FillBorderData(report, 0x0000FF, false);
    ASSERT_TRUE(framed);
    EXPECT_TRUE(framed->left && framed->right && framed->top && framed->bottom);
    EXPECT_EQ(framed->margins, QMarginsF(5, 6, 7, 8));
    // The colour number keeps red in its lowest byte, so 0x0000FF comes out as pure red and not as
    // blue.
    EXPECT_EQ(framed->color, QColor(255, 0, 0));
    EXPECT_EQ(framed->width, 1);
    // With frames switched off a value still comes back, even though the report has pageFrame set;
    // just its four sides are false.
    const auto off = TInvoiceOutput::FillBorderData(report, 0, true);
    EXPECT_FALSE(off->left || off->right || off->top || off->bottom);
}

TEST_F(InvoiceOutputTest, EInvoicePdfCarriesItsDataAndItsDigest)
{
    // The prefix A, serial 12 and the year give the number A000012/2024. The file name has a dash
    // in place of the slash, A000012-2024.pdf.
    issued(10, 12, {{u"ELOTAG"_s, u"A"_s}});
    // A file of someone else's in the folder stays.
    QFile other(QDir(m_store).filePath(u"keep.emf"_s));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    EInvoiceMakerContext context;
    context.connection = &db();
    context.providerEmail = u"kiallito@ceg.hu"_s;
    TEInvoicePrinter printer(*m_report, context, 10, m_store);
    // There is no digest until the PDF has been made.
    EXPECT_TRUE(printer.GetHash().isEmpty());
    ASSERT_TRUE(printer.CreateEInvoice());
    const QString path = QDir(m_store).filePath(u"A000012-2024.pdf"_s);
    EXPECT_EQ(printer.EInvoiceData().PDFPath, path);
    EXPECT_EQ(printer.EInvoiceData().InvoiceNumber, u"A000012/2024"_s);
    // The customer's field holds two addresses separated by a semicolon; the e-invoice takes the
    // first.
    EXPECT_EQ(printer.EInvoiceData().CustomerEmail, u"vevo@example.com"_s);
    EXPECT_EQ(printer.EInvoiceData().DueDate, u"2024-03-20"_s);
    EXPECT_TRUE(QFile::exists(QDir(m_store).filePath(u"keep.emf"_s)));
    // The PDF and keep.emf are all that is left, so the making leaves no working files behind in
    // the folder.
    EXPECT_EQ(QDir(m_store).entryList(QDir::Files).size(), 2);

    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    // The digest is taken over the finished file, embedded data included. SHA3-512 gives 64 bytes,
    // written as 128 upper-case hex digits.
    EXPECT_EQ(printer.GetHash(),
              QString::fromLatin1(
                  QCryptographicHash::hash(bytes, QCryptographicHash::Sha3_512).toHex().toUpper()));
    EXPECT_EQ(printer.GetHash().size(), 128);

    QPDF document;
    document.processFile(path.toLocal8Bit().constData());
    QPDFEmbeddedFileDocumentHelper files(document);
    ASSERT_TRUE(files.hasEmbeddedFiles());
    // The attachment is looked up by its name, so readers of the PDF depend on it being exactly
    // invoice.xml.
    const auto attached = files.getEmbeddedFile("invoice.xml");
    ASSERT_TRUE(attached);
    // Full decoding undoes the stream's compression; without it the search below would run over
    // packed bytes instead of the XML text.
    const auto data = attached->getEmbeddedFileStream().getStreamData(qpdf_dl_all);
    const QByteArray text(reinterpret_cast<const char *>(data->getBuffer()),
                          qsizetype(data->getSize()));
    EXPECT_TRUE(text.contains("<invoiceNumber>A000012/2024</invoiceNumber>")) << text.left(400).constData();

    // Rendered once: a second call makes nothing.
    QFile::remove(path);
    // The same printer object answers true although its file has just been deleted. True therefore
    // means that the PDF was made, not that it is still there, and making it again takes a new
    // printer.
    EXPECT_TRUE(printer.CreateEInvoice());
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(InvoiceOutputTest, EInvoiceMakerRefusesAFolderItCannotWrite)
{
    issued(10, 1);
    EInvoiceMakerContext context;
    context.connection = &db();
    const QString missing = m_dir.filePath(u"no/such/folder"_s);
    // The folder is checked in the constructor, so a bad folder shows up before anything is
    // rendered.
    EXPECT_THROW(TEInvoicePrinter(*m_report, context, 10, missing), std::system_error);
    EXPECT_FALSE(DirectoryIsWritable(missing));
    EXPECT_TRUE(DirectoryIsWritable(m_store));
    // Testing whether the folder can be written must leave nothing behind, hidden files included.
    EXPECT_EQ(QDir(m_store).entryList(QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_EQ(TEInvoicePrinter::FileNameByInvoiceNumber(u"ABC000001/2010"_s),
              u"ABC000001-2010.pdf"_s);
}

TEST_F(InvoiceOutputTest, TheFolderProbeLeavesAFileUnderAnyNameAlone)
{
    for (const QString &name : {u".__testwrite.tmp"_s, u".ledgora-probe-000000.tmp"_s}) {
        // The file object ends with each turn of the loop, which closes it and puts its bytes on
        // disk before the folder is probed.
        QFile file(QDir(m_store).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("kept");
    }
    EXPECT_TRUE(DirectoryIsWritable(m_store));
    // Both names begin with a dot, so they are counted only with the hidden filter. Exactly two
    // means that the probe removed its own file and neither of these.
    EXPECT_EQ(QDir(m_store).entryList(QDir::Files | QDir::Hidden).size(), 2);
    EXPECT_EQ(fileBytes(QDir(m_store).filePath(u".__testwrite.tmp"_s)), "kept");
}

TEST_F(InvoiceOutputTest, NumbersGivingTheSameFileNameNeverShareOrReplaceAPdf)
{
    // "A/000012/2024" and "A-000012/2024" both give "A-000012-2024.pdf".
    issued(10, 12, {{u"ELOTAG"_s, u"A/"_s}});
    issued(11, 12, {{u"ELOTAG"_s, u"A-"_s}});
    const QString usual = QDir(m_store).filePath(u"A-000012-2024.pdf"_s);
    // The invoice that finds the usual name taken adds its row ID to the name, here _ID11.
    const QString distinct = QDir(m_store).filePath(u"A-000012-2024_ID11.pdf"_s);
    EXPECT_EQ(m_output->DeliverEInvoice(10), EInvoiceOutcome::Uploaded);
    EXPECT_EQ(m_output->DeliverEInvoice(11), EInvoiceOutcome::Uploaded);
    // The stored digest ties a file to its invoice: each PDF must match the EINVOICEHASH of its
    // own row, whatever its name.
    EXPECT_EQ(TEInvoicePrinter::FileHash(usual), column(10, u"EINVOICEHASH"_s).toString());
    EXPECT_EQ(TEInvoicePrinter::FileHash(distinct), column(11, u"EINVOICEHASH"_s).toString());
    EXPECT_NE(column(10, u"EINVOICEHASH"_s), column(11, u"EINVOICEHASH"_s));
    ASSERT_EQ(m_server->requests().size(), 2);
    EXPECT_TRUE(m_server->requests().at(1).body.contains("filename=\"A-000012-2024_ID11.pdf\""));

    // Made again, each invoice's PDF takes its own place; the folder holds just the two.
    const QByteArray second = fileBytes(distinct);
    EInvoiceMakerContext context;
    context.connection = &db();
    TEInvoicePrinter again(*m_report, context, 10, m_store);
    ASSERT_TRUE(again.CreateEInvoice());
    // Invoice 10 gets the usual name again because the file there is its own. The PDF of invoice
    // 11 keeps its bytes, as the next check shows.
    EXPECT_EQ(again.EInvoiceData().PDFPath, usual);
    EXPECT_EQ(fileBytes(distinct), second);
    EXPECT_EQ(QDir(m_store).entryList(QDir::Files | QDir::Hidden).size(), 2);

    // Each upload from the folder sends the invoice's own file.
    db().execute(u"UPDATE SZLAKIF SET EINVOICEUPLOADED=0, EINVOICEHASH=? WHERE ID=10"_s,
                 {again.GetHash()});
    // With both flags back at 0 the two invoices count as waiting. Row 10 also received the digest
    // of its remade PDF, so that row and file agree.
    db().execute(u"UPDATE SZLAKIF SET EINVOICEUPLOADED=0 WHERE ID=11"_s);
    EXPECT_EQ(m_output->UploadWaitingEInvoices(), 2);
    ASSERT_EQ(m_server->requests().size(), 4);
    // The first two requests belong to the deliveries above and are skipped.
    for (const HttpRequest &request : m_server->requests().mid(2)) {
        // The invoice number in the body tells which invoice a request is for, so the order of the
        // uploads does not matter. The file names cannot confuse this, since they have a dash
        // before the year where the number has a slash.
        const bool dash = request.body.contains("A-000012/2024");
        EXPECT_TRUE(request.body.contains(dash ? second : fileBytes(usual)));
    }

    // Both names taken by files of others: no e-invoice, and the files stay as they were.
    issued(12, 13, {{u"ELOTAG"_s, u"B"_s}});
    // These are the usual name and the name with the row ID, the two that invoice 12 could take.
    for (const QString &name : {u"B000013-2024.pdf"_s, u"B000013-2024_ID12.pdf"_s}) {
        QFile other(QDir(m_store).filePath(name));
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("other");
    }
    EXPECT_EQ(m_output->DeliverEInvoice(12), EInvoiceOutcome::NotMade);
    EXPECT_TRUE(messages().last().contains(u"belong to other invoices"_s)) << messages().last().toStdString();
    EXPECT_EQ(column(12, u"EINVOICE"_s).toInt(), 0);
    EXPECT_EQ(fileBytes(QDir(m_store).filePath(u"B000013-2024.pdf"_s)), "other");
    EXPECT_EQ(fileBytes(QDir(m_store).filePath(u"B000013-2024_ID12.pdf"_s)), "other");
    // Two PDFs from before and the two foreign files: the refused invoice left nothing of its own.
    EXPECT_EQ(QDir(m_store).entryList(QDir::Files | QDir::Hidden).size(), 4);

    // A file under an invoice's name that is not its PDF is never uploaded as it.
    EXPECT_TRUE(TEInvoicePrinter::StoredPdfPath(m_store, u"B000013/2024"_s, 12,
                                                QString(128, u'A'))
                    .isEmpty());
}

TEST_F(InvoiceOutputTest, DeliveredEInvoiceIsStoredAndUploaded)
{
    issued(10, 12);
    EXPECT_EQ(m_output->DeliverEInvoice(10), EInvoiceOutcome::Uploaded);
    EXPECT_EQ(column(10, u"EINVOICE"_s).toInt(), 1);
    EXPECT_EQ(column(10, u"EINVOICEUPLOADED"_s).toInt(), 1);
    const QString hash = column(10, u"EINVOICEHASH"_s).toString();
    // The prefix is SZ when a test sets no other, which gives this file name for serial 12.
    EXPECT_EQ(hash, TEInvoicePrinter::FileHash(QDir(m_store).filePath(u"SZ000012-2024.pdf"_s)));
    ASSERT_EQ(m_server->requests().size(), 1);
    const QByteArray body = m_server->requests().first().body;
    EXPECT_TRUE(body.contains(hash.toLatin1()));
    EXPECT_TRUE(body.contains("vevo@example.com"));
    // The customer's second address is not passed on to the service.
    EXPECT_FALSE(body.contains("masik@example.com"));
}

TEST_F(InvoiceOutputTest, TheAccountIsReadAgainAtEachUpload)
{
    issued(10, 12);
    issued(11, 13);
    std::pair<int, QString> account{7, u"ELSO"_s};
    InvoiceOutputServices services;
    services.eInvoiceURL = m_server->url(u"/api"_s);
    services.caFile = m_caFile;
    // The account is a callable that looks at the local variable, so the change made between the
    // two deliveries reaches the second request without building a new output.
    services.account = [&account] { return account; };
    TInvoiceOutput output(*m_report, m_dialogs, [this]() -> TConfig & { return config(); },
                          services);
    EXPECT_EQ(output.DeliverEInvoice(10), EInvoiceOutcome::Uploaded);
    account = {8, u"MASODIK"_s};
    EXPECT_EQ(output.DeliverEInvoice(11), EInvoiceOutcome::Uploaded);
    ASSERT_EQ(m_server->requests().size(), 2);
    const QByteArray first = m_server->requests().at(0).body;
    const QByteArray second = m_server->requests().at(1).body;
    EXPECT_TRUE(first.contains("ELSO"));
    EXPECT_TRUE(second.contains("MASODIK"));
    EXPECT_FALSE(second.contains("ELSO"));
}

TEST_F(InvoiceOutputTest, FailedUploadLeavesTheEInvoiceWaiting)
{
    issued(10, 12);
    m_server->setHandler([](const HttpRequest &) {
        HttpReply reply;
        reply.status = 500;
        return reply;
    });
    // Made means that the PDF and its digest are stored but the service did not take the file.
    // With EINVOICE at 1 and the uploaded flag at 0 the invoice is in the state that
    // UploadWaitingEInvoices looks for.
    EXPECT_EQ(m_output->DeliverEInvoice(10), EInvoiceOutcome::Made);
    EXPECT_EQ(column(10, u"EINVOICE"_s).toInt(), 1);
    EXPECT_EQ(column(10, u"EINVOICEHASH"_s).toString().size(), 128);
    EXPECT_EQ(column(10, u"EINVOICEUPLOADED"_s).toInt(), 0);
    EXPECT_TRUE(messages().last().endsWith(u"Szerver hiba."_s));
}

TEST_F(InvoiceOutputTest, UnwritableFolderMakesNoEInvoice)
{
    issued(10, 12);
    const QString missing = m_dir.filePath(u"gone"_s);
    // The output reads the settings through a callback, so a folder changed after it was built
    // counts for the next delivery.
    config().SetEInvoiceStorage(missing);
    EXPECT_EQ(m_output->DeliverEInvoice(10), EInvoiceOutcome::NotMade);
    EXPECT_EQ(messages().last(), u"Az e-számla könyvtár (%1) nem írható!"_s.arg(missing));
    EXPECT_EQ(column(10, u"EINVOICE"_s).toInt(), 0);
    EXPECT_TRUE(m_server->requests().isEmpty());
}

TEST_F(InvoiceOutputTest, EInvoiceButtonUploadsResendsOrReportsTheMissingPdf)
{
    // The row claims an e-invoice with the digest of the small PDF written further down, while the
    // folder is still empty.
    issued(10, 12, {{u"EINVOICE"_s, 1}, {u"EINVOICEHASH"_s, storedPdfHash()}});
    // No PDF in the folder: the ending depends on the invoice's kind.
    EXPECT_FALSE(m_output->BuEInvoiceClick(10));
    EXPECT_TRUE(messages().last().endsWith(u"így érvénytelenítés szükséges!"_s));
    // Type 0 was told that it has to be invalidated; type 2 gets the suggestion to issue a new
    // document instead.
    db().execute(u"UPDATE SZLAKIF SET SZAMLATIP=2 WHERE ID=10"_s);
    EXPECT_FALSE(m_output->BuEInvoiceClick(10));
    EXPECT_TRUE(messages().last().endsWith(u"új bizonylat javasolt!"_s));
    EXPECT_TRUE(m_server->requests().isEmpty());

    QFile pdf(QDir(m_store).filePath(u"SZ000012-2024.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    // These bytes must stay the same as those in storedPdfHash(), or the file would no longer
    // match the digest on the row.
    pdf.write("%PDF-1.4");
    pdf.close();
    EXPECT_TRUE(m_output->BuEInvoiceClick(10));
    EXPECT_EQ(messages().last(), u"A számla sikeresen feltöltve."_s);
    EXPECT_EQ(column(10, u"EINVOICEUPLOADED"_s).toInt(), 1);
    EXPECT_EQ(m_server->requests().last().target, "/api/invoice/upload");
    EXPECT_TRUE(m_server->requests().last().body.contains(storedPdfHash().toLatin1()));

    // The uploaded flag is now 1, so the same button asks the service to send the invoice again
    // instead of uploading the file. The number goes into the address with its slash, as
    // SZ000012/2024.
    EXPECT_TRUE(m_output->BuEInvoiceClick(10));
    EXPECT_EQ(m_server->requests().last().method, "PUT");
    EXPECT_EQ(m_server->requests().last().target, "/api/invoice/SZ000012/2024/resend");
    EXPECT_EQ(messages().last(), u"A számla sikeresen újraküldve."_s);

    // Not an e-invoice: the button does nothing.
    issued(11, 13);
    const qsizetype sent = m_server->requests().size();
    EXPECT_FALSE(m_output->BuEInvoiceClick(11));
    EXPECT_EQ(m_server->requests().size(), sent);
}

TEST_F(InvoiceOutputTest, AtTheStartWaitingEInvoicesAreUploadedAndMissingPdfsListed)
{
    const QVariantMap waiting{{u"EINVOICE"_s, 1}, {u"EINVOICEHASH"_s, storedPdfHash()}};
    issued(10, 12, waiting);                                            // its PDF is there
    issued(11, 13, waiting);                                            // its PDF is gone
    issued(12, 14, waiting);                                            // refused by the service
    issued(13, 15, waiting);                                            // uploaded before
    // This invoice has its PDF in the folder, so the flag alone keeps it from being sent.
    db().execute(u"UPDATE SZLAKIF SET EINVOICEUPLOADED=1 WHERE ID=13"_s);
    for (const QString &name : {u"SZ000012-2024.pdf"_s, u"SZ000014-2024.pdf"_s,
                               u"SZ000015-2024.pdf"_s}) {
        QFile pdf(QDir(m_store).filePath(name));
        ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4");
    }
    // The service refuses one invoice by its number and takes the rest, so one failure must not
    // stop the others.
    m_server->setHandler([](const HttpRequest &request) {
        HttpReply reply;
        if (request.body.contains("SZ000014/2024"))
            reply.status = 500;
        return reply;
    });

    // The result counts successful uploads: of the four invoices one is sent and taken, one has no
    // PDF, one is refused and one was done before.
    EXPECT_EQ(m_output->UploadWaitingEInvoices(), 1);
    EXPECT_EQ(column(10, u"EINVOICEUPLOADED"_s).toInt(), 1);
    EXPECT_EQ(column(11, u"EINVOICEUPLOADED"_s).toInt(), 0);
    EXPECT_EQ(column(12, u"EINVOICEUPLOADED"_s).toInt(), 0); // waits for the next start
    EXPECT_EQ(m_server->requests().size(), 2);               // the uploaded one is not sent
    ASSERT_FALSE(m_dialogs.shown.isEmpty());
    const QString list = m_dialogs.shown.last().text;
    EXPECT_TRUE(list.startsWith(u"Figyelem! Hiba az e-számlák feltöltésénél!"_s));
    EXPECT_TRUE(list.contains(QDir(m_store).filePath(u"SZ000013-2024.pdf"_s)));
    // The list names missing PDFs only. An upload refused by the service is not among them, since
    // its file is still there to send.
    EXPECT_FALSE(list.contains(u"SZ000014"_s));

    // Nothing waiting: nothing sent, nothing shown.
    db().execute(u"UPDATE SZLAKIF SET EINVOICE=0 WHERE ID IN (11,12)"_s);
    const qsizetype shown = m_dialogs.shown.size();
    EXPECT_EQ(m_output->UploadWaitingEInvoices(), 0);
    EXPECT_EQ(m_server->requests().size(), 2);
    EXPECT_EQ(m_dialogs.shown.size(), shown);
}

TEST_F(InvoiceOutputTest, UploadedFlagThatCannotBeStoredIsReportedAndARepeatCountsAsUploaded)
{
    issued(10, 12, {{u"EINVOICE"_s, 1}, {u"EINVOICEHASH"_s, storedPdfHash()}});
    QFile pdf(QDir(m_store).filePath(u"SZ000012-2024.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4");
    pdf.close();
    // The flag's write fails after the service took the file.
    db().execute(u"CREATE EXCEPTION TEST_NO_FLAG 'flag refused'"_s);
    // The trigger refuses only updates that leave the flag at 1, so the upload itself runs and
    // just the write after it fails.
    db().execute(u"CREATE TRIGGER TEST_NO_FLAG_T FOR SZLAKIF BEFORE UPDATE AS BEGIN "
                 "IF (NEW.EINVOICEUPLOADED = 1) THEN EXCEPTION TEST_NO_FLAG; END"_s);
    // The click reports false although the service holds the file, because the row does not show
    // the upload.
    EXPECT_FALSE(m_output->BuEInvoiceClick(10));
    EXPECT_TRUE(messages().last().startsWith(u"A számla feltöltése sikerült, de a feltöltés "
                                             "jelölését nem sikerült menteni"_s));
    EXPECT_EQ(column(10, u"EINVOICEUPLOADED"_s).toInt(), 0);

    // Tried again: the service already holds the number, so the invoice is uploaded.
    db().execute(u"DROP TRIGGER TEST_NO_FLAG_T"_s);
    // Status 409 stands for a number that the service already has. It is treated as success, and
    // with the trigger dropped the flag can now be written.
    m_server->setHandler([](const HttpRequest &) {
        HttpReply reply;
        reply.status = 409;
        return reply;
    });
    EXPECT_TRUE(m_output->BuEInvoiceClick(10));
    EXPECT_EQ(column(10, u"EINVOICEUPLOADED"_s).toInt(), 1);
}

TEST_F(InvoiceOutputTest, RemoteRePrintSendsTheInvoiceAgainAndStoresTheDelivery)
{
    const QString temp = m_dir.filePath(u"tmp"_s);
    QDir().mkpath(temp);
    // Qt takes its temporary folder from TMPDIR on Unix, so this has to be set before the
    // delivery. The folder is the test's own, which lets it check at the end that nothing remains.
    const EnvironmentOverride tempFolder("TMPDIR", QFile::encodeName(temp));
    issued(10, 12, {{u"ELOTAG"_s, u"A"_s}, {u"NYOMTATVA"_s, 2}, {u"RP_ID"_s, 555}});
    m_server->setHandler([](const HttpRequest &) {
        return remoteAnswer(R"({"Status":0,"Data":{"ID":991,"Created":"2024-03-06 08:00:00"}})");
    });
    EXPECT_TRUE(m_output->RemoteRePrint(10, 555));
    ASSERT_EQ(m_server->requests().size(), 1);
    const HttpRequest request = m_server->requests().first();
    EXPECT_EQ(request.target, "/remoteprint.php");
    EXPECT_TRUE(request.body.contains("filename=\"A000012-2024.pdf\""));
    // In a multipart body a blank line separates a field's headers from its value, so this matches
    // a field that is exactly 555, the ID of the earlier delivery.
    EXPECT_TRUE(request.body.contains("\r\n\r\n555\r\n"));
    EXPECT_TRUE(request.body.contains("\r\n\r\n2024-03-20\r\n"));
    // The ID from the answer replaces the old one, and RP_DATE below takes its day from the
    // answer's Created value.
    EXPECT_EQ(column(10, u"RP_ID"_s).toInt(), 991);
    EXPECT_EQ(column(10, u"RP_STATUS"_s).toInt(), 0);
    // Sending an invoice again does not count as a print.
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 2);
    EXPECT_EQ(column(10, u"RP_DATE"_s).toDateTime().date(), QDate(2024, 3, 6));
    // The temporary PDF is gone.
    EXPECT_TRUE(QDir(temp).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_EQ(m_dialogs.progressDepth, 0);
}

TEST_F(InvoiceOutputTest, RemoteRePrintFailuresStoreNothing)
{
    issued(10, 12, {{u"NYOMTATVA"_s, 2}, {u"RP_ID"_s, 555}});
    struct Case
    {
        HttpReply reply;
        QString message;
    };
    HttpReply notFound;
    notFound.status = 404;
    HttpReply forbidden;
    forbidden.status = 403;
    // The HTTP statuses 404 and 403 have messages of their own; otherwise the JSON decides. Two
    // rows guard against narrowing the number: 0.5 cut to an integer and 256 cut to a byte would
    // both become 0 and pass as success.
    const Case cases[] = {{notFound, u"URL hiba!"_s},
                          {forbidden, u"Hozzáférési hiba!"_s},
                          {remoteAnswer("{}"), u"Kommunikációs hiba! (JSON)"_s},
                          {remoteAnswer(R"({"Status":2})"), u"Hibás kulcs!"_s},
                          // Taken only with status exactly 0 and an id above 0.
                          {remoteAnswer(R"({"Status":0,"Data":{"ID":0}})"),
                           u"Kommunikációs hiba! (JSON)"_s},
                          {remoteAnswer(R"({"Status":0,"Data":{"ID":-7}})"),
                           u"Kommunikációs hiba! (JSON)"_s},
                          {remoteAnswer(R"({"Status":0.5,"Data":{"ID":7}})"),
                           u"Kommunikációs hiba! (JSON)"_s},
                          {remoteAnswer(R"({"Status":256,"Data":{"ID":7}})"),
                           u"Ismeretlen hiba! (256)"_s},
                          {remoteAnswer(R"({"Status":99,"Data":{"ID":7}})"),
                           u"Ismeretlen hiba! (99)"_s}};
    for (const Case &c : cases) {
        m_server->setHandler([&c](const HttpRequest &) { return c.reply; });
        EXPECT_FALSE(m_output->RemoteRePrint(10, 555));
        EXPECT_EQ(messages().last(), c.message);
        // The earlier delivery stays on the row after each failure: the old ID is kept and no date
        // is written.
        EXPECT_EQ(column(10, u"RP_ID"_s).toInt(), 555);
        EXPECT_TRUE(column(10, u"RP_DATE"_s).isNull());
    }
    // A customer without an address: the warning, and nothing is sent.
    const qsizetype sent = m_server->requests().size();
    db().execute(u"UPDATE SZLAKIF SET VEVOAZO=301 WHERE ID=10"_s);
    // Customer 301 was inserted without an e-mail address.
    EXPECT_FALSE(m_output->RemoteRePrint(10, 555));
    EXPECT_TRUE(messages().last().startsWith(u"Customer's email address is required"_s));
    EXPECT_EQ(m_server->requests().size(), sent);
}

TEST_F(InvoiceOutputTest, FirstRemoteDeliveryPrintsItsPaperCopies)
{
    // The fixture switches this setting off, so the other tests print no paper with a delivery.
    config().SetPrintSecondCopyOnRemotePrint(true);
    issued(10, 12, {{u"PELDANYSZAM"_s, 3}});
    m_server->setHandler([](const HttpRequest &) {
        return remoteAnswer(R"({"Status":0,"Data":{"ID":17,"Created":"2024-03-06 08:00:00"}})");
    });
    EXPECT_TRUE(m_output->RemotePrint(10, true, true));
    // A first delivery sends the word UPLOAD as a field value; the repeat above sent the earlier
    // delivery's ID.
    EXPECT_TRUE(m_server->requests().first().body.contains("\r\n\r\nUPLOAD\r\n"));
    // The delivery sets the mark to 2, the value the repeat tests start from, and the paper copies
    // do not raise it.
    EXPECT_EQ(column(10, u"NYOMTATVA"_s).toInt(), 2);
    EXPECT_EQ(column(10, u"RP_ID"_s).toInt(), 17);
    // The delivery counted one; the two paper copies count on from it.
    ASSERT_EQ(m_printed.size(), 2);
    EXPECT_EQ(textOf(m_printed[0].pages[0], u"Mpeldanyszam"_s), u"instance: 2."_s);
    EXPECT_EQ(textOf(m_printed[1].pages[0], u"Mpeldanyszam"_s), u"instance: 3."_s);
    // One delivery and two paper copies make 3, so the next remote copy would be number 4.
    EXPECT_EQ(column(10, u"RP_COPIES"_s).toInt(), 3);
}
