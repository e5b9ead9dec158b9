#pragma once

#include "exchange/masterdatacsv/stagedrows.h"

#include "foundation/ui/tbaseform.h"

#include <functional>
#include <utility>

class DialogService;
class QComboBox;
class QPushButton;
class QTableWidget;

// What one run of the preview's Import button did: ok false when nothing was changed (error
// names the language key of the reason); the rows not taken stay in the preview.
struct MasterDataImportRun
{
    bool ok = false;
    QString error;
    QList<StagedRow> left;
};

// The rows read from a customer or product file, shown for correction before they are written:
// the grid is edited in place, rows are added and deleted, and Import writes what is acceptable
// and keeps the rest for another try. The product preview chooses the language names are
// matched and written in and whether products are identified by id and name or by barcode.
// The rows live in the window only; nothing is staged in a shared table.
class TMasterDataImportViewForm : public TBaseForm
{
    Q_OBJECT
public:
    enum class Kind { Customers, Products };
    using Languages = QList<std::pair<QString, QString>>; // locale, name
    using Import = std::function<MasterDataImportRun(const QList<StagedRow> &rows,
                                                     const QString &locale, bool byBarcode)>;

    TMasterDataImportViewForm(Kind kind, const StagedRead &read, DialogService &dialogs,
                              Import import, const Languages &languages = {},
                              const QString &defaultLocale = {}, QWidget *parent = nullptr);

    // The rows as the grid holds them now.
    QList<StagedRow> rows() const;
    void BuImportClick();

    QTableWidget *DbgPreview = nullptr;
    QPushButton *BuNew = nullptr;
    QPushButton *BuDelete = nullptr;
    QPushButton *BuImport = nullptr;
    QPushButton *BuClose = nullptr;
    QComboBox *DbcLanguage = nullptr;     // products only
    QComboBox *CobIdentifyField = nullptr; // products only: 0 id and name, 1 barcode

private:
    QString text(const QString &key, const QString &fallback) const;
    void showRows(const QList<StagedRow> &rows);
    void addRow();

    Kind m_kind;
    QStringList m_columns; // the file's columns shown, ID aside
    DialogService &m_dialogs;
    Import m_import;
};
