#pragma once

#include "printing/labels/addresstemplates.h"
#include "printing/labels/barcodelabels.h"

#include <QDialog>

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The barcode label window: one product's label in copies, or one label for each product marked
// in the product list, on a sheet or roll laid out by the named templates of BARCODESABLON, on
// the chosen label printer.
class TBarcodePrintForm : public QDialog
{
    Q_OBJECT
public:
    // askName(caption, proposed): the name typed, empty when cancelled.
    using AskName = std::function<QString(const QString &caption, const QString &proposed)>;
    using Preview = LabelPreview;

    // selection: the products marked in the list, else one product (copies of its label).
    TBarcodePrintForm(TReportForm &form, DialogService &dialogs,
                      const QList<BarcodeLabel> &products, bool selection,
                      QWidget *parent = nullptr);

    void setAskName(AskName askName) { m_askName = std::move(askName); }
    void setPreview(Preview preview);

    TBarcodeTemplate layout() const;
    int loadedTemplateId() const { return m_templateId; }
    bool needSave() const { return m_needSave; }
    // The labels of a run: products without a code are left out and named.
    BarcodeLabels::Rows labelRows() const;
    bool printLabels();
    bool previewLabels();
    void loadTemplate(int id);
    void saveTemplate();
    void deleteTemplate();

    void done(int result) override;

    struct
    {
        QComboBox *CobSablon = nullptr;
        QPushButton *BuLoadSablon = nullptr, *BuSave = nullptr, *BuDelete = nullptr;
        QSpinBox *SpeTopmargin = nullptr, *SpeRightMargin = nullptr, *SpeBottomMargin = nullptr,
                 *SpeLeftMargin = nullptr, *SpePageWidth = nullptr, *SpePageHeight = nullptr,
                 *SpeTicketCount = nullptr, *SpeTicketHeight = nullptr,
                 *SpeBarcodeHeight = nullptr, *SpeCorrectionTop = nullptr,
                 *SpeCorrectionLeft = nullptr, *SpeZoom = nullptr, *SpeBarcodeCounter = nullptr;
        QLabel *LaPageHeight = nullptr;
        QCheckBox *ChbEndlessHeight = nullptr, *ChbCenter = nullptr, *ChbTicketBorder = nullptr,
                  *ChbBarcodeText = nullptr, *ChbRotateBarcode = nullptr,
                  *ChbPrintProductName = nullptr, *ChbPrintProductPrice = nullptr,
                  *ChbEan13Checksum = nullptr;
        QComboBox *CobProductNameAlign = nullptr, *CobPrinter = nullptr;
        QPushButton *BuA4 = nullptr, *BuPreview = nullptr, *BuPrint = nullptr,
                    *BuClose = nullptr;
    } ui; // member name == objectName

private:
    void buildUi();
    void fillTemplates(int selectId);
    void followSwitches();
    bool runChecks(BarcodeLabels::Rows &rows);
    // The checked rows in the preview; false without a preview.
    bool previewRows(const BarcodeLabels::Rows &rows);
    QString text(const QString &key, const QString &fallback) const;
    QSpinBox *spin(const QString &name, int minimum, int maximum, int value);
    QCheckBox *check(const QString &name, const QString &key, const QString &fallback);

    TReportForm &m_form;
    DialogService &m_dialogs;
    QList<BarcodeLabel> m_products;
    bool m_selection;
    AddressTemplates m_templates;
    AskName m_askName;
    Preview m_preview;
    int m_templateId = 0;
    bool m_needSave = false;
    bool m_loading = false;
};

// Opens the window modally for the products (selection: the marked ones of the list).
void ShowBarcodePrint(TReportForm &form, DialogService &dialogs,
                      const QList<BarcodeLabel> &products, bool selection,
                      const TBarcodePrintForm::Preview &preview = {}, QWidget *parent = nullptr);
