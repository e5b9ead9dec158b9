// The barcode label window, offscreen: the templates of BARCODESABLON loaded, saved under a new
// name, renamed in other letter case and deleted; the question about unsaved changes; the label
// and barcode heights that hold each other; a run's labels without the products that have no
// code.

#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/labels/ui/tbarcodeprintform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {
class BarcodeWindowTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        if (HasFatalFailure())
            return;
        insertRow(u"BARCODESABLON"_s, {{u"ID"_s, 8101},
                                       {u"SABLONNAME"_s, u"Tekercs"_s},
                                       {u"PAGEWIDTH"_s, 60},
                                       {u"PAGEHEIGHT"_s, 40},
                                       {u"ENDLESSPAGEHEIGHT"_s, 1},
                                       {u"COLUMNPERPAGE"_s, 1},
                                       {u"TICKETHEIGHT"_s, 40},
                                       {u"BARCODEHEIGHT"_s, 35},
                                       {u"BARCODECENTER"_s, 0},
                                       {u"TOPCORRECTION"_s, 3},
                                       {u"LEFTCORRECTION"_s, 4},
                                       {u"PRINTBARCODETEXT"_s, 1},
                                       {u"BARCODEROTATION"_s, 1},
                                       {u"BARCODEZOOM"_s, 2}});
        config().SetLastBarcodePrintSablonId(8101);
        m_installed = db().scalar(u"SELECT COUNT(*) FROM BARCODESABLON"_s).toInt() - 1;
    }
    // The templates beside those of a new installation.
    int count()
    {
        return db().scalar(u"SELECT COUNT(*) FROM BARCODESABLON"_s).toInt() - m_installed;
    }
    int m_installed = 0;
    const QList<BarcodeLabel> products{{u"5991234567003"_s, u"Alma"_s, u"Ft 100 "_s},
                                       {QString(), u"Körte"_s, u"Ft 200 "_s}};
};
} // namespace

TEST_F(BarcodeWindowTest, TheLastTemplateIsLoadedAndSavedUnderNamesAsTold)
{
    TBarcodePrintForm window(*m_report, m_dialogs, products.mid(0, 1), false);
    EXPECT_EQ(window.loadedTemplateId(), 8101);
    const TBarcodeTemplate loaded = window.layout();
    EXPECT_TRUE(loaded.Sheet.EndlessPageHeight);
    EXPECT_EQ(loaded.Sheet.TicketHeight, 40);
    EXPECT_EQ(loaded.BarcodeHeight, 35);
    EXPECT_FALSE(loaded.BarcodeCenter);
    EXPECT_TRUE(loaded.RotateBarcode);
    EXPECT_EQ(loaded.Zoom, 2);
    // The roll takes the page height and the columns; off-centre opens the corrections.
    EXPECT_FALSE(window.ui.SpePageHeight->isEnabled());
    EXPECT_TRUE(window.ui.SpeCorrectionTop->isEnabled());
    EXPECT_FALSE(window.needSave());

    // A new name adds a template and leaves the loaded one as it was.
    window.ui.SpeZoom->setValue(3);
    EXPECT_TRUE(window.needSave());
    window.setAskName([](const QString &, const QString &) { return u"Lap"_s; });
    window.ui.BuSave->click();
    EXPECT_EQ(count(), 2);
    EXPECT_NE(window.loadedTemplateId(), 8101);
    EXPECT_EQ(db().scalar(u"SELECT BARCODEZOOM FROM BARCODESABLON WHERE ID=8101"_s).toInt(), 2);
    EXPECT_EQ(db().scalar(u"SELECT BARCODEZOOM FROM BARCODESABLON WHERE SABLONNAME='Lap'"_s)
                  .toInt(),
              3);
    EXPECT_EQ(config().GetLastBarcodePrintSablonId(), window.loadedTemplateId());
    EXPECT_FALSE(window.needSave());

    // Its own name in other letter case writes it again under the new spelling; a blank name
    // saves nothing.
    window.ui.SpeZoom->setValue(4);
    window.setAskName([](const QString &, const QString &) { return u"LAP"_s; });
    window.ui.BuSave->click();
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(db().scalar(u"SELECT BARCODEZOOM FROM BARCODESABLON WHERE SABLONNAME='LAP'"_s)
                  .toInt(),
              4);
    window.setAskName([](const QString &, const QString &) { return u"  "_s; });
    window.ui.BuSave->click();
    EXPECT_EQ(count(), 2);

    // Deleting asks; No keeps it.
    m_dialogs.confirmationAnswers = {crNo};
    window.ui.BuDelete->click();
    EXPECT_EQ(count(), 2);
    m_dialogs.confirmationAnswers = {crYes};
    window.ui.BuDelete->click();
    EXPECT_EQ(count(), 1);
}

TEST_F(BarcodeWindowTest, UnsavedChangesAreAskedAboutOnClosing)
{
    for (const ConfirmationResult answer : {crNo, crYes}) {
        TBarcodePrintForm window(*m_report, m_dialogs, products, true);
        window.setAskName([](const QString &, const QString &) { return u"Új"_s; });
        window.ui.SpeLeftMargin->setValue(7);
        // The label is never lower than its barcode.
        window.ui.SpeTicketHeight->setValue(10);
        EXPECT_EQ(window.ui.SpeTicketHeight->value(), 35);
        const qsizetype asked = m_dialogs.requests.size();
        m_dialogs.confirmationAnswers = {answer};
        window.reject();
        EXPECT_EQ(m_dialogs.requests.size(), asked + 1);
        EXPECT_EQ(count(), answer == crYes ? 2 : 1);
    }
}

TEST_F(BarcodeWindowTest, TheMarkedProductsGiveOneLabelEachAndThoseWithoutACodeNone)
{
    config().SetEAN13_ChecksumEnabled(true);
    TBarcodePrintForm window(*m_report, m_dialogs, products, true);
    EXPECT_FALSE(window.ui.SpeBarcodeCounter->isEnabled());
    BarcodeLabels::Rows rows = window.labelRows();
    ASSERT_EQ(rows.labels.size(), 1);
    EXPECT_EQ(rows.skipped, QStringList{u"Körte"_s});
    // The check digit switch is the setting: off, the label takes the first twelve digits.
    window.ui.ChbEan13Checksum->click();
    EXPECT_FALSE(config().GetEAN13_ChecksumEnabled());
    rows = window.labelRows();
    ASSERT_EQ(rows.labels.size(), 1);
    EXPECT_EQ(rows.labels.first().Barcode, u"599123456700"_s);
}
