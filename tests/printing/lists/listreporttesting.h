#pragma once

// The printed lists' tests: a report written to a PDF file and read back page by page, the
// texts of the test's translation, the cells a report struck out.
#include "tests/printing/documents/pdftext.h"
#include "tests/printing/invoice/invoicetesting.h"

#include "printing/engine/reportoutput.h"

#include <QTemporaryDir>

class ListReportTest : public InvoicePrintTest
{
protected:
    QStringList pdfOf(const PreparedReport &report)
    {
        using namespace Qt::StringLiterals;
        const QString file = m_dir.filePath(report.name + u".pdf"_s);
        writeReportPdf(report, file, report.name, u"Ledgora"_s);
        return pdfPageTexts(file);
    }
    QString text(const QString &key) { return m_environment->text(key); }
    // The texts of the row cells printed struck out.
    static QStringList struckCells(const PreparedReport &report)
    {
        using namespace Qt::StringLiterals;
        QStringList struck;
        for (const PreparedPage &page : report.pages)
            for (const ReportObject &object : page.objects)
                if (object.name.startsWith(u"C_"_s) && object.text.startsWith(u"<s>"_s))
                    struck.append(object.text);
        return struck;
    }
    QTemporaryDir m_dir;
};

// The program's number format groups thousands with a non-breaking space, which the PDF's text
// gives back as a blank: "1_270" is "1 270".
inline QString withBlanks(QString text)
{
    return text.replace(u'_', u' ');
}
