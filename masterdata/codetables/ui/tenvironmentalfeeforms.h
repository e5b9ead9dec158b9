#pragma once

#include "masterdata/codetables/envfeecodes.h"
#include "masterdata/codetables/ui/codetableforms.h"
#include "masterdata/codetables/ui/tcodetablepage.h"

class DataSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

// The environmental fee item editor on the current row of EnvFeeCodesT (insert or edit state):
// the code is built from the parts of one of four kinds, the parts fill name, fee type and clause
// text, and OK checks and fills the row; the caller posts or cancels. With the lock on (an item
// in use) only the clause text and the charge may change.
class TEnvironmentalFeeEditForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TEnvironmentalFeeEditForm(DataSet &envFeeCodesT, bool modifyState, QWidget *parent = nullptr);

    // The user's choice of a kind, with its side effects.
    void chooseKind(EnvFeeCodeKind kind);
    // The user typed or picked a part (index in the kind's part order).
    void partChanged(EnvFeeCodeKind kind, int index, bool fromMenu);
    QString sampleCode() const;

protected:
    void setTexts() override;
    bool okClicked() override;
    void FormActivate() override;

private:
    void loadRow();
    void applyKindLayout();
    QLineEdit *partEdit(EnvFeeCodeKind kind, int index) const;
    QStringList partsOf(EnvFeeCodeKind kind) const;
    void rebuildSample();
    void syncMenuButtons();
    void addMenuButton(QLineEdit *edit, const QList<EnvFeeMenuItem> &items, EnvFeeCodeKind kind,
                       int index, QLayout *row);

    DataSet &m_codes;
    bool m_modifyState;
    bool m_activated = false;
    EnvFeeCodeKind m_kind = EnvFeeCodeKind::Packaging;
    QList<QRadioButton *> m_kindRadios;             // by kind, 1 to 4
    QList<QList<QLineEdit *>> m_parts;              // by kind, 1 to 4
    QList<std::pair<QLineEdit *, QPushButton *>> m_menuButtons;
    struct
    {
        QLabel *LaSampleCode = nullptr;
        QLineEdit *EdName = nullptr;
        QComboBox *CbCodeType = nullptr;
        QPlainTextEdit *MeText = nullptr;
        QLineEdit *EdCharges = nullptr;
    } ui;
};

// The environmental fee items of the maintenance tree, shown while fee handling is on.
class TEnvironmentalFeeServiceFrame : public TCodeTablePage
{
    Q_OBJECT
public:
    explicit TEnvironmentalFeeServiceFrame(CodeTableServices &services, QWidget *parent = nullptr);

    void Load() override {}

protected:
    void newItem() override;
    void modifyItem() override;
    void deleteItem() override;

private:
    void edit(bool isNew);
};
