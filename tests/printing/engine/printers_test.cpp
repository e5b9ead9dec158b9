// The printers of the system and the check before a print: a printer that is not installed (or
// none at all) refuses the print instead of Qt's quiet PDF file of no name.

#include "printing/engine/printers.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(Printers, UsableOnlyWhenTheNameOrTheDefaultIsInstalled)
{
    const QStringList installed{u"Iroda"_s, u"Számla"_s};
    struct Row
    {
        const char *name;
        QString printer;
        QStringList installed;
        QString defaultPrinter;
        bool usable;
    };
    const Row rows[] = {
        {"installed", u"Számla"_s, installed, u"Iroda"_s, true},
        {"gone", u"Régi"_s, installed, u"Iroda"_s, false},
        {"the default", QString(), installed, u"Iroda"_s, true},
        {"no default", QString(), installed, QString(), false},
        {"no printer at all", QString(), {}, QString(), false},
        {"a name with no printer at all", u"Számla"_s, {}, QString(), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(printerUsable(row.printer, row.installed, row.defaultPrinter), row.usable);
    }
}

TEST(Printers, TheMachinesPrintersAreUsableAndOthersAreNot)
{
    for (const QString &name : QPrinterInfo::availablePrinterNames())
        EXPECT_TRUE(PrinterIsOkByName(name)) << name.toStdString();
    EXPECT_FALSE(PrinterIsOkByName(u"Nincs ilyen nyomtató"_s));
    EXPECT_EQ(PrinterIsOkByName(QString()), !GetDefaultPrinter().isEmpty());
}

TEST(Printers, OpeningAPrinterThatIsNotInstalledThrowsWithItsName)
{
    QPrinter printer(QPrinter::HighResolution);
    try {
        openPrinter(printer, u"Nincs ilyen nyomtató"_s);
        FAIL() << "opened";
    } catch (const PrinterNotAvailable &e) {
        EXPECT_EQ(e.printerName(), u"Nincs ilyen nyomtató"_s);
    }
    // With no printer installed (as here) the default is none, and that is said too.
    if (GetDefaultPrinter().isEmpty()) {
        QPrinter fallback(QPrinter::HighResolution);
        EXPECT_THROW(openPrinter(fallback, QString()), PrinterNotAvailable);
    }
}

TEST(Printers, DefaultPrinterCheckFollowsTheInstalledPrinters)
{
    EXPECT_EQ(PrinterIsOk(), !GetDefaultPrinter().isEmpty() &&
                                 QPrinterInfo::availablePrinterNames().contains(GetDefaultPrinter()));
}

TEST(Printers, PaperCodesOfTheDriver)
{
    struct Row
    {
        QPageSize::PageSizeId size;
        quint16 code;
    };
    for (const Row &row : {Row{QPageSize::A4, 9}, Row{QPageSize::Letter, 1},
                           Row{QPageSize::A5, 11}, Row{QPageSize::EnvelopeDL, 27}})
        EXPECT_EQ(paperCode(QPageSize(row.size)), row.code) << int(row.size);
    // A size the drivers have no number for is a custom size.
    EXPECT_EQ(paperCode(QPageSize(QSizeF(123, 45), QPageSize::Millimeter)), 256);

    // A printer that cannot be asked leaves the list as it was.
    QList<quint16> papers{9};
    EXPECT_FALSE(GetPrinterPaperArray(papers, u"Nincs ilyen nyomtató"_s));
    EXPECT_EQ(papers, QList<quint16>{9});
    for (const QString &name : QPrinterInfo::availablePrinterNames()) {
        QList<quint16> offered;
        EXPECT_TRUE(GetPrinterPaperArray(offered, name)) << name.toStdString();
    }
}
