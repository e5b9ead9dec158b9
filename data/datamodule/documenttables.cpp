/*
 * Describes each kind of document with lines in one static table and answers the lookups from it.
 * A lookup passes its test to findKind, which returns the first matching row or null, and null
 * becomes an empty result. The invoice has two rows, so lookups by type or page skip the deposit
 * row, while the lookup by number and the one for draft datasets can reach it. Goods receipt
 * drafts are fetched from the stock module instead of through the table.
 */
#include "documenttables.h"

#include "tdataform.h"

#include <algorithm>
#include <iterator>

using namespace Qt::StringLiterals;

namespace {

// One row a kind of document with lines; the goods receipt's drafts are the stock module's.
struct DocumentKindRow
{
    TMainCertificateType type;
    bool deposit;
    TPageType page;
    int number;
    QStringView header;
    QStringView lines;
    // Members of the data form, resolved against the instance a caller passes in. Null in both
    // says that the drafts are held elsewhere.
    DataSet TDataForm::*draftHeader;
    DataSet TDataForm::*draftLines;
};

const DocumentKindRow DocumentKinds[] = {
    {ctInvoice, false, pgInvoice, 1, u"SZLAKIF", u"SZLAKIT", &TDataForm::SzlakifT_TMP,
     &TDataForm::SzlakitT_TMP},
    {ctInvoice, true, pgInvoice, 5, u"SZLAKIF", u"SZLAKIT", &TDataForm::Elo_SzlakifT_TMP,
     &TDataForm::Elo_SzlakitT_TMP},
    {ctQuotation, false, pgAjanlat, 2, u"AJANLF", u"AJANLT", &TDataForm::AjanlfT_TMP,
     &TDataForm::AjanltT_TMP},
    {ctDelivery, false, pgSzallitolevel, 3, u"SZLEVF", u"SZLEVT", &TDataForm::SzlevfT_TMP,
     &TDataForm::SzlevtT_TMP},
    {ctIncomingCert, false, pgBejovoBizonylat, 4, u"BEBIZF", u"BEBIZT", nullptr, nullptr},
};

template <typename Match>
const DocumentKindRow *findKind(Match match)
{
    const auto found = std::find_if(std::begin(DocumentKinds), std::end(DocumentKinds), match);
    return found == std::end(DocumentKinds) ? nullptr : &*found;
}

} // namespace

std::optional<DocumentTables> documentTables(TMainCertificateType kind, bool draft)
{
    const DocumentKindRow *row =
        findKind([kind](const DocumentKindRow &r) { return r.type == kind && !r.deposit; });
    if (!row)
        return std::nullopt;
    // A quotation draft gives AJANLF_TMP and AJANLT_TMP; without draft the suffix is empty and the
    // names stay AJANLF and AJANLT.
    const QString suffix = draft ? u"_TMP"_s : QString();
    return DocumentTables{row->header.toString() + suffix, row->lines.toString() + suffix};
}

std::optional<DocumentKind> pageDocumentKind(TPageType page)
{
    const DocumentKindRow *row =
        findKind([page](const DocumentKindRow &r) { return r.page == page && !r.deposit; });
    return row ? std::optional(DocumentKind{row->type, row->deposit}) : std::nullopt;
}

std::optional<DocumentKind> numberedDocumentKind(int number)
{
    const DocumentKindRow *row =
        findKind([number](const DocumentKindRow &r) { return r.number == number; });
    return row ? std::optional(DocumentKind{row->type, row->deposit}) : std::nullopt;
}

DraftDataSets draftDataSets(TDataForm &data, DocumentKind kind)
{
    const DocumentKindRow *row = findKind([kind](const DocumentKindRow &r) {
        return r.type == kind.type && r.deposit == kind.deposit;
    });
    if (!row)
        return {};
    // One test covers both pointers, so a row must set both or neither.
    if (row->draftHeader)
        return {&(data.*row->draftHeader), &(data.*row->draftLines)};
    IncomingCertDraft *stock = data.incomingCertDraft();
    if (!stock)
        return {};
    return {&stock->incomingCertDraftHeader(), &stock->incomingCertDraftLines()};
}
