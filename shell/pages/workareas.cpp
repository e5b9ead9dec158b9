// The work areas of the main window, in the order they are wired.
#include "shell/pages/pagewiring.h"

#include <algorithm>

const QList<WorkArea> &workAreas()
{
    static const QList<WorkArea> areas{
        invoiceArea(), documentsArea(),  stockArea(),
        webshopArea(), masterDataArea(), settingsArea(),
    };
    return areas;
}

QList<MainTab> mainTabs()
{
    QList<MainTab> tabs;
    for (const WorkArea &area : workAreas())
        tabs.append(area.tabs);
    std::stable_sort(tabs.begin(), tabs.end(),
                     [](const MainTab &a, const MainTab &b) { return a.position < b.position; });
    return tabs;
}
