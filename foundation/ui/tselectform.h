#pragma once

#include "foundation/ui/selectsearch.h"
#include "foundation/ui/tbaseform.h"

#include <QStringList>

#include <optional>

class DataSet;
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

    // A row the user picked: its "ID" and "NAME".
    struct Picked
    {
        int id = 0;
        QString name;
    };
    // Shows the dialog over rows (opened when closed) with the fields of its three columns and
    // the search text typed so far; the picked row, or nothing when cancelled or empty.
    // restoreIndex (when not empty) is the index the rows get back afterwards.
    static std::optional<Picked> pick(QWidget *parent, DataSet &rows, const QStringList &columns,
                                      const QString &search, const SelectDataSets &dataSets,
                                      const QString &restoreIndex);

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
