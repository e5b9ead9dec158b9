#pragma once

#include "foundation/ui/tbaseform.h"
#include "foundation/ui/tbasesettingsframe.h"

#include <functional>

class DialogService;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTreeWidget;
class TDataForm;
class TWSDataForm;

// What the category page needs from around it.
struct CategoryPageHost
{
    std::function<bool()> webshopEnabled = [] { return false; };
    // The logged-in user may use the categories.
    std::function<bool()> accessAllowed = [] { return true; };
    QString programFolder;
    // The webshop's upload and download of the categories; unset: not offered.
    std::function<bool()> uploadCategories;
    std::function<bool()> downloadCategories;
    // Told after the tree changed (the product list's category filter follows it).
    std::function<void()> treeChanged;
};

// The category tree of the master-data maintenance: new category beside or below the current
// one, edit, delete (new ones at once, uploaded ones marked for the webshop), search.
class TCategoryServiceFrame : public TBaseSettingsFrame
{
    Q_OBJECT
public:
    TCategoryServiceFrame(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                          CategoryPageHost host, QWidget *parent = nullptr);

    void Load() override;
    void UserTiltHandler() override;
    void WebshopGUIHandler(bool enableWebshop);
    void RefreshCategoryTree();
    void RefreshCategoryPage(int categoryId);

    // The commands; the editor's result decides (a test may answer for it).
    void CreateCategory(int parentId);
    void NewSibling();
    void NewChild();
    void EditCategory();
    void DeleteCategory();
    void Search(const QString &text);
    int currentCategory() const;
    std::function<int(int categoryId, int order)> runEditor;

    struct
    {
        QTreeWidget *DbtvCategory = nullptr;
        QLineEdit *EdSearch = nullptr;
        QPushButton *BuNewSibling = nullptr;
        QPushButton *BuNewChild = nullptr;
        QPushButton *BuModify = nullptr;
        QPushButton *BuDelete = nullptr;
        QPushButton *BuRefresh = nullptr;
        QPushButton *BuUpload = nullptr;
        QPushButton *BuNetRefresh = nullptr;
    } ui;

private:
    // The buttons' captions in the language in use.
    void applyTexts();
    void selectCategory(int categoryId);
    QStringList locales();

    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    CategoryPageHost m_host;
};

// One category's names per language, its order and its picture.
class TCategoryEditForm : public TBaseForm
{
    Q_OBJECT
public:
    TCategoryEditForm(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                      QString programFolder, int categoryId, int categoryOrder,
                      QWidget *parent = nullptr);

    int CategoryID = 0;
    int CategoryOrder = 0;
    void done(int result) override;
    void chooseImage(const QString &path);

    struct
    {
        QTableWidget *DbgCategory = nullptr;
        QSpinBox *SpeCategoryOrder = nullptr;
        QLineEdit *DbeImage = nullptr;
        QPushButton *BuImageLoad = nullptr;
        QPushButton *BuImageView = nullptr;
        QPushButton *BuImageDelete = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;

private:
    void setButtons();

    TDataForm &m_data;
    TWSDataForm &m_ws;
    DialogService &m_dialogs;
    QString m_programFolder;
};

// Puts the selected products into one category, creating it when it does not exist yet.
class TCategoryGroupAssignForm : public TBaseForm
{
    Q_OBJECT
public:
    TCategoryGroupAssignForm(TDataForm &data, TWSDataForm &ws, QList<int> productIds,
                             QWidget *parent = nullptr);

    void Search(const QString &text);
    void SaveAsNewAndAssign();
    void done(int result) override;
    bool deselectAfterAssign() const;

    struct
    {
        QLineEdit *EdSearchGroup = nullptr;
        QListWidget *LbCategories = nullptr;
        QCheckBox *ChbDeselect = nullptr;
        QPushButton *BuNewAndAssign = nullptr;
        QPushButton *BuAssign = nullptr;
        QPushButton *BuCancelGroup = nullptr;
    } ui;

private:
    void fill();

    TDataForm &m_data;
    TWSDataForm &m_ws;
    QList<int> m_productIds;
};
