// The query tree's figures: the top list, the statistics and the invoice summary, over the
// invoice list's book filter and the page's selection window.
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tsalesfigurepanels.h"

#include "foundation/shared/mainparams.h"

using namespace Qt::StringLiterals;

namespace {
constexpr int TopListNode = 1;
constexpr int StatisticsNode = 2;
constexpr int SummaryNode = 3;
} // namespace

void TInvoiceQueryPage::buildFigurePanels()
{
    SalesFigureServices services{m_services.data, m_services.texts, m_services.config};
    services.bookIds = [this] { return m_settings.filter.bookIds; };
    services.select = [this](int kind, const QString &search) { return pickRecord(kind, search); };
    services.previewReport = m_services.previewReport;
    services.slowListHint = [this](QWidget *control) {
        if (m_services.balloon)
            m_services.balloon(text(u"InformationCaption"_s, u"Information"_s) + u'!',
                               text(u"SlowListInformation"_s, u"Use the date filter."_s), control,
                               itInformation);
    };
    if (m_services.balloon)
        services.balloon = [this](const QString &title, const QString &text, QWidget *control) {
            m_services.balloon(title, text, control, itWarning);
        };
    setNodePanel(TopListNode, new TTopListPanel(services));
    setNodePanel(StatisticsNode, new TStatisticsPanel(services));
    setNodePanel(SummaryNode, new TInvoiceSumPanel(services));
}

#include "moc_tsalesfigurepanels.cpp"
