/*
 * Turns the buttons of the invoice list into previews, prints, PDF files, a printed list,
 * e-invoice uploads and repeated remote deliveries. The handlers share the dataset SzlalistQ: its
 * current row is the chosen invoice, and its marks choose a group. A handler first checks the
 * services it needs and the row, then asks where a question belongs, then passes ids to the
 * printing or delivery service. Where that succeeds the list is built again, while group jobs
 * clear their marks before that. BuPrintClick leads to GroupPrint when rows are marked, and the
 * preview of a single invoice can lead back to BuPrintClick.
 */
#include "invoice/register/invoicelistprinting.h"

#include "data/datamodule/datasetrules.h"
#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/shared/shellservices.h"
#include "invoice/editor/invoiceprinting.h"
#include "printing/engine/reportengine.h"
#include "data/lists/listmarks.h"

#include <algorithm>

#include <QRegularExpression>

#include <utility>

using namespace Qt::StringLiterals;

// Works from left to right and does not compare the kind of placeholder with the argument. Surplus
// arguments are dropped, and surplus placeholders stay in the text as they are.
QString fillPlaceholders(QString text, const QStringList &arguments)
{
    static const QRegularExpression placeholder(u"%[ds]"_s);
    qsizetype from = 0;
    for (const QString &argument : arguments) {
        const QRegularExpressionMatch found = placeholder.match(text, from);
        if (!found.hasMatch())
            break;
        text.replace(found.capturedStart(), found.capturedLength(), argument);
        // Searching goes on behind the inserted text, so an argument that itself holds "%s" is not
        // filled again. With "a %d b %s" and the arguments "12" and "x", the first match is at 2,
        // from becomes 4, and the result is "a 12 b x".
        from = found.capturedStart() + argument.size();
    }
    return text;
}

InvoiceListPrinting::InvoiceListPrinting(InvoiceListPrintingServices services)
    : m_services(std::move(services))
{}

QString InvoiceListPrinting::textOr(const QString &key, const QString &fallback) const
{
    // A missing provider and an empty translation both end in the fallback.
    const QString text = m_services.text ? m_services.text(key) : QString();
    return text.isEmpty() ? fallback : text;
}

bool InvoiceListPrinting::hasCurrentRow() const
{
    // The active check comes first, so no field is read from a closed or empty list. An ID of 0 or
    // less does not count as an invoice.
    const DataSet &list = m_services.data.SzlalistQ;
    return list.isActive() && !list.isEmpty() && rowInt(list, u"ID"_s) > 0;
}

void InvoiceListPrinting::rebuild()
{
    if (m_services.rebuildList)
        m_services.rebuildList();
}

QList<InvoiceListPrinting::MarkedRow> InvoiceListPrinting::markedRows() const
{
    DataSet &list = m_services.data.SzlalistQ;
    QList<MarkedRow> rows;
    forEachMarkedRow(list, [&list, &rows] {
        // The values are copied while the cursor stands on the marked row, so callers can work
        // through the result without moving the list.
        rows.append({rowInt(list, u"ID"_s), rowInt(list, u"SZAMLATIP"_s) == 1,
                     rowInt(list, u"NYOMTATVA"_s)});
    });
    return rows;
}

void InvoiceListPrinting::BuPrintPreviewClick()
{
    const DataSet &list = m_services.data.SzlalistQ;
    if (!m_services.printing || rowText(list, u"VEVONEV"_s).isEmpty())
        return;
    TConfig &config = m_services.config();
    const bool secondLanguage = config.GetEnableSecondLanguage();
    if (secondLanguage && m_services.shell)
        m_services.shell->initSecondLanguage(config.GetSecondLanguage());
    // The case of the language codes does not matter: "HU" and "hu" are one language and give a
    // preview in one language.
    const bool bilingual =
        secondLanguage &&
        config.GetLanguage().compare(config.GetSecondLanguage(), Qt::CaseInsensitive) != 0;
    m_services.printing->PreviewListedInvoice(rowInt(list, u"ID"_s), bilingual,
                                              [this] { BuPrintClick(); });
}

void InvoiceListPrinting::printRow(const MarkedRow &row)
{
    // The deposit state is asked for each invoice by its id, not taken from the list row.
    m_services.delivery->SzamlaNyomtatas(m_services.data.IsDepositedInvoice(false, row.id), row.id,
                                         row.storno, row.printed, true);
}

void InvoiceListPrinting::BuPrintClick()
{
    // Many invoices, like one, can also be seen or kept as a PDF file: no printer is needed.
    const qsizetype marked = markedRows().size();
    // Marked rows do not replace the current row: without one, the group is not printed either.
    if (!m_services.delivery || !hasCurrentRow())
        return;
    if (marked > 0) {
        // GroupPrint answers false after a preview, a refusal or a cancelled PDF file, and the
        // list is then left as it is.
        if (GroupPrint(int(marked)))
            rebuild();
        return;
    }
    ConfirmationRequest question =
        printQuestion(textOr(u"confPrintSzamla"_s, u"Print this invoice?"_s), true);
    // The PDF branch below uses printing without testing it again, so its entry is offered only
    // when printing is set.
    if (m_services.printing) {
        question.previewEntry = textOr(u"PrintPreviewSzamla"_s, u"Print preview"_s);
        question.pdfEntry = textOr(u"InvEdSaveToPdfCaption"_s, u"Save to a PDF file"_s);
    }
    const int answer = m_services.dialogs.Confirmation(question);
    // The row is read after the question: it is the one the user answered about.
    const DataSet &list = m_services.data.SzlalistQ;
    if (answer == crPreview) {
        BuPrintPreviewClick();
        return;
    }
    if (answer == crPdf) {
        const int invoiceId = rowInt(list, u"ID"_s);
        const int copies = m_services.data.DataBase
                               .scalar(u"SELECT PELDANYSZAM FROM SZLAKIF WHERE ID=?"_s, {invoiceId})
                               .toInt();
        // A stored copy count of 0 or less still gives one copy.
        if (m_services.printing->SaveInvoicePdf(invoiceId, std::max(1, copies)))
            rebuild();
        return;
    }
    if (answer != crYes)
        return;
    printRow(
        {rowInt(list, u"ID"_s), rowInt(list, u"SZAMLATIP"_s) == 1, rowInt(list, u"NYOMTATVA"_s)});
    rebuild();
}

bool InvoiceListPrinting::GroupPrint(int count)
{
    if (!m_services.delivery)
        return false;
    ConfirmationRequest question;
    // The count serves only this text, at two seconds an invoice: 3 marked invoices fill in "3", a
    // line break and "6". What is printed comes from the marks, read again after the answer.
    question.text = fillPlaceholders(
        textOr(u"GroupPrintConfirmation"_s,
               u"%d invoice is selected to printing.%sThe estimated operation time of %d "
               "seconds, start the process?"_s),
        {QString::number(count), u"\r"_s, QString::number(2 * count)});
    // The printer list holds the preview and the PDF file as well, so it is always shown where
    // they can be offered.
    question.enablePrinterList =
        m_services.config().GetPrintSecondCopyOnRemotePrint() || m_services.printing;
    question.enableLanguageList = true;
    question.enableSecondLanguageList = true;
    question.secondLanguageCheckboxText =
        textOr(u"BilingualInvoiceCaption"_s, u"Bilingual invoice"_s);
    if (m_services.printing) {
        question.previewEntry = textOr(u"PrintPreviewSzamla"_s, u"Print preview"_s);
        question.pdfEntry = textOr(u"InvEdSaveToPdfCaption"_s, u"Save to a PDF file"_s);
    }
    const int answer = m_services.dialogs.Confirmation(question);
    if (answer == crPreview) {
        // Only a look: the marks stay for the print or the PDF file.
        m_services.printing->PreviewInvoices([this] {
            QList<InvoiceDelivery::PrintRun> runs = printRuns();
            return m_services.delivery->PrintRunReports(runs);
        });
        return false;
    }
    if (answer == crPdf)
        return groupPdf();
    if (answer != crYes)
        return false;
    // The marked rows are collected before the first print, and the marks are cleared only after
    // the last one.
    for (const MarkedRow &row : markedRows())
        printRow(row);
    clearMarks(m_services.data.SzlalistQ);
    return true;
}

QList<InvoiceDelivery::PrintRun> InvoiceListPrinting::printRuns() const
{
    QList<InvoiceDelivery::PrintRun> runs;
    for (const MarkedRow &row : markedRows())
        runs.append(
            {m_services.data.IsDepositedInvoice(false, row.id), row.id, row.storno, row.printed});
    return runs;
}

bool InvoiceListPrinting::groupPdf()
{
    QList<InvoiceDelivery::PrintRun> runs = printRuns();
    const QList<PreparedReport> reports = m_services.delivery->PrintRunReports(runs);
    QList<int> made;
    // The made flag is not among the values printRuns fills in, so it is read only after
    // PrintRunReports has had the runs. Only invoices with the flag set are named to the PDF file.
    for (const InvoiceDelivery::PrintRun &run : std::as_const(runs))
        if (run.made)
            made.append(run.id);
    // Recorded as printed once the file holds them; a cancelled file keeps the marks.
    if (!m_services.printing->SaveInvoicesPdf(made, reports))
        return false;
    m_services.delivery->RecordPrintRuns(runs);
    clearMarks(m_services.data.SzlalistQ);
    return true;
}

void InvoiceListPrinting::BuInvoiceListClick()
{
    DataSet &list = m_services.data.SzlalistQ;
    if (!m_services.printing || rowText(list, u"VEVONEV"_s).isEmpty())
        return;
    // The caption always names the list's own filters, read when it is printed.
    if (m_services.filterCaption)
        m_services.printing->PreviewFilteredInvoiceList(
            list, m_services.filterCaption(),
            m_services.bookCaption ? m_services.bookCaption() : QString());
    else
        m_services.printing->PreviewInvoiceList(list);
}

// Needs a callable text. With the texts "Filter", "Currency" and "Order", the currency filter on
// "EUR" and the order "Number", the result is "Filter: Currency=EUR, Order=Number".
QString invoiceListFilterCaption(const InvoiceListCaptionTexts &f,
                                 const std::function<QString(const QString &key)> &text)
{
    QString caption = text(u"FilterConditionCaption"_s) + u':';
    const auto item = [&caption](const QString &label, const QString &value) {
        caption += u' ' + label + u'=' + value + u',';
    };
    // Only the product is also tested for blank text; the other filters add their item whenever
    // they are on, even with an empty value.
    if (f.productOn && !f.product.trimmed().isEmpty())
        item(text(u"CikkCaption"_s), f.product);
    if (f.dateOn)
        item(text(u"DatumHatarCaption"_s), u' ' + f.from + u" » "_s + f.to);
    if (f.paidOn)
        item(text(u"FizetveCaption"_s), f.paid);
    if (f.payModeOn)
        item(f.payModeCaption, f.payMode);
    if (f.typeOn)
        item(text(u"TypeCaption"_s), f.type);
    if (f.currencyOn)
        item(text(u"ValutaCaption"_s), f.currency);
    if (f.customerOn)
        item(text(u"VevoCaption"_s), f.customer);
    if (f.categoryOn)
        item(text(u"CategoryCaption"_s), f.category);
    // The OSS text goes in whole, without a label and an equals sign.
    if (f.ossOn)
        caption += u' ' + f.oss + u',';
    return caption + u' ' + text(u"RendezettsegCaption"_s) + u'=' + f.order;
}

bool InvoiceListPrinting::BuEInvoiceClick()
{
    const DataSet &list = m_services.data.SzlalistQ;
    // Only a row whose EINVOICE is 1 goes on to the upload.
    if (!m_services.delivery || !hasCurrentRow() || rowInt(list, u"EINVOICE"_s) != 1)
        return false;
    if (!m_services.delivery->BuEInvoiceClick(rowInt(list, u"ID"_s)))
        return false;
    rebuild();
    return true;
}

bool InvoiceListPrinting::RemoteRePrint()
{
    if (!m_services.delivery || !hasCurrentRow())
        return false;
    // The id is taken before the questions, so the invoice delivered is the one that was current
    // at the click.
    const int invoiceId = rowInt(m_services.data.SzlalistQ, u"ID"_s);
    // The delivery as stored now: the list may have been built before it changed.
    int deliveryId = 0, deliveryState = 0, customerId = 0;
    {
        Cursor stored = m_services.data.DataBase.openCursor(
            u"SELECT COALESCE(NYOMTATVA,0), COALESCE(RP_ID,0), COALESCE(RP_STATUS,0), "
            "COALESCE(VEVOAZO,0) FROM SZLAKIF WHERE ID=?"_s,
            {invoiceId});
        // Only an invoice stored with NYOMTATVA 2 can be delivered again. An empty value is read
        // as 0 and so refused, as is an invoice no longer found.
        if (!stored.next() || stored.toInt(0) != 2)
            return false;
        deliveryId = int(stored.toInt(1));
        deliveryState = int(stored.toInt(2));
        customerId = int(stored.toInt(3));
    }
    ConfirmationRequest again;
    // The status fills the first placeholder of the two joined texts.
    again.text = fillPlaceholders(
        textOr(u"InvRegAlreadyRemotePrintedInformation"_s,
               u"Az adott számla már távnyomtatva lett, a jelenlegi státusza: [%s]"_s) +
            u"\r"_s + textOr(u"InvRegPrintAgainConfirmation"_s, u"Biztosan újranyomtatja?"_s),
        {m_services.data.GetRemotePrintStatusText(deliveryState)});
    if (m_services.dialogs.Confirmation(again) != crYes)
        return false;
    // The address question comes after the first yes and before the delivery, so refusing either
    // one sends nothing.
    if (!firstAddressConfirmed(customerId))
        return false;
    if (!m_services.delivery->RemoteRePrint(invoiceId, deliveryId))
        return false;
    m_services.dialogs.Information(
        textOr(u"InvRegRemotePrintDoneInformation"_s, u"A távnyomtatás sikerült!"_s), false, itOK);
    rebuild();
    return true;
}
