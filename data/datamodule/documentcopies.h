#pragma once

#include "data/datamodule/draftlines.h"

#include <QString>

#include <functional>

class DataSet;
class DialogService;
class TDataForm;

// Closing copies and the removal of stored documents (documentcopies.cpp): a draft becomes a
// stored document and a stored document comes back into the drafts. The data module owns one
// (TDataForm::documentCopies).
//
// The copies match columns by name in any letter case and never copy ID: every row written takes
// the id its dataset's new-row handler draws (or one from GetNewID when the dataset has no
// handler), unless an id to keep is passed. A copied line's SZAMLAAZO is the new header's ID, a
// copied fee or deposit-return row's SZLAKITID the new line's ID. Each copy writes one document as
// a whole in one transaction (joining the caller's when one is open): when a row is refused the
// error goes on to the caller, nothing of the document stays in the tables, and the destination
// datasets drop what they held of it and read their rows again. The datasets must be bound to
// the data module's DataBase.
class DocumentCopies
{
public:
    explicit DocumentCopies(TDataForm &data);
    ~DocumentCopies();
    DocumentCopies(const DocumentCopies &) = delete;
    DocumentCopies &operator=(const DocumentCopies &) = delete;

    // One document between client datasets: a header (ID := InheritedHeadID when above 0; USERID
    // := the logged-in user unless that is -1) and its lines. The deposit-return datasets take no
    // part.
    void CopyCertToCert(DataSet &SourceHead, DataSet &SourceItem, DataSet &DestHead,
                        DataSet &DestItem, int InheritedHeadID, DataSet *SourceDRS = nullptr,
                        DataSet *DestDRS = nullptr);
    // The same with each line's fee rows (those the source fee dataset shows for the current
    // source line) and, when both are given, its deposit-return rows; no id is inherited.
    void CopyCertToCert(DataSet &SourceHead, DataSet &SourceItem, DataSet &DestHead,
                        DataSet &DestItem, DataSet &SourceEnvFee, DataSet &DestEnvFee,
                        DataSet *SourceDRS, DataSet *DestDRS);
    // A stored document read by queries into draft datasets. ConvType: 0 keeps the unit price, 1
    // net into gross, 2 gross into net at the line's AFA, any other leaves it 0. A stored line
    // number above 0 is kept. Without fee rows, the lines' per-unit fee comes off the price of an
    // invoice whose ENVFEE_ENABLED is 1; with them, the stored fee rows come along while fee
    // handling is on. Lines post with KitoltSemafor false; it is true afterwards.
    void CopySqlToTable(DataSet &SourceSzlafej, DataSet &SourceSzlatetel, DataSet &DestSzlafej,
                        DataSet &DestSzlatetel, int ConvType);
    // finishLine, when given, completes each new line before it is written.
    void CopySqlToTable(DataSet &SourceSzlafej, DataSet &SourceSzlatetel, DataSet &DestSzlafej,
                        DataSet &DestSzlatetel, DataSet &DestEnvFeeTable, int ConvType,
                        const std::function<void(DataSet &line)> &finishLine = {});
    // A stored quotation or delivery note (head and lines read by queries) into the user's invoice
    // draft as the copy with fee rows and ConvType 0 makes it, each line with its product's values
    // (products, when given). The lines are worked out in the program and written by one prepared
    // statement each (DraftLines::appendCopiedInvoiceLines) unless a line needs the dataset's
    // way; then they are appended through the lines' dataset.
    void CopyIntoInvoiceDraft(DataSet &SourceHead, DataSet &SourceLines,
                              const DraftLines::LineProducts &products,
                              const DraftLines::PriceRefresh *refreshed = nullptr);
    // The header alone, into a new row (NeedAppend) or the current one; closes the caller's
    // progress window. ConvType takes no part.
    void CopySqlToTable(DataSet &SourceSzlafej, DataSet &DestSzlafej, int ConvType,
                        bool NeedAppend);
    // As CopySqlToTable, the lines from a client dataset whose UNITPRICE, converted, becomes the
    // unit price.
    void CopyModSqlToTable(DataSet &SourceSzlafej, DataSet &SourceSzlatetel, DataSet &DestSzlafej,
                           DataSet &DestSzlatetel, int ConvType);
    // Header and lines from queries, each row applied at once; USERID is copied, not replaced.
    void CreateNewCertBySQL(DataSet &SourceSzlafej, DataSet &SourceSzlatetel, DataSet &DestSzlafej,
                            DataSet &DestSzlatetel);
    // After a copy into the invoice draft: every line's fee rows built again from its product
    // (found by CIKKAZO in the webshop module's ProductT; none when it is not there), with
    // ENVFEEADDED and ENVFEEPRICE (the net per-unit fee while EnvFeeFunction is 1, else 0); or
    // every line's DRSITEM cleared. The lines' Tag is 1 and their controls off meanwhile.
    void RefreshInvoiceEnvFeeDataAfterCopy();
    void RefreshInvoiceDRSDataAfterCopy();
    // Removals; database errors are swallowed (and logged) as ExecuteSQL does. A document's
    // lines and header are removed together. LogicalDel marks the document deleted (SZAMLATIP 3)
    // and keeps it.
    void DeleteLastWrongSzamla(int SzamlaID);
    void DelQuotationByID(int QuotationID, bool LogicalDel);
    void DelIncomingCertByID(int IncomingCertID, bool LogicalDel);
    // Every stored document and book; product stocks become 0.
    void DeleteAllCertificate();

private:
    enum class DraftLinePrice { Stored, StoredLessFee, UnitPriceColumn };
    int newRowId(DataSet &rows, int KeepID);
    int loginedUserIdForCopy() const;
    int copyHeaderRow(DataSet &Source, DataSet &Dest, int KeepID, bool OnlyKnownUser);
    void copyRowsOfLine(DataSet &Source, DataSet &Dest, int DestLineID);
    void copyIntoDraft(DataSet &SourceHead, DataSet &SourceLines, DataSet &DestHead,
                       DataSet &DestLines, DataSet *DestEnvFee, int ConvType, DraftLinePrice Price,
                       const std::function<void(DataSet &line)> &finishLine = {},
                       const DraftLines::LineProducts *linesByStatement = nullptr,
                       const DraftLines::PriceRefresh *refreshed = nullptr);
    // Whether any of the lines has fee rows of its own to copy.
    bool anyStoredFeeRows(DataSet &SourceLines);
    void copyStoredFeeRows(int StoredLineID, DataSet &DestLines, DataSet &DestEnvFee,
                           int DestLineID);
    void walkDraftInvoiceLines(const std::function<void(DataSet &line)> &change);
    void markDocumentDeleted(const QString &HeadTable, int ID);
    void deleteDocument(const QString &HeadTable, const QString &LineTable, int ID);

    TDataForm &m_data;
    DialogService &m_dialogs;
};
