#pragma once

#include "foundation/ui/tbaseframe.h"
#include "masterdata/products/ui/tproducteditform.h"

#include <functional>
#include <memory>

class DialogService;
class QPushButton;
class QTableWidget;
class TDataForm;
class TWSDataForm;

// The products page: the list of products with the New and Modify commands, which open the
// product editor. It owns the program's one product editor.
class TProductListFrame : public TBaseFrame
{
    Q_OBJECT
public:
    TProductListFrame(TDataForm &data, TWSDataForm &ws, DialogService &dialogs,
                      ProductEditorHost &host, std::function<ProductEditorSettings()> settings,
                      QWidget *parent = nullptr);
    ~TProductListFrame() override;

    ProductEditSession &editSession() { return *m_session; }
    TProductEditForm &ProductEditForm() { return *m_editor; }

    void RefreshList();
    int currentProductId() const;
    // The commands: the editor's modal result.
    int NewProduct();
    int ModifyProduct();
    // Puts the selected products into one category (TCategoryGroupAssignForm).
    int AssignCategory();
    QList<int> selectedProductIds() const;

    struct
    {
        QTableWidget *GrProducts = nullptr;
        QPushButton *BuNewProduct = nullptr;
        QPushButton *BuModifyProduct = nullptr;
        QPushButton *BuGroupAssign = nullptr;
    } ui;

private:
    TDataForm &m_data;
    TWSDataForm &m_ws;
    std::unique_ptr<ProductEditSession> m_session;
    std::unique_ptr<TProductEditForm> m_editor;
};
