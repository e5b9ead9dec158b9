#pragma once

#include "printing/labels/addressprint.h"
#include "printing/labels/envelopesizes.h"

#include <QDialog>

#include <functional>
#include <optional>

class DialogService;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSpinBox;
class QTabWidget;

// The envelope and address label window: the envelope tab and the label tab, each with its
// named templates, its layout, its copies and its printer. It prints the addresses of one
// customer (copies times) or of the customers chosen in a list.
class TEnvelopePrintForm : public QDialog
{
    Q_OBJECT
public:
    // askName(caption, proposed): the name typed, empty when cancelled.
    using AskName = std::function<QString(const QString &caption, const QString &proposed)>;

    TEnvelopePrintForm(TReportForm &form, DialogService &dialogs, AddressSource source,
                       const QList<int> &customerIds, QWidget *parent = nullptr);

    void showLabels(bool labels);
    void setAskName(AskName askName) { m_askName = std::move(askName); }
    // The preview buttons show the run in the preview window; unset: they stay disabled.
    void setPreview(LabelPreview preview);

    TEnvelopeTemplate envelopeLayout() const;
    TEtiquetteTemplate etiquetteLayout() const;
    // Both print on the tab's printer after the run's checks; false when nothing was printed.
    bool printEnvelopes();
    bool printEtiquettes();
    // The same runs in the preview window, after the same checks.
    bool previewEnvelopes();
    bool previewEtiquettes();

    // The paper codes a printer offers (false when it cannot be asked); the printer driver's
    // list unless a stand-in is set.
    using PaperList = PrinterPapers;
    void setPaperList(PaperList papers) { m_papers = std::move(papers); }
    // The size menu shows the always offered sizes and those the envelope printer offers; a
    // printer that cannot be asked is told and the menu left as it is.
    void UpdateEnvelopeSizeMenu();
    // Whether the envelope printer takes the chosen envelope size; a printer that cannot be
    // asked is told and answers false.
    bool envelopeSizeSupported();
    void chooseEnvelopeSize(int code);
    int envelopePaperSize() const { return m_paperSize; }
    // Whether a tab's template has changes not saved yet; closing asks to save them.
    bool needSaveEnvelope() const { return m_needSaveEnvelope; }
    bool needSaveEtiquette() const { return m_needSaveEtiquette; }
    void done(int result) override;

private:
    void buildUi();
    QWidget *buildEnvelopeTab();
    QWidget *buildEtiquetteTab();
    void fillTemplates(AddressTemplates::Kind kind, int selectId);
    void loadEnvelope(int id);
    void loadEtiquette(int id);
    void saveTemplate(AddressTemplates::Kind kind);
    void deleteTemplate(AddressTemplates::Kind kind);
    bool runPrint(const QStringList &problems, const QString &printer,
                  const std::function<PreparedReport()> &build);
    bool runPreview(const QStringList &problems, const std::function<PreparedReport()> &build);
    // A run's problems (nothing is printed while there are any) and its report.
    struct Run
    {
        QStringList problems;
        std::function<PreparedReport()> build;
    };
    Run envelopeRun() const;
    // tenvelopesizemenu.cpp: the size button and menu, the printer's paper check and the
    // sender picture rows of the envelope tab.
    void addEnvelopeSizeRows(QFormLayout *form, QWidget *tab);
    void addSenderPictureRows(QFormLayout *form, QWidget *tab);
    // tenvelopefontrows.cpp: the font lists and the sizes with their samples.
    void addEnvelopeFontRows(QFormLayout *form, QWidget *tab);
    void addEtiquetteFontRow(QFormLayout *form, QWidget *tab);
    // The label page's orientation and its A4 button; the corrections, usable only while the
    // text is not centred.
    void addEtiquettePageRows(QFormLayout *form, QWidget *tab);
    QLabel *sample(QWidget *tab, const QString &name, const QString &key,
                   const QString &fallback);
    void chooseFont(QComboBox *list, const QString &family);
    static QString fontName(const QComboBox *list, const QString &fallback);
    void drawFontSamples();
    // tenvelopechanges.cpp: the fields whose changes make a template worth saving.
    void watchChanges();
    EnvelopeSizeCheck sizeCheck();
    std::optional<QList<quint16>> envelopePapers();
    void showSizes(const QList<quint16> &papers);
    void envelopePrinterChanged();
    void warnAtSizeButton(const QString &key, const QString &fallback);
    Run etiquetteRun() const;
    QString text(const QString &key, const QString &fallback) const;
    QSpinBox *spin(const QString &name, int minimum, int value);
    QCheckBox *check(const QString &name, const QString &key, const QString &fallback);

    TReportForm &m_form;
    DialogService &m_dialogs;
    AddressSource m_source;
    QList<int> m_customerIds;
    AddressTemplates m_templates;
    AskName m_askName;
    LabelPreview m_preview;
    PaperList m_papers;
    int m_envelopeId = 0;
    int m_etiquetteId = 0;
    int m_paperSize = 27;
    bool m_needSaveEnvelope = false;
    bool m_needSaveEtiquette = false;

public:
    struct
    {
        QTabWidget *PcMain = nullptr;
        QComboBox *CobEnvelopeTemplates = nullptr, *CobEtiquetteTemplates = nullptr;
        QPushButton *BuSaveEnvelope = nullptr, *BuDeleteEnvelope = nullptr,
                    *BuSaveEtiquette = nullptr, *BuDeleteEtiquette = nullptr;
        QPushButton *BuPrintEnvelope = nullptr, *BuPrintEtiquette = nullptr;
        QPushButton *BuPreviewEnvelope = nullptr, *BuPreviewEtiquette = nullptr;
        QComboBox *CobPrinterEnvelope = nullptr, *CobPrinterEtiquette = nullptr;
        QSpinBox *SpeSenderLeft_Envelope = nullptr, *SpeSenderTop_Envelope = nullptr,
                 *SpeSenderWidth_Envelope = nullptr, *SpeRecipientLeft_Envelope = nullptr,
                 *SpeRecipientTop_Envelope = nullptr, *SpeRecipientWidth_Envelope = nullptr,
                 *SpeFontSize_Envelope_Sender = nullptr, *SpeFontSize_Envelope_Recipient = nullptr,
                 *SpeEnvelopeCounter = nullptr;
        QComboBox *CobFont_Envelope = nullptr;
        QLabel *LaSenderSample_Envelope = nullptr, *LaRecipientSample_Envelope = nullptr;
        QComboBox *CobOrientation_Envelope = nullptr;
        QPushButton *BuEnvelopeSize = nullptr;
        QLabel *LaEnvelopeSize = nullptr;
        QMenu *PmEnvelopeSize = nullptr;
        QCheckBox *ChbSenderLogo = nullptr;
        QLineEdit *EdLogoPath = nullptr;
        QPushButton *BuLogoPath = nullptr;
        QCheckBox *ChbContactPerson = nullptr, *ChbRecipientInBorder_Envelope = nullptr,
                  *ChbPrintInvoiceAddress_Envelope = nullptr, *ChbPrintCountry_Envelope = nullptr;
        QSpinBox *SpePageWidth_Etiquette = nullptr, *SpePageHeight_Etiqutte = nullptr,
                 *SpeTopmargin_Etiquette = nullptr, *SpeBottomMargin_Etiquette = nullptr,
                 *SpeLeftMargin_Etiquette = nullptr, *SpeRightMargin_Etiquette = nullptr,
                 *SpeTicketCount_Etiquette = nullptr, *SpeTicketHeight_Etiquette = nullptr,
                 *SpeTextWidth_Etiquette = nullptr, *SpeTextHeight_Etiquette = nullptr,
                 *SpeCorrectionTop_Etiquette = nullptr, *SpeCorrectionLeft_Etiquette = nullptr,
                 *SpeFontSize_Etiquette = nullptr, *SpeEtiquetteCounter = nullptr;
        QComboBox *CobFont_Etiquette = nullptr, *CobOrientation_Etiquette = nullptr;
        QPushButton *BuA4_Etiquette = nullptr;
        QLabel *LaSample_Etiquette = nullptr;
        QCheckBox *ChbEndlessHeight_Etiquette = nullptr, *ChbCenter_Etiquette = nullptr,
                  *ChbTicketBorder_Etiquette = nullptr, *ChbPrintInvoiceAddress_Etiquette = nullptr,
                  *ChbPrintCountry_Etiquette = nullptr;
    } ui; // member name == objectName
};

// Opens the window modally for the customers of a list (or one customer with copies), on the
// label tab when labels is set.
void ShowEnvelopePrint(TReportForm &form, DialogService &dialogs, AddressSource source,
                       const QList<int> &customerIds, bool labels, QWidget *parent = nullptr,
                       const LabelPreview &preview = {});
