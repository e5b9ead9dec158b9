// The chart window module's entry, looked up by its name when the program opens the module.
#include "printing/lists/ui/chartwindow.h"
#include "printing/lists/ui/tdiagramform.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) void
ledgora_showChart(const ChartRequest &request, QWidget *parent)
{
    TDiagramForm form(request.services, parent);
    form.setSeries(request.source, request.title, request.points, request.byVolumen, request.unit,
                   request.decimals);
    form.exec();
}

// The entry keeps the shape the program calls it by.
static_assert(std::is_same_v<decltype(ledgora_showChart), ShowChartEntry>);
