// The print preview window offscreen: opening by orientation, paging, regeneration in the
// chosen languages, and the invoice states refusing export and printing.

#include "printing/engine/ui/tprintpreviewform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

PreparedReport pages(int count, const QString &text)
{
    PreparedReport report;
    report.name = text;
    for (int i = 0; i < count; ++i) {
        PreparedPage page;
        ReportObject object;
        object.name = u"MText"_s;
        object.rect = QRectF(10, 10, 100, 10);
        object.text = text;
        page.objects.append(object);
        report.pages.append(page);
    }
    return report;
}

class PreviewWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        form.showInformation = [this](const QString &m) { messages.append(m); };
        form.chooseFile = [this](const QString &) {
            ++fileAsks;
            return dir.filePath(u"out.pdf"_s);
        };
    }
    void open(int source, bool portrait)
    {
        form.InitialPreview(
            source, true, portrait,
            [this](bool bilingual, int language) {
                generated.append(
                    u"%1 %2"_s.arg(bilingual ? u"bilingual"_s : u"primary"_s).arg(language));
                return pages(2, bilingual ? u"two languages"_s : u"one language"_s);
            },
            true, {u"Magyar"_s, u"English"_s}, 0, 0);
        form.ShowReport(pages(2, u"first"_s));
    }
    template <typename T>
    T *child(const QString &name)
    {
        return form.findChild<T *>(name);
    }

    TPrintPreviewForm form;
    QTemporaryDir dir;
    QStringList messages;
    QStringList generated;
    int fileAsks = 0;
};

} // namespace

TEST_F(PreviewWindow, PortraitOpensAtFullSizeAndLandscapeAsAWholePage)
{
    open(0, true);
    EXPECT_EQ(child<QSlider>(u"TbZoom"_s)->value(), 50);
    EXPECT_EQ(child<QLabel>(u"PaPercent"_s)->text(), u"100%"_s);
    open(0, false);
    EXPECT_EQ(child<QSlider>(u"TbZoom"_s)->value(), 44);
    child<QSlider>(u"TbZoom"_s)->setValue(53);
    EXPECT_EQ(child<QLabel>(u"PaPercent"_s)->text(), u"130%"_s);
    form.MenuZoomClick(50);
    EXPECT_EQ(child<QLabel>(u"PaPercent"_s)->text(), u"50%"_s);
    EXPECT_DOUBLE_EQ(form.ZoomRate(), 0.5);
}

TEST_F(PreviewWindow, PagesThroughTheReport)
{
    open(0, true);
    EXPECT_EQ(child<QLabel>(u"PaPageCounter"_s)->text(), u"page: 1/2"_s);
    child<QPushButton>(u"BuNext"_s)->click();
    EXPECT_EQ(form.CurrentPage(), 1);
    EXPECT_EQ(child<QLabel>(u"PaPageCounter"_s)->text(), u"page: 2/2"_s);
    child<QPushButton>(u"BuNext"_s)->click();
    EXPECT_EQ(form.CurrentPage(), 1);
    child<QPushButton>(u"BuFirst"_s)->click();
    EXPECT_EQ(form.CurrentPage(), 0);
}

TEST_F(PreviewWindow, RegeneratesBilinguallyOnlyForTwoDifferentLanguages)
{
    open(0, true);
    child<QCheckBox>(u"ChbSecondLanguage"_s)->setChecked(true);
    EXPECT_TRUE(child<QComboBox>(u"CobSecondLanguage"_s)->isEnabled());
    child<QPushButton>(u"BuRefreshLanguage"_s)->click();
    child<QComboBox>(u"CobSecondLanguage"_s)->setCurrentIndex(1);
    child<QPushButton>(u"BuRefreshLanguage"_s)->click();
    EXPECT_EQ(generated, (QStringList{u"primary 0"_s, u"bilingual 0"_s}));
    EXPECT_EQ(form.Report().name, u"two languages"_s);
}

TEST_F(PreviewWindow, InvoiceExportNeedsItsStateOtherDocumentsExport)
{
    open(1, true);
    form.InvoicePrintState = ipsInvoiceInProgress;
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_EQ(messages, QStringList{u"Exporting is not permitted!"_s});
    EXPECT_EQ(fileAsks, 0);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(u"out.pdf"_s)));

    open(0, true);
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_EQ(fileAsks, 1);
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"out.pdf"_s)));
}

TEST_F(PreviewWindow, PrintingADraftInvoiceAsksToCloseItFirst)
{
    open(1, true);
    form.InvoicePrintState = ipsInvoiceInProgress;
    bool printed = false;
    form.onPrintInvoice = [&printed] { printed = true; };
    child<QPushButton>(u"BuPrint"_s)->click();
    ASSERT_EQ(messages.size(), 1);
    if (QPrinterInfo::availablePrinterNames().isEmpty())
        EXPECT_EQ(messages.first(), u"No printers installed, all print function are disabled!"_s);
    else
        EXPECT_EQ(messages.first(), u"A bizonylatot le kell zárni nyomtatás előtt!"_s);
    EXPECT_FALSE(printed);
}

TEST_F(PreviewWindow, ExportWithoutTheInkSavingFontRegeneratesAroundIt)
{
    QStringList ecofont;
    form.setEcofont = [&ecofont](bool on) { ecofont.append(on ? u"on"_s : u"off"_s); };
    form.EcofontSupport = true;
    form.EcofontOnPrintExport = false;
    open(0, true);
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_EQ(ecofont, (QStringList{u"off"_s, u"on"_s}));
    EXPECT_EQ(generated, (QStringList{u"primary 0"_s, u"primary 0"_s}));

    ecofont.clear();
    generated.clear();
    form.EcofontOnPrintExport = true; // the export keeps the ink-saving font
    child<QPushButton>(u"BuPDFExport"_s)->click();
    EXPECT_TRUE(ecofont.isEmpty());
    EXPECT_TRUE(generated.isEmpty());
}
