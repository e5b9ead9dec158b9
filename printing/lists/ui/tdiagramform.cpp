/*
 * Shows labelled values as a bar, pie, line or area chart in a dialog with options, paging, zoom,
 * rotation, export and printing. setSeries stores the data and passes the kept kind to
 * CoBdiagramtypeChange, which settles the kind and calls showKind. That method builds a new
 * QChart, puts it into the view and ends with applyOptions, which sets the look. Paging and reset
 * run showKind again; option boxes and chosen colours just run applyOptions on the chart in place.
 * Settings, texts and dialogs are reached through m_services.
 */
#include "printing/lists/ui/tdiagramform.h"

#include "foundation/ui/namedwidget.h"

#include <QAreaSeries>
#include <QCloseEvent>
#include <QFrame>
#include <QBarCategoryAxis>
#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPieSeries>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QColor AreaColor(0x00, 0x80, 0x80); // teal

// The kind box's captions.
struct Kind
{
    const char16_t *key;
    const char16_t *fallback;
};
// The row number is cast to TDiagramType and is also the number kept in the settings. Reordering
// the rows would change what a box entry draws and what a stored number means.
constexpr Kind Kinds[] = {
    {u"BarSeriesCaption", u"Vertical bar"}, {u"HorizontalBarSeriesCaption", u"Horizontal bar"},
    {u"PieSeriesCaption", u"Pie"},          {u"LineSeriesCaption", u"Line"},
    {u"AreaSeriesCaption", u"Area"},
};

// The outline a bar set or slice had before the options touched it (kept on the item, so that
// switching the options back and forth starts from the chart's own outline).
QPen diagramBasePen(QObject *item, const QPen &pen)
{
    const QVariant kept = item->property("diagramPen");
    if (kept.isValid())
        return kept.value<QPen>();
    item->setProperty("diagramPen", pen);
    return pen;
}

// The fill of a bar, slice or area: hatched, shaded for the depth look, or plain.
QBrush diagramFill(const QColor &colour, bool pattern, bool depth)
{
    // Hatching wins over the depth look when both options are on.
    if (pattern)
        return QBrush(colour, Qt::FDiagPattern);
    if (!depth)
        return QBrush(colour);
    QLinearGradient shade(0, 0, 1, 1);
    // The gradient runs from 0 to 1 over the item's own box, so the shading fits a bar or slice of
    // whatever size.
    shade.setCoordinateMode(QGradient::ObjectBoundingMode);
    shade.setColorAt(0, colour.lighter(150));
    shade.setColorAt(1, colour.darker(150));
    return QBrush(shade);
}

QPen diagramOutline(const QColor &colour, const QPen &base, bool depth)
{
    return depth ? QPen(colour.darker(200), 1.5) : base;
}

} // namespace

TDiagramForm::TDiagramForm(DiagramServices services, QWidget *parent)
    : QDialog(parent)
    , m_services(std::move(services))
{
    // buildControls reads the options through m_services, so the services are moved into place
    // first. The option and kind functions with their setters are called without a check and must
    // be set; the other functions may be left empty.
    setObjectName(u"DiagramForm"_s);
    buildControls();
    setWindowTitle(text(u"ChartCaption"_s, u"Chart"_s));
}

TDiagramForm::~TDiagramForm() = default;

QString TDiagramForm::text(const QString &key, const QString &fallback) const
{
    const QString value = m_services.text ? m_services.text(key) : QString();
    // An empty text counts as a missing one, so a control does not end up without a caption.
    return value.isEmpty() ? fallback : value;
}

void TDiagramForm::guarded(const std::function<void()> &work)
{
    if (m_services.guard) {
        m_services.guard(this, work);
        return;
    }
    // Exceptions must not travel through Qt's event loop, so without a guard service they end here
    // in a message box.
    try {
        work();
    } catch (const std::exception &error) {
        QMessageBox::warning(this, windowTitle(), QString::fromUtf8(error.what()));
    } catch (...) {
        QMessageBox::warning(this, windowTitle(), u"Unknown error"_s);
    }
}

void TDiagramForm::buildControls()
{
    // The options on one row, the kind and the buttons on the next: on one row they made the
    // window wider than a common screen.
    auto *layout = new QVBoxLayout(this);
    auto *options = new QHBoxLayout();
    layout->addLayout(options);
    auto *bar = new QHBoxLayout();
    layout->addLayout(bar);
    const auto box = [this, options](const QString &name, const QString &key,
                                     const QString &fallback, ChartOption option) {
        auto *check = namedWidget<QCheckBox>(this, name);
        check->setText(text(key, fallback));
        // The state is set before the signal is connected. Otherwise loading a checked option
        // would write it back to the settings and run applyOptions before the chart view exists.
        check->setChecked(m_services.option(option));
        options->addWidget(check);
        connect(check, &QCheckBox::toggled, this, [this, option](bool on) {
            guarded([&] {
                m_services.setOption(option, on);
                applyOptions();
            });
        });
        return check;
    };
    ui.CB3d = box(u"CB3d"_s, u"D3Caption"_s, u"3D"_s, ChartOption::Depth);
    ui.CBseged = box(u"CBseged"_s, u"LegendCaption"_s, u"Legend"_s, ChartOption::Legend);
    ui.CBbarname = box(u"CBbarname"_s, u"DenominationCaption"_s, u"Marks"_s, ChartOption::Marks);
    ui.CBbarcolor =
        box(u"CBbarcolor"_s, u"MultiColorCaption"_s, u"Multicolour"_s, ChartOption::MultiColour);
    ui.CBanimzoom = box(u"CBanimzoom"_s, u"AnimateZoomCaption"_s, u"Animated zoom"_s,
                        ChartOption::AnimatedZoom);
    ui.CBgradient = box(u"CBgradient"_s, u"ColoredBackgroundCaption"_s, u"Background"_s,
                        ChartOption::Background);
    ui.CBanimbegin =
        box(u"CBanimbegin"_s, u"LanimBeginCaption"_s, u"Animation"_s, ChartOption::Animation);
    ui.CBpattern = box(u"CBpattern"_s, u"LpatternCaption"_s, u"Patterns"_s, ChartOption::Patterns);
    options->addStretch(1);

    ui.CoBdiagramtype = namedWidget<QComboBox>(this, u"CoBdiagramtype"_s);
    for (const Kind &kind : Kinds)
        ui.CoBdiagramtype->addItem(
            text(QString::fromUtf16(kind.key), QString::fromUtf16(kind.fallback)));
    bar->addWidget(ui.CoBdiagramtype);
    // The activated signal comes from the user's choice and not from setCurrentIndex, which is why
    // setSeries calls the handler itself.
    connect(ui.CoBdiagramtype, &QComboBox::activated, this,
            [this](int index) { guarded([&] { CoBdiagramtypeChange(index); }); });

    const auto button = [this, bar](const QString &name, const QString &caption,
                                    std::function<void()> action) {
        auto *b = namedWidget<QPushButton>(this, name);
        b->setText(caption);
        bar->addWidget(b);
        connect(b, &QPushButton::clicked, this, [this, action] { guarded(action); });
        return b;
    };
    ui.BuZoomIn = button(u"BuZoomIn"_s, u"+"_s, [this] { BuZoomInClick(); });
    ui.BuZoomIn->setToolTip(text(u"ZoomInCaption"_s, u"Zoom in"_s));
    ui.BuZoomOut = button(u"BuZoomOut"_s, u"-"_s, [this] { BuZoomOutClick(); });
    ui.BuZoomOut->setToolTip(text(u"ZoomOutCaption"_s, u"Zoom out"_s));
    ui.BuReset = button(u"BuReset"_s, u"1:1"_s, [this] { BuResetClick(); });
    ui.BuReset->setToolTip(text(u"ResetCaption"_s, u"Reset"_s));
    ui.BuRotateLeft = button(u"BuRotateLeft"_s, u"\u21ba"_s, [this] { BuRotateLeftClick(); });
    ui.BuRotateRight = button(u"BuRotateRight"_s, u"\u21bb"_s, [this] { BuRotateRightClick(); });
    ui.BuRotateStop = button(u"BuRotateStop"_s, u"\u25a0"_s, [this] { BuRotateStopClick(); });
    for (QPushButton *rotate : {ui.BuRotateLeft, ui.BuRotateRight})
        rotate->setToolTip(text(u"RotateCaption"_s, u"Rotate"_s));
    ui.Timer_rotate_L =
        tickTimer(u"Timer_rotate_L"_s, RotateIntervalMs, &TDiagramForm::Timer_rotate_LTimer);
    ui.Timer_rotate_R =
        tickTimer(u"Timer_rotate_R"_s, RotateIntervalMs, &TDiagramForm::Timer_rotate_RTimer);
    ui.Timer_animbegin_bar = tickTimer(u"Timer_animbegin_bar"_s, AnimBeginIntervalMs,
                                       &TDiagramForm::Timer_animbegin_barTimer);
    ui.Timer_animbegin_pie = tickTimer(u"Timer_animbegin_pie"_s, AnimBeginIntervalMs,
                                       &TDiagramForm::Timer_animbegin_pieTimer);
    bar->addStretch(1);
    ui.BuPrint =
        button(u"BuPrint"_s, text(u"PrintCaption"_s, u"Print"_s), [this] { BuPrintClick(); });
    ui.BuExportPng = button(u"BuExportPng"_s, u"PNG"_s, [this] { BuExportClick(u"png"_s); });
    ui.BuExportBmp = button(u"BuExportBmp"_s, u"BMP"_s, [this] { BuExportClick(u"bmp"_s); });
    ui.BuClose1 = button(u"BuClose1"_s, text(u"CloseCaption"_s, u"Close"_s), [this] { accept(); });

    ui.DBCdiagram = namedWidget<QChartView>(this, u"DBCdiagram"_s);
    ui.DBCdiagram->setRenderHint(QPainter::Antialiasing);
    ui.DBCdiagram->setMinimumSize(640, 400);
    // Mouse events of a graphics view arrive at its viewport, so the filter has to sit there and
    // not on the view.
    ui.DBCdiagram->viewport()->installEventFilter(this);
    layout->addWidget(ui.DBCdiagram, 1);
    buildNavigation(this);
    layout->addWidget(ui.PaNavButtons);
    auto *status = new QHBoxLayout();
    layout->addLayout(status);
    ui.SHdisplay_color = namedWidget<QFrame>(this, u"SHdisplay_color"_s);
    ui.SHdisplay_color->setFixedSize(16, 16);
    ui.SHdisplay_color->setFrameShape(QFrame::Box);
    ui.SHdisplay_color->setAutoFillBackground(true);
    ui.SHdisplay_color->setVisible(false);
    status->addWidget(ui.SHdisplay_color);
    ui.Lselectedseries = namedWidget<QLabel>(this, u"Lselectedseries"_s);
    // A long point's text is cut at the window's edge rather than widening the window.
    ui.Lselectedseries->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    status->addWidget(ui.Lselectedseries, 1);
    ui.SpePointsPerPage = namedWidget<QSpinBox>(this, u"SpePointsPerPage"_s);
    // 0 switches paging off and shows the whole list at once.
    ui.SpePointsPerPage->setRange(0, 99);
    status->addWidget(ui.SpePointsPerPage);
    connect(ui.SpePointsPerPage, &QSpinBox::valueChanged, this,
            [this](int perPage) { guarded([&] { SpePointsPerPageChange(perPage); }); });
}

// Makes a repeating timer that does not run yet. The dialog owns it, and its ticks go through
// guarded like the clicks do.
QTimer *TDiagramForm::tickTimer(const QString &name, int intervalMs, void (TDiagramForm::*tick)())
{
    auto *timer = new QTimer(this);
    timer->setObjectName(name);
    timer->setInterval(intervalMs);
    connect(timer, &QTimer::timeout, this, [this, tick] { guarded([&] { (this->*tick)(); }); });
    return timer;
}

void TDiagramForm::buildNavigation(QWidget *parent)
{
    ui.PaNavButtons = namedWidget<QFrame>(parent, u"PaNavButtons"_s);
    auto *row = new QHBoxLayout(ui.PaNavButtons);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    const auto button = [this, row](const QString &name, const QString &caption,
                                    void (TDiagramForm::*click)()) {
        // The buttons are children of the panel, so RefreshNavButtons shows and hides the whole
        // row by the panel alone.
        auto *b = namedWidget<QPushButton>(ui.PaNavButtons, name);
        b->setText(caption);
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this,
                [this, click] { guarded([&] { (this->*click)(); }); });
        return b;
    };
    ui.BuFirst = button(u"BuFirst"_s, u"|<"_s, &TDiagramForm::BuFirstClick);
    ui.BuPrevious = button(u"BuPrevious"_s, u"<"_s, &TDiagramForm::BuPreviousClick);
    ui.BuNext = button(u"BuNext"_s, u">"_s, &TDiagramForm::BuNextClick);
    ui.BuLast = button(u"BuLast"_s, u">|"_s, &TDiagramForm::BuLastClick);
    row->addStretch(1);
    ui.PaNavButtons->setVisible(false);
}

void TDiagramForm::setSeries(ChartSource source, const QStringList &titleLines,
                             const QList<ChartPoint> &points, bool byVolumen, const QString &unit,
                             int decimals)
{
    m_source = source;
    m_title = titleLines;
    m_points = points;
    m_byVolumen = byVolumen;
    m_unit = unit;
    // Quantities are written with two decimals, whatever number the caller passes.
    m_decimals = byVolumen ? 2 : decimals;
    m_page = 1;
    // Chosen colours are stored by point index and would land on unrelated points of the new list.
    m_colours.clear();
    const int stored = m_services.kind(source);
    // A stored number outside the table, such as 7 or -1, falls back to the first kind, the
    // vertical bars.
    const int index = stored >= 0 && stored < int(std::size(Kinds)) ? stored : 0;
    ui.CoBdiagramtype->setCurrentIndex(index);
    CoBdiagramtypeChange(index);
}

void TDiagramForm::CoBdiagramtypeChange(int index)
{
    // The rotation belongs to the pie, so its timers must not run on into another kind.
    stopRotation();
    TDiagramType type = TDiagramType(qBound(0, index, int(dtArea)));
    // A single point makes no line, so it is drawn as a vertical bar. The whole list is counted
    // here, not the page: a one-point page of a longer list is still drawn as a line.
    if ((type == dtLine || type == dtArea) && m_points.size() < 2) {
        type = dtVertBar;
        if (m_services.balloon)
            m_services.balloon(text(u"WarningCaption"_s, u"Warning"_s) + u'!',
                               text(u"DiagramOneElementWarning"_s,
                                    u"A line or an area needs at least two points."_s),
                               ui.CoBdiagramtype);
    }
    // The kind is kept for the source.
    m_services.setKind(m_source, int(type));
    showKind(type);
    // The bars start with a right margin of 90 percent and the pie with 70. Ticks lower it by 5
    // until the last margin set is 5 percent, which takes 18 ticks for the bars and 14 for the
    // pie.
    if (ui.CBanimbegin->isChecked()) {
        if (type == dtPie)
            StartPieAnimation();
        else
            StartBarAnimation();
    }
}

QString TDiagramForm::valueText(double value) const
{
    QString number = QLocale().toString(value, 'f', m_decimals);
    // With the unit "kg" a quantity of 12.5 becomes "12.50 kg", its decimal sign following the
    // locale. The unit is left out when values and not quantities are shown.
    if (m_byVolumen && !m_unit.isEmpty())
        number += u' ' + m_unit;
    return number;
}

void TDiagramForm::showKind(TDiagramType type)
{
    // The type is stored first because the paging, the controls and the colours called further
    // down read m_type.
    m_type = type;
    auto *chart = new QChart();
    QStringList titles;
    // The chart title is read as rich text, so the lines are escaped before they are joined with a
    // line-break mark.
    for (const QString &line : std::as_const(m_title))
        titles.append(line.toHtmlEscaped());
    chart->setTitle(titles.join(u"<br>"_s));
    // The axes write their numbers as the program's language does.
    chart->setLocale(QLocale());
    chart->setLocalizeNumbers(true);
    // The pie shows every point; the others the current page's.
    const QList<ChartPoint> points = type == dtPie ? m_points : pagePoints();
    QStringList labels;
    for (const ChartPoint &point : points)
        labels.append(point.label);

    if (type == dtPie) {
        auto *pie = new QPieSeries(chart);
        // shownPoints cuts this text at the colon to get the label back, so both places must use
        // the same separator.
        for (const ChartPoint &point : points)
            pie->append(point.label + u": "_s + valueText(point.value), point.value);
        // The end angle stays 360 degrees past the start, which keeps the circle whole. The angle
        // is a member, so a rebuilt pie keeps the turn it had.
        pie->setPieStartAngle(m_pieAngle);
        pie->setPieEndAngle(m_pieAngle + 360);
        chart->addSeries(pie);
    } else if (type == dtVertBar || type == dtHorizBar) {
        QAbstractBarSeries *bars = diagramBarSeries(type == dtVertBar, points, chart);
        // The series and the axes must be in the chart before attachAxis can tie them together.
        chart->addSeries(bars);
        auto *categories = new QBarCategoryAxis(chart);
        categories->append(labels);
        auto *values = new QValueAxis(chart);
        // Horizontal bars swap the sides: the categories go to the left and the values to the
        // bottom.
        chart->addAxis(categories, type == dtVertBar ? Qt::AlignBottom : Qt::AlignLeft);
        chart->addAxis(values, type == dtVertBar ? Qt::AlignLeft : Qt::AlignBottom);
        bars->attachAxis(categories);
        bars->attachAxis(values);
    } else {
        auto *line = new QLineSeries(chart);
        for (int i = 0; i < points.size(); ++i)
            line->append(i, points.at(i).value);
        QAbstractSeries *shown = line;
        if (type == dtArea) {
            // The line becomes the area's upper edge. applyPointColours and shownPoints get at the
            // points through upperSeries.
            auto *area = new QAreaSeries(line);
            area->setName(text(u"SummaCaption"_s, u"Summa"_s));
            shown = area;
        }
        chart->addSeries(shown);
        auto *categories = new QBarCategoryAxis(chart);
        categories->append(labels);
        auto *values = new QValueAxis(chart);
        chart->addAxis(categories, Qt::AlignBottom);
        chart->addAxis(values, Qt::AlignLeft);
        shown->attachAxis(values);
        // The points lie at 0, 1, 2 …; the categories name them.
        auto *positions = new QValueAxis(chart);
        // Five points span 0 to 4. A page with one point would give the empty range 0 to 0, so the
        // end is at least 1.
        positions->setRange(0, qMax(1, int(points.size()) - 1));
        positions->setVisible(false);
        chart->addAxis(positions, Qt::AlignBottom);
        shown->attachAxis(positions);
    }
    // Each branch above has added exactly one series, so constFirst has something to return. The
    // connections hang on that series and go when its chart is deleted.
    connectPointClicks(chart->series().constFirst());
    connectPointHovers(chart->series().constFirst());
    QChart *old = ui.DBCdiagram->chart();
    // The view does not delete the chart it gives up, so that is done here, and after the swap, so
    // that the view does not hold a deleted chart.
    ui.DBCdiagram->setChart(chart);
    delete old;
    // The margin was set on the chart just removed and has to be set again on the new one, also in
    // the middle of the opening animation. A negative value leaves the chart's own margins.
    if (m_rightMargin >= 0)
        setRightMargin(m_rightMargin);
    ShowKindControls();
    RefreshNavButtons();
    // This comes last because it works on the series now in the view and on the new m_type.
    applyOptions();
}

void TDiagramForm::applyOptions()
{
    QChart *chart = ui.DBCdiagram->chart();
    if (!chart)
        return;
    chart->legend()->setVisible(ui.CBseged->isChecked());
    chart->setBackgroundVisible(ui.CBgradient->isChecked());
    if (ui.CBgradient->isChecked()) {
        QLinearGradient gradient(0, 0, 0, 1);
        gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
        gradient.setColorAt(0, QColor(0xFF, 0xFF, 0xFF));
        gradient.setColorAt(1, QColor(0xE8, 0xEE, 0xF4));
        chart->setBackgroundBrush(gradient);
    }
    QChart::AnimationOptions animations = QChart::NoAnimation;
    if (ui.CBanimbegin->isChecked())
        animations |= QChart::SeriesAnimations;
    // The pie has no axes, so it gets no axis animation even when the box is checked.
    if (ui.CBanimzoom->isChecked() && m_type != dtPie)
        animations |= QChart::GridAxisAnimations; // the axes glide when zoomed
    chart->setAnimationOptions(animations);
    const bool depth = ui.CB3d->isChecked();
    // The drop shadow also serves as the record of the depth look, which depthShown reads back.
    chart->setDropShadowEnabled(depth);
    const bool marks = ui.CBbarname->isChecked();
    const bool pattern = ui.CBpattern->isChecked();
    for (QAbstractSeries *series : chart->series()) {
        if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
            bars->setLabelsVisible(marks);
            bars->setLabelsFormat(u"@value"_s);
        } else if (auto *pie = qobject_cast<QPieSeries *>(series)) {
            pie->setLabelsVisible(marks);
        } else if (auto *area = qobject_cast<QAreaSeries *>(series)) {
            area->setPointLabelsVisible(marks);
        } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
            line->setPointLabelsVisible(marks);
        }
        // The colours are set again on each run because they depend on the multicolour, pattern
        // and depth boxes as well as on the user's choices.
        applyPointColours(series, pattern, depth);
    }
}

qsizetype TDiagramForm::pageOffset() const
{
    // Turns a place on the page into an index of the whole list: page 3 with 10 points per page
    // starts at 20. The pie shows the whole list, so its offset is 0.
    return m_type == dtPie || m_perPage <= 0 ? 0 : qsizetype(m_page - 1) * m_perPage;
}

QColor TDiagramForm::pointColour(qsizetype index) const
{
    // The pie takes the palette whatever the multicolour box says; ShowKindControls disables that
    // box for it.
    if (m_type == dtPie)
        return m_colours.colour(index, true);
    const bool multi = ui.CBbarcolor->isChecked();
    // The area has a single colour of its own; the bars and the line use the default one of
    // DiagramPointColours.
    return m_type == dtArea ? m_colours.colour(index, multi, AreaColor)
                            : m_colours.colour(index, multi);
}

void TDiagramForm::applyPointColours(QAbstractSeries *series, bool pattern, bool depth)
{
    const qsizetype offset = pageOffset();
    const auto paint = [pattern, depth](auto *item, const QColor &colour) {
        // With the depth look the brush holds a gradient, so the plain colour is recorded on the
        // item as a property.
        item->setProperty("diagramColour", colour);
        // The base outline is taken before setPen. The first run stores the chart's own pen, and
        // later runs get that one back instead of the darkened one.
        const QPen pen = diagramBasePen(item, item->pen());
        item->setBrush(diagramFill(colour, pattern, depth));
        item->setPen(diagramOutline(colour, pen, depth));
    };
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
        const QList<QBarSet *> sets = bars->barSets();
        for (qsizetype i = 0; i < sets.size(); ++i)
            paint(sets.at(i), pointColour(offset + i));
    } else if (auto *pie = qobject_cast<QPieSeries *>(series)) {
        const QList<QPieSlice *> slices = pie->slices();
        for (qsizetype i = 0; i < slices.size(); ++i)
            paint(slices.at(i), pointColour(i));
    } else if (auto *area = qobject_cast<QAreaSeries *>(series)) {
        QList<QColor> colours;
        for (qsizetype i = 0; i < area->upperSeries()->count(); ++i)
            colours.append(pointColour(offset + i));
        // With the multicolour box off and no colour chosen, the points all have AreaColor and the
        // area gets the plain or shaded fill. One differing point is enough to switch to the
        // gradient across the points.
        const bool single = std::all_of(colours.cbegin(), colours.cend(),
                                        [](const QColor &colour) { return colour == AreaColor; });
        // Hatching takes a single colour, so with patterns on the point colours do not show in the
        // area.
        area->setBrush(pattern || single ? diagramFill(AreaColor, pattern, depth)
                                         : diagramAreaFill(colours));
        area->setPen(diagramOutline(AreaColor, area->pen(), depth));
    } else if (auto *line = qobject_cast<QLineSeries *>(series)) {
        line->setColor(DiagramPointColours::seriesColour());
        bool own = false;
        for (int i = 0; i < line->count(); ++i) {
            const QColor colour = pointColour(offset + i);
            own = own || colour != DiagramPointColours::seriesColour();
            line->setPointConfiguration(i, QXYSeries::PointConfiguration::Color, colour);
        }
        // Point markers can be switched for the whole line only. They appear as soon as one point
        // differs from the line's colour, and stay hidden while the points would look like the
        // line itself.
        line->setPointsVisible(own);
    }
}

void TDiagramForm::connectPointClicks(QAbstractSeries *series)
{
    // The series signals carry no mouse button or modifier keys, so the ones eventFilter noted at
    // the press are used.
    const auto click = [this](int index) {
        guarded([&] { DBCdiagramClickSeries(index, m_pressButton, m_pressModifiers); });
    };
    // For bars the reported place is also the point's number on the page, and a slice is looked up
    // in the pie. Lines and areas report a position whose x is rounded, so 2.4 means point 2.
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(series))
        connect(bars, &QAbstractBarSeries::clicked, this,
                [click](int index, QBarSet *) { click(index); });
    else if (auto *pie = qobject_cast<QPieSeries *>(series))
        connect(pie, &QPieSeries::clicked, this,
                [click, pie](QPieSlice *slice) { click(int(pie->slices().indexOf(slice))); });
    else if (auto *area = qobject_cast<QAreaSeries *>(series))
        connect(area, &QAreaSeries::clicked, this,
                [click](const QPointF &point) { click(qRound(point.x())); });
    else if (auto *line = qobject_cast<QLineSeries *>(series))
        connect(line, &QXYSeries::clicked, this,
                [click](const QPointF &point) { click(qRound(point.x())); });
}

void TDiagramForm::DBCdiagramClickSeries(int index, Qt::MouseButton button,
                                         Qt::KeyboardModifiers modifiers)
{
    // Just a plain left click opens the colour choice; other buttons, or a click with a modifier
    // key held, do nothing.
    if (button != Qt::LeftButton || modifiers != Qt::NoModifier || index < 0)
        return;
    // On page 2 with 10 points per page, a click on place 2 means point 12 of the list.
    const qsizetype point = pageOffset() + index;
    if (point >= m_points.size())
        return;
    const QColor initial = pointColour(point);
    const QColor chosen = m_services.chooseColour ? m_services.chooseColour(initial)
                                                  : QColorDialog::getColor(initial, this);
    // An invalid colour means that the dialog was cancelled, and the point keeps the colour it
    // has.
    if (!chosen.isValid())
        return;
    // Stored by the index in the whole list, the colour follows its point across pages and chart
    // kinds until setSeries or a reset clears it.
    m_colours.choose(point, chosen);
    applyOptions();
}

bool TDiagramForm::eventFilter(QObject *watched, QEvent *event)
{
    // The press is noted before the view handles it, so the values are in place when the series
    // reports the click. The event is passed on, not swallowed.
    if (watched == ui.DBCdiagram->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        m_pressButton = mouse->button();
        m_pressModifiers = mouse->modifiers();
    } else if (watched == ui.DBCdiagram->viewport() && event->type() == QEvent::MouseMove &&
               m_overLine) {
        const QPointF pos = static_cast<QMouseEvent *>(event)->position();
        guarded([&] { ShowValueUnderMouse(linePlaceAt(pos)); });
    }
    return QDialog::eventFilter(watched, event);
}

bool TDiagramForm::depthShown() const
{
    QChart *chart = ui.DBCdiagram->chart();
    return chart && chart->isDropShadowEnabled();
}

QAbstractSeries *TDiagramForm::activeSeries() const
{
    QChart *chart = ui.DBCdiagram->chart();
    // showKind puts one series into a chart, so the first is the one shown. A chart without series
    // gives null, which the casts in the callers accept.
    return chart && !chart->series().isEmpty() ? chart->series().first() : nullptr;
}

// Reads the points back from the chart itself and not from m_points, so the result is the current
// page as drawn.
QList<ChartPoint> TDiagramForm::shownPoints() const
{
    QList<ChartPoint> points;
    QAbstractSeries *series = activeSeries();
    // The labels come from the category axis. The pie has no such axis and takes its labels from
    // the slices.
    QStringList labels;
    if (QChart *chart = ui.DBCdiagram->chart())
        for (QAbstractAxis *axis : chart->axes())
            if (auto *categories = qobject_cast<QBarCategoryAxis *>(axis))
                labels = categories->categories();
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(series)) {
        for (int i = 0; i < bars->barSets().size(); ++i)
            points.append({labels.value(i), diagramBarValue(*bars, i)});
    } else if (auto *pie = qobject_cast<QPieSeries *>(series)) {
        // A slice labelled "Apples: 12.50 kg" gives back "Apples" and its unrounded value.
        for (QPieSlice *slice : pie->slices())
            points.append({slice->label().section(u": "_s, 0, 0), slice->value()});
    } else {
        QLineSeries *line = qobject_cast<QLineSeries *>(series);
        // An area is no QLineSeries, so the cast above gave null for it and its upper edge is read
        // instead.
        if (auto *area = qobject_cast<QAreaSeries *>(series))
            line = area->upperSeries();
        if (line)
            for (int i = 0; i < line->count(); ++i)
                points.append({labels.value(i), line->at(i).y()});
    }
    return points;
}

QChart *TDiagramForm::chart() const
{
    return ui.DBCdiagram->chart();
}

QString TDiagramForm::titleText() const
{
    return m_title.join(u'\n');
}

bool TDiagramForm::exportImage(const QString &fileName, const QString &format)
{
    QString name = fileName;
    // The name "chart" becomes "chart.png" for png. A name that has a suffix stays as it is; the
    // encoding follows the format argument in both cases.
    if (QFileInfo(name).suffix().isEmpty())
        name += u'.' + format;
    // The picture is a grab of the view, so its size in pixels follows the window's size.
    const QPixmap picture = ui.DBCdiagram->grab();
    if (picture.isNull() || !picture.save(name, format.toUpper().toLatin1().constData())) {
        const QString message =
            text(u"ChartExportFailedWarning"_s, u"The chart could not be saved:"_s) + u' ' + name;
        if (m_services.error)
            m_services.error(message);
        else
            QMessageBox::warning(this, windowTitle(), message);
        return false;
    }
    return true;
}

void TDiagramForm::BuExportClick(const QString &format)
{
    const QString proposed =
        (m_source == ChartSource::Statistics ? u"Statisztika."_s : u"Toplista."_s) + format;
    // For png this gives "PNG (*.png)", the form Qt's file dialogs expect.
    const QString filter = format.toUpper() + u" (*."_s + format + u')';
    const QString chosen =
        m_services.saveFileName
            ? m_services.saveFileName(proposed, filter)
            : QFileDialog::getSaveFileName(this, windowTitle(), proposed, filter);
    if (!chosen.isEmpty())
        exportImage(chosen, format);
}

bool TDiagramForm::printTo(QPrinter &printer)
{
    // The orientation is set before the painter begins, so that the first page is already laid out
    // in landscape.
    printer.setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString message =
            text(u"ChartPrintFailedWarning"_s, u"The chart could not be printed."_s);
        if (m_services.error)
            m_services.error(message);
        else
            QMessageBox::warning(this, windowTitle(), message);
        return false;
    }
    const QRectF page = printer.pageLayout().paintRectPixels(printer.resolution());
    // Two text lines at the bottom are kept for the footer. With a font height of 20 on a page of
    // 1000, the chart gets 960 and the footer 40.
    const double footerHeight = painter.fontMetrics().height() * 2.0;
    const QRectF area(0, 0, page.width(), page.height() - footerHeight);
    ui.DBCdiagram->render(&painter, area);
    // The program that made the chart: the caller's line, else the program's own name.
    const QString footer =
        m_services.footer.isEmpty()
            ? (QCoreApplication::applicationName() + u' ' + QCoreApplication::applicationVersion())
                  .trimmed()
            : m_services.footer;
    painter.drawText(QRectF(0, area.height(), page.width(), footerHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, footer);
    painter.end();
    return true;
}

void TDiagramForm::BuPrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // With no printer check set, a printer is taken to be there and the printer's default output
    // is used.
    if (m_services.printersExist && !m_services.printersExist()) {
        // No printer: the chart goes into a PDF file, which any printer can print later.
        const QString filter = u"PDF (*.pdf)"_s;
        const QString proposed =
            windowTitle().isEmpty() ? u"chart.pdf"_s : windowTitle() + u".pdf"_s;
        QString chosen = m_services.saveFileName
                             ? m_services.saveFileName(proposed, filter)
                             : QFileDialog::getSaveFileName(this, windowTitle(), proposed, filter);
        if (chosen.isEmpty())
            return;
        // The dialog may return a name without the suffix; one typed as ".PDF" is accepted as it
        // is.
        if (!chosen.endsWith(u".pdf"_s, Qt::CaseInsensitive))
            chosen += u".pdf"_s;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(chosen);
        // The chart's shadows are drawn as pictures: at a screen-like resolution the file stays
        // small and quick to write.
        printer.setResolution(150);
    }
    printTo(printer);
}

void TDiagramForm::BuZoomInClick()
{
    if (m_type != dtPie && chart())
        chart()->zoom(1.1);
}

void TDiagramForm::BuZoomOutClick()
{
    // Zooming in and then out leaves 1.1 times 0.9, or 0.99 of the scale, so the two steps do not
    // cancel out exactly. The reset button gets the full view back.
    if (m_type != dtPie && chart())
        chart()->zoom(0.9);
}

void TDiagramForm::BuResetClick()
{
    m_page = 1;
    m_colours.clear();
    // The zoom lives in the chart object, so building a new chart drops it. The number of points
    // per page is kept.
    showKind(m_type);
}

void TDiagramForm::ShowKindControls()
{
    const bool pie = m_type == dtPie;
    ui.CBbarcolor->setEnabled(!pie);
    ui.CBanimzoom->setEnabled(!pie);
    // Zoom and reset work on charts with axes and rotation on the pie, so one group of buttons
    // takes the other's place.
    for (QPushButton *zoom : {ui.BuZoomIn, ui.BuZoomOut, ui.BuReset})
        zoom->setVisible(!pie);
    for (QPushButton *rotate : {ui.BuRotateLeft, ui.BuRotateRight, ui.BuRotateStop})
        rotate->setVisible(pie);
}

void TDiagramForm::stopRotation()
{
    ui.Timer_rotate_L->stop();
    ui.Timer_rotate_R->stop();
}

bool TDiagramForm::rotating() const
{
    return ui.Timer_rotate_L->isActive() || ui.Timer_rotate_R->isActive();
}

void TDiagramForm::BuRotateLeftClick()
{
    // Both timers are stopped before one starts, so the two directions cannot run together and
    // undo each other's steps.
    stopRotation();
    ui.Timer_rotate_L->start();
}

void TDiagramForm::BuRotateRightClick()
{
    stopRotation();
    ui.Timer_rotate_R->start();
}

void TDiagramForm::BuRotateStopClick()
{
    stopRotation();
}

void TDiagramForm::Timer_rotate_LTimer()
{
    rotateBy(RotateStepDegrees);
}

void TDiagramForm::Timer_rotate_RTimer()
{
    // Turning back is done by adding a full circle less the step. The sum stays positive this way,
    // whereas the remainder of a negative angle would be negative.
    rotateBy(360 - RotateStepDegrees);
}

void TDiagramForm::rotateBy(int degrees)
{
    // The angle wraps at a full circle: 350 plus 20 gives 10.
    m_pieAngle = (m_pieAngle + degrees) % 360;
    if (auto *pie = qobject_cast<QPieSeries *>(activeSeries())) {
        pie->setPieStartAngle(m_pieAngle);
        pie->setPieEndAngle(m_pieAngle + 360);
    }
}

void TDiagramForm::closeEvent(QCloseEvent *event)
{
    // Closing through the window frame arrives here, while the Close button calls accept and goes
    // straight to done. Both stop the timers, so no tick works on a closed window.
    stopRotation();
    stopAnimation();
    QDialog::closeEvent(event);
}

void TDiagramForm::done(int result)
{
    stopRotation();
    stopAnimation();
    QDialog::done(result);
}

int TDiagramForm::pageCount() const
{
    if (m_perPage <= 0 || m_points.isEmpty())
        return 1;
    // Rounds up so that a partly filled last page counts: 25 points at 10 per page make 3 pages.
    return int((m_points.size() + m_perPage - 1) / m_perPage);
}

QList<ChartPoint> TDiagramForm::pagePoints() const
{
    if (m_perPage <= 0)
        return m_points;
    // Page 3 at 10 per page starts at point 20; mid returns just the 5 points left of 25. The page
    // number must be at least 1, which goToPage sees to.
    return m_points.mid(qsizetype(m_page - 1) * m_perPage, m_perPage);
}

void TDiagramForm::SpePointsPerPageChange(int perPage)
{
    m_perPage = qBound(0, perPage, 99);
    // A direct call may bring a number the box does not show. Setting the box calls this method
    // again through its signal, and that inner call finds both equal and goes no deeper.
    if (ui.SpePointsPerPage->value() != m_perPage)
        ui.SpePointsPerPage->setValue(m_perPage);
    // The old page number may not exist under the new page size, so the list starts again at page
    // 1.
    goToPage(1);
}

void TDiagramForm::goToPage(int page)
{
    // The navigation buttons pass the page number plus or minus one unchecked; the limits are kept
    // here. Previous on page 1 asks for 0 and stays on 1.
    m_page = qBound(1, page, pageCount());
    showKind(m_type);
}

void TDiagramForm::RefreshNavButtons()
{
    // The pie shows the whole list at once and has nothing to page through, even with a page size
    // set.
    ui.PaNavButtons->setVisible(m_perPage > 0 && m_type != dtPie);
    ui.BuFirst->setEnabled(m_page > 1);
    ui.BuPrevious->setEnabled(m_page > 1);
    ui.BuNext->setEnabled(m_page < pageCount());
    ui.BuLast->setEnabled(m_page < pageCount());
}

void TDiagramForm::BuFirstClick()
{
    goToPage(1);
}

void TDiagramForm::BuPreviousClick()
{
    goToPage(m_page - 1);
}

void TDiagramForm::BuNextClick()
{
    goToPage(m_page + 1);
}

void TDiagramForm::BuLastClick()
{
    goToPage(pageCount());
}

#include "moc_tdiagramform.cpp"
