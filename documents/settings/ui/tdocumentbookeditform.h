#pragma once

#include "documents/settings/documentbookrules.h"

#include "foundation/ui/tbaseform.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The dialog that creates a document book of a kind or changes the current one; the rules are
// DocumentBookEditor's.
class TDocumentBookEditForm : public TBaseForm
{
    Q_OBJECT
public:
    TDocumentBookEditForm(TDataForm &data, const DocumentBookKind &kind, DataSet &books,
                          QWidget *parent = nullptr);

    void PrepareNew();
    void PrepareModify();
    // The OK button: true when the book was saved and the window closes.
    bool BuOkClick();

    std::function<void(const QString &title, const QString &text, QWidget *control)> showBalloon;

    struct
    {
        QLineEdit *DbeName = nullptr;
        QLineEdit *EdPrefix = nullptr;
        QSpinBox *SeNumber = nullptr;
        QSpinBox *SeSuffix = nullptr;
        QSpinBox *DbeCopies = nullptr;
        QCheckBox *DbcActive = nullptr;
        QCheckBox *DbcDefault = nullptr;
        QCheckBox *DbcStrict = nullptr;
        QLabel *LaNumberSample = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;

private:
    void showEntry();
    void refreshSample();
    DocumentBookEntry typed() const;

    DocumentBookEditor m_editor;
    const DocumentBookKind &m_kind;
};
