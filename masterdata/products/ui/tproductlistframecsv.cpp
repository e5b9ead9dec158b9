// The products page's CSV items: the product list into a file and a file into the products.
#include "masterdata/products/ui/tproductlistframe.h"

#include "data/datamodule/tdataform.h"
#include "exchange/masterdatacsv/productcsv.h"
#include "exchange/masterdatacsv/ui/tproductcategoryexportform.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"

#include <QFileDialog>

using namespace Qt::StringLiterals;

using ExportFile::textOr;

void TProductListFrame::ExportProductsCsv()
{
    TConfig *config = m_links.config ? m_links.config() : nullptr;
    const QString file = chooseCsvExportFile
                             ? chooseCsvExportFile()
                             : QFileDialog::getSaveFileName(
                                   this, QString(), u"Ledgora_Adatexport_Termekek.csv"_s,
                                   u"CSV file (*.csv)"_s);
    if (!config || file.isEmpty())
        return;
    const ExportResult result = ProductCsv::exportProducts(m_data, m_ws, *config, file);
    if (result.ok)
        m_dialogs.Information(textOr(Provider(), u"CorrectExportMessage"_s, u"Export done"_s),
                              false, itOK);
    else
        m_dialogs.Information(ExportFile::failureText(Provider(), result), false, itError);
}

void TProductListFrame::ImportProductsCsv()
{
    TConfig *config = m_links.config ? m_links.config() : nullptr;
    const QString file = chooseCsvImportFile ? chooseCsvImportFile()
                                             : QFileDialog::getOpenFileName(
                                                   this, QString(), QString(),
                                                   u"CSV file (*.csv)"_s);
    if (!config || file.isEmpty())
        return;
    const StagedRead read = ProductCsv::readFile(*config, file);
    ProductCsv::ImportResult result;
    if (read.ok) {
        QString locale = m_data.GetDefaultLanguageLocale();
        if (locale.isEmpty())
            locale = u"hu"_s;
        bool emptyClears = false;
        if (StagedRows::hasEmptyValues(read.rows)) {
            ConfirmationRequest request;
            request.text = textOr(Provider(), u"ImportEmptyValuesConfirmation"_s,
                                  u"Clear the stored values with the empty ones?"_s);
            emptyClears = m_dialogs.Confirmation(request) == crYes;
        }
        result = ProductCsv::importProducts(m_data, m_ws, *config, read.rows,
                                            ProductCsv::Match::IdOrName, locale,
                                            m_host.webshopEnabled(), emptyClears);
    }
    if (!read.ok || !result.ok) {
        const QString key = read.ok ? result.error : read.error;
        m_dialogs.Information(textOr(Provider(), key, key) + u" ("_s + read.errorValue + u')',
                              false, itError);
        return;
    }
    RefreshList();
    if (!result.left.isEmpty())
        m_dialogs.Information(textOr(Provider(), u"SomeItemsNotBeProcessedInformation"_s, {}) +
                                  u" ("_s + QString::number(result.left.size()) + u')',
                              false, itWarning);
    else
        m_dialogs.Information(textOr(Provider(), u"CorrectImportMessage"_s, u"Import done"_s),
                              false, itOK);
}

void TProductListFrame::ExportCategoriesCsv()
{
    if (!m_links.config || !m_links.config())
        return;
    TProductCategoryexportForm form(m_data, m_dialogs,
                                    [this]() -> TConfig & { return *m_links.config(); }, this);
    form.exec();
}
