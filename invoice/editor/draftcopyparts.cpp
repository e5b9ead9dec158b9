#include "draftcopyparts.h"

#include "invoicecopyprices.h"
#include "invoiceeditor.h"

#include "data/datamodule/booksheld.h"
#include "data/datamodule/documentcopies.h"
#include "data/datamodule/invoicedraftchecks.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/provider.h"
#include "foundation/settings/tconfig.h"
#include "webshop/wsdataform.h"

#include <memory>

using namespace Qt::StringLiterals;

QDateTime copyDayStart(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

void openCopySource(DataSet &query, Connection &db, const QString &sql, const QVariantMap &params)
{
    // A dataset read by an earlier copy reads through its provider again, so that the same
    // statement's columns stay bound to its fields.
    auto *provider = dynamic_cast<QueryProvider *>(query.provider());
    if (provider && &provider->connection() == &db) {
        provider->setCommandText(sql);
        provider->clearParams();
    } else {
        auto made = std::make_shared<QueryProvider>(db, sql);
        provider = made.get();
        query.setProvider(std::move(made));
    }
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        provider->setParam(it.key(), it.value());
    query.open();
}

void editCopyHeader(DataSet &header)
{
    if (header.state() != DataSetState::Edit && header.state() != DataSetState::Insert)
        header.edit();
}

void openInvoiceDraftHeader(TDataForm &data)
{
    data.OpenEventualTables(ctInvoice);
    if (!data.SzlakifT_TMP.isActive())
        data.SzlakifT_TMP.open();
}

void openInvoiceDraftDataSets(TDataForm &data)
{
    openInvoiceDraftHeader(data);
    for (DataSet *draft : {&data.SzlakitT_TMP, &data.SzlakitT_TMP_EnvFee}) {
        if (!draft->isActive())
            draft->open();
    }
}

int copyIntoInvoiceDraft(TDataForm &data, DataSet &head, DataSet &lines,
                         const DraftLines::LineProducts *convertedLines,
                         const DraftLines::PriceRefresh *refreshed)
{
    // A converted document's copy opens the lines (and their fee rows) once the head is in: they
    // are read once, for the new head, not also for the draft without it.
    if (convertedLines)
        openInvoiceDraftHeader(data);
    else
        openInvoiceDraftDataSets(data);
    DataSet &header = data.SzlakifT_TMP;
    if (convertedLines)
        data.documentCopies().CopyIntoInvoiceDraft(head, lines, *convertedLines, refreshed);
    else
        data.documentCopies().CopySqlToTable(head, lines, header, data.SzlakitT_TMP,
                                             data.SzlakitT_TMP_EnvFee, 0);
    // The copy switches the line checks back on at its end; they stay off until the caller's
    // copy ends.
    data.KitoltSemafor = false;
    return int(header.fieldByName(u"ID"_s).asInteger());
}

QDate numberCopiedDraft(InvoiceEditor &editor, DataSet &header, int bookId)
{
    InvoiceEditorEnvironment &env = editor.environment();
    InvoiceHeader &headerRules = editor.header();
    // The issuer's account comes with the book's use, and under a conversion's hold the
    // customer's columns for the header's refresh below.
    TBankData issuerAccount;
    if (TDataForm::BooksHeld *held = env.data.booksHeld();
        held && &header == &env.data.SzlakifT_TMP)
        held->customerToRead = int(header.fieldByName(u"VEVOAZO"_s).asInteger());
    const InvoiceHeader::NewDraftNumber numbered =
        headerRules.numberNewDraft(bookId, &issuerAccount);
    if (TDataForm::BooksHeld *held = env.data.booksHeld())
        held->customerToRead = 0;
    const QDate today = QDate::currentDate();
    const QDate issue = today < numbered.issueMinimum ? numbered.issueMinimum : today;
    env.view.setIssueDate(0, issue);
    // The customer's columns go with the caller's post of the header.
    env.data.RefreshCustomerDataInTable(header, false, false);

    const TSzlaSorszam &number = numbered.number;
    editCopyHeader(header);
    header.fieldByName(u"INVOICEBOOKID"_s).setAsInteger(bookId);
    header.fieldByName(u"SORSZAM"_s).setAsInteger(number.Sorszam);
    header.fieldByName(u"ELOTAG"_s).setAsString(number.Elotag);
    header.fieldByName(u"UTOTAG"_s).setAsInteger(number.Utotag);
    header.fieldByName(u"ROGZDAT"_s).setAsDateTime(copyDayStart(issue));
    header.fieldByName(u"TELJDAT"_s).setAsDateTime(copyDayStart(issue));
    headerRules.refreshProviderData(header, true, &issuerAccount);
    return issue;
}

bool userInvoiceDraftsOpen(InvoiceEditor &editor, std::optional<int> storedDrafts)
{
    if (editor.header().draftOpen(0) || editor.header().draftOpen(1))
        return true;
    InvoiceEditorEnvironment &env = editor.environment();
    if (!storedDrafts)
        storedDrafts =
            env.data.DataBase
                .scalar(InvoiceDraftCheckQueries::userInvoiceDraftCount(), {env.user.UserId})
                .toInt();
    return *storedDrafts > 0;
}

void refreshCopiedProductData(InvoiceEditor &editor)
{
    InvoiceEditorEnvironment &env = editor.environment();
    TConfig &config = env.config();
    DataSet &lines = env.data.SzlakitT_TMP;
    if (config.GetProductDataRefreshOnCopy()) {
        InvoiceCopyPrices copied(env);
        env.data.draftLines().RefreshProductDataInTable(lines, config.GetCikkszam_To_Megj(),
                                                        config.GetVonalkod_To_Megj());
        copied.confirmChanges();
    } else if (env.webshop) {
        env.webshop->RefreshArticleNrAndBarcode(lines, config.GetCikkszam_To_Megj(),
                                                config.GetVonalkod_To_Megj());
    }
}

DraftLines::LineProducts copiedLineProductValues(InvoiceEditor &editor)
{
    InvoiceEditorEnvironment &env = editor.environment();
    TConfig &config = env.config();
    if (config.GetProductDataRefreshOnCopy() || !env.webshop)
        return {};
    // Where the products' rows stand is found at the first line and kept for this copy's lines.
    return [webshop = env.webshop, articleNr = config.GetCikkszam_To_Megj(),
            barcode = config.GetVonalkod_To_Megj(), rows = TWSDataForm::ProductRows()](
               qint64 productId) mutable -> std::optional<DraftLines::LineProduct> {
        const std::optional<TWSDataForm::LineProductValues> values =
            webshop->LocatedLineProductValues(productId, articleNr, barcode, &rows);
        if (!values)
            return std::nullopt;
        return DraftLines::LineProduct{values->articleNr, values->barcode, values->unitWeight};
    };
}
