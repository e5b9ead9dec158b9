// The query tree's figures: the top list, the statistics and the invoice summary, over the
// invoice list's book filter and the page's selection window.
#include "invoice/register/ui/tinvoicequerypage.h"
#include "invoice/register/ui/tsalesfigurepanels.h"

#include "foundation/shared/mainparams.h"

using namespace Qt::StringLiterals;

namespace {
// Creates the three figure panels and gives them one shared set of callbacks, so they ask the page
// for books, records and groups when needed. The numbers are the query tree nodes the panels are
// attached to.
constexpr int TopListNode = 1;
constexpr int StatisticsNode = 2;
constexpr int SummaryNode = 3;
} // namespace

void TInvoiceQueryPage::buildFigurePanels()
{
    SalesFigureServices services{m_services.data, m_services.texts, m_services.config};
    // A callback and not a copy, so a panel gets the books chosen at the time it asks.
    services.bookIds = [this] { return m_settings.filter.bookIds; };
    services.select = [this](int kind, const QString &search) { return pickRecord(kind, search); };
    services.previewReport = m_services.previewReport;
    services.chartServices = m_services.chartServices;
    // Set in every case and tests the balloon when called, unlike the warning below.
    services.slowListHint = [this](QWidget *control) {
        if (m_services.balloon)
            m_services.balloon(text(u"InformationCaption"_s, u"Information"_s) + u'!',
                               text(u"SlowListInformation"_s, u"Use the date filter."_s), control,
                               itInformation);
    };
    // Left empty when the page has no balloon, so a panel can tell that there is none.
    if (m_services.balloon)
        services.balloon = [this](const QString &title, const QString &text, QWidget *control) {
            m_services.balloon(title, text, control, itWarning);
        };
    services.groupFilterSwitched = [this](bool on) { ApplyListCustomerGroupFilter(on); };
    services.groupMenu = [this](const QPoint &at) { popupCustomerGroupFilterMenu(at); };
    services.groupId = [this] { return ListCustomerGroup().id; };
    const auto figures = [this](int node, TSalesFigurePanel *panel) {
        setNodePanel(node, panel);
        // Passes a later change of the page's group filter on to the panel.
        addGroupFilterList([panel](bool on, const CustomerGroupChoice &group) {
            panel->ShowGroupFilter(on, group);
        });
    };
    figures(TopListNode, new TTopListPanel(services));
    figures(StatisticsNode, new TStatisticsPanel(services));
    figures(SummaryNode, new TInvoiceSumPanel(services));
}

#include "moc_tsalesfigurepanels.cpp"
