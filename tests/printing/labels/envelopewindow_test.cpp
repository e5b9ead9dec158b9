// The envelope and address label window, offscreen: a template saved under another one's name
// asks first, the printer chosen is the one printed on, and a run that cannot print is told;
// the envelope sizes and the sender picture; the label tab's page and text rules.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/engine/reportoutput.h"
#include "printing/labels/envelopesizes.h"
#include "printing/labels/ui/tenvelopeprintform.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolTip>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {
class EnvelopeWindowTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        if (HasFatalFailure())
            return;
        insertRow(u"CUSTOMER"_s, {{u"ID"_s, 41},
                                  {u"NAME"_s, u"Első Kft."_s},
                                  {u"ZIP"_s, u"6720"_s},
                                  {u"CITY"_s, u"Szeged"_s},
                                  {u"ADDRESS"_s, u"Kárász"_s}});
        insertRow(u"CUSTOMER"_s, {{u"ID"_s, 43}, {u"NAME"_s, u"Cím Nélküli Kft."_s}});
        insertRow(u"ETIQUETTETEMPLATES"_s, {{u"ID"_s, 8001},
                                            {u"TEMPLATENAME"_s, u"Alap"_s},
                                            {u"PAGEWIDTH"_s, 210},
                                            {u"PAGEHEIGHT"_s, 297},
                                            {u"COLUMNPERPAGE"_s, 2},
                                            {u"TICKETHEIGHT"_s, 30},
                                            {u"TEXTWIDTH"_s, 60},
                                            {u"TEXTHEIGHT"_s, 25},
                                            {u"TEXTCENTER"_s, 1}});
        insertRow(u"ETIQUETTETEMPLATES"_s, {{u"ID"_s, 8002},
                                            {u"TEMPLATENAME"_s, u"Másik"_s},
                                            {u"PAGEWIDTH"_s, 70},
                                            {u"COLUMNPERPAGE"_s, 1}});
        config().SetLastEtiquetteTemplateId(8001);
    }
    int columnsOf(int id)
    {
        return db().scalar(u"SELECT COLUMNPERPAGE FROM ETIQUETTETEMPLATES WHERE ID=?"_s, {id})
            .toInt();
    }
};
} // namespace

TEST_F(EnvelopeWindowTest, SavingUnderAnotherTemplatesNameAsksFirst)
{
    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::CustomerList, {41});
    window.showLabels(true);
    EXPECT_EQ(window.ui.PcMain->currentWidget()->objectName(), u"TsEtiquette"_s);
    EXPECT_EQ(window.ui.CobEtiquetteTemplates->currentText(), u"Alap"_s);
    EXPECT_EQ(window.ui.SpeTextWidth_Etiquette->value(), 60);
    window.setAskName([](const QString &, const QString &) { return u"másik"_s; });
    window.ui.SpeTicketCount_Etiquette->setValue(3);

    m_dialogs.confirmationAnswers = {crNo};
    window.ui.BuSaveEtiquette->click();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_TRUE(m_dialogs.requests[0].text.contains(u"másik"_s));
    EXPECT_EQ(columnsOf(8002), 1);
    EXPECT_EQ(columnsOf(8001), 2);

    m_dialogs.confirmationAnswers = {crYes};
    window.ui.BuSaveEtiquette->click();
    EXPECT_EQ(columnsOf(8002), 3);
    EXPECT_EQ(window.ui.CobEtiquetteTemplates->currentData().toInt(), 8002);
    EXPECT_EQ(config().GetLastEtiquetteTemplateId(), 8002);
}

TEST_F(EnvelopeWindowTest, ARunThatCannotPrintIsToldAndTheChosenPrinterIsUsed)
{
    {
        TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::CustomerList, {41, 43});
        window.ui.CobPrinterEtiquette->setEditable(true);
        window.ui.CobPrinterEtiquette->setCurrentText(u"Címke nyomtató"_s);
        EXPECT_EQ(config().GetEtiquettePrinter(), u"Címke nyomtató"_s);
        EXPECT_FALSE(window.printEtiquettes());
        ASSERT_FALSE(m_dialogs.shown.isEmpty());
        EXPECT_TRUE(m_dialogs.shown.last().text.contains(u"Cím Nélküli Kft."_s));
    }
    m_dialogs.shown.clear();
    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::CustomerList, {41});
    window.ui.BuPrintEtiquette->click();
    // The printer of the setting is not installed here: told, nothing printed.
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_TRUE(m_dialogs.shown[0].text.contains(u"Címke nyomtató"_s));
}

TEST_F(EnvelopeWindowTest, ThePreviewShowsTheRunAfterTheSameChecks)
{
    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::CustomerList, {41});
    EXPECT_FALSE(window.ui.BuPreviewEtiquette->isEnabled());
    int previews = 0;
    int pages = 0;
    window.setPreview([&](const std::function<PreparedReport()> &build) {
        ++previews;
        pages = int(build().pages.size());
    });
    ASSERT_TRUE(window.ui.BuPreviewEtiquette->isEnabled());
    window.ui.BuPreviewEtiquette->click();
    EXPECT_EQ(previews, 1);
    EXPECT_EQ(pages, 1);
    window.ui.BuPreviewEnvelope->click();
    EXPECT_EQ(previews, 2);

    // A customer without an address: told, nothing shown.
    TEnvelopePrintForm bare(*m_report, m_dialogs, AddressSource::OneCustomer, {43});
    bare.setPreview([&](const std::function<PreparedReport()> &) { ++previews; });
    const qsizetype told = m_dialogs.shown.size();
    bare.ui.BuPreviewEnvelope->click();
    EXPECT_EQ(previews, 2);
    EXPECT_EQ(m_dialogs.shown.size(), told + 1);
}

// The envelope window's sizes and sender picture: the size menu follows the envelope printer's
// papers (a stand-in for the printer driver, as no printer is installed here), a size the
// printer does not take is told, a printer that cannot be asked is told; the sender picture
// stands for the sender text, is kept with the template and is in the PDF read back.

namespace {
// The envelope sizes and the sender picture: a DL template chosen last, on the envelope printer
// the stand-in driver knows.
class EnvelopeSizesTest : public EnvelopeWindowTest
{
protected:
    void SetUp() override
    {
        EnvelopeWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        insertRow(u"ENVELOPETEMPLATES"_s, {{u"ID"_s, 7001},
                                           {u"TEMPLATENAME"_s, u"AAA DL"_s},
                                           {u"PAPERSIZE"_s, 27},
                                           {u"SENDERLEFT"_s, 10},
                                           {u"SENDERTOP"_s, 10},
                                           {u"SENDERWIDTH"_s, 80},
                                           {u"RECIPIENTLEFT"_s, 110},
                                           {u"RECIPIENTTOP"_s, 60},
                                           {u"RECIPIENTWIDTH"_s, 90},
                                           {u"ORIENTATION"_s, 1}});
        config().SetLastEnvelopeTemplateId(7001);
        config().SetEnvelopePrinter(u"Boríték"_s);
    }
    // The stand-in driver: the papers each printer offers; "Néma" cannot be asked.
    static bool papers(QList<quint16> &codes, const QString &printer)
    {
        if (printer == u"Boríték"_s)
            codes = {9, 27, 28};
        else if (printer == u"Csak A4"_s)
            codes = {9};
        else
            return false;
        return true;
    }
    static bool shown(const TEnvelopePrintForm &window, const QString &entry)
    {
        const QAction *action = window.ui.PmEnvelopeSize->findChild<QAction *>(entry);
        return action && action->isVisible();
    }
};

// The number of pictures on each page of a PDF file.
QList<int> pdfImagesPerPage(const QString &file)
{
    QPDF pdf;
    pdf.processFile(file.toLocal8Bit().constData());
    QList<int> counts;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages())
        counts.append(int(page.getImages().size()));
    return counts;
}
} // namespace

TEST_F(EnvelopeSizesTest, TheSizeMenuFollowsThePrintersPapersAndAMissingSizeIsTold)
{
    EXPECT_EQ(envelopeSizeCaption(5), u"(\?\?\?)"_s);
    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
    window.setPaperList(papers);
    window.UpdateEnvelopeSizeMenu();
    EXPECT_EQ(window.envelopePaperSize(), 27);
    EXPECT_EQ(window.ui.LaEnvelopeSize->text(), u"DL  (110 x 220 mm)"_s);
    EXPECT_TRUE(shown(window, u"MI_C5"_s));
    EXPECT_FALSE(shown(window, u"MI_C6"_s));
    EXPECT_TRUE(shown(window, u"MI_Monarch"_s)); // always offered
    EXPECT_TRUE(window.envelopeSizeSupported());
    EXPECT_TRUE(m_dialogs.shown.isEmpty());

    // A printer without DL paper: the size menu shrinks and the size is told at the button.
    window.ui.CobPrinterEnvelope->setEditable(true);
    window.ui.CobPrinterEnvelope->setCurrentText(u"Csak A4"_s);
    EXPECT_EQ(config().GetEnvelopePrinter(), u"Csak A4"_s);
    EXPECT_FALSE(shown(window, u"MI_C5"_s));
    EXPECT_TRUE(shown(window, u"MI_DL"_s));
    EXPECT_FALSE(window.envelopeSizeSupported());
    EXPECT_EQ(QToolTip::text(), m_environment->text(u"UnsupportedEnvelopeSizeWarning"_s));

    // A size it takes: chosen, shown beside the button, the reminder given.
    window.ui.PmEnvelopeSize->findChild<QAction *>(u"MI_A4"_s)->trigger();
    EXPECT_EQ(window.envelopePaperSize(), 9);
    EXPECT_EQ(window.ui.LaEnvelopeSize->text(), u"A4 (210 x 297 mm)"_s);
    EXPECT_EQ(QToolTip::text(), m_environment->text(u"EnvelopeTemplateSelectInformation"_s));
    EXPECT_TRUE(window.envelopeSizeSupported());
    EXPECT_EQ(window.envelopeLayout().PaperSize, 9);

    // A printer that cannot be asked: told as an error, the menu left as it was.
    window.ui.CobPrinterEnvelope->setCurrentText(u"Néma"_s);
    ASSERT_EQ(m_dialogs.shown.size(), 1);
    EXPECT_EQ(m_dialogs.shown[0].type, itError);
    EXPECT_EQ(m_dialogs.shown[0].text, m_environment->text(u"GetPrinterError"_s));
    EXPECT_TRUE(shown(window, u"MI_DL"_s));
    EXPECT_FALSE(shown(window, u"MI_C5"_s));
}

TEST_F(EnvelopeSizesTest, TheSenderPictureStandsForTheSenderTextAndIsKeptWithTheTemplate)
{
    QTemporaryDir dir;
    const QString logo = dir.filePath(u"logo.png"_s);
    QImage picture(186, 71, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    ASSERT_TRUE(picture.save(logo));

    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
    EXPECT_FALSE(window.ui.EdLogoPath->isEnabled());
    window.ui.ChbSenderLogo->setChecked(true);
    ASSERT_TRUE(window.ui.EdLogoPath->isEnabled());
    window.ui.EdLogoPath->setText(logo);
    const TEnvelopeData address = EnvelopePrint(*m_report).GetEnvelopeDataByCustomer(41, false);
    const auto pageOf = [&](const TEnvelopeTemplate &layout) {
        return AddressPrint::envelopes({address}, layout).pages.value(0);
    };
    const PreparedPage withPicture = pageOf(window.envelopeLayout());
    EXPECT_EQ(withPicture.find(u"RiSender"_s), nullptr);
    const ReportObject *pic = withPicture.find(u"PicSender"_s);
    ASSERT_NE(pic, nullptr);
    // In its own size, not stretched: 186 x 71 screen pixels at the sender's place.
    EXPECT_NEAR(pic->rect.width(), 186 / 3.7796, 0.01);
    EXPECT_NEAR(pic->rect.height(), 71 / 3.7796, 0.01);
    EXPECT_EQ(pic->rect.topLeft(), QPointF(10, 10));

    // A file that is not there: the sender's place stays empty.
    TEnvelopeTemplate missing = window.envelopeLayout();
    missing.SenderLogoPath = dir.filePath(u"nincs.png"_s);
    const PreparedPage empty = pageOf(missing);
    EXPECT_EQ(empty.find(u"PicSender"_s), nullptr);
    EXPECT_EQ(empty.find(u"RiSender"_s), nullptr);

    // The picture goes into the PDF; the text does not.
    const QString file = dir.filePath(u"boritek.pdf"_s);
    PreparedReport report = AddressPrint::envelopes({address}, window.envelopeLayout());
    writeReportPdf(report, file, report.name, u"Ledgora"_s);
    EXPECT_EQ(pdfImagesPerPage(file), QList<int>{1});

    // Kept with the template and loaded again.
    window.setAskName([](const QString &, const QString &proposed) { return proposed; });
    window.ui.BuSaveEnvelope->click();
    EXPECT_EQ(db().scalar(u"SELECT SENDERLOGO FROM ENVELOPETEMPLATES WHERE ID=7001"_s).toInt(), 1);
    EXPECT_EQ(
        db().scalar(u"SELECT SENDERLOGOPATH FROM ENVELOPETEMPLATES WHERE ID=7001"_s).toString(),
        logo);
    TEnvelopePrintForm again(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
    EXPECT_TRUE(again.ui.ChbSenderLogo->isChecked());
    EXPECT_EQ(again.ui.EdLogoPath->text(), logo);

    // Switched off: the path is emptied and the sender text is back.
    again.ui.ChbSenderLogo->setChecked(false);
    EXPECT_TRUE(again.ui.EdLogoPath->text().isEmpty());
    EXPECT_NE(pageOf(again.envelopeLayout()).find(u"RiSender"_s), nullptr);
}

// The envelope's font: the list holds the system's fonts, a template's font is chosen when the
// system has it and the first font of the list when not; the choice and the sizes are kept with
// the template, drawn in the samples and named by the printed PDF.

namespace {
class EnvelopeFontTest : public EnvelopeWindowTest
{
protected:
    void SetUp() override
    {
        EnvelopeWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        insertRow(u"ENVELOPETEMPLATES"_s, {{u"ID"_s, 7101},
                                           {u"TEMPLATENAME"_s, u"Antikva"_s},
                                           {u"FONTNAME"_s, u"Liberation Serif"_s},
                                           {u"FONTSIZE_SENDER"_s, 9},
                                           {u"FONTSIZE_RECIPIENT"_s, 14}});
        insertRow(u"ENVELOPETEMPLATES"_s, {{u"ID"_s, 7102},
                                           {u"TEMPLATENAME"_s, u"Idegen"_s},
                                           {u"FONTNAME"_s, u"Nincs Ilyen Betű"_s}});
        config().SetLastEnvelopeTemplateId(7101);
    }
    static void chooseTemplate(TEnvelopePrintForm &window, const QString &name)
    {
        QComboBox *list = window.ui.CobEnvelopeTemplates;
        list->setCurrentIndex(list->findText(name));
        emit list->activated(list->currentIndex());
    }
    QString fontOf(int id)
    {
        return db().scalar(u"SELECT FONTNAME FROM ENVELOPETEMPLATES WHERE ID=?"_s, {id})
            .toString()
            .trimmed();
    }
};

// The base font names of a PDF file's pages, without their subset tags.
QStringList envelopeFontPdfFonts(const QString &file)
{
    QPDF pdf;
    pdf.processFile(file.toLocal8Bit().constData());
    QStringList names;
    for (QPDFPageObjectHelper &page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        QPDFObjectHandle fonts = page.getAttribute("/Resources", false).getKey("/Font");
        if (!fonts.isDictionary())
            continue;
        for (const std::string &key : fonts.getKeys()) {
            QPDFObjectHandle font = fonts.getKey(key);
            if (!font.getKey("/BaseFont").isName())
                continue;
            const QString name = QString::fromStdString(font.getKey("/BaseFont").getName());
            names.append(name.mid(1).section(u'+', -1)); // "/ABCDEF+Name" -> "Name"
        }
    }
    return names;
}
} // namespace

TEST_F(EnvelopeFontTest, ATemplatesFontIsChosenWhenTheSystemHasItAndKeptWithTheTemplate)
{
    const QStringList families = QFontDatabase::families();
    ASSERT_TRUE(families.contains(u"Liberation Serif"_s));
    ASSERT_TRUE(families.contains(u"DejaVu Sans Mono"_s));
    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
    EXPECT_EQ(window.ui.CobFont_Envelope->count(), families.size());
    EXPECT_EQ(window.ui.CobFont_Envelope->currentText(), u"Liberation Serif"_s);
    EXPECT_EQ(window.ui.SpeFontSize_Envelope_Sender->value(), 9);
    EXPECT_EQ(window.ui.SpeFontSize_Envelope_Recipient->value(), 14);
    EXPECT_EQ(window.ui.LaSenderSample_Envelope->font().family(), u"Liberation Serif"_s);
    EXPECT_EQ(window.ui.LaSenderSample_Envelope->font().pointSize(), 9);
    EXPECT_EQ(window.ui.LaRecipientSample_Envelope->font().pointSize(), 14);

    // A font this system does not have: the first of the list.
    chooseTemplate(window, u"Idegen"_s);
    EXPECT_EQ(window.ui.CobFont_Envelope->currentText(), families.first());
    EXPECT_EQ(window.envelopeLayout().FontName, families.first());

    // Chosen and resized: the samples follow, and the template keeps them.
    chooseTemplate(window, u"Antikva"_s);
    window.ui.CobFont_Envelope->setCurrentText(u"DejaVu Sans Mono"_s);
    window.ui.SpeFontSize_Envelope_Recipient->setValue(16);
    EXPECT_EQ(window.ui.LaRecipientSample_Envelope->font().family(), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(window.ui.LaRecipientSample_Envelope->font().pointSize(), 16);
    window.setAskName([](const QString &, const QString &proposed) { return proposed; });
    window.ui.BuSaveEnvelope->click();
    EXPECT_EQ(fontOf(7101), u"DejaVu Sans Mono"_s);
    EXPECT_EQ(fontOf(7102), u"Nincs Ilyen Betű"_s);
    EXPECT_EQ(db().scalar(u"SELECT FONTSIZE_RECIPIENT FROM ENVELOPETEMPLATES WHERE ID=7101"_s)
                  .toInt(),
              16);
    TEnvelopePrintForm again(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
    EXPECT_EQ(again.ui.CobFont_Envelope->currentText(), u"DejaVu Sans Mono"_s);

    // The printed envelope is set in that font: the sender plain, the recipient bold.
    QTemporaryDir dir;
    const QString file = dir.filePath(u"boritek.pdf"_s);
    const TEnvelopeData address = EnvelopePrint(*m_report).GetEnvelopeDataByCustomer(41, false);
    PreparedReport report = AddressPrint::envelopes({address}, again.envelopeLayout());
    writeReportPdf(report, file, report.name, u"Ledgora"_s);
    const QStringList fonts = envelopeFontPdfFonts(file);
    EXPECT_TRUE(fonts.contains(u"DejaVuSansMono"_s)) << fonts.join(u", "_s).toStdString();
    EXPECT_TRUE(fonts.contains(u"DejaVuSansMono-Bold"_s)) << fonts.join(u", "_s).toStdString();
    EXPECT_FALSE(fonts.join(u' ').contains(u"Liberation"_s)) << fonts.join(u", "_s).toStdString();
}

TEST_F(EnvelopeFontTest, TheLabelsFontIsChosenTheSameWayAndKeptWithTheTemplate)
{
    insertRow(u"ETIQUETTETEMPLATES"_s, {{u"ID"_s, 8003},
                                        {u"TEMPLATENAME"_s, u"Talpas"_s},
                                        {u"FONTNAME"_s, u"Liberation Serif"_s},
                                        {u"FONTSIZE"_s, 12}});
    config().SetLastEtiquetteTemplateId(8003);
    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::CustomerList, {41});
    EXPECT_EQ(window.ui.CobFont_Etiquette->currentText(), u"Liberation Serif"_s);
    EXPECT_EQ(window.ui.LaSample_Etiquette->font().family(), u"Liberation Serif"_s);
    EXPECT_EQ(window.ui.LaSample_Etiquette->font().pointSize(), 12);
    // The label printed is set in it.
    const PreparedReport labels = AddressPrint::labels(
        {AddressPrint::label(EnvelopePrint(*m_report).GetEnvelopeDataByCustomer(41, false))},
        window.etiquetteLayout());
    ASSERT_FALSE(labels.pages.isEmpty());
    const ReportObject *text = labels.pages[0].find(u"RiEtiquette"_s);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->fontFamily, u"Liberation Serif"_s);

    // "Alap" has no font: the first of the list. Another chosen is saved with the template.
    QComboBox *list = window.ui.CobEtiquetteTemplates;
    list->setCurrentIndex(list->findText(u"Alap"_s));
    emit list->activated(list->currentIndex());
    EXPECT_EQ(window.ui.CobFont_Etiquette->currentText(), QFontDatabase::families().first());
    window.ui.CobFont_Etiquette->setCurrentText(u"DejaVu Serif"_s);
    window.setAskName([](const QString &, const QString &proposed) { return proposed; });
    window.ui.BuSaveEtiquette->click();
    EXPECT_EQ(db().scalar(u"SELECT FONTNAME FROM ETIQUETTETEMPLATES WHERE ID=8001"_s)
                  .toString()
                  .trimmed(),
              u"DejaVu Serif"_s);
    EXPECT_EQ(db().scalar(u"SELECT FONTNAME FROM ETIQUETTETEMPLATES WHERE ID=8003"_s)
                  .toString()
                  .trimmed(),
              u"Liberation Serif"_s);
}

TEST_F(EnvelopeFontTest, ClosingAsksToSaveATemplatesChangesButNotForTheCopies)
{
    {
        TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
        window.ui.SpeEnvelopeCounter->setValue(4);
        window.ui.SpeEtiquetteCounter->setValue(3);
        EXPECT_FALSE(window.needSaveEnvelope());
        window.reject();
        EXPECT_TRUE(m_dialogs.requests.isEmpty());
    }
    TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
    window.setAskName([](const QString &, const QString &proposed) { return proposed; });
    window.ui.CobFont_Envelope->setCurrentText(u"DejaVu Serif"_s);
    EXPECT_TRUE(window.needSaveEnvelope());
    EXPECT_FALSE(window.needSaveEtiquette());
    // Loading a template drops the changes.
    chooseTemplate(window, u"Antikva"_s);
    EXPECT_FALSE(window.needSaveEnvelope());
    window.ui.SpeFontSize_Envelope_Sender->setValue(11);
    m_dialogs.confirmationAnswers = {crYes};
    window.reject();
    ASSERT_EQ(m_dialogs.requests.size(), 1);
    EXPECT_EQ(m_dialogs.requests[0].text, m_environment->text(u"SaveChangesConfirmation"_s));
    EXPECT_EQ(db().scalar(u"SELECT FONTSIZE_SENDER FROM ENVELOPETEMPLATES WHERE ID=7101"_s)
                  .toInt(),
              11);
    EXPECT_EQ(fontOf(7101), u"Liberation Serif"_s);
}

// The label tab's page and text rules: the corrections (and their caption) are usable only while
// the text is not centred, the A4 button sets the page to 210 x 297, and the page orientation is
// kept with the template without counting as a change.

TEST_F(EnvelopeWindowTest, TheLabelTabsCorrectionsA4ButtonAndOrientationFollowTheirRules)
{
    insertRow(u"ETIQUETTETEMPLATES"_s, {{u"ID"_s, 8004},
                                        {u"TEMPLATENAME"_s, u"Kézi"_s},
                                        {u"PAGEWIDTH"_s, 100},
                                        {u"PAGEHEIGHT"_s, 150},
                                        {u"TEXTCENTER"_s, 0},
                                        {u"ORIENTATION"_s, 0}});
    struct Case
    {
        const char *name;
        int templateId;                                  // loaded first
        std::function<void(TEnvelopePrintForm &)> act;   // then done
        bool correctionsEnabled;
        int pageWidth, pageHeight;
        int orientation;
        bool needSave;
    };
    const auto choose = [](int id) {
        return [id](TEnvelopePrintForm &w) {
            QComboBox *list = w.ui.CobEtiquetteTemplates;
            list->setCurrentIndex(list->findData(id));
            emit list->activated(list->currentIndex());
        };
    };
    const Case cases[] = {
        // "Alap" (8001) keeps the table's orientation, 1; "Kézi" (8004) has 0.
        {"centred template", 8001, [](TEnvelopePrintForm &) {}, false, 210, 297, 1, false},
        {"template not centred", 8004, [](TEnvelopePrintForm &) {}, true, 100, 150, 0, false},
        {"centre switched off", 8001,
         [](TEnvelopePrintForm &w) { w.ui.ChbCenter_Etiquette->setChecked(false); }, true, 210,
         297, 1, true},
        {"centre switched on", 8004,
         [](TEnvelopePrintForm &w) { w.ui.ChbCenter_Etiquette->setChecked(true); }, false, 100,
         150, 0, true},
        {"centred template loaded over one not centred", 8004, choose(8001), false, 210, 297, 1,
         false},
        {"A4 button", 8004, [](TEnvelopePrintForm &w) { w.ui.BuA4_Etiquette->click(); }, true,
         210, 297, 0, true},
        {"orientation changed", 8001,
         [](TEnvelopePrintForm &w) { w.ui.CobOrientation_Etiquette->setCurrentIndex(0); }, false,
         210, 297, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        config().SetLastEtiquetteTemplateId(c.templateId);
        TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
        c.act(window);
        EXPECT_EQ(window.ui.SpeCorrectionTop_Etiquette->isEnabled(), c.correctionsEnabled);
        EXPECT_EQ(window.ui.SpeCorrectionLeft_Etiquette->isEnabled(), c.correctionsEnabled);
        const auto *form = qobject_cast<QFormLayout *>(window.ui.SpeCorrectionTop_Etiquette
                                                           ->parentWidget()
                                                           ->layout());
        ASSERT_NE(form, nullptr);
        ASSERT_NE(form->labelForField(window.ui.SpeCorrectionTop_Etiquette), nullptr);
        EXPECT_EQ(form->labelForField(window.ui.SpeCorrectionTop_Etiquette)->isEnabled(),
                  c.correctionsEnabled);
        EXPECT_EQ(window.ui.SpePageWidth_Etiquette->value(), c.pageWidth);
        EXPECT_EQ(window.ui.SpePageHeight_Etiqutte->value(), c.pageHeight);
        EXPECT_EQ(window.ui.CobOrientation_Etiquette->currentIndex(), c.orientation);
        EXPECT_EQ(window.etiquetteLayout().Orientation, c.orientation);
        EXPECT_EQ(window.needSaveEtiquette(), c.needSave);
        window.setAskName([](const QString &, const QString &) { return QString(); });
        m_dialogs.confirmationAnswers = {crNo};
        window.reject();
    }

    // The orientation is written with the template and loaded again.
    config().SetLastEtiquetteTemplateId(8001);
    {
        TEnvelopePrintForm window(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
        window.ui.CobOrientation_Etiquette->setCurrentIndex(0);
        window.setAskName([](const QString &, const QString &proposed) { return proposed; });
        window.ui.BuSaveEtiquette->click();
    }
    EXPECT_EQ(db().scalar(u"SELECT ORIENTATION FROM ETIQUETTETEMPLATES WHERE ID=8001"_s).toInt(),
              0);
    TEnvelopePrintForm again(*m_report, m_dialogs, AddressSource::OneCustomer, {41});
    EXPECT_EQ(again.ui.CobOrientation_Etiquette->currentIndex(), 0);
}

// The one check of an envelope size against a printer, which the envelope window and the print
// question share; a printer that cannot be asked is told once and answers no.
TEST(EnvelopeSizeCheckTest, APrinterTakesAnEnvelopeOnlyWhenItsPapersHoldTheCode)
{
    struct Case
    {
        const char *name;
        QString printer;
        int code;
        bool supported;
        int told;
    };
    const Case cases[] = {
        {"DL on an envelope printer", u"Boríték"_s, 27, true, 0},
        {"C6 on an envelope printer", u"Boríték"_s, 31, false, 0},
        {"any code on a printer without papers", u"Üres"_s, 27, false, 0},
        {"no template (code 0)", u"Boríték"_s, 0, false, 0},
        {"printer that cannot be asked", u"Néma"_s, 27, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        int told = 0;
        const EnvelopeSizeCheck check(
            [](QList<quint16> &codes, const QString &printer) {
                if (printer == u"Néma"_s)
                    return false;
                codes = printer == u"Boríték"_s ? QList<quint16>{9, 27, 28} : QList<quint16>{};
                return true;
            },
            [&told] { ++told; });
        EXPECT_EQ(check.supported(c.printer, c.code), c.supported);
        EXPECT_EQ(told, c.told);
    }
}
