#pragma once

#include "printing/lists/ui/chartwindow.h"
#include "printing/lists/ui/diagrampointcolours.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class QAbstractSeries;
class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPrinter;
class QPushButton;
class QSpinBox;
class QTimer;

// The chart kinds in the order of the kind box, as the kind settings store them.
enum TDiagramType { dtVertBar, dtHorizBar, dtPie, dtLine, dtArea };

// The chart window of the statistics and the top lists: vertical or horizontal bars, a pie, a
// line or an area over the points it is given, with its depth look, legend, value marks,
// colouring and pattern options (kept in the settings), zoom, pie rotation, paging of long
// series, print and export to an image file. The kind is kept per source; a line or an area
// needs two points, with fewer the bars stand in.
class TDiagramForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDiagramForm(DiagramServices services, QWidget *parent = nullptr);
    ~TDiagramForm() override;

    // Loads the points with the title lines (wrapped to the chart's width) and selects the
    // source's stored kind. byVolumen: values are quantities with the unit; decimals: the
    // number of decimals of the values.
    void setSeries(ChartSource source, const QStringList &titleLines,
                   const QList<ChartPoint> &points, bool byVolumen = false,
                   const QString &unit = {}, int decimals = 0);

    // The kind box's change: the kind of that index (line and area fall back to bars with one
    // point, and the box keeps showing the choice).
    void CoBdiagramtypeChange(int index);
    TDiagramType DiagramType() const { return m_type; }
    // The series shown and its points read back from it.
    QAbstractSeries *activeSeries() const;
    QList<ChartPoint> shownPoints() const;
    QChart *chart() const;
    QString titleText() const;
    // The value text of a point as the marks show it.
    QString valueText(double value) const;

    // Saves the chart as an image; a name without an extension gets the format's. False when
    // it could not be written (the user is told).
    bool exportImage(const QString &fileName, const QString &format = QStringLiteral("png"));
    // The export buttons: the save dialog with "Toplista" or "Statisztika" proposed.
    void BuExportClick(const QString &format);
    // Prints the chart landscape with the footer line; a failure is told. True when printed.
    bool printTo(QPrinter &printer);
    void BuPrintClick();

    void BuZoomInClick();
    void BuZoomOutClick();
    // Undoes the zoom and goes back to the first page.
    void BuResetClick();

    // The depth look: a shadow under the plot, each bar, slice and area shaded from a light
    // edge to a dark one and outlined darker. Kept in the settings.
    bool depthShown() const;

    // Pie rotation: every tick turns the pie by 5 degrees (left) or back (right); a kind change,
    // the stop button and closing the window stop it.
    static constexpr int RotateIntervalMs = 100;
    static constexpr int RotateStepDegrees = 5;
    void BuRotateLeftClick();
    void BuRotateRightClick();
    void BuRotateStopClick();
    void Timer_rotate_LTimer();
    void Timer_rotate_RTimer();
    bool rotating() const;
    // The pie's start angle (degrees, 0–359).
    int pieStartAngle() const { return m_pieAngle; }

    // Paging of the bars, line and area: at most this many points a page (0: all on one page);
    // the pie always shows every point.
    void SpePointsPerPageChange(int perPage);
    int pageCount() const;
    int currentPage() const { return m_page; }
    void BuFirstClick();
    void BuPreviousClick();
    void BuNextClick();
    void BuLastClick();

    // The opening animation, played on every choice of a kind while its box is ticked: every
    // 5 ms tick the plot's right margin shrinks by 5 percent of the chart's width, from 90 (the
    // pie: 70) down to 5, so the plot grows from the left; then a closing phase of 8 ticks (the
    // pie: 5) and the timer stops itself. Closing the window stops it.
    static constexpr int AnimBeginIntervalMs = 5;
    void StartBarAnimation();
    void StartPieAnimation();
    void Timer_animbegin_barTimer();
    void Timer_animbegin_pieTimer();
    bool animating() const;
    // The plot's right margin in percent of the chart's width; -1 while the chart's own.
    int rightMarginPercent() const { return m_rightMargin; }

    // A click on a point (its place among the points shown): a plain left click opens the
    // colour dialog preset with the point's colour and gives the point the colour chosen; the
    // colour stays on the point across pages and kinds.
    void DBCdiagramClickSeries(int index, Qt::MouseButton button = Qt::LeftButton,
                               Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The colour a point (its index among all points) shows.
    QColor pointColour(qsizetype index) const;

    // The point under the mouse (its place among the points shown; -1: none): the value display
    // shows its label and value, the swatch its colour (the line and the area, whose stretch
    // from the point is meant: the next point's; the last point its own). No point: both are
    // cleared.
    void ShowValueUnderMouse(int place);

    // Closing stops the rotation.
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;
    // Notes the button and keys of a press on the chart for the click on a point.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildNavigation(QWidget *parent);
    void goToPage(int page);
    void RefreshNavButtons();
    void ShowKindControls();
    void stopRotation();
    // A timer of the window that runs the tick on its timeout.
    QTimer *tickTimer(const QString &name, int intervalMs, void (TDiagramForm::*tick)());
    void startAnimation(QTimer *timer, int margin);
    void animationTick(QTimer *timer, int closingLimit);
    void stopAnimation();
    void setRightMargin(int percent);
    void rotateBy(int degrees);
    QList<ChartPoint> pagePoints() const;
    void applyOptions();
    void applyPointColours(QAbstractSeries *series, bool pattern, bool depth);
    void connectPointClicks(QAbstractSeries *series);
    // Follows the mouse over the shown series' points (clears the value display first).
    void connectPointHovers(QAbstractSeries *series);
    // The place of the line's or area's point whose stretch lies under a place of the view.
    int linePlaceAt(const QPointF &viewPos) const;
    qsizetype pageOffset() const;
    void showKind(TDiagramType type);
    QString text(const QString &key, const QString &fallback) const;
    // Runs the work of a slot, timer or event handler through the program's guard.
    void guarded(const std::function<void()> &work);

    DiagramServices m_services;
    ChartSource m_source = ChartSource::TopList;
    TDiagramType m_type = dtVertBar;
    QList<ChartPoint> m_points;
    QStringList m_title;
    bool m_byVolumen = false;
    QString m_unit;
    int m_decimals = 0;
    bool m_filling = false;
    int m_pieAngle = 210;
    int m_perPage = 0;
    int m_page = 1;
    DiagramPointColours m_colours;
    int m_margin = 0;
    int m_d3Width = 0;
    int m_rightMargin = -1;
    Qt::MouseButton m_pressButton = Qt::LeftButton;
    Qt::KeyboardModifiers m_pressModifiers;
    // The mouse is over the line or the area: its moves pick the point.
    bool m_overLine = false;

    struct
    {
        QChartView *DBCdiagram = nullptr;
        QComboBox *CoBdiagramtype = nullptr;
        QCheckBox *CB3d = nullptr;
        QCheckBox *CBseged = nullptr;
        QCheckBox *CBbarname = nullptr;
        QCheckBox *CBbarcolor = nullptr;
        QCheckBox *CBanimzoom = nullptr;
        QCheckBox *CBgradient = nullptr;
        QCheckBox *CBanimbegin = nullptr;
        QCheckBox *CBpattern = nullptr;
        QPushButton *BuZoomIn = nullptr;
        QPushButton *BuZoomOut = nullptr;
        QPushButton *BuReset = nullptr;
        QPushButton *BuRotateLeft = nullptr;
        QPushButton *BuRotateRight = nullptr;
        QPushButton *BuRotateStop = nullptr;
        QTimer *Timer_rotate_L = nullptr;
        QTimer *Timer_rotate_R = nullptr;
        QTimer *Timer_animbegin_bar = nullptr;
        QTimer *Timer_animbegin_pie = nullptr;
        QSpinBox *SpePointsPerPage = nullptr;
        QFrame *PaNavButtons = nullptr;
        QPushButton *BuFirst = nullptr;
        QPushButton *BuPrevious = nullptr;
        QPushButton *BuNext = nullptr;
        QPushButton *BuLast = nullptr;
        QPushButton *BuPrint = nullptr;
        QPushButton *BuExportPng = nullptr;
        QPushButton *BuExportBmp = nullptr;
        QPushButton *BuClose1 = nullptr;
        QFrame *SHdisplay_color = nullptr;
        QLabel *Lselectedseries = nullptr;
    } ui;
};
