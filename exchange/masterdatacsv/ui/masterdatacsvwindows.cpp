// The customer and product pages' CSV windows: a list into a file and a file into the master data.
#include "exchange/masterdatacsv/ui/masterdatacsvwindows.h"

#include "data/datamodule/tdataform.h"
#include "exchange/masterdatacsv/customercsv.h"
#include "exchange/masterdatacsv/productcsv.h"
#include "exchange/masterdatacsv/ui/tmasterdataexportform.h"
#include "exchange/masterdatacsv/ui/tmasterdataimportviewform.h"
#include "exchange/masterdatacsv/ui/tproductcategoryexportform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "webshop/wsdataform.h"

using namespace Qt::StringLiterals;

using ExportFile::textOr;

namespace {

// Empty values of the rows clear the stored ones when the user says so.
bool emptyValuesClear(const QList<StagedRow> &rows, DialogService &dialogs,
                      const TKorvProvider *texts)
{
    // No question is asked when no value is empty, as the answer would change nothing.
    if (!StagedRows::hasEmptyValues(rows))
        return false;
    ConfirmationRequest request;
    request.text = textOr(texts, u"ImportEmptyValuesConfirmation"_s,
                          u"Clear the stored values with the empty ones?"_s);
    // Any answer other than yes keeps the stored values; it does not stop the import.
    return dialogs.Confirmation(request) == crYes;
}

// The file's rows, or the reason they could not be read shown.
bool readRows(const StagedRead &read, DialogService &dialogs, const TKorvProvider *texts)
{
    if (read.ok)
        return true;
    // The error is a translation key and doubles as its own fallback text. An unknown column FOO
    // shows the text of ImportUnknownColumnMessage followed by "(FOO)".
    dialogs.Information(textOr(texts, read.error, read.error) + u" ("_s + read.errorValue +
                            u')',
                        false, itError);
    return false;
}

} // namespace

// Opens the export window for customers and leaves the writing to a callback, which the window
// calls with the path and the chosen columns. Without a configuration the method returns with no
// window shown.
void MasterDataCsvWindows::exportCustomers(QWidget *parent,
                                           const std::function<QString()> &chooseFile) const
{
    TConfig *settings = config ? config() : nullptr;
    if (!settings)
        return;
    // The unnamed flag of the callback is the product export's choice of further category columns,
    // which customers do not have.
    TMasterDataExportForm form(
        TMasterDataExportForm::Kind::Customers, CustomerCsv::columns(), dialogs,
        [settings]() -> TConfig & { return *settings; },
        [this, settings](const QString &path, const QStringList &chosen, bool,
                         bool captionsHeader) {
            return CustomerCsv::exportCustomers(ws.CustomerT(), *settings, path, chosen,
                                                captionsHeader);
        },
        parent);
    // A given chooser replaces the form's own way of picking a file; an empty one must not
    // overwrite it.
    if (chooseFile)
        form.chooseFile = chooseFile;
    form.exec();
}

// The file's rows are shown for correction first; the preview's Import writes them.
bool MasterDataCsvWindows::importCustomers(QWidget *parent, const QString &file,
                                           const TKorvProvider *texts) const
{
    TConfig *settings = config ? config() : nullptr;
    if (!settings)
        return false;
    // The file is read in full before the preview is built, so a file that fails shows its error
    // and no preview opens.
    const StagedRead read = CustomerCsv::readFile(*settings, file);
    if (!readRows(read, dialogs, texts))
        return false;
    bool imported = false;
    // The callback holds a reference to the local variable imported, so it must not outlive this
    // method; exec() below keeps the method running while the window is open.
    TMasterDataImportViewForm preview(
        TMasterDataImportViewForm::Kind::Customers, read, dialogs,
        [this, texts, &imported](const QList<StagedRow> &rows, const QString &, bool) {
            // The question is put on each run and looks at the rows as the preview passes them, so
            // corrections made there count.
            const bool emptyClears = emptyValuesClear(rows, dialogs, texts);
            const CustomerCsv::ImportResult result =
                CustomerCsv::importCustomers(data, rows, emptyClears);
            // One successful run is enough for a true result: if the first run succeeds and a
            // later one for the remaining rows fails, the return value stays true.
            imported = imported || result.ok;
            return MasterDataImportRun{result.ok, result.error, result.left};
        },
        {}, {}, parent);
    preview.exec();
    return imported;
}

// Works like the customer export, but the callback also passes on whether the further category
// columns are wanted.
void MasterDataCsvWindows::exportProducts(QWidget *parent,
                                          const std::function<QString()> &chooseFile) const
{
    TConfig *settings = config ? config() : nullptr;
    if (!settings)
        return;
    TMasterDataExportForm form(
        TMasterDataExportForm::Kind::Products, ProductCsv::columns(), dialogs,
        [settings]() -> TConfig & { return *settings; },
        [this, settings](const QString &path, const QStringList &chosen, bool allCategories,
                         bool captionsHeader) {
            return ProductCsv::exportProducts(data, ws, *settings, path, chosen, allCategories,
                                              captionsHeader);
        },
        parent);
    if (chooseFile)
        form.chooseFile = chooseFile;
    form.exec();
}

// Reads the file, collects the languages for the preview and imports through a callback. Returns
// true when at least one run succeeded, and false when there is no configuration, the file is
// unreadable or no run succeeded.
bool MasterDataCsvWindows::importProducts(QWidget *parent, const QString &file,
                                          bool webshopEnabled, const TKorvProvider *texts) const
{
    TConfig *settings = config ? config() : nullptr;
    if (!settings)
        return false;
    const StagedRead read = ProductCsv::readFile(*settings, file);
    if (!readRows(read, dialogs, texts))
        return false;
    // The rows are shown for correction; the preview's Import writes them.
    TMasterDataImportViewForm::Languages languages;
    // Each entry pairs the locale with the language's name, in name order, for the preview's
    // language choice.
    Cursor rows = data.DataBase.openCursor(u"SELECT LOCALE, NAME FROM LANGUAGE ORDER BY NAME"_s);
    while (rows.next())
        languages.append({rows.toString(0), rows.toString(1)});
    // The cursor is closed before the preview opens, so this query is not left open while the
    // import writes.
    rows.close();
    bool imported = false;
    TMasterDataImportViewForm preview(
        TMasterDataImportViewForm::Kind::Products, read, dialogs,
        [this, settings, webshopEnabled, texts, &imported](const QList<StagedRow> &staged,
                                                           const QString &locale, bool byBarcode) {
            const bool emptyClears = emptyValuesClear(staged, dialogs, texts);
            // The window's barcode flag decides how rows find their product: set, they are matched
            // by barcode, otherwise by ID or name. The chosen locale says which language the names
            // and descriptions are stored in.
            const ProductCsv::ImportResult result = ProductCsv::importProducts(
                data, ws, *settings, staged,
                byBarcode ? ProductCsv::Match::Barcode : ProductCsv::Match::IdOrName, locale,
                webshopEnabled, emptyClears);
            imported = imported || result.ok;
            return MasterDataImportRun{result.ok, result.error, result.left};
        },
        languages, data.GetDefaultLanguageLocale(), parent);
    preview.exec();
    return imported;
}

void MasterDataCsvWindows::exportCategories(QWidget *parent) const
{
    TConfig *settings = config ? config() : nullptr;
    if (!settings)
        return;
    // No export callback is passed here, unlike in the other two exports; the form receives the
    // data module itself.
    TProductCategoryexportForm form(data, dialogs, [settings]() -> TConfig & { return *settings; },
                                    parent);
    form.exec();
}
