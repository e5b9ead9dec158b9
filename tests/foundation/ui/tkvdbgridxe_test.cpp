#include "foundation/ui/accentroom.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/columntitlewidth.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "uitesting.h"

#include <QAbstractItemModelTester>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace UiTesting;
using namespace Colors;

namespace {

class KvDBGridTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_cities.objectName = u"CustomerT"_s;
        m_cities.addField(u"ID"_s, FieldType::Integer);
        m_cities.addField(u"NAME"_s, FieldType::String, 40);
        m_cities.addField(u"CITY"_s, FieldType::String, 30);
        m_cities.addIndex(u"CITY_IDX"_s, u"CITY"_s);
        openWithRows(m_cities, {{1, u"Kovács Bt."_s, u"Szeged"_s},
                                {2, u"Árvíztűrő Kft."_s, u"Budapest"_s},
                                {3, u"Ödön és Társa"_s, u"Pécs"_s},
                                {4, u"Zsófia Zrt."_s, u"Debrecen"_s}});
        m_grid.resize(400, 200);
        m_grid.setDataSet(&m_cities);
    }

    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(&m_grid, Qt::Key(key), modifiers);
    }

    DataSet m_cities;
    TKvDBGridXE m_grid;
};

} // namespace

TEST_F(KvDBGridTest, StretchedColumnFillsTheClientWidth)
{
    m_grid.setColumns({{u"ID"_s}, {u"NAME"_s}, {u"CITY"_s}});
    m_grid.setColumnWidths({100, 50, 80});
    m_grid.setOptions(dgTitles | dgIndicator | dgColLines | dgRowLines);
    m_grid.setStrechedColumnIndex(1);
    m_grid.show();
    m_grid.resize(400 + 2 * m_grid.frameWidth(), 200);
    // The view draws the column lines inside the columns: the 400 pixels less the indicator's 11
    // are the columns', and the last column ends at the grid's right edge.
    EXPECT_EQ(m_grid.columnWidth(1), 400 - 100 - 80 - 11);
    const auto rightEdge = [this] {
        return m_grid.columnViewportPosition(2) + m_grid.columnWidth(2);
    };
    EXPECT_EQ(rightEdge(), m_grid.viewport()->width());

    m_grid.setStrechedColumnIndex(3); // the column count: nothing stretches
    m_grid.resize(500, 200);
    EXPECT_EQ(m_grid.columnWidth(1), 209);
    EXPECT_EQ(m_grid.columnWidth(0), 100);

    m_grid.setStrechedColumnIndex(2);
    m_grid.ForceResize();
    EXPECT_EQ(m_grid.columnWidth(2), 500 - 2 * m_grid.frameWidth() - 100 - 209 - 11);
    EXPECT_EQ(rightEdge(), m_grid.viewport()->width());
}

// Columns wider together than the grid keep their widths: the stretched one keeps room for a
// short name and its samples, and the grid scrolls sideways. A date column holds its dates and a
// column its samples in the grid's font, whatever width it was given.
TEST_F(KvDBGridTest, ColumnsWiderThanTheGridScrollSidewaysInsteadOfShrinking)
{
    DataSet invoices;
    invoices.addField(u"NUMBER"_s, FieldType::String, 20);
    invoices.addField(u"NAME"_s, FieldType::String, 100);
    invoices.addField(u"ISSUED"_s, FieldType::DateTime);
    invoices.addField(u"KIND"_s, FieldType::String, 30);
    openWithRows(invoices, {{u"SZ000012/2026"_s, u"Első Vevő Kft."_s,
                             QDateTime(QDate(2026, 12, 17), QTime(0, 0)), u"Anzahlungsrechnung"_s}});
    TKvDBGridXE grid;
    grid.setColumns({{u"NUMBER"_s}, {u"NAME"_s}, {u"ISSUED"_s}, {u"KIND"_s}});
    grid.setColumnWidths({200, 319, 10, 20});
    grid.setStrechedColumnIndex(1);
    grid.setDataSet(&invoices);
    grid.setColumnSamples(3, {u"Normal"_s, u"Anzahlungsrechnung *"_s});
    grid.show();
    grid.resize(300, 150);
    QApplication::processEvents();

    const auto needs = [&grid](int column) {
        return cellTextRoom(grid, {grid.model()->index(0, column).data().toString()});
    };
    EXPECT_EQ(grid.columnWidth(0), 200);
    EXPECT_GE(grid.columnWidth(1), needs(1));
    EXPECT_GE(grid.columnWidth(1), 20 * grid.fontMetrics().averageCharWidth());
    EXPECT_GE(grid.columnWidth(2), needs(2));
    EXPECT_GE(grid.columnWidth(3), cellTextRoom(grid, {u"Anzahlungsrechnung *"_s}));
    EXPECT_TRUE(grid.horizontalScrollBar()->isVisible());
    EXPECT_GT(grid.horizontalScrollBar()->maximum(), 0);

    // Wide enough, the stretched column takes the free width and nothing scrolls.
    grid.resize(2000, 150);
    QApplication::processEvents();
    EXPECT_FALSE(grid.horizontalScrollBar()->isVisible());
    EXPECT_EQ(grid.columnViewportPosition(3) + grid.columnWidth(3), grid.viewport()->width());
}

// A title shown before the field had its label (the field's name, long) leaves no width behind
// once the short label comes; a column the grid did not size keeps its width.
TEST_F(KvDBGridTest, ColumnsFollowTheirTitlesBothWays)
{
    DataSet list;
    list.addField(u"RecordedTimeOfTheDocumentDisplay"_s, FieldType::String, 8);
    list.addField(u"NAME"_s, FieldType::String, 40);
    openWithRows(list, {{u"09:00"_s, u"Kovács"_s}});
    TKvDBGridXE grid;
    grid.setColumns({{u"RecordedTimeOfTheDocumentDisplay"_s}, {u"NAME"_s}});
    grid.setColumnWidths({40, 100});
    grid.setDataSet(&list);
    QApplication::processEvents();
    const int long_ = grid.columnWidth(0);
    EXPECT_GE(long_, columnTitleWidth(grid.horizontalHeader(), 0));
    grid.setColumnWidth(1, 170); // as a user widens it

    grid.setColumnTitle(0, u"Idő"_s);
    QApplication::processEvents();
    EXPECT_LT(grid.columnWidth(0), long_);
    EXPECT_EQ(grid.columnWidth(0), std::max(40, columnTitleWidth(grid.horizontalHeader(), 0)));
    EXPECT_EQ(grid.columnWidth(1), 170);
}

TEST_F(KvDBGridTest, ColumnsWithoutAGivenWidthFitTheirFieldNamesWideUnitsNarrow)
{
    DataSet products;
    products.addField(u"ID"_s, FieldType::Integer);
    products.addField(u"NAME"_s, FieldType::String, 100);
    products.addField(u"QU"_s, FieldType::String, 6);
    products.addField(u"PRICE"_s, FieldType::Float);
    products.addField(u"NOTE"_s, FieldType::String, 2);
    products.fieldByName(u"NOTE"_s).setDisplayLabel(u"Megjegyzés a tételhez"_s);
    openWithRows(products, {{1, u"Árvíztűrő tükörfúrógép, ipari kivitel"_s, u"db"_s, 12.5, u""_s}});
    TKvDBGridXE grid;
    grid.setColumns({{u"NAME"_s}, {u"QU"_s}, {u"PRICE"_s}, {u"NOTE"_s}, {u"ID"_s, {}, 20}});
    grid.setDataSet(&products);
    const int character = grid.fontMetrics().averageCharWidth();
    EXPECT_EQ(grid.columnWidth(0), 40 * character + 4); // a long name: the widest text column
    EXPECT_EQ(grid.columnWidth(1), 6 * character + 4);  // the unit: its field's size
    EXPECT_EQ(grid.columnWidth(2), 12 * character + 4);
    // A short field under a long caption: the caption stays readable, whole.
    EXPECT_EQ(grid.columnWidth(3),
              std::max(int(u"Megjegyzés a tételhez"_s.size() + 1) * character + 4,
                       grid.horizontalHeader()->sectionSizeHint(3)));
    EXPECT_EQ(grid.columnWidth(4), 20 * character + 4); // the grid's own width wins
    EXPECT_GT(grid.columnWidth(0), grid.columnWidth(1));
    // A width given narrower than the title: the title is shown whole.
    grid.setColumnWidths({0, 0, 0, 0, 4});
    EXPECT_GE(grid.columnWidth(4), grid.horizontalHeader()->sectionSizeHint(4));
    EXPECT_LT(grid.columnWidth(4), 20 * character + 4);
}

// Each title keeps the room its header needs to draw it in the header's own font (as a style
// measures a header section), also after the grid's font changed under the columns.
TEST_F(KvDBGridTest, ColumnsKeepTheirTitlesWholeInTheFontTheHeaderDrawsIn)
{
    m_cities.fieldByName(u"CITY"_s).setDisplayLabel(u"SWIFT/BIC code"_s);
    m_grid.setColumns({{u"ID"_s, u"Sorszám a listában"_s, 2}, {u"NAME"_s}, {u"CITY"_s, {}, 3}});
    const auto needed = [this](int column) {
        QStyleOptionHeader option;
        option.initFrom(m_grid.horizontalHeader());
        option.text = m_grid.model()->headerData(column, Qt::Horizontal).toString();
        option.section = column;
        return m_grid.horizontalHeader()
            ->style()
            ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), m_grid.horizontalHeader())
            .width();
    };
    for (const int column : {0, 2})
        EXPECT_GE(m_grid.columnWidth(column), needed(column)) << column;
    QFont larger = m_grid.font();
    larger.setPointSizeF(larger.pointSizeF() * 1.6);
    m_grid.setFont(larger);
    for (const int column : {0, 2}) {
        EXPECT_GE(m_grid.columnWidth(column), needed(column)) << column;
        EXPECT_GE(m_grid.columnWidth(column), columnTitleWidth(m_grid.horizontalHeader(), column));
    }
}

TEST_F(KvDBGridTest, FollowsTheCursorBothWaysUnderTheModelTester)
{
    ModelTesterMessages messages;
    QAbstractItemModelTester tester(m_grid.dataModel(),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    m_cities.setRecNo(3);
    EXPECT_EQ(m_grid.currentIndex().row(), 2);

    m_grid.setCurrentIndex(m_grid.dataModel()->index(1, 1));
    EXPECT_EQ(m_cities.recNo(), 2);
    EXPECT_EQ(currentId(m_cities), 2);

    m_cities.setIndexName(u"CITY_IDX"_s); // the rows are rebuilt; the cursor stays on its record
    EXPECT_EQ(m_grid.currentIndex().row(), m_cities.recNo() - 1);
    EXPECT_EQ(m_grid.dataModel()->index(0, 2).data().toString(), u"Budapest"_s);
    EXPECT_EQ(messages.take(), "");
}

TEST_F(KvDBGridTest, PaintHookSeesThePaintedRowWithItsFlags)
{
    struct Seen
    {
        int recNo;
        bool current;
        bool selected;
        QString name;
        QString text;
    };
    QList<Seen> seen;
    m_grid.setColumns({{u"NAME"_s}, {u"CITY"_s}});
    m_grid.OnDrawColumnCell = [&](const TKvGridDrawCell &cell) {
        if (cell.column == 1)
            seen.append({cell.recNo, cell.current, cell.selected, cell.value(u"NAME"_s).toString(),
                         cell.text});
    };
    m_grid.setOptions(m_grid.Options() | dgMultiSelect);
    m_cities.setRecNo(4);
    m_grid.setCurrentRowSelected(true);
    m_cities.setRecNo(2);
    m_grid.grab();

    ASSERT_GE(seen.size(), 4);
    for (const Seen &cell : seen) {
        SCOPED_TRACE(cell.recNo);
        EXPECT_EQ(cell.current, cell.recNo == 2);
        EXPECT_EQ(cell.selected, cell.recNo == 4);
    }
    const auto third =
        std::find_if(seen.begin(), seen.end(), [](const Seen &s) { return s.recNo == 3; });
    ASSERT_NE(third, seen.end());
    EXPECT_EQ(third->name, u"Ödön és Társa"_s); // not the cursor's record
    EXPECT_EQ(third->text, u"Pécs"_s);
}

TEST_F(KvDBGridTest, MarkedRowsAreBookmarksThatFollowTheirRecords)
{
    m_grid.setOptions(m_grid.Options() | dgMultiSelect);
    m_cities.setRecNo(1); // Szeged
    m_grid.setCurrentRowSelected(true);
    m_cities.setRecNo(3); // Pécs
    m_grid.setCurrentRowSelected(true);
    m_grid.setCurrentRowSelected(true); // twice is still one mark
    EXPECT_EQ(m_grid.SelectedRows().size(), 2);

    m_cities.setIndexName(u"CITY_IDX"_s); // Budapest, Debrecen, Pécs, Szeged
    QList<bool> marked;
    for (int row = 0; row < 4; ++row)
        marked.append(m_grid.isRowSelected(row));
    EXPECT_EQ(marked, (QList<bool>{false, false, true, true}));

    m_cities.setRecNo(3);
    m_cities.remove(); // a marked record that goes leaves the marks
    EXPECT_EQ(m_grid.SelectedRows().size(), 1);

    m_cities.close();
    EXPECT_TRUE(m_grid.SelectedRows().isEmpty());
}

TEST_F(KvDBGridTest, ControlClickTogglesAMarkAndAPlainClickClearsThem)
{
    m_grid.setOptions(m_grid.Options() | dgMultiSelect | dgRowSelect);
    m_grid.show();
    const QPoint second = m_grid.visualRect(m_grid.dataModel()->index(1, 0)).center();
    const QPoint third = m_grid.visualRect(m_grid.dataModel()->index(2, 0)).center();
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, Qt::ControlModifier, second);
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, Qt::ControlModifier, third);
    EXPECT_TRUE(m_grid.isRowSelected(1));
    EXPECT_TRUE(m_grid.isRowSelected(2));
    EXPECT_EQ(currentId(m_cities), 3);

    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, Qt::ControlModifier, third);
    EXPECT_FALSE(m_grid.isRowSelected(2));
    QTest::mouseClick(m_grid.viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_TRUE(m_grid.SelectedRows().isEmpty());
}

TEST_F(KvDBGridTest, DownPastTheEndAppendsAndLeavingDropsAnUntouchedRow)
{
    m_cities.last();
    press(Qt::Key_Down);
    EXPECT_EQ(m_cities.state(), DataSetState::Insert);
    EXPECT_EQ(m_cities.recordCount(), 5);
    EXPECT_EQ(m_grid.currentIndex().row(), 4);

    press(Qt::Key_Down); // an untouched new row is not followed by another
    EXPECT_EQ(m_cities.recordCount(), 5);

    QFocusEvent focusOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(&m_grid, &focusOut);
    EXPECT_EQ(m_cities.state(), DataSetState::Browse);
    EXPECT_EQ(m_cities.recordCount(), 4);
    EXPECT_EQ(m_grid.dataModel()->rowCount(), 4);

    press(Qt::Key_Down);
    m_cities.fieldByName(u"NAME"_s).setAsString(u"Új ügyfél"_s);
    QApplication::sendEvent(&m_grid, &focusOut); // typed into: kept
    EXPECT_EQ(m_cities.state(), DataSetState::Insert);
    press(Qt::Key_Down); // posts it and starts the next one
    EXPECT_EQ(m_cities.recordCount(), 6);
    press(Qt::Key_Up); // moving away drops the untouched one
    EXPECT_EQ(m_cities.recordCount(), 5);
    EXPECT_EQ(m_cities.fieldByName(u"NAME"_s).asString(), u"Új ügyfél"_s);
}

TEST_F(KvDBGridTest, NoRowIsAppendedWhereNothingCanBeEdited)
{
    struct Row
    {
        const char *name;
        TDBGridOptions options;
        bool readOnlyFields;
    };
    const Row rows[] = {
        {"editing off", dgTitles | dgIndicator, false},
        {"read-only fields", dgEditing | dgTitles, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        m_grid.setOptions(row.options);
        for (const QString &name : m_cities.fieldNames())
            m_cities.fieldByName(name).setReadOnly(row.readOnlyFields);
        m_cities.last();
        press(Qt::Key_Down);
        EXPECT_EQ(m_cities.state(), DataSetState::Browse);
        EXPECT_EQ(m_cities.recordCount(), 4);
    }
}

TEST_F(KvDBGridTest, TabWalksTheCellsAndAppendsAtTheEnd)
{
    m_grid.setColumns({{u"NAME"_s}, {u"CITY"_s}});
    m_cities.setRecNo(3);
    m_grid.setCurrentIndex(m_grid.dataModel()->index(2, 0));
    press(Qt::Key_Tab);
    EXPECT_EQ(m_grid.currentIndex().column(), 1);
    press(Qt::Key_Tab);
    EXPECT_EQ(m_grid.currentIndex(), m_grid.dataModel()->index(3, 0));
    EXPECT_EQ(m_cities.recNo(), 4);
    press(Qt::Key_Backtab);
    EXPECT_EQ(m_grid.currentIndex(), m_grid.dataModel()->index(2, 1));
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    press(Qt::Key_Tab);
    EXPECT_EQ(m_cities.state(), DataSetState::Insert);
    EXPECT_EQ(m_grid.currentIndex(), m_grid.dataModel()->index(4, 0));
}

TEST_F(KvDBGridTest, EscapeCancelsAnEditAndOtherwiseLeavesTheKeyToTheWindow)
{
    m_cities.first();
    m_cities.edit();
    m_cities.fieldByName(u"CITY"_s).setAsString(u"Győr"_s);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_grid, &escape);
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_EQ(m_cities.state(), DataSetState::Browse);
    EXPECT_EQ(m_cities.fieldByName(u"CITY"_s).asString(), u"Szeged"_s);

    QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&m_grid, &again);
    EXPECT_FALSE(again.isAccepted());
}

TEST_F(KvDBGridTest, ARowLeftAfterAnEditKeepsTheColumnAndUpOrDownLeaveAnOpenCellAsTyped)
{
    m_grid.setColumns({{u"ID"_s}, {u"NAME"_s}, {u"CITY"_s}});
    const auto at = [this](int row, int column) { return m_grid.dataModel()->index(row, column); };
    m_grid.setCurrentIndex(at(2, 2));
    m_cities.edit();
    m_cities.fieldByName(u"CITY"_s).setAsString(u"Győr"_s);
    // Moving posts the edit, which rebuilds the rows: the column clicked stays current.
    m_grid.setCurrentIndex(at(0, 2));
    EXPECT_EQ(m_grid.currentIndex(), at(0, 2));
    EXPECT_EQ(at(2, 2).data().toString(), u"Győr"_s);

    // A number typed into an open cell is not stepped by Down: the grid moves on with it.
    m_grid.setCurrentIndex(at(0, 0));
    m_grid.edit(at(0, 0));
    auto *cell = m_grid.viewport()->findChild<QAbstractSpinBox *>();
    ASSERT_NE(cell, nullptr);
    QTest::keyClicks(cell, u"7"_s);
    QTest::keyClick(cell, Qt::Key_Down);
    EXPECT_EQ(m_grid.currentIndex(), at(1, 0));
    EXPECT_EQ(at(0, 0).data().toInt(), 7);
}

// A quantity is typed with the Hungarian decimal comma or with a point; what is no number is
// refused and reported, the stored value left as it was.
TEST_F(KvDBGridTest, ANumberCellTakesTheDecimalCommaAndRefusesWhatIsNoNumber)
{
    DataSet lines;
    lines.addField(u"ID"_s, FieldType::Integer);
    lines.addField(u"QUANTITY"_s, FieldType::Float);
    openWithRows(lines, {{1, 1.0}});
    QStringList errors;
    m_grid.setErrorHandler(
        [&](const std::exception &error) { errors.append(QString::fromUtf8(error.what())); });
    m_grid.setDataSet(&lines);
    m_grid.setColumns({{u"ID"_s}, {u"QUANTITY"_s}});
    const QModelIndex cell = m_grid.dataModel()->index(0, 1);
    struct Row
    {
        QString typed;
        double stored;
    };
    const Row rows[] = {
        {u"2,5"_s, 2.5},
        {u"2.5"_s, 2.5},
        {u"1 234,75"_s, 1234.75},
        {u"0,125"_s, 0.125}, // not 125: the comma is never a thousands separator here
    };
    // The cell's editor as the grid opens it, typed into and committed.
    QAbstractItemDelegate *delegate = m_grid.itemDelegateForIndex(cell);
    const auto type = [&](const QString &typed, QString *offered = nullptr) {
        std::unique_ptr<QWidget> editor(
            delegate->createEditor(m_grid.viewport(), QStyleOptionViewItem(), cell));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        if (!line)
            return false;
        delegate->setEditorData(line, cell);
        if (offered)
            *offered = line->text();
        line->setText(typed);
        delegate->setModelData(line, m_grid.model(), cell);
        return true;
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.typed.toStdString());
        ASSERT_TRUE(type(row.typed));
        lines.post();
        EXPECT_DOUBLE_EQ(lines.fieldByName(u"QUANTITY"_s).asFloat(), row.stored);
    }
    EXPECT_TRUE(errors.isEmpty());

    QString offered;
    ASSERT_TRUE(type(u"két kiló"_s, &offered));
    EXPECT_EQ(offered, u"0,125"_s);
    EXPECT_EQ(errors.size(), 1);
    lines.cancel();
    EXPECT_DOUBLE_EQ(lines.fieldByName(u"QUANTITY"_s).asFloat(), 0.125);
}

TEST_F(KvDBGridTest, RefusedMoveIsReportedAndTheGridStaysOnTheRecord)
{
    QStringList errors;
    m_grid.setErrorHandler(
        [&](const std::exception &error) { errors.append(QString::fromUtf8(error.what())); });
    m_cities.beforeScroll = [](DataSet &) { throw std::runtime_error("zárolva"); };
    m_grid.setCurrentIndex(m_grid.dataModel()->index(2, 0));
    EXPECT_EQ(errors, QStringList{u"zárolva"_s});
    EXPECT_EQ(m_cities.recNo(), 1);
    EXPECT_EQ(m_grid.currentIndex().row(), 0);
}

TEST_F(KvDBGridTest, SchemeColoursRowsCursorAndTitles)
{
    ColorScheme scheme;
    scheme.setEditBoxColor(clWhite);
    scheme.setGridInverseColor(clSilver);
    scheme.setGridSelectedColor(clNavy);
    scheme.setGridSelectedItemColor(clYellow);
    scheme.setBorderBackgroundColor(clTeal);
    // Narrow columns: the sampled corner of the second one lies inside the grid.
    m_grid.setColumns({{u"NAME"_s, {}, 12}, {u"CITY"_s, {}, 10}});
    m_grid.setOptions(m_grid.Options() | dgRowSelect | dgMultiSelect);
    m_grid.setColorDesigner(&scheme);
    m_cities.setRecNo(4);
    m_grid.setCurrentRowSelected(true);
    m_cities.setRecNo(3);
    m_grid.show();

    const QImage image = saveScreenshot(m_grid, u"kvdbgrid"_s);
    auto colourOfRow = [&](int row) {
        const QRect cell = m_grid.visualRect(m_grid.dataModel()->index(row, 1));
        const QPoint at = m_grid.viewport()->mapTo(&m_grid, cell.bottomRight() - QPoint(2, 2));
        return image.pixelColor(at);
    };
    EXPECT_EQ(colourOfRow(0), toQColor(clSilver)); // record 1: odd
    EXPECT_EQ(colourOfRow(1), toQColor(clWhite));  // record 2: even
    EXPECT_EQ(colourOfRow(2), toQColor(clNavy));   // the current record
    EXPECT_EQ(colourOfRow(3), toQColor(clYellow)); // marked
    EXPECT_TRUE(m_grid.horizontalHeader()->styleSheet().contains(toQColor(clTeal).name()));
}

// A capital's accent ("Átutalás") is drawn whole in the scheme's rows, also in a font set after
// the grid was made whose accents stand well above its ascent. The font is one of the machine's
// with the most room above the ascent; with none such, the accents fit any row.
TEST(KvDBGridAccentTest, TheAccentOfACapitalIsDrawnWholeInTheRow)
{
    const QString word = u"Átutalás"_s;
    QFont font;
    font.setPixelSize(40);
    int room = accentRoom(font);
    for (const QString &family : QFontDatabase::families()) {
        QFont candidate(family);
        candidate.setPixelSize(40);
        const QFontMetrics metrics(candidate);
        if (accentRoom(candidate) > room &&
            QFontDatabase::writingSystems(family).contains(QFontDatabase::Latin) &&
            std::all_of(word.begin(), word.end(), [&](QChar c) { return metrics.inFont(c); })) {
            font = candidate;
            room = accentRoom(candidate);
        }
    }
    DataSet modes;
    modes.addField(u"FIZMOD"_s, FieldType::String, 30);
    openWithRows(modes, {{u"Készpénz"_s}, {word}});
    ColorScheme scheme;
    scheme.setEditBoxColor(clWhite);
    scheme.setGridInverseColor(clWhite);
    TKvDBGridXE grid;
    grid.setDataSet(&modes);
    grid.setColumns({{u"FIZMOD"_s}});
    grid.setColumnWidths({QFontMetrics(font).horizontalAdvance(word) + 40});
    grid.setOptions(dgTitles);
    grid.setColorDesigner(&scheme);
    grid.setFont(font);
    grid.resize(grid.columnWidth(0) + 40, 4 * QFontMetrics(font).height() + 80);
    grid.show();
    QApplication::processEvents();

    // The dark pixels of the word in the cell, and of the word drawn alone without any edge.
    const auto ink = [](const QImage &image, const QRect &area) {
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
        return count;
    };
    const QRect cell = grid.visualRect(grid.dataModel()->index(1, 0));
    const QImage shown = grid.viewport()->grab().toImage();
    QImage alone(cell.width(), 3 * cell.height(), QImage::Format_RGB32);
    alone.fill(Qt::white);
    {
        QPainter painter(&alone);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(QRect(0, 0, alone.width(), alone.height()), Qt::AlignCenter, word);
    }
    // The cell less its right and bottom lines; the edges of the letters may shade a little
    // differently on the window than on the picture.
    const int whole = ink(alone, alone.rect());
    EXPECT_NEAR(ink(shown, cell.adjusted(0, 0, -1, -1)), whole, whole / 100 + 1)
        << font.family().toStdString() << ", " << room << " pixels above the ascent";
}
