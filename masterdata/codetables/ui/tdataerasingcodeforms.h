#pragma once

#include "masterdata/codetables/dataerasingcodes.h"
#include "masterdata/codetables/ui/codetableforms.h"
#include "masterdata/codetables/ui/tcodetablepage.h"

#include <functional>

class DataSet;
class QCheckBox;
class QLineEdit;

// The editor of one data-erasing code on the current row of DataErasingCodeT (insert or edit
// state): the code is typed in four groups of four when the mask setting is on; OK refuses a
// code that is not 16 letters and digits or that another row holds, and writes it cleaned.
class TDataErasingCodeEditForm : public TCodeTableForm
{
    Q_OBJECT
public:
    TDataErasingCodeEditForm(CodeTableServices &services, DataSet &codes, bool useMask,
                             QWidget *parent = nullptr);

    QLineEdit *DbeCode = nullptr;

protected:
    void setTexts() override;
    bool okClicked() override;

private:
    CodeTableServices &m_services;
    DataSet &m_codes;
};

// The data-erasing codes of the maintenance tree, shown while the codes are switched on: the
// codes with their issued mark, new, modify and delete of free codes, and the import of a file of
// codes.
class TDataErasingCodeServiceFrame : public TCodeTablePage
{
    Q_OBJECT
public:
    explicit TDataErasingCodeServiceFrame(CodeTableServices &services, QWidget *parent = nullptr);

    void Load() override {}
    // Imports the codes of the file and tells the result.
    void ImportDataErasingCodes(const QString &fileName);
    // The file of codes the user picks; empty: cancelled. A file dialog by default.
    std::function<QString()> chooseImportFile;

    QCheckBox *ChbAttachedFilter = nullptr;
    QPushButton *BuImport = nullptr;

protected:
    void newItem() override;
    void modifyItem() override;
    void setTexts() override;

private:
    void edit(bool isNew);
    bool useMask() const;
};
