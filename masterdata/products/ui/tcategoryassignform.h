#pragma once

#include "foundation/ui/tbaseform.h"

class ProductEditSession;
class QPushButton;
class QTreeWidget;
class TKvDBGridXE;

// The categories of the product being edited: the whole tree beside the product's links. An
// add is written at once; a removal waits until the product is saved.
class TCategoryAssignForm : public TBaseForm
{
    Q_OBJECT
public:
    TCategoryAssignForm(ProductEditSession &session, QWidget *parent = nullptr);

    void addCurrent();
    void removeCurrent();

    struct
    {
        QTreeWidget *TvCategory = nullptr;
        TKvDBGridXE *GrSelected = nullptr;
        QPushButton *BuAdd = nullptr;
        QPushButton *BuRemove = nullptr;
        QPushButton *BuCloseAssign = nullptr;
    } ui;

private:
    void fillTree();

    ProductEditSession &m_session;
};

// Fills a tree with the categories (ID, PARENTID, NAMEWITHORDER, STATUS) of the database, each
// item carrying its id (Qt::UserRole) and status (Qt::UserRole + 1); marked ones struck out.
class Connection;
void fillCategoryTree(QTreeWidget *tree, Connection &db);
