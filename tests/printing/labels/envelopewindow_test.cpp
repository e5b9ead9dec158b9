// The envelope and address label window, offscreen: a template saved under another one's name
// asks first, the printer chosen is the one printed on, and a run that cannot print is told.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/labels/ui/tenvelopeprintform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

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
