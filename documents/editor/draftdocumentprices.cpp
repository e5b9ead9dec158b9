// A document draft's shown prices and the VAT of its lines: the price each line shows (gross
// when unit prices are shown gross, the stored price staying net) and the VAT the lines take
// when the document's VAT flags change.
#include "draftdocumenteditor.h"

#include "documentpageparts.h"

#include "data/datamodule/fieldreaders.h"
#include "data/datamodule/documentrounding.h"
#include "data/datamodule/draftlines.h"
#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/db/connection.h"
#include "foundation/numbers/rounding.h"
#include "foundation/settings/tconfig.h"

#include <QScopedValueRollback>

using namespace Qt::StringLiterals;

void DraftDocumentEditor::settleEditedLine()
{
    DataSet &lines = lineSet();
    if (!lines.isActive() || lines.state() == DataSetState::Browse)
        return;
    if (m_env.data.TetelKitoltve(lines))
        lines.post();
    else
        lines.cancel();
}

void DraftDocumentEditor::refreshPrice()
{
    DataSet &lines = lineSet();
    if (!draftOpen() || !lines.isActive() || lines.isEmpty())
        return;
    settleEditedLine();
    TDataForm &data = m_env.data;
    const TRoundDataStorage round = m_env.rounding.RoundData(m_kind.type);
    const bool gross = data.fUnitPriceInBrutto;
    const bool reduction = m_env.config().GetUseReduction();
    const int at = lines.recNo();
    // The lines' own rules stay quiet: the stored net price is not touched.
    const QScopedValueRollback<int> quiet(lines.Tag, 1);
    try {
        for (lines.first(); !lines.eof(); lines.next()) {
            lines.edit();
            const double net = fieldFloat(lines, u"EGYSEGAR"_s);
            const double shown = KvRoundLongFrac(
                gross ? net * (1 + fieldFloat(lines, u"AFA"_s) / 100) : net, round.Sensitivity);
            lines.fieldByName(u"Egysegar_Calc"_s).setAsFloat(shown);
            // The shown price's own rule turns it back into net: the rounded gross would move
            // the stored price (100 / 1.27 is not 78.74).
            lines.fieldByName(u"EGYSEGAR"_s).setAsFloat(net);
            if (reduction)
                lines.fieldByName(u"Egysegar_Origin"_s)
                    .setAsFloat(KvRoundLongFrac(
                        data.draftLines().GetEgysegarOriginByKedv(
                            round, shown, fieldFloat(lines, u"KEDVEZMENY"_s)),
                        round.Sensitivity));
            lines.post();
        }
    } catch (...) {
        if (lines.state() != DataSetState::Browse)
            lines.cancel();
        throw;
    }
    if (at > 0)
        lines.setRecNo(at);
}

void DraftDocumentEditor::rewriteLineVat(std::optional<int> noVatKey)
{
    if (!draftOpen())
        return;
    settleEditedLine();
    rewriteDraftLineVat(m_env.data.DataBase, m_kind.draftLineTable, draftId(), noVatKey);
    DataSet &lines = lineSet();
    if (lines.isActive())
        lines.refresh();
    refreshPrice();
    recomputeTotals();
}
