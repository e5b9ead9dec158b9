// The chart window of the statistics and top lists, offscreen: the points of each kind read back
// from the series, the kind kept per source, the bars that stand in for a line of one point, the
// value under the mouse, the options kept in the settings, and the chart saved as an image.
#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/lists/ui/chartmodule.h"
#include "printing/lists/ui/tdiagramform.h"

#include <QAbstractBarSeries>
#include <QAbstractButton>
#include <QAreaSeries>
#include <QBarSet>
#include <QBarSeries>
#include <QChartView>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTest>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHorizontalStackedBarSeries>
#include <QImage>
#include <QLabel>
#include <QPieSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives TDiagramForm without dialogs: services() swaps the balloon, error and file name callbacks
// for ones that record their calls, while the settings are those of the test's own config(). Forms
// opened one after another in a test share that config(), so a choice stored by one can be looked
// for in the next.
class DiagramFormTest : public InvoicePrintTest
{
protected:
    // Each call makes a new set of services, but the callbacks capture the fixture and write into
    // the same lists, so counts add up over all forms of a test. The forms must not outlive the
    // fixture.
    DiagramServices services()
    {
        // The settings go in as a function returning a reference, not as a copy, so what a form
        // stores is what the test then reads from config().
        DiagramServices s =
            programDiagramServices([this]() -> TConfig & { return config(); }, m_provider);
        s.balloon = [this](const QString &title, const QString &text, QWidget *) {
            balloons.append(title + u' ' + text);
        };
        s.error = [this](const QString &text) { errors.append(text); };
        // chosenFile is read when a name is asked for, not when services() is called, so a test
        // can change the answer between two clicks. An empty name plays the cancelled dialog.
        s.saveFileName = [this](const QString &proposed, const QString &) {
            proposedNames.append(proposed);
            return chosenFile;
        };
        s.footer = u"Ledgora 12.2.00"_s;
        return s;
    }
    // The zero in the middle checks that a point without height is still shown and counted. The
    // outer values are far apart, so a height of 400 is inside the first bar but well above the
    // third.
    const QList<ChartPoint> months = {
        {u"2024. január"_s, 680}, {u"2024. február"_s, 0}, {u"2024. március"_s, 60}};

    void SetUp() override
    {
        // The base fixture comes first, then the provider gets its language, so both are ready
        // before a test builds a form from services().
        InvoicePrintTest::SetUp();
        m_provider.setKorvLanguage(&m_language);
    }

    // Declared before the provider, which is given its address: members are destroyed in reverse
    // order, so the language outlives the provider.
    TKorvLanguage m_language;
    TKorvProvider m_provider;
    QStringList balloons, errors, proposedNames;
    QString chosenFile;
};

} // namespace

// Walks through the kinds on one form and reads the points back after each change, so a kind that
// drops, reorders or alters a point fails at its own number. The casts afterwards check which
// series class stands behind three of the kinds.
TEST_F(DiagramFormTest, EveryKindShowsThePointsItWasGiven)
{
    TDiagramForm form(services());
    form.setSeries(ChartSource::Statistics, {u"Havi statisztika"_s, u"(HUF)"_s}, months);
    EXPECT_EQ(form.DiagramType(), dtVertBar);
    EXPECT_EQ(form.titleText(), u"Havi statisztika\n(HUF)"_s);
    // Relies on the kinds being consecutive numbers from dtVertBar to dtArea; a kind numbered
    // outside that range would not be tested here.
    for (int kind = dtVertBar; kind <= dtArea; ++kind) {
        form.CoBdiagramtypeChange(kind);
        EXPECT_EQ(form.DiagramType(), kind);
        EXPECT_EQ(form.shownPoints(), months) << kind;
    }
    form.CoBdiagramtypeChange(dtHorizBar);
    EXPECT_NE(qobject_cast<QHorizontalStackedBarSeries *>(form.activeSeries()), nullptr);
    form.CoBdiagramtypeChange(dtPie);
    EXPECT_NE(qobject_cast<QPieSeries *>(form.activeSeries()), nullptr);
    form.CoBdiagramtypeChange(dtArea);
    EXPECT_NE(qobject_cast<QAreaSeries *>(form.activeSeries()), nullptr);
}

// Three stages share one config(): a form stores a kind for the statistics, a second form must
// open each source with its own kind, and a third is given too few points for a line.
TEST_F(DiagramFormTest, TheKindIsKeptPerSourceAndOnePointNeverMakesALine)
{
    // Set beforehand to a kind other than the one chosen below, so that a statistics choice
    // written to the wrong setting would show.
    config().SetChartType_On_Toplist(int(dtHorizBar));
    {
        // The inner scope destroys this form before the settings are read, so the kind has to have
        // been stored by then.
        TDiagramForm form(services());
        form.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, months);
        form.CoBdiagramtypeChange(dtPie);
    }
    EXPECT_EQ(config().GetChartType_On_Statistics(), int(dtPie));
    EXPECT_EQ(config().GetChartType_On_Toplist(), int(dtHorizBar));
    {
        // The next statistics opens as a pie, the top list with its own kind.
        TDiagramForm form(services());
        form.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, months);
        EXPECT_EQ(form.DiagramType(), dtPie);
        form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
        EXPECT_EQ(form.DiagramType(), dtHorizBar);
    }
    // One row: the line shows bars, stores bars, and says why.
    TDiagramForm form(services());
    form.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, {{u"2024."_s, 740}});
    // Sets only the box's selection; the call after it runs the handler with the line. The balloon
    // count of exactly one below would fail if the notice came twice.
    form.findChild<QComboBox *>(u"CoBdiagramtype"_s)->setCurrentIndex(dtLine);
    form.CoBdiagramtypeChange(dtLine);
    EXPECT_EQ(form.DiagramType(), dtVertBar);
    EXPECT_NE(qobject_cast<QStackedBarSeries *>(form.activeSeries()), nullptr);
    EXPECT_EQ(config().GetChartType_On_Statistics(), int(dtVertBar));
    // The box goes on showing the line while bars are drawn, so its index and DiagramType() can
    // differ. Ask DiagramType() for what is on the screen.
    EXPECT_EQ(form.findChild<QComboBox *>(u"CoBdiagramtype"_s)->currentIndex(), int(dtLine));
    ASSERT_EQ(balloons.size(), 1);
    // No points at all: an empty chart, no failure.
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, {});
    EXPECT_TRUE(form.shownPoints().isEmpty());
}

// Each option is followed three ways where possible: the value the form starts from, the effect on
// the chart, and the setting after the box is ticked.
TEST_F(DiagramFormTest, OptionsAreKeptAndApplied)
{
    // Has to be set before the form is built and filled, because the hidden legend below is
    // expected from the stored value without any click.
    config().SetHistory_On_TopList(false);
    TDiagramForm form(services());
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    EXPECT_FALSE(form.chart()->legend()->isVisible());
    form.findChild<QCheckBox *>(u"CBseged"_s)->setChecked(true);
    EXPECT_TRUE(form.chart()->legend()->isVisible());
    EXPECT_TRUE(config().GetHistory_On_TopList());
    form.findChild<QCheckBox *>(u"CBpattern"_s)->setChecked(true);
    EXPECT_TRUE(config().GetUsePatterns_On_Toplist());
    // Quantities carry two decimals and the unit.
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months, true, u"db"_s);
    // The expected text is built with the default locale, so the test passes with either decimal
    // sign: 1.5 gives "1.50 db" or "1,50 db".
    EXPECT_EQ(form.valueText(1.5), QLocale().toString(1.5, 'f', 2) + u" db"_s);
}

// Covers the two ways to export: BuExportClick asks for a name through the services, and
// exportImage writes straight to a given path and returns whether it worked.
TEST_F(DiagramFormTest, ExportWritesAnImageWithTheFormatsExtension)
{
    QTemporaryDir dir;
    TDiagramForm form(services());
    form.resize(800, 500);
    form.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, months);
    // Given without an extension on purpose: exporting as bmp has to turn "havi" into "havi.bmp",
    // which is the name loaded below.
    chosenFile = dir.filePath(u"havi"_s);
    form.BuExportClick(u"bmp"_s);
    // The proposed name is the chart's title with the extension of the chosen format.
    EXPECT_EQ(proposedNames, QStringList{u"Statisztika.bmp"_s});
    // Loading the file back checks more than its presence, since QImage is null both for an absent
    // file and for content it cannot decode.
    const QImage saved(dir.filePath(u"havi.bmp"_s));
    EXPECT_FALSE(saved.isNull());
    // A name with another extension keeps it.
    EXPECT_TRUE(form.exportImage(dir.filePath(u"havi.png"_s), u"png"_s));
    EXPECT_FALSE(QImage(dir.filePath(u"havi.png"_s)).isNull());
    // A folder that is not there: the user is told.
    EXPECT_FALSE(form.exportImage(dir.filePath(u"nincs/havi.png"_s), u"png"_s));
    // The count is over the whole test, so it also says that the two successful exports before
    // reported no error.
    EXPECT_EQ(errors.size(), 1);
    // Cancelled: nothing.
    chosenFile.clear();
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    form.BuExportClick(u"png"_s);
    EXPECT_EQ(proposedNames.last(), u"Toplista.png"_s);
    // Still the one error from the bad folder: a cancelled dialog is not reported as a failure.
    EXPECT_EQ(errors.size(), 1);
}

// The print button is clicked twice, first with a file name as the answer and then with an empty
// one, while the services claim that there is no printer.
TEST_F(DiagramFormTest, WithoutAPrinterThePrintButtonWritesTheChartIntoAPdfFile)
{
    QTemporaryDir folder;
    chosenFile = folder.filePath(u"statistics"_s); // typed without its extension
    DiagramServices s = services();
    // Replaced before the form is built from the services, so the test takes the PDF path whatever
    // printers the machine has.
    s.printersExist = [] { return false; };
    TDiagramForm form(s);
    form.setSeries(ChartSource::Statistics, {u"Havi statisztika"_s, u"(HUF)"_s}, months);
    form.findChild<QPushButton *>(u"BuPrint"_s)->click();

    ASSERT_EQ(proposedNames.size(), 1);
    EXPECT_TRUE(proposedNames.front().endsWith(u".pdf"_s));
    // The name was typed as "statistics", so the file is looked for with the extension that the
    // form has to add.
    QFile pdf(chosenFile + u".pdf"_s);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.read(5).startsWith("%PDF-"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u" | "_s).toStdString();

    // A cancelled save dialog writes nothing and says nothing.
    chosenFile.clear();
    form.findChild<QPushButton *>(u"BuPrint"_s)->click();
    EXPECT_TRUE(errors.isEmpty());
}

// Follows the depth option from the stored setting through bars and pie, then off, then together
// with hatching, and finally into a second form.
TEST_F(DiagramFormTest, TheDepthLookShadesBarsAndSlicesAndIsKept)
{
    config().SetView3D_On_Toplist(true);
    {
        TDiagramForm form(services());
        form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
        ASSERT_TRUE(form.findChild<QCheckBox *>(u"CB3d"_s)->isChecked());
        EXPECT_TRUE(form.depthShown());
        auto *bars = qobject_cast<QAbstractBarSeries *>(form.activeSeries());
        ASSERT_NE(bars, nullptr);
        QBarSet *set = bars->barSets().first();
        // QBrush::gradient() is null for a plain or hatched brush, so this one test tells a shaded
        // bar from a flat one.
        ASSERT_NE(set->brush().gradient(), nullptr);
        // The bar's base colour is kept in a property of the set, because a gradient brush does
        // not give it back as a single colour.
        const QColor own = set->property("diagramColour").value<QColor>();
        // The outline is the base colour at half its brightness, which is what a factor of 200
        // means to QColor::darker.
        EXPECT_EQ(set->pen().color(), own.darker(200));
        // The pie's slices are shaded too.
        form.CoBdiagramtypeChange(dtPie);
        auto *pie = qobject_cast<QPieSeries *>(form.activeSeries());
        ASSERT_NE(pie, nullptr);
        for (QPieSlice *slice : pie->slices())
            EXPECT_NE(slice->brush().gradient(), nullptr);
        // Off: flat fills in the chart's own colours, no shadow, and the setting follows.
        form.findChild<QCheckBox *>(u"CB3d"_s)->setChecked(false);
        // The pie pointer taken earlier is used again after the box changes, so an option has to
        // restyle the slices in place. Rebuilding the series here would leave the pointer
        // dangling.
        EXPECT_FALSE(form.depthShown());
        for (QPieSlice *slice : pie->slices()) {
            EXPECT_EQ(slice->brush().gradient(), nullptr);
            EXPECT_EQ(slice->brush().color(), slice->property("diagramColour").value<QColor>());
        }
        // Hatching wins over the shading.
        form.findChild<QCheckBox *>(u"CB3d"_s)->setChecked(true);
        form.findChild<QCheckBox *>(u"CBpattern"_s)->setChecked(true);
        EXPECT_EQ(pie->slices().first()->brush().style(), Qt::FDiagPattern);
        // Turned off last, since the value left by this click is the one the setting and the next
        // form are checked against.
        form.findChild<QCheckBox *>(u"CB3d"_s)->setChecked(false);
    }
    EXPECT_FALSE(config().GetView3D_On_Toplist());
    TDiagramForm next(services());
    // This form shows the statistics although the option was changed on a top list: unlike the
    // kind, the depth look is one setting for both sources.
    next.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, months);
    EXPECT_FALSE(next.findChild<QCheckBox *>(u"CB3d"_s)->isChecked());
    EXPECT_FALSE(next.depthShown());
}

// Twenty-five points at ten a page make three pages of 10, 10 and 5. The test steps through them
// with the buttons, then changes the kind, resets and loads a shorter series while the page size
// stays at ten.
TEST_F(DiagramFormTest, LongSeriesArePagedExceptOnThePie)
{
    QList<ChartPoint> days;
    for (int day = 1; day <= 25; ++day)
        days.append({u"%1."_s.arg(day), double(day * 10)});
    TDiagramForm form(services());
    form.setSeries(ChartSource::Statistics, {u"Napi statisztika"_s}, days);
    // The form is not shown in this test, so isVisible() would be false for everything in it.
    // isVisibleTo(&form) tells instead whether the widget would appear with the form.
    auto *nav = form.findChild<QWidget *>(u"PaNavButtons"_s);
    const auto button = [&form](const QString &name) {
        return form.findChild<QPushButton *>(name);
    };
    // No paging: one page of every point, no navigation.
    EXPECT_FALSE(nav->isVisibleTo(&form));
    EXPECT_EQ(form.shownPoints(), days);

    form.findChild<QSpinBox *>(u"SpePointsPerPage"_s)->setValue(10);
    EXPECT_TRUE(nav->isVisibleTo(&form));
    EXPECT_EQ(form.pageCount(), 3);
    // Pages are slices of the full list in its order: page one holds indexes 0 to 9, page two 10
    // to 19.
    EXPECT_EQ(form.shownPoints(), days.mid(0, 10));
    EXPECT_FALSE(button(u"BuFirst"_s)->isEnabled());
    EXPECT_FALSE(button(u"BuPrevious"_s)->isEnabled());
    EXPECT_TRUE(button(u"BuNext"_s)->isEnabled());
    // Jumps from page one to page three, so going back by one afterwards has to land on page two
    // and not on the page left before.
    button(u"BuLast"_s)->click();
    EXPECT_EQ(form.currentPage(), 3);
    EXPECT_EQ(form.shownPoints(), days.mid(20)); // the last page holds the five left
    EXPECT_FALSE(button(u"BuNext"_s)->isEnabled());
    EXPECT_FALSE(button(u"BuLast"_s)->isEnabled());
    EXPECT_TRUE(button(u"BuPrevious"_s)->isEnabled());
    button(u"BuPrevious"_s)->click();
    EXPECT_EQ(form.shownPoints(), days.mid(10, 10));
    // The line pages the same way, on the page it was at.
    form.CoBdiagramtypeChange(dtLine);
    EXPECT_EQ(form.shownPoints(), days.mid(10, 10));
    // The pie shows every point, without the navigation.
    form.CoBdiagramtypeChange(dtPie);
    EXPECT_FALSE(nav->isVisibleTo(&form));
    EXPECT_EQ(form.shownPoints(), days);
    // Reset goes back to the first page.
    form.CoBdiagramtypeChange(dtVertBar);
    form.BuResetClick();
    // Ten points and not twenty-five: the reset returns to page one but keeps the page size.
    EXPECT_EQ(form.shownPoints(), days.mid(0, 10));
    // Fewer points than a page: one page, nothing to step to.
    form.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, months);
    // The page size is still ten and there are three points, so the count rounds up to one page.
    EXPECT_EQ(form.pageCount(), 1);
    EXPECT_EQ(form.shownPoints(), months);
    EXPECT_FALSE(button(u"BuNext"_s)->isEnabled());
    // Zero points a page means no paging, which also takes the navigation away.
    form.findChild<QSpinBox *>(u"SpePointsPerPage"_s)->setValue(0);
    EXPECT_FALSE(nav->isVisibleTo(&form));
}

// The tick handlers are called directly and the test does not return to the event loop, so the
// running timers add no steps of their own and the angles can be compared exactly.
TEST_F(DiagramFormTest, ThePieTurnsEachTickUntilStopped)
{
    TDiagramForm form(services());
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    const auto button = [&form](const QString &name) {
        return form.findChild<QPushButton *>(name);
    };
    // The timers are found by object name, so renaming them in the form breaks this lookup.
    auto *left = form.findChild<QTimer *>(u"Timer_rotate_L"_s);
    auto *right = form.findChild<QTimer *>(u"Timer_rotate_R"_s);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    // Bars: zoom, no rotation.
    EXPECT_TRUE(button(u"BuZoomIn"_s)->isVisibleTo(&form));
    EXPECT_FALSE(button(u"BuRotateLeft"_s)->isVisibleTo(&form));

    form.CoBdiagramtypeChange(dtPie);
    EXPECT_FALSE(button(u"BuZoomIn"_s)->isVisibleTo(&form));
    EXPECT_TRUE(button(u"BuRotateLeft"_s)->isVisibleTo(&form));
    auto *pie = qobject_cast<QPieSeries *>(form.activeSeries());
    ASSERT_NE(pie, nullptr);
    EXPECT_EQ(pie->pieStartAngle(), 210);
    // Start and end must move together by the same amount; otherwise the pie would open a gap or
    // overlap itself while turning.
    EXPECT_EQ(pie->pieEndAngle() - pie->pieStartAngle(), 360); // a whole pie
    button(u"BuRotateLeft"_s)->click();
    EXPECT_TRUE(left->isActive());
    EXPECT_EQ(left->interval(), TDiagramForm::RotateIntervalMs);
    EXPECT_FALSE(right->isActive());
    // The timer's ticks, driven here: 5 degrees each.
    for (int tick = 0; tick < 3; ++tick)
        form.Timer_rotate_LTimer();
    // Three ticks from 210: 210 + 3 * 5 = 225.
    EXPECT_EQ(pie->pieStartAngle(), 225);
    EXPECT_EQ(pie->pieEndAngle(), 225 + 360);
    // Starting one direction has to stop the other, or the two timers would cancel each other's
    // steps.
    button(u"BuRotateRight"_s)->click();
    EXPECT_FALSE(left->isActive());
    EXPECT_TRUE(right->isActive());
    form.Timer_rotate_RTimer();
    // One tick back from 225 gives 220.
    EXPECT_EQ(form.pieStartAngle(), 220);
    // Round the circle: the angle stays within a turn.
    for (int tick = 0; tick < 72; ++tick)
        form.Timer_rotate_LTimer();
    // Seventy-two ticks of 5 degrees are a full 360, so the angle is 220 again; without wrapping
    // it would be 580.
    EXPECT_EQ(form.pieStartAngle(), 220);
    EXPECT_EQ(form.shownPoints(), months);
    button(u"BuRotateStop"_s)->click();
    EXPECT_FALSE(form.rotating());
    // A kind change and closing stop it too.
    button(u"BuRotateLeft"_s)->click();
    form.CoBdiagramtypeChange(dtVertBar);
    EXPECT_FALSE(form.rotating());
    form.CoBdiagramtypeChange(dtPie);
    // The pie is fetched anew because the kind changed twice. It takes up the angle it was left
    // at, 220, and not the opening 210.
    EXPECT_EQ(qobject_cast<QPieSeries *>(form.activeSeries())->pieStartAngle(), 220);
    button(u"BuRotateRight"_s)->click();
    form.accept();
    EXPECT_FALSE(form.rotating());
}

// The animation runs only when the box is ticked and the kind can zoom, so both conditions are
// switched separately here.
TEST_F(DiagramFormTest, AnimatedZoomFollowsItsBoxAndIsOffForThePie)
{
    config().SetAnimZoom_On_Toplist(true);
    config().SetAnimBegin_On_Toplist(false);
    TDiagramForm form(services());
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    auto *box = form.findChild<QCheckBox *>(u"CBanimzoom"_s);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(form.chart()->animationOptions(), QChart::GridAxisAnimations);
    box->setChecked(false);
    EXPECT_EQ(form.chart()->animationOptions(), QChart::NoAnimation);
    EXPECT_FALSE(config().GetAnimZoom_On_Toplist());
    box->setChecked(true);
    form.CoBdiagramtypeChange(dtPie); // the pie does not zoom
    EXPECT_FALSE(box->isEnabled());
    // The box was ticked just before the kind changed, so the pie itself is what turns the
    // animation off.
    EXPECT_EQ(form.chart()->animationOptions(), QChart::NoAnimation);
}

namespace {

// The fill colours of the shown bars, one a point.
QList<QColor> diagramColoursBarColours(const TDiagramForm &form)
{
    // Stays empty when the active series is not a bar series, so callers compare the size too. The
    // plain brush colour is meaningful only for flat fills, which is why the tests using it turn
    // depth and patterns off first.
    QList<QColor> colours;
    if (auto *bars = qobject_cast<QAbstractBarSeries *>(form.activeSeries()))
        for (QBarSet *set : bars->barSets())
            colours.append(set->brush().color());
    return colours;
}

// Compares each pair once. A list with fewer than two colours counts as all different, so the
// number of colours has to be checked separately.
bool diagramColoursAllDiffer(const QList<QColor> &colours)
{
    for (qsizetype i = 0; i < colours.size(); ++i)
        for (qsizetype j = i + 1; j < colours.size(); ++j)
            if (colours.at(i) == colours.at(j))
                return false;
    return true;
}

} // namespace

// Goes through bars, line and area, ticking and unticking the multicolour box on each. The colours
// must change while the points read back stay the same.
TEST_F(DiagramFormTest, MulticolourGivesEveryPointItsOwnColourAndKeepsTheValues)
{
    config().SetView3D_On_Toplist(false);
    config().SetUsePatterns_On_Toplist(false);
    config().SetAnimBegin_On_Toplist(false);
    config().SetMultiColor_On_Toplist(true);
    TDiagramForm form(services());
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    auto *multi = form.findChild<QCheckBox *>(u"CBbarcolor"_s);
    ASSERT_TRUE(multi->isChecked());
    for (TDiagramType kind : {dtVertBar, dtHorizBar}) {
        form.CoBdiagramtypeChange(kind);
        // Needed on the second round, because the first one ends with the box unticked.
        multi->setChecked(true);
        const QList<QColor> colours = diagramColoursBarColours(form);
        ASSERT_EQ(colours.size(), months.size()) << kind;
        EXPECT_TRUE(diagramColoursAllDiffer(colours)) << kind;
        EXPECT_EQ(form.shownPoints(), months) << kind;
        // Every bar's value stands once, at its own place.
        auto *bars = qobject_cast<QAbstractBarSeries *>(form.activeSeries());
        for (qsizetype i = 0; i < months.size(); ++i) {
            // There is one bar set per point, with a place for each category. The set of the first
            // point has to add up to 680, so its value may not be repeated at the other places.
            double sum = 0;
            for (int place = 0; place < bars->barSets().at(i)->count(); ++place)
                sum += bars->barSets().at(i)->at(place);
            EXPECT_EQ(sum, months.at(i).value) << kind << ' ' << i;
        }
        multi->setChecked(false);
        const QList<QColor> single = diagramColoursBarColours(form);
        ASSERT_EQ(single.size(), months.size());
        EXPECT_EQ(single.count(single.first()), single.size()) << kind;
        EXPECT_EQ(form.shownPoints(), months) << kind;
    }
    EXPECT_FALSE(config().GetMultiColor_On_Toplist());

    // The line marks its points in their own colours.
    form.CoBdiagramtypeChange(dtLine);
    auto *line = qobject_cast<QLineSeries *>(form.activeSeries());
    ASSERT_NE(line, nullptr);
    // Reads the point configurations afresh at every call, so the same lambda serves before and
    // after the box is ticked.
    const auto lineColours = [&line] {
        QList<QColor> colours;
        for (int i = 0; i < line->count(); ++i)
            colours.append(line->pointConfiguration(i)
                               .value(QXYSeries::PointConfiguration::Color)
                               .value<QColor>());
        return colours;
    };
    // One colour for all: the first colour has to occur as often as there are points.
    EXPECT_EQ(lineColours().count(lineColours().first()), months.size());
    multi->setChecked(true);
    EXPECT_TRUE(diagramColoursAllDiffer(lineColours()));
    EXPECT_TRUE(line->pointsVisible());
    EXPECT_EQ(form.shownPoints(), months);

    // The area runs through its points' colours; one colour, a plain fill.
    form.CoBdiagramtypeChange(dtArea);
    auto *area = qobject_cast<QAreaSeries *>(form.activeSeries());
    ASSERT_NE(area, nullptr);
    ASSERT_NE(area->brush().gradient(), nullptr);
    const QGradientStops stops = area->brush().gradient()->stops();
    // The gradient has one stop for each point, which makes the three indexes read next valid.
    ASSERT_EQ(stops.size(), months.size());
    EXPECT_TRUE(diagramColoursAllDiffer({stops.at(0).second, stops.at(1).second, stops.at(2).second}));
    multi->setChecked(false);
    // The same area pointer is read after unticking, so the option has to change the existing
    // series and not replace it.
    EXPECT_EQ(area->brush().gradient(), nullptr);
    EXPECT_EQ(form.shownPoints(), months);

    // The next window opens as it was left: one colour.
    TDiagramForm next(services());
    next.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    // The area was the last kind stored for the top list, so bars have to be chosen again before
    // their colours can be read.
    next.CoBdiagramtypeChange(dtVertBar);
    const QList<QColor> colours = diagramColoursBarColours(next);
    EXPECT_EQ(colours.count(colours.first()), months.size());
}

// The colour dialog is replaced by a callback that records the colour it is offered and returns
// the answer set by the test. A chosen colour is then followed through kinds, pages and the single
// colour mode until something clears it.
TEST_F(DiagramFormTest, ClickingAPointChoosesItsColourAndTheColourStays)
{
    config().SetView3D_On_Toplist(false);
    config().SetUsePatterns_On_Toplist(false);
    config().SetAnimBegin_On_Toplist(false);
    config().SetMultiColor_On_Toplist(true);
    QList<QColor> offered;
    // Captured by reference, so changing it later changes the next reply. An invalid QColor stands
    // for a cancelled dialog.
    QColor answer = QColor(0x12, 0x34, 0x56);
    DiagramServices s = services();
    s.chooseColour = [&](const QColor &initial) {
        offered.append(initial);
        return answer;
    };
    const QList<ChartPoint> days = {{u"1."_s, 10}, {u"2."_s, 20}, {u"3."_s, 30},
                                    {u"4."_s, 40}, {u"5."_s, 50}};
    TDiagramForm form(std::move(s));
    form.setSeries(ChartSource::Statistics, {u"Napi statisztika"_s}, days);
    const QList<QColor> before = diagramColoursBarColours(form);

    // Only a plain left click asks.
    form.DBCdiagramClickSeries(1, Qt::RightButton);
    form.DBCdiagramClickSeries(1, Qt::LeftButton, Qt::ControlModifier);
    form.DBCdiagramClickSeries(1, Qt::LeftButton, Qt::ShiftModifier);
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(diagramColoursBarColours(form), before);

    form.DBCdiagramClickSeries(1);
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(offered.first(), before.at(1)); // preset with the bar's own colour
    QList<QColor> expected = before;
    // Only the clicked place is replaced in the expected list, so a colour that spilled over to a
    // neighbour would fail.
    expected[1] = answer;
    EXPECT_EQ(diagramColoursBarColours(form), expected);
    EXPECT_EQ(form.shownPoints(), days);
    // Cancelled: nothing changes.
    answer = QColor();
    form.DBCdiagramClickSeries(0);
    EXPECT_EQ(diagramColoursBarColours(form), expected);
    answer = QColor(0x12, 0x34, 0x56);

    // The chosen colour goes with the point: on the pie, on another page, and in one colour.
    form.CoBdiagramtypeChange(dtPie);
    auto *pie = qobject_cast<QPieSeries *>(form.activeSeries());
    EXPECT_EQ(pie->slices().at(1)->brush().color(), answer);
    EXPECT_NE(pie->slices().at(2)->brush().color(), answer);
    form.CoBdiagramtypeChange(dtVertBar);
    form.findChild<QSpinBox *>(u"SpePointsPerPage"_s)->setValue(2);
    // With two points a page only the first two colours remain, the chosen one still second.
    EXPECT_EQ(diagramColoursBarColours(form), expected.mid(0, 2));
    // A click on the second page's first bar is the third point's.
    form.BuNextClick();
    form.DBCdiagramClickSeries(0, Qt::LeftButton);
    // Index 0 on page two is point 1 * 2 + 0 = 2 of the series. The click counts on the page,
    // while pointColour() takes the index in the whole series.
    EXPECT_EQ(offered.last(), before.at(2));
    EXPECT_EQ(form.pointColour(2), answer);
    form.BuFirstClick();
    form.findChild<QCheckBox *>(u"CBbarcolor"_s)->setChecked(false);
    const QList<QColor> single = diagramColoursBarColours(form);
    // In one colour, the untouched first bar takes the common colour, while the second keeps the
    // one chosen for it.
    EXPECT_NE(single.at(0), answer);
    EXPECT_EQ(single.at(1), answer);
    // Reset and new points start from the chart's own colours again.
    form.BuResetClick();
    // Multicolour is still off, so once the choice is cleared the second bar has the common colour
    // that the first one had.
    EXPECT_EQ(diagramColoursBarColours(form).at(1), single.at(0));
    form.DBCdiagramClickSeries(0);
    form.setSeries(ChartSource::Statistics, {u"Napi statisztika"_s}, days);
    // The points are the same as before, yet loading them clears the choice: the first bar,
    // coloured just above, matches the second again.
    EXPECT_EQ(diagramColoursBarColours(form).at(0), diagramColoursBarColours(form).at(1));
}

// Sends real mouse events to the shown window, and so covers the way from the view to the colour
// choice that the direct handler calls leave out.
TEST_F(DiagramFormTest, AMouseClickOnABarOpensTheColourChoice)
{
    config().SetAnimBegin_On_Toplist(false);
    config().SetView3D_On_Toplist(false);
    config().SetMultiColor_On_Toplist(true);
    QList<QColor> offered;
    DiagramServices s = services();
    s.chooseColour = [&](const QColor &initial) {
        offered.append(initial);
        return QColor(Qt::black);
    };
    TDiagramForm form(std::move(s));
    form.resize(900, 600);
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    form.show();
    // The window has to be on the screen and laid out before chart values can be turned into
    // positions to click on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto *view = form.findChild<QChartView *>(u"DBCdiagram"_s);
    auto *bars = qobject_cast<QAbstractBarSeries *>(form.activeSeries());
    ASSERT_NE(bars, nullptr);
    // Aims at the middle of a bar, half its value high: at(2) is the point (2, 30) in chart
    // values. This is mapped to the chart, then to the scene, then to the view's viewport, where
    // the events are sent.
    const auto at = [&](int index) {
        const QPointF inChart =
            form.chart()->mapToPosition(QPointF(index, months.at(index).value / 2), bars);
        return view->mapFromScene(form.chart()->mapToScene(inChart));
    };
    // The right button and a Ctrl click do not ask.
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, at(2));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, at(2));
    EXPECT_TRUE(offered.isEmpty());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(2));
    ASSERT_EQ(offered.size(), 1);
    EXPECT_EQ(form.pointColour(2), QColor(Qt::black));
    EXPECT_NE(form.pointColour(0), QColor(Qt::black));
}

// Steps the opening animation by hand: first a falling right margin, then some ticks at a constant
// 5 percent until the timer stops itself. The bars and the pie have separate timers and different
// lengths.
TEST_F(DiagramFormTest, TheOpeningAnimationGrowsThePlotFromTheLeftThenStops)
{
    config().SetAnimBegin_On_Toplist(true);
    TDiagramForm form(services());
    form.resize(1000, 600);
    form.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, months);
    auto *barTimer = form.findChild<QTimer *>(u"Timer_animbegin_bar"_s);
    auto *pieTimer = form.findChild<QTimer *>(u"Timer_animbegin_pie"_s);
    ASSERT_NE(barTimer, nullptr);
    ASSERT_NE(pieTimer, nullptr);
    EXPECT_TRUE(barTimer->isActive());
    EXPECT_EQ(barTimer->interval(), TDiagramForm::AnimBeginIntervalMs);
    // The margin before the first tick; the animated values begin only with the tick itself.
    EXPECT_EQ(form.rightMarginPercent(), 2);

    // The timer's ticks, driven here: the margin steps down by 5, then the closing phase.
    const auto play = [&form](QTimer *timer, void (TDiagramForm::*tick)(), int marginTicks) {
        // Records the margin after each of the first ticks, then counts how many more pass before
        // the timer stops.
        QList<int> margins;
        for (int i = 0; i < marginTicks; ++i) {
            (form.*tick)();
            margins.append(form.rightMarginPercent());
        }
        int closing = 0;
        // The limit of 50 ends the loop if the timer does not stop itself, so the test fails on
        // the count instead of hanging.
        while (timer->isActive() && closing < 50) {
            (form.*tick)();
            ++closing;
            EXPECT_EQ(form.rightMarginPercent(), 5);
        }
        return std::pair{margins, closing};
    };
    QList<int> expected;
    // 90, 85 and so on down to 5 are 18 values, hence the 18 ticks asked for with the bars.
    for (int margin = 90; margin >= 5; margin -= 5)
        expected.append(margin);
    const auto [barMargins, barClosing] = play(barTimer, &TDiagramForm::Timer_animbegin_barTimer, 18);
    EXPECT_EQ(barMargins, expected);
    EXPECT_EQ(barClosing, 9); // stops itself on the ninth tick after the margins
    auto *view = form.findChild<QChartView *>(u"DBCdiagram"_s);
    // The percentage is of the view's width and ends up as whole pixels in the chart's margin.
    EXPECT_EQ(form.chart()->margins().right(), qRound(view->width() * 0.05));

    form.CoBdiagramtypeChange(dtPie);
    EXPECT_TRUE(pieTimer->isActive());
    EXPECT_FALSE(barTimer->isActive());
    const auto [pieMargins, pieClosing] = play(pieTimer, &TDiagramForm::Timer_animbegin_pieTimer, 14);
    // Leaving out four steps of 5 from 90 starts at 70, which leaves the 14 values the pie plays.
    EXPECT_EQ(pieMargins, expected.mid(4)); // from 70
    EXPECT_EQ(pieClosing, 6);
    EXPECT_EQ(form.shownPoints(), months);

    // Closing the window stops it; with the box off a kind choice plays nothing.
    form.CoBdiagramtypeChange(dtLine);
    EXPECT_TRUE(barTimer->isActive());
    form.reject();
    EXPECT_FALSE(form.animating());
    // The box is cleared before the next kind is chosen, because choosing a kind is what starts
    // the animation.
    form.findChild<QCheckBox *>(u"CBanimbegin"_s)->setChecked(false);
    EXPECT_FALSE(config().GetAnimBegin_On_Toplist());
    form.CoBdiagramtypeChange(dtVertBar);
    EXPECT_FALSE(form.animating());
}

namespace {

// What the status bar shows: the value display's text and the swatch's colour, or an invalid
// colour while the swatch is hidden.
std::pair<QString, QColor> diagramValueShown(const TDiagramForm &form)
{
    // Both widgets are looked up by object name; if either is not found, the marker text returned
    // makes the comparison fail readably instead of crashing.
    const auto *swatch = form.findChild<QFrame *>(u"SHdisplay_color"_s);
    const auto *display = form.findChild<QLabel *>(u"Lselectedseries"_s);
    if (!swatch || !display)
        return {u"<missing>"_s, QColor()};
    return {display->text(),
            swatch->isVisibleTo(&form) ? swatch->palette().color(QPalette::Window) : QColor()};
}

} // namespace

// Emits the series' hover signals directly, so the text and swatch are checked without a shown
// window or mouse positions. Entering must fill both, and leaving must clear both.
TEST_F(DiagramFormTest, ThePointUnderTheMouseShowsItsLabelValueAndColour)
{
    config().SetAnimBegin_On_Toplist(false);
    config().SetMultiColor_On_Toplist(true);
    // Values with fractions make the two formats distinguishable: 60.25 is shown without decimals
    // for amounts and with two for quantities.
    const QList<ChartPoint> items = {{u"Csavar"_s, 1234.5}, {u"Anya"_s, 80}, {u"Alátét"_s, 60.25}};
    TDiagramForm form(services());
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, items);
    const auto number = [](double value, int decimals) {
        return QLocale().toString(value, 'f', decimals);
    };
    using Shown = std::pair<QString, QColor>;
    EXPECT_EQ(diagramValueShown(form), Shown(QString(), QColor()));

    // A bar: its label, a colon and two blanks, the value as the marks show it; its colour.
    auto *bars = qobject_cast<QAbstractBarSeries *>(form.activeSeries());
    ASSERT_NE(bars, nullptr);
    // Each point has its own set and its value stands at its own place, so set and place carry the
    // same index here.
    emit bars->hovered(true, 2, bars->barSets().at(2));
    EXPECT_EQ(diagramValueShown(form), Shown(u"Alátét:  "_s + number(60.25, 0), form.pointColour(2)));
    emit bars->hovered(false, 2, bars->barSets().at(2));
    EXPECT_EQ(diagramValueShown(form), Shown(QString(), QColor()));

    // The horizontal bars' second page: the place is counted on the page.
    form.CoBdiagramtypeChange(dtHorizBar);
    form.findChild<QSpinBox *>(u"SpePointsPerPage"_s)->setValue(2);
    form.BuNextClick();
    bars = qobject_cast<QAbstractBarSeries *>(form.activeSeries());
    // Place 0 of page two is the third item, as two items are on the page before it.
    emit bars->hovered(true, 0, bars->barSets().at(0));
    EXPECT_EQ(diagramValueShown(form), Shown(u"Alátét:  "_s + number(60.25, 0), form.pointColour(2)));

    // A slice of the pie.
    form.CoBdiagramtypeChange(dtPie);
    EXPECT_EQ(diagramValueShown(form), Shown(QString(), QColor())); // a new chart: nothing under it
    auto *pie = qobject_cast<QPieSeries *>(form.activeSeries());
    ASSERT_NE(pie, nullptr);
    emit pie->hovered(pie->slices().at(0), true);
    EXPECT_EQ(diagramValueShown(form), Shown(u"Csavar:  "_s + number(1234.5, 0), form.pointColour(0)));
    emit pie->hovered(pie->slices().at(0), false);
    EXPECT_EQ(diagramValueShown(form), Shown(QString(), QColor()));

    // The line: the stretch from the first point shows that point in the next one's colour; the
    // last point its own.
    form.findChild<QSpinBox *>(u"SpePointsPerPage"_s)->setValue(0);
    form.CoBdiagramtypeChange(dtLine);
    auto *line = qobject_cast<QLineSeries *>(form.activeSeries());
    ASSERT_NE(line, nullptr);
    // At 0.6 the second point is nearer, but the stretch belongs to the point where it begins, so
    // the first label is expected. Rounding to the nearest point would show the wrong one.
    emit line->hovered(QPointF(0.6, 700), true);
    EXPECT_EQ(diagramValueShown(form), Shown(u"Csavar:  "_s + number(1234.5, 0), form.pointColour(1)));
    emit line->hovered(QPointF(2.0, 60), true);
    EXPECT_EQ(diagramValueShown(form), Shown(u"Alátét:  "_s + number(60.25, 0), form.pointColour(2)));
    emit line->hovered(QPointF(2.0, 60), false);
    EXPECT_EQ(diagramValueShown(form), Shown(QString(), QColor()));

    // Quantities: two decimals and the unit.
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, items, true, u"db"_s);
    form.CoBdiagramtypeChange(dtVertBar);
    bars = qobject_cast<QAbstractBarSeries *>(form.activeSeries());
    emit bars->hovered(true, 0, bars->barSets().at(0));
    EXPECT_EQ(diagramValueShown(form),
              Shown(u"Csavar:  "_s + number(1234.5, 2) + u" db"_s, form.pointColour(0)));
}

// Uses real mouse moves over the shown chart. The animations are turned off first so that the bars
// stand at their final places when the positions are worked out.
TEST_F(DiagramFormTest, MovingTheMouseOverTheChartFollowsThePoints)
{
    config().SetAnimBegin_On_Toplist(false);
    config().SetAnimZoom_On_Toplist(false);
    config().SetView3D_On_Toplist(false);
    config().SetMultiColor_On_Toplist(true);
    TDiagramForm form(services());
    form.resize(900, 600);
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    auto *view = form.findChild<QChartView *>(u"DBCdiagram"_s);
    const auto at = [&](double x, double y) {
        // Asks for the active series at every call, so the same lambda still works after the kind
        // changes to the area.
        const QPointF inChart = form.chart()->mapToPosition(QPointF(x, y), form.activeSeries());
        return view->mapFromScene(form.chart()->mapToScene(inChart));
    };
    using Shown = std::pair<QString, QColor>;
    const QString first = u"2024. január:  "_s + QLocale().toString(680.0, 'f', 0);
    const QString third = u"2024. március:  "_s + QLocale().toString(60.0, 'f', 0);
    // Half the height of the first bar, 680 / 2, is well inside it.
    QTest::mouseMove(view->viewport(), at(0, 340));
    EXPECT_EQ(diagramValueShown(form), Shown(first, form.pointColour(0)));
    QTest::mouseMove(view->viewport(), at(2, 30));
    EXPECT_EQ(diagramValueShown(form), Shown(third, form.pointColour(2)));
    // Above the low bar: no point.
    QTest::mouseMove(view->viewport(), at(2, 400));
    EXPECT_EQ(diagramValueShown(form), Shown(QString(), QColor()));

    // Along the area: each stretch shows its first point.
    form.CoBdiagramtypeChange(dtArea);
    // The edge falls from 680 at 0 to 0 at 1, so at 0.3 it is 476 high and a height of 100 lies
    // inside the area.
    QTest::mouseMove(view->viewport(), at(0.3, 100));
    EXPECT_EQ(diagramValueShown(form), Shown(first, form.pointColour(1)));
    // Here the edge rises from 0 to 60 and is 42 high at 1.7, so 10 is inside. The stretch begins
    // at the second point, hence February's zero.
    QTest::mouseMove(view->viewport(), at(1.7, 10));
    EXPECT_EQ(diagramValueShown(form).first,
              u"2024. február:  "_s + QLocale().toString(0.0, 'f', 0));
    EXPECT_EQ(diagramValueShown(form).second, form.pointColour(2));
}

// On a screen of 1360 by 768 the whole window shows in every language the program ships: the
// options, the kind, the buttons up to "Close" and the chart, also while a long point's text
// stands under the chart.
TEST_F(DiagramFormTest, TheWholeWindowFitsASmallScreenInEveryLanguage)
{
    for (const char *file : {"KVI_hungarian", "KVI_english", "KVI_germany"}) {
        SCOPED_TRACE(file);
        // The language has to be loaded before the form is built, so each round makes its own form
        // after the load.
        m_language.setFilename(QDir(QStringLiteral(LEDGORA_LANGUAGE_DIR))
                                   .filePath(QString::fromLatin1(file) + u".lng"_s));
        m_language.loadlanguage();
        TDiagramForm form(services());
        form.setSeries(ChartSource::Statistics,
                       {u"Statisztika készítése"_s, u"2024.01.01 - 2024.12.31 (HUF)"_s}, months);
        form.findChild<QLabel *>(u"Lselectedseries"_s)
            ->setText(u"Egy nagyon hosszú nevű termék a statisztikában, "_s.repeated(4));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        // The least size the layout accepts, with the long text in place: a label that forced the
        // window wider would show here.
        const QSize least = form.minimumSizeHint();
        EXPECT_LE(least.width(), 1360);
        // The title bar and a panel of the desktop take some of the height.
        EXPECT_LE(least.height(), 768 - 80);
        EXPECT_LE(form.width(), 1360);
        const QRect window = form.rect();
        // Looks through all nested children but measures only visible buttons and combo boxes.
        // Check boxes are buttons too, so the options are included.
        for (QWidget *control : form.findChildren<QWidget *>()) {
            if (!control->isVisible() ||
                !(qobject_cast<QAbstractButton *>(control) || qobject_cast<QComboBox *>(control)))
                continue;
            // A control's position is relative to its parent, so it is mapped to the form before
            // being compared with the form's rectangle.
            const QRect at(control->mapTo(&form, QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.contains(at)) << control->objectName().toStdString();
        }
        EXPECT_TRUE(form.findChild<QPushButton *>(u"BuClose1"_s)->isVisible());
        // Comparing with the provider's text confirms that the form was built in the language
        // loaded in this round.
        EXPECT_EQ(form.findChild<QPushButton *>(u"BuClose1"_s)->text(),
                  m_provider.GetValue(u"CloseCaption"_s));
    }
}
