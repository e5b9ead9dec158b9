#include "invoicetotals.h"

#include "invoiceeditorenvironment.h"
#include "invoicefees.h"
#include "invoicepageview.h"

#include "documents/editor/documentpageparts.h"

#include "data/datamodule/documentrounding.h"
#include "data/datamodule/tdataform.h"
#include "data/lists/listdatasets.h"
#include "foundation/settings/tconfig.h"

#include <algorithm>

using namespace Qt::StringLiterals;

InvoiceTotals::InvoiceTotals(InvoiceEditorEnvironment &env)
    : m_env(env)
{}

QString InvoiceTotals::sumText(const QString &left, const QString &amount, const QString &right)
{
    return DocumentAmountText::of(left, amount, right);
}

void InvoiceTotals::show(int editor, double net, double vat, double gross)
{
    const TRoundDataStorage rounding = m_env.rounding.RoundData(ctInvoice);
    const DocumentAmountText shown(
        editor == 0 ? m_env.data.SzlakifT_TMP : m_env.data.Elo_SzlakifT_TMP, rounding);
    m_env.view.showSums(editor, shown(net), shown(vat), shown(gross));
}

void InvoiceTotals::showFees(double net, double vat, double lineWeight)
{
    const TRoundDataStorage rounding = m_env.rounding.RoundData(ctInvoice);
    const DocumentAmountText shown(m_env.data.SzlakifT_TMP, rounding);
    m_env.view.showEnvFeeSums(shown(net), shown(vat),
                              shown(ListDataSets::GetBruttoByNettoAfa(rounding, vat, net)),
                              InvoiceFees::weightText(lineWeight));
}

void InvoiceTotals::showSumWeight(double weight)
{
    if (m_env.config().GetSumWeightCalculateEnabled())
        m_env.view.showSumWeight(InvoiceFees::sumWeightText(weight));
}

int InvoiceTotals::currentLine(int editor, int lineId) const
{
    // The current line counts with its dataset values; it is the one left out of the stored rows.
    if (lineId > 0)
        return lineId;
    const DataSet &lines = editor == 0 ? m_env.data.SzlakitT_TMP : m_env.data.Elo_SzlakitT_TMP;
    return lines.isActive() && !lines.isEmpty() ? int(lines.fieldByName(u"ID"_s).asInteger()) : -1;
}

quint8 InvoiceTotals::totalDecimals(const DataSet &header) const
{
    TDataForm &data = m_env.data;
    const int bookId = int(header.fieldByName(u"INVOICEBOOKID"_s).asInteger());
    TCurrencyData currency;
    data.GetCurrencyDataByID(int(header.fieldByName(u"VALUTAID"_s).asInteger()), currency);
    const quint8 inCurrency = currencyDecimals(currency.Code);
    if (!data.booksHeld())
        return std::max(invoiceBookTotalDecimals(data.DataBase, bookId), inCurrency);
    // A conversion's fill holds the book and its rounding method read already: the same answer
    // (none for a book or method that is missing) without reading them again.
    TRoundingMethodData method;
    data.GetRoundingMethodDataByID(data.GetRoundingMethodIDByBookID(bookId, ctInvoice), method);
    return quint8(std::clamp(methodInCurrency(method, inCurrency).TotalRound, 0, 4));
}

InvoiceSums InvoiceTotals::sumsOf(int editor, const QList<InvoiceVatGroup> &groups) const
{
    // Rounded as the invoice will be printed: by its book's rounding method and its currency.
    const DataSet &header = editor == 0 ? m_env.data.SzlakifT_TMP : m_env.data.Elo_SzlakifT_TMP;
    return invoiceSums(groups, totalDecimals(header));
}

InvoiceSums InvoiceTotals::draftSums(int editor, int lineId) const
{
    const DataSet &header = editor == 0 ? m_env.data.SzlakifT_TMP : m_env.data.Elo_SzlakifT_TMP;
    if (!header.isActive() || header.isEmpty())
        return {};
    return sumsOf(editor, m_env.data.GetItemVatGroups(editor == 0 ? 1 : 5,
                                                      currentLine(editor, lineId), false));
}

double InvoiceTotals::recompute(int editor, int lineId)
{
    DataSet &header = editor == 0 ? m_env.data.SzlakifT_TMP : m_env.data.Elo_SzlakifT_TMP;
    if (!header.isActive() || header.isEmpty()) {
        showZeros(editor);
        return 0;
    }
    const int current = currentLine(editor, lineId);
    const QList<InvoiceVatGroup> groups =
        m_env.data.GetItemVatGroups(editor == 0 ? 1 : 5, current, false);
    const InvoiceSums shown = sumsOf(editor, groups);
    show(editor, shown.net, shown.vat, shown.gross);
    // The lines' unrounded sums, as the cash limit reads them.
    long double net = 0;
    long double vat = 0;
    for (const InvoiceVatGroup &group : groups) {
        net += group.net;
        vat += group.vat;
    }
    if (editor == 0) {
        // The fee shares count while the fee is added to the prices and the draft shows it.
        // The line sums already hold each line's fee price: the shares are not added again.
        const InvoiceFees::Sums fees = InvoiceFees(m_env).sums(current);
        if (fees.panelsVisible)
            showFees(fees.net, fees.vat, fees.lineWeight);
        showSumWeight(InvoiceFees(m_env).sumWeight());
        m_invoiceTotal = {double(net), double(vat), double(net + vat)};
    }
    return double(net + vat);
}

void InvoiceTotals::showZeros(int editor)
{
    show(editor, 0, 0, 0);
    if (editor == 0) {
        showFees(0, 0, 0);
        showSumWeight(0);
        m_invoiceTotal = {};
    }
}
