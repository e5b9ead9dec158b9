#pragma once

#include "printing/lists/ui/chartwindow.h"

#include <QString>

#include <functional>

class QWidget;
class TConfig;
class TKorvProvider;

// The chart window's services over the program's settings, its language's texts and its slot
// guard (errors go to the central handler, a cancellation passes silently).
DiagramServices programDiagramServices(std::function<TConfig &()> config,
                                       const TKorvProvider &texts);

// The folder the chart window module is opened from: the program's folder unless another was
// set (the tests set the build's program folder, or a folder without the module).
QString chartModuleFolder();
void setChartModuleFolder(const QString &folder);

// Shows the chart window through the module, opening the module the first time; false when the
// module cannot be opened or lacks its entry: the program's error window has named the file and
// the system's reason, and the next chart tries again.
bool showChartWindow(const ChartRequest &request, QWidget *parent);
