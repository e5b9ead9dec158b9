#pragma once

#include "masterdata/codetables/codetableservices.h"
#include "masterdata/codetables/ui/codetableforms.h"

class DataSet;
class TKvDBGridXE;

// The picker of a code table: a grid of one column over the table's dataset, OK and Cancel. A
// typed character moves to the first row whose text begins with it. The chosen row is the
// dataset's current row; the picker writes nothing.
class TCodeSelectForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TCodeSelectForm(DataSet &dataSet, const QString &fieldName, QWidget *parent = nullptr);
    ~TCodeSelectForm() override;

    TKvDBGridXE *Grid() const { return m_grid; }

protected:
    void setTexts() override;
    bool FormKeyDown(QKeyEvent *event) override;
    void FormActivate() override;

private:
    DataSet &m_dataSet;
    QString m_fieldName;
    TKvDBGridXE *m_grid = nullptr;
};

// The picker of VAT rates for a document line: positions TaxT on the rate named in the field of
// the caller's dataset (any letter case), else on the default rate, and shows it; true when the
// user confirmed, the rate being TaxT's current row.
bool SelectTax(CodeTableServices &services, const DataSet &caller, const QString &fieldName,
               QWidget *parent = nullptr);
// The same for quantity units over MeT.
bool SelectQuantityUnit(CodeTableServices &services, const DataSet &caller,
                        const QString &fieldName, QWidget *parent = nullptr);
