// The products page's CSV items: the product list into a file and a file into the products.
#include "masterdata/products/ui/tproductlistframe.h"

#include "data/datamodule/tdataform.h"
#include "exchange/masterdatacsv/productcsv.h"
#include "exchange/masterdatacsv/ui/tmasterdataexportform.h"
#include "exchange/masterdatacsv/ui/tmasterdataimportviewform.h"
#include "exchange/masterdatacsv/ui/tproductcategoryexportform.h"
#include "foundation/db/connection.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

using ExportFile::textOr;

// Does nothing without a configuration. The form gathers the path, the columns and the header
// choice and hands them to the callback here, which runs the export. Both callbacks ask
// m_links.config() again when they run, so they hold no pointer of their own.
void TProductListFrame::ExportProductsCsv()
{
    if (!m_links.config || !m_links.config())
        return;
    TMasterDataExportForm form(
        TMasterDataExportForm::Kind::Products, ProductCsv::columns(), m_dialogs,
        [this]() -> TConfig & { return *m_links.config(); },
        [this](const QString &path, const QStringList &chosen, bool allCategories,
               bool captionsHeader) {
            return ProductCsv::exportProducts(m_data, m_ws, *m_links.config(), path, chosen,
                                              allCategories, captionsHeader);
        },
        this);
    // A chooser set on the frame replaces the form's own; when none is set, the form's stays as it
    // is.
    if (chooseCsvExportFile)
        form.chooseFile = chooseCsvExportFile;
    form.exec();
}

// The import has two stages: readFile turns the file into staged rows, and the preview's callback
// writes them. Closing the preview without running the callback leaves the products untouched.
void TProductListFrame::ImportProductsCsv()
{
    // An unset link and a link that returns null are handled alike: both end here, before a file
    // is asked for. So does a host that does not let the products be changed.
    TConfig *config = m_links.config ? m_links.config() : nullptr;
    if (!config || !m_host.productsChangeable())
        return;
    // chooseCsvImportFile stands in for the file dialog when it is set. An empty path from either
    // one counts as a cancel.
    const QString file = chooseCsvImportFile ? chooseCsvImportFile()
                                             : QFileDialog::getOpenFileName(
                                                   this, QString(), QString(),
                                                   u"CSV file (*.csv)"_s);
    if (file.isEmpty())
        return;
    const StagedRead read = ProductCsv::readFile(*config, file);
    if (!read.ok) {
        // read.error is passed both as the text key and as the fallback, and the value that caused
        // the error follows in brackets.
        m_dialogs.Information(textOr(Provider(), read.error, read.error) + u" ("_s +
                                  read.errorValue + u')',
                              false, itError);
        return;
    }
    // The rows are shown for correction; the preview's Import writes them.
    TMasterDataImportViewForm::Languages languages;
    // Each language becomes a pair of locale and name, in the order of the names.
    Cursor rows = m_data.DataBase.openCursor(u"SELECT LOCALE, NAME FROM LANGUAGE ORDER BY NAME"_s);
    while (rows.next())
        languages.append({rows.toString(0), rows.toString(1)});
    rows.close();
    // The callback captures this flag by reference. It may do so because the flag is declared
    // before the preview and so outlives it.
    bool imported = false;
    TMasterDataImportViewForm preview(
        TMasterDataImportViewForm::Kind::Products, read, m_dialogs,
        [this, config, &imported](const QList<StagedRow> &staged, const QString &locale,
                                  bool byBarcode) {
            // Empty values clear stored ones only if the staged rows contain some and the user
            // answers yes. The question comes again at each run of the callback, as the rows may
            // have been corrected in between.
            bool emptyClears = false;
            if (StagedRows::hasEmptyValues(staged)) {
                ConfirmationRequest request;
                request.text = textOr(Provider(), u"ImportEmptyValuesConfirmation"_s,
                                      u"Clear the stored values with the empty ones?"_s);
                emptyClears = m_dialogs.Confirmation(request) == crYes;
            }
            const ProductCsv::ImportResult result = ProductCsv::importProducts(
                m_data, m_ws, *config, staged,
                byBarcode ? ProductCsv::Match::Barcode : ProductCsv::Match::IdOrName, locale,
                m_host.webshopEnabled(), emptyClears);
            // One good run is enough: a later failed run does not reset the flag, so the list is
            // still refreshed for what the earlier one wrote.
            imported = imported || result.ok;
            return MasterDataImportRun{result.ok, result.error, result.left};
        },
        languages, m_data.GetDefaultLanguageLocale(), this);
    // The list is refreshed once, after the preview has closed, and not at all if no run
    // succeeded.
    preview.exec();
    if (imported)
        RefreshList();
}

void TProductListFrame::ExportCategoriesCsv()
{
    if (!m_links.config || !m_links.config())
        return;
    TProductCategoryexportForm form(m_data, m_dialogs,
                                    [this]() -> TConfig & { return *m_links.config(); }, this);
    form.exec();
}
