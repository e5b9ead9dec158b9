/*
 * Loads the chart window's shared library when a chart is asked for and calls its entry, and
 * builds the services through which that window reaches the settings and texts. showChartWindow
 * gets the function from chartEntry, which joins the folder and the file name, loads the module
 * and remembers a success by path. The folder is state shared by the whole process, so setting it
 * affects the next chart.
 */
#include "printing/lists/ui/chartmodule.h"

#include "foundation/settings/tconfig.h"
#include "foundation/shared/dialogservice.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/slotguard.h"
#include "foundation/ui/uienvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QMessageBox>

#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace {

// The settings of the chart window's options, in the order of ChartOption.
struct OptionKey
{
    bool (TConfig::*get)() const;
    void (TConfig::*set)(const bool &);
};
// The option's number is the index here: ChartOption::Marks is 2 and picks the third row, the
// Names pair.
constexpr OptionKey OptionKeys[] = {
    {&TConfig::GetView3D_On_Toplist, &TConfig::SetView3D_On_Toplist},
    {&TConfig::GetHistory_On_TopList, &TConfig::SetHistory_On_TopList},
    {&TConfig::GetNames_On_Toplist, &TConfig::SetNames_On_Toplist},
    {&TConfig::GetMultiColor_On_Toplist, &TConfig::SetMultiColor_On_Toplist},
    {&TConfig::GetAnimZoom_On_Toplist, &TConfig::SetAnimZoom_On_Toplist},
    {&TConfig::GetColorBackGround_On_Toplist, &TConfig::SetColorBackGround_On_Toplist},
    {&TConfig::GetAnimBegin_On_Toplist, &TConfig::SetAnimBegin_On_Toplist},
    {&TConfig::GetUsePatterns_On_Toplist, &TConfig::SetUsePatterns_On_Toplist},
};
// This checks the count alone; two swapped rows would compile and switch each other's settings.
static_assert(std::size(OptionKeys) == std::size_t(ChartOption::Patterns) + 1);

QString &folderSet()
{
    static QString folder;
    return folder;
}

// The module cannot be used: the user is told the file and the system's reason, in the program's
// error window.
void tellModuleMissing(const ChartRequest &request, QWidget *parent, const QString &path,
                       const char *reason)
{
    QString text =
        request.services.text ? request.services.text(u"ChartModuleMissingError"_s) : QString();
    if (text.isEmpty())
        text = u"The chart window could not be loaded from %1 (%2)"_s;
    // Both values are filled in by one call, so a "%2" inside the path is not replaced by the
    // reason.
    text = text.arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(reason));
    if (DialogService *dialogs = uiEnvironment().dialogs)
        dialogs->Information(text, false, itError, iobtDisabled);
    else
        QMessageBox::critical(parent, QCoreApplication::applicationName(), text);
}

// The entry of the module in the folder, opened once and kept for the program's life; null when
// the module cannot be used (the user has been told).
ShowChartEntry *chartEntry(const ChartRequest &request, QWidget *parent)
{
    // Keyed by the full path, so a changed folder loads its own module. After a success the module
    // stays loaded, which keeps the stored pointers valid.
    static QHash<QString, ShowChartEntry *> opened;
    const QString path =
        QDir(chartModuleFolder()).filePath(QString::fromLatin1(ChartModuleFileName));
    if (ShowChartEntry *entry = opened.value(path))
        return entry;
    // RTLD_NOW makes an unresolved function fail here, where it can be reported, and not in the
    // middle of a chart; RTLD_LOCAL keeps the module's symbols from libraries loaded later.
    void *module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        tellModuleMissing(request, parent, path, dlerror());
        return nullptr;
    }
    auto *entry = reinterpret_cast<ShowChartEntry *>(dlsym(module, ShowChartEntryName));
    if (!entry) {
        // The reason is copied before dlclose, which may overwrite the text dlerror returned.
        const QByteArray reason = dlerror();
        dlclose(module);
        tellModuleMissing(request, parent, path, reason.constData());
        return nullptr;
    }
    opened.insert(path, entry);
    return entry;
}

} // namespace

// The texts are captured by reference and must outlive the returned services; config is copied and
// asked again at each use.
DiagramServices programDiagramServices(std::function<TConfig &()> config,
                                       const TKorvProvider &texts)
{
    DiagramServices services;
    services.option = [config](ChartOption option) {
        return (config().*OptionKeys[std::size_t(option)].get)();
    };
    services.setOption = [config](ChartOption option, bool on) {
        (config().*OptionKeys[std::size_t(option)].set)(on);
    };
    services.kind = [config](ChartSource source) {
        return source == ChartSource::Statistics ? config().GetChartType_On_Statistics()
                                                 : config().GetChartType_On_Toplist();
    };
    services.setKind = [config](ChartSource source, int kind) {
        if (source == ChartSource::Statistics)
            config().SetChartType_On_Statistics(kind);
        else
            config().SetChartType_On_Toplist(kind);
    };
    services.text = [&texts](const QString &key) { return texts.GetValue(key); };
    services.guard = [](QWidget *context, const std::function<void()> &work) {
        runGuarded(context, work);
    };
    return services;
}

QString chartModuleFolder()
{
    return folderSet().isEmpty() ? QCoreApplication::applicationDirPath() : folderSet();
}

void setChartModuleFolder(const QString &folder)
{
    folderSet() = folder;
}

bool showChartWindow(const ChartRequest &request, QWidget *parent)
{
    ShowChartEntry *entry = chartEntry(request, parent);
    if (!entry)
        return false;
    // The entry returns when the user has closed the window, so true also means that the chart is
    // gone again.
    entry(request, parent);
    return true;
}
