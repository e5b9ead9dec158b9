// The chart window of the statistics and top lists, offscreen: the points of each kind read back
// from the series, the kind kept per source, the bars that stand in for a line of one point, the
// options kept in the settings, and the chart saved as an image.
#include "tests/printing/invoice/invoicetesting.h"

#include "foundation/settings/tconfig.h"
#include "printing/lists/ui/tdiagramform.h"

#include <QAreaSeries>
#include <QBarSeries>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHorizontalBarSeries>
#include <QImage>
#include <QPieSeries>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class DiagramFormTest : public InvoicePrintTest
{
protected:
    DiagramServices services()
    {
        DiagramServices s{[this]() -> TConfig & { return config(); }, m_provider};
        s.balloon = [this](const QString &title, const QString &text, QWidget *) {
            balloons.append(title + u' ' + text);
        };
        s.error = [this](const QString &text) { errors.append(text); };
        s.saveFileName = [this](const QString &proposed, const QString &) {
            proposedNames.append(proposed);
            return chosenFile;
        };
        s.footer = u"Ledgora 12.2.00"_s;
        return s;
    }
    const QList<ChartPoint> months = {
        {u"2024. január"_s, 680}, {u"2024. február"_s, 0}, {u"2024. március"_s, 60}};

    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        m_provider.setKorvLanguage(&m_language);
    }

    TKorvLanguage m_language;
    TKorvProvider m_provider;
    QStringList balloons, errors, proposedNames;
    QString chosenFile;
};

} // namespace

TEST_F(DiagramFormTest, EveryKindShowsThePointsItWasGiven)
{
    TDiagramForm form(services());
    form.setSeries(ChartSource::Statistics, {u"Havi statisztika"_s, u"(HUF)"_s}, months);
    EXPECT_EQ(form.DiagramType(), dtVertBar);
    EXPECT_EQ(form.titleText(), u"Havi statisztika\n(HUF)"_s);
    for (int kind = dtVertBar; kind <= dtArea; ++kind) {
        form.CoBdiagramtypeChange(kind);
        EXPECT_EQ(form.DiagramType(), kind);
        EXPECT_EQ(form.shownPoints(), months) << kind;
    }
    form.CoBdiagramtypeChange(dtHorizBar);
    EXPECT_NE(qobject_cast<QHorizontalBarSeries *>(form.activeSeries()), nullptr);
    form.CoBdiagramtypeChange(dtPie);
    EXPECT_NE(qobject_cast<QPieSeries *>(form.activeSeries()), nullptr);
    form.CoBdiagramtypeChange(dtArea);
    EXPECT_NE(qobject_cast<QAreaSeries *>(form.activeSeries()), nullptr);
}

TEST_F(DiagramFormTest, TheKindIsKeptPerSourceAndOnePointNeverMakesALine)
{
    config().SetChartType_On_Toplist(int(dtHorizBar));
    {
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
    form.findChild<QComboBox *>(u"CoBdiagramtype"_s)->setCurrentIndex(dtLine);
    form.CoBdiagramtypeChange(dtLine);
    EXPECT_EQ(form.DiagramType(), dtVertBar);
    EXPECT_NE(qobject_cast<QBarSeries *>(form.activeSeries()), nullptr);
    EXPECT_EQ(config().GetChartType_On_Statistics(), int(dtVertBar));
    EXPECT_EQ(form.findChild<QComboBox *>(u"CoBdiagramtype"_s)->currentIndex(), int(dtLine));
    ASSERT_EQ(balloons.size(), 1);
    // No points at all: an empty chart, no failure.
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, {});
    EXPECT_TRUE(form.shownPoints().isEmpty());
}

TEST_F(DiagramFormTest, OptionsAreKeptAndApplied)
{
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
    EXPECT_EQ(form.valueText(1.5), QLocale().toString(1.5, 'f', 2) + u" db"_s);
}

TEST_F(DiagramFormTest, ExportWritesAnImageWithTheFormatsExtension)
{
    QTemporaryDir dir;
    TDiagramForm form(services());
    form.resize(800, 500);
    form.setSeries(ChartSource::Statistics, {u"Statisztika"_s}, months);
    chosenFile = dir.filePath(u"havi"_s);
    form.BuExportClick(u"bmp"_s);
    EXPECT_EQ(proposedNames, QStringList{u"Statisztika.bmp"_s});
    const QImage saved(dir.filePath(u"havi.bmp"_s));
    EXPECT_FALSE(saved.isNull());
    // A name with another extension keeps it.
    EXPECT_TRUE(form.exportImage(dir.filePath(u"havi.png"_s), u"png"_s));
    EXPECT_FALSE(QImage(dir.filePath(u"havi.png"_s)).isNull());
    // A folder that is not there: the user is told.
    EXPECT_FALSE(form.exportImage(dir.filePath(u"nincs/havi.png"_s), u"png"_s));
    EXPECT_EQ(errors.size(), 1);
    // Cancelled: nothing.
    chosenFile.clear();
    form.setSeries(ChartSource::TopList, {u"Toplista"_s}, months);
    form.BuExportClick(u"png"_s);
    EXPECT_EQ(proposedNames.last(), u"Toplista.png"_s);
    EXPECT_EQ(errors.size(), 1);
}
