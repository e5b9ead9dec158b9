#pragma once

#include "foundation/shared/mainparams.h"
#include "foundation/ui/dialoglayout.h"
#include "foundation/ui/tbaseform.h"

#include <QPointer>

class DialogService;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class TConfig;

// The yes/no question, made for one question and released after it: Yes, No, optional Cancel and
// two optional extra buttons, and optionally the printer, the print language and a second
// print language to choose along with the answer.
class TConfirmationForm : public TBaseForm
{
    Q_OBJECT
public:
    // The dialog service shows the refusal of two equal print languages.
    explicit TConfirmationForm(DialogService &dialogs, QWidget *parent = nullptr);
    ~TConfirmationForm() override;

    // Asks modally; 0 yes, 1 no or Escape, 2 cancel or any other close, 3 and 4 the extra
    // buttons of the e-invoice and remote-print kinds, 5 and 6 a yes with the preview or the
    // PDF file chosen in the printer list.
    int Confirm(const QString &ConfirmText, bool EnableCancel, bool EnablePrinterList,
                bool EnableLanguageList, bool EnableSecondLanguageList,
                const QString &SecondLanguageCheckboxText, bool TopMost,
                TConfirmationOtherButtonType OtherButton1Type,
                TConfirmationOtherButtonType OtherButton2Type, TConfirmationType ConfirmationType);

    // Replace the Yes and No captions when not empty; cleared when the window closes.
    QString CustomButton1Caption() const { return m_customButton1Caption; }
    void setCustomButton1Caption(const QString &caption) { m_customButton1Caption = caption; }
    QString CustomButton2Caption() const { return m_customButton2Caption; }
    void setCustomButton2Caption(const QString &caption) { m_customButton2Caption = caption; }
    // Receives the focus when the window activates; cleared when it closes.
    QWidget *CustomFocusedControl() const { return m_customFocusedControl; }
    void setCustomFocusedControl(QWidget *control) { m_customFocusedControl = control; }
    // The printer list's entries after the printers: the preview and the PDF file; an empty
    // caption leaves its entry out. Set before Confirm.
    void setFileOutputs(const QString &previewEntry, const QString &pdfEntry)
    {
        m_previewEntry = previewEntry;
        m_pdfEntry = pdfEntry;
    }
    // The button of a number: 1 yes, 2 no, 3 first extra, 4 second extra; null for others.
    QPushButton *buttonByNumber(int number) const;

protected:
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void buildUi();
    void showImages(TConfirmationType type);
    void fillLists();
    void CoBprinterlistChange();
    void CobLanguageChange();
    void CobSecondLanguageChange();
    void ChbEnableSecondLanguageClick();
    void BuOther1Click();
    void BuOther2Click();
    void ProviderNeedSet();
    QString otherButtonCaption(TConfirmationOtherButtonType type) const;
    TConfig *config() const;

    DialogService &m_dialogs;
    bool m_enableCancel = false;
    bool m_topMost = false;
    TConfirmationOtherButtonType m_otherButton1Type = cobtDisabled;
    TConfirmationOtherButtonType m_otherButton2Type = cobtDisabled;
    bool m_enableLanguage = false;
    bool m_enableSecondLanguage = false;
    QPointer<QWidget> m_customFocusedControl;
    QString m_customButton1Caption;
    QString m_customButton2Caption;
    QString m_previewEntry;
    QString m_pdfEntry;
    PrinterListEntries m_printerList;

    struct
    {
        QLabel *LaMessage = nullptr;
        QLabel *ImConfirm = nullptr;
        QLabel *ImWarning = nullptr;
        QLabel *ImError = nullptr;
        QLabel *ImNAV = nullptr;
        QFrame *PaQUILMO = nullptr;
        QLabel *ImQUILMO = nullptr;
        QFrame *PaOSS = nullptr;
        QLabel *ImOSS = nullptr;
        QFrame *PaGombok = nullptr;
        QPushButton *BuYes = nullptr;
        QPushButton *BuNo = nullptr;
        QPushButton *BuCancel = nullptr;
        QPushButton *BuOther1 = nullptr;
        QPushButton *BuOther2 = nullptr;
        QFrame *PaPrinter = nullptr;
        QComboBox *CoBprinterlist = nullptr;
        QFrame *PaLanguage = nullptr;
        QComboBox *CobLanguage = nullptr;
        QCheckBox *ChbEnableSecondLanguage = nullptr;
        QComboBox *CobSecondLanguage = nullptr;
    } ui;
};
