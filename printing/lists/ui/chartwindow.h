#pragma once

// What the program and the chart window module (libledgora_charts.so) share. The module holds
// the chart window over Qt Charts and is opened only when a chart is first asked for, so that the
// program's start maps no chart library. The module links Qt alone: everything it takes from the
// program (settings, texts, the slot guard, messages) comes through DiagramServices, so that no
// second copy of the program's libraries, with statics of its own, lives in the module.

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

// One point of a chart: its label and its value.
struct ChartPoint
{
    QString label;
    double value = 0;

    bool operator==(const ChartPoint &other) const = default;
};

// What the chart shows: a top list or a statistics (each keeps its own chart kind).
enum class ChartSource { TopList = 0, Statistics = 1 };

// The chart window's check boxes whose state the settings keep.
enum class ChartOption {
    Depth,
    Legend,
    Marks,
    MultiColour,
    AnimatedZoom,
    Background,
    Animation,
    Patterns
};

// What the chart window works with.
struct DiagramServices
{
    // The stored state of an option and its store.
    std::function<bool(ChartOption option)> option;
    std::function<void(ChartOption option, bool on)> setOption;
    // The chart kind kept for a source (the index of the kind box) and its store.
    std::function<int(ChartSource source)> kind;
    std::function<void(ChartSource source, int kind)> setKind;
    // A text of the program's language by its key; empty when the language has none.
    std::function<QString(const QString &key)> text;
    // Runs the work of a slot, timer or event handler of the window: a user's cancellation ends
    // it without a word, any other error is shown. Unset: an error shows in a message box.
    std::function<void(QWidget *context, const std::function<void()> &work)> guard = {};
    // The save dialog with the proposed name and the filter; empty when cancelled. Unset: the
    // platform's save dialog.
    std::function<QString(const QString &proposed, const QString &filter)> saveFileName = {};
    // A balloon at a control (title, text); unset: none.
    std::function<void(const QString &title, const QString &text, QWidget *control)> balloon = {};
    // Tells the user an error (a print or an export that failed); unset: a message box.
    std::function<void(const QString &text)> error = {};
    // The printer check: false when there is none (the print then goes to a PDF file chosen
    // through saveFileName). Unset: fine.
    std::function<bool()> printersExist = {};
    // The colour dialog preset with a point's colour; an invalid colour when cancelled. Unset:
    // the platform's colour dialog.
    std::function<QColor(const QColor &initial)> chooseColour = {};
    // The line under a printed chart: the program that made it.
    QString footer;
};

// A chart to show: the points with the title lines, quantities with their unit or values, and
// the number of decimals of the values.
struct ChartRequest
{
    DiagramServices services;
    ChartSource source = ChartSource::TopList;
    QStringList title;
    QList<ChartPoint> points;
    bool byVolumen = false;
    QString unit;
    int decimals = 0;
};

// The module's entry: shows the chart window modal over the parent until the user closes it.
extern "C" {
using ShowChartEntry = void(const ChartRequest &request, QWidget *parent);
}

// The module's file, beside the program, and the name its entry is exported under.
inline constexpr char ChartModuleFileName[] = "libledgora_charts.so";
inline constexpr char ShowChartEntryName[] = "ledgora_showChart";
