#pragma once

#include "exchange/exportfiles/exportfile.h"

#include "foundation/ui/tbaseform.h"

#include <functional>

class DialogService;
class QCheckBox;
class QComboBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class TConfig;

// The customer or product list into a CSV file with the columns the user ticks: the file's
// separator and string marker (kept in the CSV settings), the header from the column names
// (readable back by the import) or from their captions, and for products the further category
// columns.
class TMasterDataExportForm : public TBaseForm
{
    Q_OBJECT
public:
    enum class Kind { Customers, Products };
    // Writes the file: the path, the ticked columns, the further categories, captions header.
    using Write = std::function<ExportResult(const QString &path, const QStringList &chosen,
                                             bool allCategories, bool captionsHeader)>;

    TMasterDataExportForm(Kind kind, const QStringList &columns, DialogService &dialogs,
                          std::function<TConfig &()> config, Write write,
                          QWidget *parent = nullptr);

    QStringList chosenColumns() const;
    void BuExportClick();

    QListWidget *LiFields = nullptr;
    QComboBox *CoBseparator = nullptr;
    QComboBox *CoBdelimiter = nullptr;
    QRadioButton *RbOriginalFieldName = nullptr;
    QRadioButton *RbLanguagedFieldName = nullptr;
    QCheckBox *ChbExportAllCategory = nullptr; // products only
    QPushButton *BuCheckAll = nullptr;
    QPushButton *BuExport = nullptr;
    QPushButton *BuCancel = nullptr;
    // The file to write; unset: the save dialog (tests set it). Empty: cancelled.
    std::function<QString()> chooseFile;

private:
    QString text(const QString &key, const QString &fallback) const;

    Kind m_kind;
    DialogService &m_dialogs;
    std::function<TConfig &()> m_config;
    Write m_write;
};
