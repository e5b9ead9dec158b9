#pragma once

#include "invoice/editor/templateeditor.h"

#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class DialogService;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TDataForm;
struct TLoginedUserData;

// The editor of a draft's other text with template choice and saving, and the editor of one
// template (its name and text).
class TSablonEditForm : public TBaseForm
{
    Q_OBJECT
public:
    TSablonEditForm(TDataForm &data, DialogService &dialogs, QWidget *parent = nullptr);

    // Prepares the window for the mode and shows it modally; OK applies the result.
    void InitialPage(int DocumentCode, TSzolgReszletType Mode);
    // Prepares the window without showing it (what InitialPage does before the modal run).
    void Prepare(int DocumentCode, TSzolgReszletType Mode);
    // The OK button: false (the window stays) when a template lacks its name or text.
    bool BuOkClick();

    TemplateEditor &Templates() { return m_templates; }

private:
    void FillTemplateList(const QString &name);
    void CobTemplateListChange();
    void BuSelectsablonClick();
    void BuSavesablonClick();
    void ProviderNeedSet();

    TDataForm &m_data;
    DialogService &m_dialogs;
    TemplateEditor m_templates;
    bool m_filling = false;

    struct
    {
        QPlainTextEdit *Mszolgreszlet = nullptr;
        QPushButton *LaClearText = nullptr;
        QWidget *PaMaintenanceHeader = nullptr;
        QLabel *LaSablonName = nullptr;
        QLineEdit *Esablonname = nullptr;
        QWidget *PaChoiceHeader = nullptr;
        QComboBox *CobTemplateList = nullptr;
        QLabel *LaSablonNewName = nullptr;
        QLineEdit *Esablon_newname = nullptr;
        QPushButton *BuSelectsablon = nullptr;
        QPushButton *BuSavesablon = nullptr;
        QPushButton *BuOK = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};

// The template picker: names with a search field; OK leaves the chosen template as the current
// row of the data module's SzolgsablonT.
class TSelectSablonForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TSelectSablonForm(TDataForm &data, QWidget *parent = nullptr);

    // Moves the list to the first name that begins with the text, in any letter case.
    void SearchChange(const QString &text);
    // Makes the selected name the current template; false when none is selected.
    bool Choose();

private:
    void fill();

    TDataForm &m_data;
    QLineEdit *m_search = nullptr;
    QListWidget *m_list = nullptr;
};

// The template list of the maintenance tree: names beside the current template's text, New,
// Modify, Delete and Refresh. Needs right 45.
class TOtherSablonServiceFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    // TemplatesAllowed: the logged-in user holds the templates right.
    TOtherSablonServiceFrame(TDataForm &data, DialogService &dialogs,
                             std::function<bool()> TemplatesAllowed, QWidget *parent = nullptr);

    void Load() override;
    void UserTiltHandler() override;

    void BuNewClick();
    void BuModifyClick();
    void BuDeleteClick();
    void BuRefreshClick();

private:
    void fill();
    void showCurrent();
    void ProviderNeedSet();

    TDataForm &m_data;
    DialogService &m_dialogs;
    std::function<bool()> m_templatesAllowed;
    QListWidget *m_list = nullptr;
    QPlainTextEdit *m_text = nullptr;
    QPushButton *m_new = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_refresh = nullptr;
};
