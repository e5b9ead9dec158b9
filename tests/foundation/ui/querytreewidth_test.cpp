#include "foundation/ui/querytreewidth.h"

#include "tests/support/qstringprinting.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A list tab's splitter: the query tree (alone, or in a panel of its own as the document pages
// hold it) beside the panels, its width kept in a setting.
struct QueryTreeBench
{
    explicit QueryTreeBench(int stored, bool inPanel, const QStringList &captions)
        : storedWidth(stored)
    {
        window.resize(1000, 600);
        auto *layout = new QHBoxLayout(&window);
        splitter = new QSplitter(&window);
        layout->addWidget(splitter);
        QWidget *part = nullptr;
        if (inPanel) {
            part = new QWidget(splitter);
            auto *panelLayout = new QVBoxLayout(part);
            panelLayout->setContentsMargins(0, 0, 0, 0);
            tree = new QTreeWidget(part);
            panelLayout->addWidget(tree);
        } else {
            part = tree = new QTreeWidget(splitter);
        }
        tree->setHeaderHidden(true);
        tree->setRootIsDecorated(false);
        for (const QString &caption : captions)
            tree->addTopLevelItem(new QTreeWidgetItem({caption}));
        splitter->addWidget(part);
        splitter->addWidget(new QWidget(splitter));
        splitter->setStretchFactor(1, 1);
        QueryTreeWidth::keep(
            splitter, [this] { return storedWidth; }, [this](int width) { storedWidth = width; });
        window.show();
        settle();
    }

    static void settle()
    {
        for (int round = 0; round < 3; ++round)
            QApplication::processEvents();
    }

    int shown() const { return splitter->sizes().value(0); }

    // The captions shown cut, measured as the page walk does but to the fraction of a pixel
    // the style lays a line out in: each caption's widest word on a line of its cell with 4
    // pixels at either side, and the row as high as the wrapped caption.
    QStringList cutCaptions() const
    {
        QStringList cut;
        if (tree->horizontalScrollBar()->isVisible())
            cut.append(u"scrolled sideways"_s);
        const int room = tree->viewport()->width();
        for (int row = 0; row < tree->topLevelItemCount(); ++row) {
            const QTreeWidgetItem *item = tree->topLevelItem(row);
            const QRect cell = tree->visualItemRect(item);
            const int width = std::min(cell.right() + 1, room) - cell.left();
            const QString text = item->text(0);
            qreal widest = 0;
            for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
                widest = std::max(widest, QFontMetricsF(tree->font()).horizontalAdvance(word));
            const int high =
                tree->fontMetrics()
                    .boundingRect(QRect(0, 0, width - 8, 10000), Qt::TextWordWrap, text)
                    .height();
            if (widest + 8 > width || high > cell.height())
                cut.append(text + u" (%1x%2)"_s.arg(cell.width()).arg(cell.height()));
        }
        return cut;
    }

    QWidget window;
    QSplitter *splitter = nullptr;
    QTreeWidget *tree = nullptr;
    int storedWidth = 0;
};

const QStringList LongWords = {u"Forderungen (Zahlungserinnerungen senden)"_s,
                               u"Liste der Zahlungserinnerungen"_s,
                               u"Produkte mit Umkehr der Steuerschuldnerschaft"_s, u"Summe"_s};

} // namespace

// A stored width narrower than the tree's widest word shows the tree as wide as that word needs
// (the setting kept as it was); a wider one rules; one of 46 or less folds the tree away.
TEST(QueryTreeWidth, TheTreeIsNeverNarrowerThanItsWidestWord)
{
    struct Case
    {
        int stored;
        bool inPanel;
        int shown; // -1: the tree's least width, wider than the stored one
    };
    const Case cases[] = {
        {60, false, -1},  {60, true, -1}, {400, false, 400},
        {400, true, 400}, {40, false, 0}, {40, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << (c.inPanel ? " in a panel" : ""));
        QueryTreeBench bench(c.stored, c.inPanel, LongWords);
        if (c.shown < 0) {
            EXPECT_GT(bench.shown(), c.stored);
            EXPECT_EQ(bench.shown(), bench.tree->minimumWidth());
        } else {
            EXPECT_EQ(bench.shown(), c.shown);
        }
        if (c.shown != 0) {
            EXPECT_EQ(bench.cutCaptions(), QStringList());
        }
        EXPECT_EQ(bench.storedWidth, c.stored);
    }
}

// The least width follows the captions (a new language) and the tree's font; where the stored
// width is wide enough again, it rules again. Squeezed by the user, the tree stops at its least
// width, which is stored.
TEST(QueryTreeWidth, TheLeastWidthFollowsCaptionsAndFont)
{
    QueryTreeBench bench(100, true, {u"Lista"_s, u"Összesítő"_s});
    EXPECT_EQ(bench.shown(), 100);

    for (int row = 0; row < LongWords.size(); ++row) {
        if (row < bench.tree->topLevelItemCount())
            bench.tree->topLevelItem(row)->setText(0, LongWords[row]);
        else
            bench.tree->addTopLevelItem(new QTreeWidgetItem({LongWords[row]}));
    }
    QueryTreeBench::settle();
    const int german = bench.shown();
    EXPECT_GT(german, 100);
    EXPECT_EQ(bench.cutCaptions(), QStringList());

    const QFont usual = bench.tree->font();
    QFont larger = usual;
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    bench.tree->setFont(larger);
    QueryTreeBench::settle();
    EXPECT_GT(bench.shown(), german);
    EXPECT_EQ(bench.cutCaptions(), QStringList());

    bench.tree->setFont(usual);
    for (int row = 0; row < bench.tree->topLevelItemCount(); ++row)
        bench.tree->topLevelItem(row)->setText(0, u"Lista"_s);
    QueryTreeBench::settle();
    EXPECT_EQ(bench.shown(), 100);
    EXPECT_EQ(bench.storedWidth, 100);

    bench.tree->topLevelItem(0)->setText(0, LongWords[1]);
    QueryTreeBench::settle();
    const int least = bench.shown();
    EXPECT_GT(least, 100);
    bench.splitter->setSizes({20, 900});
    Q_EMIT bench.splitter->splitterMoved(20, 1);
    EXPECT_EQ(bench.shown(), least);
    EXPECT_EQ(bench.storedWidth, least);
    EXPECT_EQ(bench.cutCaptions(), QStringList());
}
