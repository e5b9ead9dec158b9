#pragma once

#include "foundation/ui/selectsearch.h"
#include "foundation/ui/tbaseform.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class TKvDBGridXE;

// The dialog through which the document pages let the user pick a product, a customer or a
// category: a grid over the dataset the caller chooses, with an incremental search on one of its
// three columns and, for the product view, a barcode search that keeps the dialog open.
//
// Callers bind the grid (DbgSelect()->setDataSet), name its three columns' fields, put the text
// typed so far into Epos() (which positions the grid), show the window modally and, on OK, read
// the chosen record from the dataset's current position.
class TSelectForm : public TBaseForm
{
    Q_OBJECT
public:
    explicit TSelectForm(QWidget *parent = nullptr);
    ~TSelectForm() override;

    // The customer list, product view and category list of the webshop data.
    void setDataSets(const SelectDataSets &dataSets);

    TKvDBGridXE *DbgSelect() const { return ui.DbgSelect; }
    QLineEdit *Epos() const { return ui.Epos; }
    const SelectSearch &search() const { return m_search; }

    void BuOkClick();

protected:
    void FormActivate() override;
    void FormClose(TCloseAction &action) override;
    bool FormKeyDown(QKeyEvent *event) override;

private:
    void buildUi();
    void ProviderNeedSet();
    void followGrid();
    void CobSearchSourceListChange();
    void EposChange();
    void barcodeEntered();
    void showResult(SelectSearch::Result result);
    int productSearchBy() const;

    SelectSearch m_search;
    struct
    {
        TKvDBGridXE *DbgSelect = nullptr;
        QFrame *Panel1 = nullptr;
        QLabel *ImSearch = nullptr;
        QComboBox *CobSearchSourceList = nullptr;
        QLineEdit *Epos = nullptr;
        QFrame *Panel2 = nullptr;
        QPushButton *BuOk = nullptr;
        QPushButton *BuCancel = nullptr;
    } ui;
};
