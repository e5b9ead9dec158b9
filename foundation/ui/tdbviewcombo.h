#pragma once

#include "foundation/dataset/dataset.h"

#include <QComboBox>

#include <functional>
#include <memory>

class TDBViewCombo;

// The view combo's link to its dataset: resolves the field, reloads the items when the rows
// change and moves the selection when the dataset scrolls.
class TViewComboLink : public DataLink
{
public:
    explicit TViewComboLink(TDBViewCombo &combo)
        : FDBViewCombo(combo)
    {}

    void activeChanged(bool active) override;
    void dataSetChanged() override;
    void dataSetScrolled(int oldRow, int newRow) override;

    TDBViewCombo &FDBViewCombo;
    QString FDataFieldName;
    Field *FDataField = nullptr;
    bool FReading = false;
};

// A drop-down list of one field of every record of a dataset, one item per record; the selected
// item and the dataset's current record move together.
class TDBViewCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit TDBViewCombo(QWidget *parent = nullptr);
    ~TDBViewCombo() override;

    // The data source; null unbinds. The dataset must outlive the binding.
    DataSet *DataSource() const { return m_dataSet; }
    void setDataSource(DataSet *dataSet);
    QString DataField() const { return m_link->FDataFieldName; }
    void setDataField(const QString &fieldName);

    // Reloads the items and selects the current record's, without moving the dataset.
    void Refresh();
    // Selects the item and moves the dataset to its record.
    void setItemIndex(int index);
    int oldIndex() const { return FOldIndex; }

    // Runs after the user or setItemIndex changed the selection (and moved the dataset).
    std::function<void()> OnChange;

protected:
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    friend class TViewComboLink;
    void resolveField();
    void selectionChanged(int index);
    void selectQuietly(int index);

    std::unique_ptr<TViewComboLink> m_link;
    DataSet *m_dataSet = nullptr;
    int FOldIndex = -1;
    bool FChanging = false;
};
