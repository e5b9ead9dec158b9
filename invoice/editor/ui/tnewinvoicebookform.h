#pragma once

#include "invoice/editor/invoicebookeditor.h"

#include "foundation/ui/keyedtexts.h"
#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class TConfig;
class TDataForm;

// The dialog that creates an invoice book or changes the current one of InvoiceBooksT. The
// window's controls are copied into the row at OK; the rules are InvoiceBookEditor's.
class TNewInvoiceBookForm : public TBaseForm
{
    Q_OBJECT
public:
    TNewInvoiceBookForm(TDataForm &data, TConfig &config, DialogService &dialogs,
                        QWidget *parent = nullptr);

    // Open the dialog modally; each prepares its row first (PrepareNew / PrepareModify).
    void NewInvoiceBook();
    void ModifyInvoiceBook();
    void PrepareNew();
    void PrepareModify();

    // The OK button: true when the book was saved and the window closes.
    bool BuOkClick();
    void BuCancelClick();

    // Shows a refusal at its control; the shell hands the main window's balloon.
    std::function<void(const QString &title, const QString &text, QWidget *control)> showBalloon;
    QString lastBalloonText() const { return m_lastBalloon; }

private:
    void showRow();
    void RefreshNumberSample();
    void ProviderNeedSet();
    void balloonAt(QWidget *control, const QString &key);

    TDataForm &m_data;
    DialogService &m_dialogs;
    InvoiceBookEditor m_editor;
    QString m_lastBalloon;
    KeyedTexts m_texts;

    struct
    {
        QLineEdit *EdPrefix = nullptr;
        QSpinBox *SeNumber = nullptr;
        QSpinBox *SeSuffix = nullptr;
        QLineEdit *DbeName = nullptr;
        QLineEdit *DbeCopies = nullptr;
        QCheckBox *DbcActive = nullptr;
        QCheckBox *DbcDefault = nullptr;
        QCheckBox *DbcOSS = nullptr;
        QComboBox *DbcCurrency = nullptr;
        QPlainTextEdit *DbmMoreInfo = nullptr;
        QLabel *LaNumberSample = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
    bool m_wasDefault = false;
};
