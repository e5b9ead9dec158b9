#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class InvoiceEditor;
class KeyedTexts;
class QLineEdit;
class QPushButton;

// The supplier (own company) of the deposit invoice tab (PaSupplier_DepInv): the deposit draft's
// supplier data with the address split into its parts, read only here. The supplier button
// opens the issuer editor for supervisors; a click on a field says where the data are changed.
class TDepositSupplierPanel : public QWidget
{
public:
    // Its captions are named in the tab's texts, which set them at each change of language.
    TDepositSupplierPanel(InvoiceEditor &editor, KeyedTexts &texts, QWidget *parent);

    // The deposit draft's supplier data; empty without a draft.
    void ShowFields();
    // The supplier button is for supervisors only, whatever the draft's state.
    void EnableFields(bool enable);
    // The supplier button (BuSelectSupplier_DepInv): the issuer editor, whose saved data go into
    // the deposit draft, then draftChanged; else where the supplier's data are changed.
    void BuSelectSupplier_DepInvClick();

    // The issuer editor for the deposit draft (true on OK); unset: none.
    std::function<bool()> editIssuer;
    std::function<void()> draftChanged;

private:
    InvoiceEditor &m_editor;
    QPushButton *m_button = nullptr;
    QList<std::pair<QLineEdit *, QString>> m_fields; // each edit with its header field
};
