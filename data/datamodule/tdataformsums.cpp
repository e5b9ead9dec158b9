// The sums of the document drafts (net, VAT and gross of the lines, the line being edited taken
// from its dataset, also by VAT group), the environmental fee totals of an invoice and the
// per-invoice statistic sum. Nothing is rounded here: the pages round what they show.

#include "tdataform.h"
#include "documenttables.h"
#include "fieldreaders.h"

#include "data/datamodule/documentsums.h"
#include "data/datamodule/invoicesums.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/sqlliteral.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

// Document totals are built from two halves: documentLineVatGroups works on the draft lines table
// by header id, and the row the lines dataset stands on is added from its fields. GetItemPriceSum
// folds those VAT groups into one sum. The fee totals come from SQL alone and so need the draft
// line posted first, which PostedDraftLine does and then undoes. SumTetelBySzamla builds its
// statement as text and runs it through the shared TmpSqlQuery, closing what an earlier use left
// open.
IncomingCertDraft::~IncomingCertDraft() = default;

namespace {

// Whether the dataset stands on a row whose values can be read: a stored row or one being
// inserted.
bool hasCurrentRow(const DataSet &dataSet)
{
    if (!dataSet.isActive())
        return false;
    return dataSet.state() != DataSetState::Browse || !dataSet.isEmpty();
}

// 0 stands for no dataset or no readable row, so callers can pass the result on without a test of
// their own.
int currentId(const DataSet *dataSet)
{
    if (dataSet == nullptr || !hasCurrentRow(*dataSet))
        return 0;
    return int(dataSet->fieldByName(u"ID"_s).asInteger());
}

// The fee rows of an invoice's lines: their net, VAT and weight, from the drafts or the stored
// invoices.
struct FeeSums
{
    double netto = 0;
    double afa = 0;
    double weight = 0;
};

// QUANTITY in a fee row counts per unit of the line, so each sum also multiplies by the line's
// MENNYISEG. A row with QUANTITY 0.5, CHARGES 100 and TAX 25 on a line of 4 gives net 200, VAT 50
// and weight 2.
FeeSums feeSums(Connection &db, int InvoiceID, bool FromTmp)
{
    const QString lines = FromTmp ? u"SZLAKIT_TMP"_s : u"SZLAKIT"_s;
    const QString fees = FromTmp ? u"SZLAKIT_TMP_ENVFEE"_s : u"SZLAKIT_ENVFEE"_s;
    const QString quantity = u"(SELECT MENNYISEG FROM %1 WHERE ID=%2.SZLAKITID)"_s.arg(lines, fees);
    const QString sql =
        u"SELECT SUM(QUANTITY*CHARGES*%1) NETTOSUM, "
        "SUM((QUANTITY*CHARGES*%1)*(%2.TAX/100)) AFASUM, "
        "SUM(QUANTITY*%1) SUMWEIGHT FROM %2 "
        "WHERE SZLAKITID IN (SELECT ID FROM %3 WHERE SZAMLAAZO=?);"_s.arg(quantity, fees, lines);
    FeeSums sums;
    Cursor row = db.openCursor(sql, {InvoiceID});
    if (row.next()) {
        sums.netto = row.toDouble(0);
        sums.afa = row.toDouble(1);
        sums.weight = row.toDouble(2);
    }
    return sums;
}

TItemPriceSum priceSum(double netto, double afa)
{
    TItemPriceSum sum;
    sum.SumNetto = netto;
    sum.SumAfa = afa;
    sum.SumBrutto = netto + afa;
    return sum;
}

} // namespace

// A CertID without a numbered kind, or a kind without a lines draft, gives an empty list.
// KivetelID reaches only the call that reads the table; the current row is added whatever it is.
QList<InvoiceVatGroup> TDataForm::GetItemVatGroups(int CertID, int KivetelID, bool WithoutEnvFee)
{
    const std::optional<DocumentKind> kind = numberedDocumentKind(CertID);
    if (!kind)
        return {};
    const DraftDataSets draft = draftDataSets(*this, *kind);
    if (!draft.lines)
        return {};
    const QString table = documentTables(kind->type, true)->lines;
    // One flag steers both halves, the lines from the table and the current row, so that the fee
    // is in both or in neither.
    const bool withFee = CertID == 1 && !WithoutEnvFee;

    QList<InvoiceVatGroup> groups =
        documentLineVatGroups(DataBase, table, currentId(draft.header), KivetelID, withFee);
    if (hasCurrentRow(*draft.lines)) {
        const DataSet &line = *draft.lines;
        double unitPrice = fieldFloat(line, u"EGYSEGAR"_s);
        // The fee is per unit, so it joins the price before the multiplication: price 100, fee 5
        // and quantity 3 add 315.
        if (withFee)
            unitPrice += fieldFloat(line, u"ENVFEEPRICE"_s);
        // A missing or null AFAAZO puts the line in group 0.
        const Field *key = line.findField(u"AFAAZO"_s);
        addToVatGroups(groups, key && !key->isNull() ? int(key->asInteger()) : 0,
                       fieldFloat(line, u"AFA"_s),
                       static_cast<long double>(unitPrice) * fieldFloat(line, u"MENNYISEG"_s));
    }
    return groups;
}

TItemPriceSum TDataForm::GetItemPriceSum(int CertID, int KivetelID, bool WithoutEnvFee)
{
    long double netto = 0;
    long double afa = 0;
    for (const InvoiceVatGroup &group : GetItemVatGroups(CertID, KivetelID, WithoutEnvFee)) {
        netto += group.net;
        afa += group.vat;
    }
    return priceSum(double(netto), double(afa));
}

namespace {

// Posts the draft invoice line being edited so that the fee rows' statement sees its quantity,
// and puts it back into edit afterwards. A line being inserted is left alone.
class PostedDraftLine
{
public:
    // The state is noted before post, which ends the edit and would hide that there was one.
    explicit PostedDraftLine(DataSet &lines)
        : m_lines(lines)
        , m_wasEditing(lines.state() == DataSetState::Edit)
    {
        if (m_wasEditing)
            m_lines.post();
    }
    ~PostedDraftLine()
    {
        // Edit is resumed only on an open dataset at rest; one closed or moved to another state in
        // the meantime is left as it is.
        if (m_wasEditing && m_lines.isActive() && m_lines.state() == DataSetState::Browse)
            m_lines.edit();
    }
    PostedDraftLine(const PostedDraftLine &) = delete;
    PostedDraftLine &operator=(const PostedDraftLine &) = delete;

private:
    DataSet &m_lines;
    bool m_wasEditing;
};

} // namespace

TItemPriceSum TDataForm::GetItemEnvFeeSum(int CertID, int InvoiceID, bool FromTmp)
{
    double weight = 0;
    return GetItemEnvFeeSum(CertID, InvoiceID, FromTmp, weight);
}

TItemPriceSum TDataForm::GetItemEnvFeeSum(int CertID, int InvoiceID, bool FromTmp,
                                          double &EnvFeeWeight)
{
    EnvFeeWeight = 0;
    if (CertID != 1)
        return TItemPriceSum();
    // Lives until the return, so the line goes back into edit only after the statement has read
    // it.
    PostedDraftLine posted(SzlakitT_TMP);
    const FeeSums sums = feeSums(DataBase, InvoiceID, FromTmp);
    EnvFeeWeight = sums.weight;
    return priceSum(sums.netto, sums.afa);
}

// Reads the drafts in every case, and CurrencyFactor must not be 0. A net of 50 with
// CurrencyFactor 2 and HUFFactor 400 becomes 10000.
TItemPriceSum TDataForm::GetItemEnvFeeSumInHUF(int CertID, int InvoiceID, double CurrencyFactor,
                                               double HUFFactor)
{
    if (CertID != 1)
        return TItemPriceSum();
    PostedDraftLine posted(SzlakitT_TMP);
    const FeeSums sums = feeSums(DataBase, InvoiceID, true);
    return priceSum(sums.netto / CurrencyFactor * HUFFactor, sums.afa / CurrencyFactor * HUFFactor);
}

double TDataForm::SumTetelBySzamla(TStatType StatType, const TStatParams &PParams, int SzlaID,
                                   int CategoryID, bool DivCurrencyFactor)
{
    QString value;
    // Quantity wins over the other switches: neither the currency factor nor VAT is applied to it.
    if (PParams.ByVolumen)
        value = u"mennyiseg"_s;
    else if (DivCurrencyFactor)
        value = u"mennyiseg*egysegar/Euroszorzo"_s;
    else
        value = u"mennyiseg*egysegar"_s;
    // The value is a plain product, so VAT can follow as one more factor: 2*100*(1+25/100) is 250.
    if (PParams.Brutto && !PParams.ByVolumen)
        value += u"*(1+Afa/100)"_s;

    const QString invoice = SqlLiteral::integer(SzlaID);
    const QString product = SqlLiteral::integer(PParams.CikkID);
    const bool byProduct = StatType == sProduct || StatType == sProduct_Customer;
    QString sql = u"select sum("_s + value + u") summa from szlakit,szlakif where "_s;
    if (CategoryID <= 0) {
        sql += u"szlakit.szamlaazo=szlakif.id and  (szamlaazo="_s + invoice + u")"_s;
        if (byProduct)
            sql += u" and cikkazo="_s + product;
    } else {
        sql += u"(szlakit.szamlaazo=szlakif.id) and  (szamlaazo="_s + invoice + u")"_s;
        if (byProduct)
            sql += u" and (cikkazo="_s + product + u")"_s;
        sql += u" AND (szlakit.CIKKAZO in (select productid from product_category where "
               "categoryid="_s +
               SqlLiteral::integer(CategoryID) + u"))"_s;
    }
    sql += u";"_s;

    DataSet *query = TmpSqlQuery.get();
    if (query == nullptr)
        throw std::logic_error("SumTetelBySzamla: the data module is not started");
    if (query->isActive())
        query->close();
    auto *provider = dynamic_cast<QueryProvider *>(query->provider());
    if (provider == nullptr)
        throw std::logic_error("SumTetelBySzamla: TmpSqlQuery has no query behind it");
    // The ids stand in the text as literals, so parameters left by an earlier use are dropped
    // before the new text is set.
    provider->clearParams();
    provider->setCommandText(sql);
    query->open();
    if (query->isEmpty())
        return 0;
    // A sum over no lines still returns a row, with NULL in it; this test is what turns it into 0.
    const Field *summa = query->findField(u"Summa"_s);
    if (summa == nullptr || summa->isNull())
        return 0;
    return summa->asFloat();
}
