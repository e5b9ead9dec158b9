// The chart window opened through its module, as the program opens it: the window over the
// program's settings, and a program folder whose module is missing or unusable, which the user
// is told in the error window (no window, no crash).
#include "tests/printing/invoice/invoicetesting.h"
#include "tests/support/scripteddialogs.h"

#include "foundation/settings/tconfig.h"
#include "foundation/ui/uienvironment.h"
#include "printing/lists/ui/chartmodule.h"
#include "printing/lists/ui/tdiagramform.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class ChartModuleTest : public InvoicePrintTest
{
protected:
    void SetUp() override
    {
        InvoicePrintTest::SetUp();
        m_provider.setKorvLanguage(&m_language);
        uiEnvironment().dialogs = &m_dialogs;
        setChartModuleFolder(QStringLiteral(LEDGORA_CHART_MODULE_FOLDER));
    }
    void TearDown() override
    {
        setChartModuleFolder({});
        uiEnvironment().dialogs = nullptr;
        InvoicePrintTest::TearDown();
    }

    ChartRequest request()
    {
        ChartRequest chart;
        chart.services =
            programDiagramServices([this]() -> TConfig & { return config(); }, m_provider);
        chart.source = ChartSource::Statistics;
        chart.title = {u"Havi statisztika"_s};
        chart.points = {{u"2024. január"_s, 680}, {u"2024. március"_s, 60}};
        return chart;
    }

    TKorvLanguage m_language;
    TKorvProvider m_provider;
    ScriptedDialogs m_dialogs;
};

// The path of a loaded library of the process whose file name begins with the stem.
QString loadedLibrary(const QString &stem)
{
    QFile maps(u"/proc/self/maps"_s);
    if (!maps.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const QString path = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') && path.section(u'/', -1).startsWith(stem))
            return path;
    }
    return {};
}

} // namespace

TEST_F(ChartModuleTest, TheWindowShowsThePointsAndKeepsEachOptionInItsSetting)
{
    struct Row
    {
        const char16_t *box;
        bool (TConfig::*get)() const;
        void (TConfig::*set)(const bool &);
    };
    const Row rows[] = {
        {u"CB3d", &TConfig::GetView3D_On_Toplist, &TConfig::SetView3D_On_Toplist},
        {u"CBseged", &TConfig::GetHistory_On_TopList, &TConfig::SetHistory_On_TopList},
        {u"CBbarname", &TConfig::GetNames_On_Toplist, &TConfig::SetNames_On_Toplist},
        {u"CBbarcolor", &TConfig::GetMultiColor_On_Toplist, &TConfig::SetMultiColor_On_Toplist},
        {u"CBanimzoom", &TConfig::GetAnimZoom_On_Toplist, &TConfig::SetAnimZoom_On_Toplist},
        {u"CBgradient", &TConfig::GetColorBackGround_On_Toplist,
         &TConfig::SetColorBackGround_On_Toplist},
        {u"CBanimbegin", &TConfig::GetAnimBegin_On_Toplist, &TConfig::SetAnimBegin_On_Toplist},
        {u"CBpattern", &TConfig::GetUsePatterns_On_Toplist, &TConfig::SetUsePatterns_On_Toplist},
    };
    // Each box starts from its own setting: every other one on.
    for (qsizetype i = 0; i < qsizetype(std::size(rows)); ++i)
        (config().*rows[i].set)(i % 2 == 0);
    config().SetChartType_On_Statistics(dtLine);

    QList<ChartPoint> shown;
    QList<bool> ticked;
    TDiagramType kind = dtVertBar;
    QTimer::singleShot(0, [&] {
        auto *form = qobject_cast<TDiagramForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        shown = form->shownPoints();
        kind = form->DiagramType();
        for (const Row &row : rows) {
            auto *box = form->findChild<QCheckBox *>(QString::fromUtf16(row.box));
            ticked.append(box->isChecked());
            box->click();
        }
        form->accept();
    });
    EXPECT_TRUE(showChartWindow(request(), nullptr));

    EXPECT_EQ(shown, request().points);
    EXPECT_EQ(kind, dtLine); // the statistics' stored kind
    ASSERT_EQ(ticked.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < ticked.size(); ++i) {
        SCOPED_TRACE(QString::fromUtf16(rows[i].box).toStdString());
        EXPECT_EQ(ticked.at(i), i % 2 == 0);
        EXPECT_EQ((config().*rows[i].get)(), i % 2 != 0); // the click is stored
    }
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}

TEST_F(ChartModuleTest, AModuleThatCannotBeOpenedIsToldAsAnErrorAndOpensNoWindow)
{
    const QString otherLibrary = loadedLibrary(u"libz.so"_s);
    ASSERT_FALSE(otherLibrary.isEmpty());
    struct Row
    {
        const char *name;
        QByteArray content; // empty: no file
        QString reason;     // what the system says, part of the message
    };
    QFile library(otherLibrary);
    ASSERT_TRUE(library.open(QIODevice::ReadOnly));
    const Row rows[] = {
        {"missing", {}, u"No such file or directory"_s},
        {"not a library", "ELF? no", u"file too short"_s},
        // A library, but not the chart window's: its entry is not there.
        {"without the entry", library.readAll(), u"ledgora_showChart"_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        QTemporaryDir folder;
        const QString path = folder.filePath(u"libledgora_charts.so"_s);
        if (!row.content.isEmpty()) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(row.content);
        }
        setChartModuleFolder(folder.path());
        m_dialogs.shown.clear();
        bool windowOpened = false;
        QTimer::singleShot(0, [&] {
            if (QWidget *window = QApplication::activeModalWidget()) {
                windowOpened = true;
                window->close();
            }
        });

        EXPECT_FALSE(showChartWindow(request(), nullptr));

        QApplication::processEvents(); // the check above runs now, with no window to find
        EXPECT_FALSE(windowOpened);
        ASSERT_EQ(m_dialogs.shown.size(), 1);
        EXPECT_EQ(m_dialogs.shown.first().type, itError);
        EXPECT_TRUE(m_dialogs.shown.first().text.contains(path));
        EXPECT_TRUE(m_dialogs.shown.first().text.contains(row.reason))
            << m_dialogs.shown.first().text.toStdString();
    }
    // The module beside the program, found on the next chart.
    setChartModuleFolder(QStringLiteral(LEDGORA_CHART_MODULE_FOLDER));
    m_dialogs.shown.clear();
    QTimer::singleShot(0, [] {
        if (QWidget *window = QApplication::activeModalWidget())
            window->close();
    });
    EXPECT_TRUE(showChartWindow(request(), nullptr));
    EXPECT_TRUE(m_dialogs.shown.isEmpty());
}
