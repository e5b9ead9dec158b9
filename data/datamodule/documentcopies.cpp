// Closing copies: a draft becomes a stored document, and a stored document comes back into the
// drafts, row by row with every column matched by name; and the removal of stored documents.
//
// A document is written as one whole: every row of it joins one transaction that is committed
// after its last row, so a refused row or a stopped program never leaves half a document in the
// tables. On a failure the destination datasets let go of what they held of the document.

#include "documentcopies.h"

#include "documenttables.h"
#include "draftlines.h"
#include "masterdataheld.h"
#include "tdataform.h"

#include "data/datamodule/storeddocumentpages.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/dberror.h"
#include "foundation/db/sqlliteral.h"
#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"

#include <QLoggingCategory>
#include <QScopeGuard>

#include <optional>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

Q_LOGGING_CATEGORY(lcClosing, "ledgora.datamodule.closing", QtInfoMsg)

// Copies every value of the source's current row into the destination field of the same name
// (names compared regardless of case), leaving out the names in `skip`. Fields the
// destination lacks are skipped, and so are its computed ones; storedOnly takes only the
// source's data fields.
void copyByName(const DataSet &source, DataSet &dest, const QStringList &skip, bool storedOnly)
{
    for (int i = 0; i < source.fieldCount(); ++i) {
        const Field &from = source.field(i);
        if (storedOnly && from.kind() != FieldKind::Data)
            continue;
        if (skip.contains(from.name(), Qt::CaseInsensitive))
            continue;
        Field *to = dest.findField(from.name());
        if (!to || to->kind() == FieldKind::Calculated || to->kind() == FieldKind::Lookup)
            continue;
        to->setValue(from.value());
    }
}

void openWhenClosed(std::initializer_list<DataSet *> dataSets)
{
    for (DataSet *rows : dataSets) {
        if (rows && !rows->isActive())
            rows->open();
    }
}

// Puts the destinations back in step with the tables after the document's transaction was
// rolled back: the row being written is dropped, changes waiting to be sent are forgotten and the
// rows are read again, header first so that its details follow. Each step is tried on its own so
// that one refusal does not hide the error that stopped the copy.
void dropUnsavedRows(const std::vector<DataSet *> &deepestFirst)
{
    const auto tryStep = [](DataSet *rows, const char *step, auto &&work) {
        if (!rows || !rows->isActive())
            return;
        try {
            work(*rows);
        } catch (const std::exception &e) {
            qCWarning(lcClosing) << "After a failed copy" << rows->objectName << step
                                 << "failed:" << e.what();
        }
    };
    for (DataSet *rows : deepestFirst)
        tryStep(rows, "cancel", [](DataSet &r) { r.cancel(); });
    for (DataSet *rows : deepestFirst)
        tryStep(rows, "cancelUpdates", [](DataSet &r) { r.cancelUpdates(); });
    for (auto rows = deepestFirst.rbegin(); rows != deepestFirst.rend(); ++rows) {
        tryStep(*rows, "refresh", [](DataSet &r) {
            if (r.provider())
                r.refresh();
        });
    }
}

// Runs the copy of one document in one transaction (joining the caller's when one is open).
// When it fails the transaction is rolled back, the destinations drop what they hold of the
// document and the error goes on to the caller.
template <typename Copy>
void copyAsOneWhole(Connection &db, const std::vector<DataSet *> &deepestFirst, Copy &&copy)
{
    TransactionScope transaction(db);
    try {
        copy();
        transaction.commit();
    } catch (...) {
        transaction.rollback();
        dropUnsavedRows(deepestFirst);
        throw;
    }
}

// The unit price by the conversion kind: 0 as it is, 1 net into gross, 2 gross into net at the
// VAT percentage; nothing for any other kind.
std::optional<double> convertedPrice(long double price, long double vatPercent, int ConvType)
{
    switch (ConvType) {
    case 0:
        return double(price);
    case 1:
        return double(price * (1 + vatPercent / 100));
    case 2:
        return double(price / (1 + vatPercent / 100));
    default:
        return std::nullopt;
    }
}

// The line's unit price as the conversion leaves it, at the VAT percentage the source line holds;
// any other kind keeps the new line's default of 0.
void setConvertedPrice(const DataSet &source, DataSet &line, long double price, int ConvType)
{
    Field *unitPrice = line.findField(u"EGYSEGAR"_s);
    if (!unitPrice)
        return;
    // The new line's own AFA may already follow its VAT key's rules.
    const Field *vat = source.findField(u"AFA"_s);
    if (!vat)
        vat = line.findField(u"AFA"_s);
    const std::optional<double> converted =
        convertedPrice(price, vat ? vat->asFloat() : 0, ConvType);
    if (converted)
        unitPrice->setAsFloat(*converted);
    else if (unitPrice->isNull())
        unitPrice->setAsFloat(0);
}

// A stored line number is kept; a line without one keeps the number its new row drew.
void copyRowNumber(const DataSet &source, DataSet &dest)
{
    const Field *from = source.findField(u"ROWNR"_s);
    Field *to = dest.findField(u"ROWNR"_s);
    if (from && to && from->asInteger() > 0)
        to->setValue(from->value());
}

// The marks a bulk copy sets while it writes: the destinations' Tag and the data module's
// KitoltSemafor. However the copy ends, the Tags are 0 and line posts are checked again.
class BulkCopyMarks
{
public:
    BulkCopyMarks(bool &kitoltSemafor, std::initializer_list<DataSet *> dataSets)
        : m_kitoltSemafor(kitoltSemafor)
        , m_dataSets(dataSets)
    {}
    ~BulkCopyMarks()
    {
        for (DataSet *rows : m_dataSets)
            rows->Tag = 0;
        m_kitoltSemafor = true;
    }
    BulkCopyMarks(const BulkCopyMarks &) = delete;
    BulkCopyMarks &operator=(const BulkCopyMarks &) = delete;

private:
    bool &m_kitoltSemafor;
    std::vector<DataSet *> m_dataSets;
};

const QStringList NoId{u"ID"_s};

} // namespace

DocumentCopies::DocumentCopies(TDataForm &data)
    : m_data(data)
    , m_dialogs(data.m_dialogs)
{
}

DocumentCopies::~DocumentCopies() = default;

StoredDocumentPages::~StoredDocumentPages() = default;

int DocumentCopies::newRowId(DataSet &rows, int KeepID)
{
    Field &id = rows.fieldByName(u"ID"_s);
    if (KeepID > 0)
        id.setAsInteger(KeepID);
    else if (id.isNull() || id.asInteger() == 0)
        id.setAsInteger(m_data.GetNewID()); // a dataset without a new-row handler of its own
    return int(id.asInteger());
}

int DocumentCopies::loginedUserIdForCopy() const
{
    return m_data.neighbours().LoginedUserId();
}

int DocumentCopies::copyHeaderRow(DataSet &Source, DataSet &Dest, int KeepID, bool OnlyKnownUser)
{
    Dest.append();
    const int headId = newRowId(Dest, KeepID);
    copyByName(Source, Dest, NoId, false);
    const int userId = loginedUserIdForCopy();
    if (Field *user = Dest.findField(u"USERID"_s); user && (!OnlyKnownUser || userId != -1))
        user->setAsInteger(userId);
    Dest.post();
    Dest.applyUpdates();
    return headId;
}

void DocumentCopies::copyRowsOfLine(DataSet &Source, DataSet &Dest, int DestLineID)
{
    for (Source.first(); !Source.eof(); Source.next()) {
        Dest.append();
        copyByName(Source, Dest, NoId, true);
        Dest.fieldByName(u"SZLAKITID"_s).setAsInteger(DestLineID);
        Dest.post();
        Dest.applyUpdates();
    }
}

void DocumentCopies::CopyCertToCert(DataSet &SourceHead, DataSet &SourceItem, DataSet &DestHead,
                               DataSet &DestItem, int InheritedHeadID, DataSet *SourceDRS,
                               DataSet *DestDRS)
{
    Q_UNUSED(SourceDRS)
    Q_UNUSED(DestDRS)
    openWhenClosed({&DestHead, &DestItem});
    copyAsOneWhole(m_data.DataBase, {&DestItem, &DestHead}, [&] {
        const int headId = copyHeaderRow(SourceHead, DestHead, InheritedHeadID, true);
        for (SourceItem.first(); !SourceItem.eof(); SourceItem.next()) {
            DestItem.append();
            newRowId(DestItem, 0);
            copyByName(SourceItem, DestItem, NoId, false);
            DestItem.fieldByName(u"SZAMLAAZO"_s).setAsInteger(headId);
            DestItem.post();
            DestItem.applyUpdates();
        }
    });
}

void DocumentCopies::CopyCertToCert(DataSet &SourceHead, DataSet &SourceItem, DataSet &DestHead,
                               DataSet &DestItem, DataSet &SourceEnvFee, DataSet &DestEnvFee,
                               DataSet *SourceDRS, DataSet *DestDRS)
{
    const bool withDRS = SourceDRS && DestDRS;
    openWhenClosed({&DestHead, &DestItem, &DestEnvFee});
    if (withDRS)
        openWhenClosed({SourceDRS, DestDRS});
    copyAsOneWhole(m_data.DataBase, {withDRS ? DestDRS : nullptr, &DestEnvFee, &DestItem, &DestHead}, [&] {
        const int headId = copyHeaderRow(SourceHead, DestHead, 0, true);
        for (SourceItem.first(); !SourceItem.eof(); SourceItem.next()) {
            DestItem.append();
            const int lineId = newRowId(DestItem, 0);
            copyByName(SourceItem, DestItem, NoId, false);
            DestItem.fieldByName(u"SZAMLAAZO"_s).setAsInteger(headId);
            copyRowsOfLine(SourceEnvFee, DestEnvFee, lineId);
            if (withDRS)
                copyRowsOfLine(*SourceDRS, *DestDRS, lineId);
            DestItem.post();
            DestItem.applyUpdates();
        }
    });
}

void DocumentCopies::CopySqlToTable(DataSet &SourceSzlafej, DataSet &SourceSzlatetel,
                               DataSet &DestSzlafej, DataSet &DestSzlatetel, int ConvType)
{
    copyIntoDraft(SourceSzlafej, SourceSzlatetel, DestSzlafej, DestSzlatetel, nullptr, ConvType,
                  DraftLinePrice::StoredLessFee);
}

void DocumentCopies::CopySqlToTable(DataSet &SourceSzlafej, DataSet &SourceSzlatetel,
                               DataSet &DestSzlafej, DataSet &DestSzlatetel,
                               DataSet &DestEnvFeeTable, int ConvType,
                               const std::function<void(DataSet &line)> &finishLine)
{
    copyIntoDraft(SourceSzlafej, SourceSzlatetel, DestSzlafej, DestSzlatetel, &DestEnvFeeTable,
                  ConvType, DraftLinePrice::Stored, finishLine);
}

void DocumentCopies::CopyIntoInvoiceDraft(DataSet &SourceHead, DataSet &SourceLines,
                                          const DraftLines::LineProducts &products,
                                          const DraftLines::PriceRefresh *refreshed)
{
    // The lines' dataset's way: each line takes its product's values before it is written.
    const auto finishLine = [&products](DataSet &line) {
        if (!products)
            return;
        const std::optional<DraftLines::LineProduct> product =
            products(line.fieldByName(u"CIKKAZO"_s).asInteger());
        if (!product)
            return;
        line.fieldByName(u"CIKKSZAM"_s).setValue(product->articleNr);
        line.fieldByName(u"VONALKOD"_s).setValue(product->barcode);
        if (Field *weight = line.findField(u"UNITWEIGHT"_s))
            weight->setValue(product->unitWeight);
    };
    copyIntoDraft(SourceHead, SourceLines, m_data.SzlakifT_TMP, m_data.SzlakitT_TMP,
                  &m_data.SzlakitT_TMP_EnvFee, 0, DraftLinePrice::Stored, finishLine, &products,
                  refreshed);
}

void DocumentCopies::CopySqlToTable(DataSet &SourceSzlafej, DataSet &DestSzlafej, int ConvType,
                               bool NeedAppend)
{
    Q_UNUSED(ConvType)
    BulkCopyMarks marks(m_data.KitoltSemafor, {&DestSzlafej});
    copyAsOneWhole(m_data.DataBase, {&DestSzlafej}, [&] {
        DestSzlafej.Tag = 1;
        if (NeedAppend) {
            DestSzlafej.append();
            newRowId(DestSzlafej, 0);
        } else {
            DestSzlafej.edit();
        }
        copyByName(SourceSzlafej, DestSzlafej, NoId, false);
        if (Field *user = DestSzlafej.findField(u"USERID"_s))
            user->setAsInteger(loginedUserIdForCopy());
        DestSzlafej.post();
        DestSzlafej.Tag = 0;
    });
    m_dialogs.StopProgress();
}

void DocumentCopies::CopyModSqlToTable(DataSet &SourceSzlafej, DataSet &SourceSzlatetel,
                                  DataSet &DestSzlafej, DataSet &DestSzlatetel, int ConvType)
{
    copyIntoDraft(SourceSzlafej, SourceSzlatetel, DestSzlafej, DestSzlatetel, nullptr, ConvType,
                  DraftLinePrice::UnitPriceColumn);
}

void DocumentCopies::copyIntoDraft(DataSet &SourceHead, DataSet &SourceLines, DataSet &DestHead,
                              DataSet &DestLines, DataSet *DestEnvFee, int ConvType,
                              DraftLinePrice Price,
                              const std::function<void(DataSet &line)> &finishLine,
                              const DraftLines::LineProducts *linesByStatement,
                              const DraftLines::PriceRefresh *refreshed)
{
    const bool withFeeRows = DestEnvFee && m_data.currentConfig().GetEnvFeeHandleEnabled();
    const Field *feeEnabled = SourceHead.findField(u"ENVFEE_ENABLED"_s);
    const bool lessFee =
        Price == DraftLinePrice::StoredLessFee && feeEnabled && feeEnabled->asInteger() == 1;
    const QString priceColumn =
        Price == DraftLinePrice::UnitPriceColumn ? u"UNITPRICE"_s : u"EGYSEGAR"_s;
    const QStringList skip{u"ID"_s, u"ROWNR"_s, u"EGYSEGAR"_s, u"UNITPRICE"_s};

    BulkCopyMarks marks(m_data.KitoltSemafor, {&DestHead, &DestLines});
    copyAsOneWhole(m_data.DataBase, {DestEnvFee, &DestLines, &DestHead}, [&] {
        // The last VAT key the lines' rules choose is stored once, with the document; the
        // master data the new lines look up is read once.
        DraftLines::LastVatKeyHeld lastVatKey(m_data.draftLines());
        TDataForm::MasterDataHeld masterData(m_data);
        // The ids of the head and its lines in one draw, with the rate of the first line's VAT
        // key, which its rules look up.
        std::optional<int> firstVatKey;
        if (const Field *key = SourceLines.findField(u"AFAAZO"_s); key && !SourceLines.isEmpty()) {
            SourceLines.first();
            firstVatKey = int(key->asInteger());
        }
        masterData.reserveIds(SourceLines.recordCount() + 1, firstVatKey);
        int headId = 0;
        {
            // The lines follow the new head once it is in, not at its append and at its id.
            DataSet::DetailsHeld headDetails(DestHead);
            DestHead.Tag = 1;
            DestHead.append();
            headId = newRowId(DestHead, 0);
            masterData.noteNewDraft(headId);
            // The head's id is new: its lines' first read for it finds none.
            if (auto *lineTable = dynamic_cast<TableProvider *>(DestLines.provider());
                lineTable && DestLines.masterSource() == &DestHead && lineTable->fetchesByMaster())
                lineTable->noteNewMaster({headId});
            copyByName(SourceHead, DestHead, NoId, false);
            if (Field *user = DestHead.findField(u"USERID"_s))
                user->setAsInteger(loginedUserIdForCopy());
            DestHead.post();
            DestHead.Tag = 0;
        }
        // Lines not open yet are read for the new head only.
        openWhenClosed({&DestLines, DestEnvFee});

        DestLines.Tag = 1;
        // The lines' details (their fee rows) are read once the lines are in, not at each line.
        DataSet::DetailsHeld lineDetails(DestLines);
        ProgressScope progress(m_dialogs, SourceLines.recordCount(),
                              m_data.text(u"CopyElementsInformation"_s));
        // The fee rows' copy leaves each line's ENVFEEADDED at the number of its stored fee rows.
        if (linesByStatement && Price == DraftLinePrice::Stored && ConvType == 0 &&
            &DestLines == &m_data.SzlakitT_TMP &&
            (!withFeeRows || !SourceLines.findField(u"ID"_s) || !anyStoredFeeRows(SourceLines)) &&
            m_data.draftLines().appendCopiedInvoiceLines(SourceLines, headId, skip, priceColumn,
                                                         *linesByStatement, withFeeRows,
                                                         refreshed)) {
            DestLines.Tag = 0;
            lastVatKey.store();
            return;
        }
        for (SourceLines.first(); !SourceLines.eof(); SourceLines.next()) {
            DestLines.append();
            const int lineId = newRowId(DestLines, 0);
            copyByName(SourceLines, DestLines, skip, false);
            copyRowNumber(SourceLines, DestLines);
            const Field *price = SourceLines.findField(priceColumn);
            long double unitPrice = price ? price->asFloat() : 0;
            if (lessFee) {
                const int storedLineId = int(SourceLines.fieldByName(u"ID"_s).asInteger());
                const Field *vat = SourceLines.findField(u"AFA"_s);
                unitPrice -=
                    m_data.GetEnvFeePriceFromItem(1, storedLineId, vat ? vat->asFloat() : 0, false)
                        .SumNetto;
            }
            setConvertedPrice(SourceLines, DestLines, unitPrice, ConvType);
            DestLines.fieldByName(u"SZAMLAAZO"_s).setAsInteger(headId);
            if (finishLine)
                finishLine(DestLines);
            m_data.KitoltSemafor = false;
            DestLines.post();
            if (const Field *rowNumber = DestLines.findField(u"ROWNR"_s))
                masterData.noteRowNumber(headId, rowNumber->value());
            // Merged lines (no line id) stand for several stored lines and bring no fee rows.
            if (withFeeRows) {
                const Field *storedId = SourceLines.findField(u"ID"_s);
                copyStoredFeeRows(storedId ? int(storedId->asInteger()) : 0, DestLines,
                                  *DestEnvFee, lineId);
            }
            DestLines.Tag = 0;
            progress.step();
        }
        lastVatKey.store();
    });
}

bool DocumentCopies::anyStoredFeeRows(DataSet &SourceLines)
{
    // By blocks of a fixed size, so that each block runs the one prepared statement.
    constexpr int Block = 16;
    QVariantList ids;
    const auto anyInBlock = [this, &ids] {
        if (ids.isEmpty())
            return false;
        while (ids.size() < Block)
            ids.append(ids.constLast());
        const bool any =
            m_data.DataBase
                .scalar(u"SELECT COUNT(*) FROM SZLAKIT_ENVFEE WHERE SZLAKITID IN (%1)"_s.arg(
                            QStringList(Block, u"?"_s).join(u',')),
                        ids)
                .toInt() > 0;
        ids.clear();
        return any;
    };
    for (SourceLines.first(); !SourceLines.eof(); SourceLines.next()) {
        ids.append(SourceLines.fieldByName(u"ID"_s).asInteger());
        if (ids.size() == Block && anyInBlock())
            return true;
    }
    return anyInBlock();
}

void DocumentCopies::copyStoredFeeRows(int StoredLineID, DataSet &DestLines, DataSet &DestEnvFee,
                                  int DestLineID)
{
    // Read whole before writing, so no cursor stays open on the table being written.
    struct Column
    {
        QString name;
        QVariant value;
    };
    std::vector<std::vector<Column>> rows;
    {
        Cursor stored = m_data.DataBase.openCursor(u"SELECT * FROM SZLAKIT_ENVFEE WHERE SZLAKITID=?;"_s,
                                            {StoredLineID});
        while (stored.next()) {
            std::vector<Column> row;
            for (int c = 0; c < stored.columnCount(); ++c)
                row.push_back({stored.column(c).name, stored.value(c)});
            rows.push_back(std::move(row));
        }
    }
    openWhenClosed({&DestEnvFee});
    for (const std::vector<Column> &row : rows) {
        DestEnvFee.append();
        for (const Column &column : row) {
            Field *to = DestEnvFee.findField(column.name);
            if (!to || column.name.toUpper() == u"ID"_s || to->kind() == FieldKind::Calculated ||
                to->kind() == FieldKind::Lookup)
                continue;
            to->setValue(column.value);
        }
        DestEnvFee.fieldByName(u"SZLAKITID"_s).setAsInteger(DestLineID);
        DestEnvFee.post();
        DestEnvFee.applyUpdates();
    }
    if (Field *added = DestLines.findField(u"ENVFEEADDED"_s)) {
        DestLines.edit();
        added->setAsInteger(qint64(rows.size()));
        DestLines.post();
    }
}

void DocumentCopies::CreateNewCertBySQL(DataSet &SourceSzlafej, DataSet &SourceSzlatetel,
                                   DataSet &DestSzlafej, DataSet &DestSzlatetel)
{
    BulkCopyMarks marks(m_data.KitoltSemafor, {&DestSzlafej, &DestSzlatetel});
    copyAsOneWhole(m_data.DataBase, {&DestSzlatetel, &DestSzlafej}, [&] {
        SourceSzlafej.first();
        DestSzlafej.Tag = 1;
        DestSzlafej.append();
        const int headId = newRowId(DestSzlafej, 0);
        copyByName(SourceSzlafej, DestSzlafej, NoId, false);
        DestSzlafej.post();
        DestSzlafej.applyUpdates();
        DestSzlafej.Tag = 0;

        DestSzlatetel.Tag = 1;
        for (SourceSzlatetel.first(); !SourceSzlatetel.eof(); SourceSzlatetel.next()) {
            DestSzlatetel.append();
            newRowId(DestSzlatetel, 0);
            copyByName(SourceSzlatetel, DestSzlatetel, NoId, false);
            DestSzlatetel.fieldByName(u"SZAMLAAZO"_s).setAsInteger(headId);
            m_data.KitoltSemafor = false;
            DestSzlatetel.post();
            DestSzlatetel.applyUpdates();
            DestSzlatetel.Tag = 0;
        }
    });
}

void DocumentCopies::walkDraftInvoiceLines(const std::function<void(DataSet &line)> &change)
{
    DataSet &lines = m_data.SzlakitT_TMP;
    lines.disableControls();
    lines.Tag = 1;
    const auto restore = qScopeGuard([&lines] {
        lines.Tag = 0;
        lines.enableControls();
    });
    for (lines.first(); !lines.eof(); lines.next())
        change(lines);
}

void DocumentCopies::RefreshInvoiceEnvFeeDataAfterCopy()
{
    const DataSet &header = m_data.SzlakifT_TMP;
    const int currencyId = int(header.fieldByName(u"VALUTAID"_s).asInteger());
    const double hufMultiplier = header.fieldByName(u"HUFMULTIPLIER"_s).asFloat();
    const bool priceWithFee = m_data.currentConfig().GetEnvFeeFunction() == 1;
    walkDraftInvoiceLines([&](DataSet &line) {
        const int lineId = int(line.fieldByName(u"ID"_s).asInteger());
        m_data.ClearTmpInvoiceEnvFeeData(lineId);
        line.edit();
        line.fieldByName(u"ENVFEEADDED"_s).setAsInteger(0);
        line.fieldByName(u"ENVFEEPRICE"_s).setAsFloat(0);
        // The fee rows come from the line's own product, not from whichever product the
        // webshop module happens to show.
        DataSet &products = m_data.webshopModule().ProductT();
        if (products.isActive() && products.locate(u"ID"_s, line.fieldByName(u"CIKKAZO"_s).value()))
            m_data.ProductEnvFeeDataToInvoice(currencyId, hufMultiplier);
        line.fieldByName(u"ENVFEEADDED"_s).setAsInteger(m_data.SzlakitT_TMP_EnvFee.recordCount());
        line.fieldByName(u"ENVFEEPRICE"_s)
            .setAsFloat(priceWithFee ? m_data.GetEnvFeePriceFromItem(
                                           1, lineId, line.fieldByName(u"AFA"_s).asFloat(), true)
                                           .SumNetto
                                     : 0);
        line.post();
    });
}

void DocumentCopies::RefreshInvoiceDRSDataAfterCopy()
{
    walkDraftInvoiceLines([](DataSet &line) {
        line.edit();
        line.fieldByName(u"DRSITEM"_s).setAsInteger(0);
        line.post();
    });
}

void DocumentCopies::DeleteLastWrongSzamla(int SzamlaID)
{
    deleteDocument(u"SZLAKIF"_s, u"SZLAKIT"_s, SzamlaID);
}

void DocumentCopies::DelQuotationByID(int QuotationID, bool LogicalDel)
{
    if (LogicalDel)
        markDocumentDeleted(u"AJANLF"_s, QuotationID);
    else
        deleteDocument(u"AJANLF"_s, u"AJANLT"_s, QuotationID);
}

void DocumentCopies::DelIncomingCertByID(int IncomingCertID, bool LogicalDel)
{
    if (LogicalDel)
        markDocumentDeleted(u"BEBIZF"_s, IncomingCertID);
    else
        deleteDocument(u"BEBIZF"_s, u"BEBIZT"_s, IncomingCertID);
}

void DocumentCopies::markDocumentDeleted(const QString &HeadTable, int ID)
{
    m_data.ExecuteSQL(u"UPDATE %1 SET SZAMLATIP=3 WHERE ID=%2;"_s.arg(SqlLiteral::identifier(HeadTable),
                                                               SqlLiteral::integer(ID)),
               true);
}

// Lines and header go together, so a stopped program leaves no header without its lines or
// lines without their header.
void DocumentCopies::deleteDocument(const QString &HeadTable, const QString &LineTable, int ID)
{
    TransactionScope transaction(m_data.DataBase);
    m_data.ExecuteSQL(u"DELETE FROM %1 WHERE SZAMLAAZO=%2;"_s.arg(SqlLiteral::identifier(LineTable),
                                                           SqlLiteral::integer(ID)),
               true);
    m_data.ExecuteSQL(u"DELETE FROM %1 WHERE ID=%2;"_s.arg(SqlLiteral::identifier(HeadTable),
                                                    SqlLiteral::integer(ID)),
               true);
    transaction.commit();
}

void DocumentCopies::DeleteAllCertificate()
{
    for (const TMainCertificateType kind : {ctInvoice, ctDelivery, ctQuotation, ctIncomingCert}) {
        const DocumentTables tables = *documentTables(kind);
        if (m_data.m_storedDocumentPages)
            m_data.m_storedDocumentPages->CancelOpenDraft(kind);
        m_data.ExecuteSQL(u"DELETE FROM "_s + tables.lines, true);
        m_data.ExecuteSQL(u"DELETE FROM "_s + tables.header, true);
        if (m_data.m_storedDocumentPages)
            m_data.m_storedDocumentPages->StoredDocumentsDeleted(kind);
    }
    m_data.ExecuteSQL(u"UPDATE PRODUCT SET QUANTITY=0;"_s, true);
    m_data.ExecuteSQL(u"UPDATE PRODUCT SET WSQUANTITY=0;"_s, true);
    m_data.ForceRefreshTable(m_data.webshopModule().ProductT());
    const std::pair<QString, DataSet *> books[] = {
        {u"INVOICEBOOKS"_s, &m_data.InvoiceBooksT},
        {u"DELIVERYBOOKS"_s, &m_data.DeliveryBooksT},
        {u"QUOTATIONBOOKS"_s, &m_data.QuotationBooksT},
        {u"INCOMINGCERTBOOKS"_s, &m_data.IncomingCertBooksT},
    };
    for (const auto &[table, dataSet] : books) {
        m_data.ExecuteSQL(u"DELETE FROM "_s + table + u';', true);
        m_data.ForceRefreshTable(*dataSet);
    }
    if (m_data.m_storedDocumentPages)
        m_data.m_storedDocumentPages->RebuildStockList();
}
