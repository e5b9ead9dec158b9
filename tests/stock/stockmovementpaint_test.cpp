// The movement list of the stock page drawn in the real main window (offscreen): every kind of
// document in its colour, the rows that moved nothing greyed, the stock figures of the counter
// a row moved in bold, the direction and the note as pictures, the note shown on a click, and
// the kinds' colours following the style page. What the grid paints is caught by a paint
// device that records the painter's fills, texts and pictures.
#include "tests/stock/stockpagetesting.h"

#include "foundation/dataset/dataset.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/colorscheme.h"
#include "foundation/ui/colorschemeregistry.h"
#include "foundation/ui/gridicons.h"
#include "foundation/ui/shellballoon.h"
#include "shell/settings/settingstree.h"
#include "shell/settings/ui/tlanguagesettingsframe.h"
#include "shell/settings/ui/tsettingsframe.h"
#include "stock/stockmovementlist.h"
#include "stock/ui/twebshopstocktakingframe.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPaintDevice>
#include <QPushButton>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

#include <optional>

using namespace Qt::StringLiterals;
using StockPageTesting::StockPageTest;

namespace {

// What a painter did on the recording device, in device coordinates, each with its place in
// the order of painting.
struct Painted
{
    struct Fill
    {
        int order;
        QRectF rect;
        QColor colour;
    };
    struct Text
    {
        int order;
        QPointF origin;
        QString text;
        QColor colour;
        bool bold;
    };
    struct Picture
    {
        int order;
        QRectF rect;
        QImage image;
    };
    int next = 0;
    QList<Fill> fills;
    QList<Text> texts;
    QList<Picture> pictures;
    QList<QRectF> frames; // rectangles outlined, not filled
};

class RecordingEngine : public QPaintEngine
{
public:
    explicit RecordingEngine(Painted &painted)
        : QPaintEngine(QPaintEngine::AllFeatures)
        , m_painted(painted)
    {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &state) override
    {
        if (state.state() & DirtyPen)
            m_pen = state.pen();
        if (state.state() & DirtyBrush)
            m_brush = state.brush();
        if (state.state() & DirtyTransform)
            m_transform = state.transform();
    }
    void drawRects(const QRectF *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect = m_transform.mapRect(rects[i]);
            if (m_brush.style() == Qt::SolidPattern)
                m_painted.fills.append({m_painted.next++, rect, m_brush.color()});
            else if (m_pen.style() != Qt::NoPen && m_pen.color() == QColor(Qt::black))
                m_painted.frames.append(rect);
        }
    }
    void drawRects(const QRect *rects, int count) override
    {
        for (int i = 0; i < count; ++i) {
            const QRectF rect(rects[i]);
            drawRects(&rect, 1);
        }
    }
    void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &) override
    {
        m_painted.pictures.append({m_painted.next++, m_transform.mapRect(rect), pixmap.toImage()});
    }
    void drawTextItem(const QPointF &origin, const QTextItem &item) override
    {
        m_painted.texts.append({m_painted.next++, m_transform.map(origin), item.text(),
                                m_pen.color(), item.font().bold()});
    }
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPolygon(const QPoint *, int, PolygonDrawMode) override {}

private:
    Painted &m_painted;
    QPen m_pen;
    QBrush m_brush;
    QTransform m_transform;
};

class RecordingDevice : public QPaintDevice
{
public:
    explicit RecordingDevice(const QSize &size)
        : m_size(size)
        , m_engine(painted)
    {}
    QPaintEngine *paintEngine() const override { return &m_engine; }
    Painted painted;

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return QPaintDevice::metric(metric);
        }
    }

private:
    QSize m_size;
    mutable RecordingEngine m_engine;
};

// What one cell of the grid shows: the last fill that covers it, the texts and the pictures
// painted inside it after that fill, and whether it was framed.
struct CellLook
{
    QColor fill;
    QList<Painted::Text> texts;
    QList<QImage> pictures;
    bool framed = false;
};

CellLook lookOf(const Painted &painted, const QRect &cell)
{
    CellLook look;
    int filled = -1;
    for (const Painted::Fill &fill : painted.fills)
        if (fill.rect.toAlignedRect().contains(cell)) {
            look.fill = fill.colour;
            filled = fill.order;
        }
    for (const Painted::Text &text : painted.texts)
        if (text.order > filled && cell.contains(text.origin.toPoint() + QPoint(1, -2)))
            look.texts.append(text);
    for (const Painted::Picture &picture : painted.pictures)
        if (picture.order > filled && cell.contains(picture.rect.toAlignedRect()))
            look.pictures.append(picture.image);
    for (const QRectF &frame : painted.frames)
        if (frame.toAlignedRect().adjusted(0, 0, 1, 1) == cell)
            look.framed = true;
    return look;
}

class StockMovementPaintTest : public StockPageTest
{
protected:
    QDateTime day(int daysAgo) const
    {
        return QDateTime(QDate::currentDate().addDays(-daysAgo), QTime(10, 0));
    }
    int newId() { return db().scalar(u"SELECT GEN_ID(IDGEN, 1) FROM RDB$DATABASE"_s).toInt(); }
    // A document of one line; the delivery notes have no counter.
    void stored(const QString &header, const QString &lines, int product, double quantity,
                int daysAgo, int moved = 1, int counter = 0)
    {
        const int id = newId();
        const bool withCounter = header != u"SZLEVF"_s;
        db().execute(u"INSERT INTO "_s + header +
                         u" (ID, VALUTAID, ALAPVALUTAID, ROGZDAT, ROGZTIME, MODKESZLET, SZAMLATIP, "
                         "SORSZAM, UTOTAG, ELOTAG"_s +
                         (withCounter
                              ? u", STOCKID) VALUES (?, 1, 1, ?, ?, ?, 0, 4, 2026, 'B', ?)"_s
                              : u") VALUES (?, 1, 1, ?, ?, ?, 0, 4, 2026, 'B')"_s),
                     withCounter ? QVariantList{id, day(daysAgo), day(daysAgo), moved, counter}
                                 : QVariantList{id, day(daysAgo), day(daysAgo), moved});
        db().execute(
            u"INSERT INTO "_s + lines +
                u" (ID, SZAMLAAZO, CIKKAZO, MENNYISEG) VALUES (GEN_ID(IDGEN, 1), ?, ?, ?)"_s,
            {id, product, quantity});
    }
    void counted(int product, double book, double real, int daysAgo)
    {
        const int id = newId();
        db().execute(u"INSERT INTO LELTARF (ID, SORSZAM, DATUM, LELTARTIP, LEZARVA, ROGZTIME) "
                     "VALUES (?, 1, ?, 0, 1, ?)"_s,
                     {id, day(daysAgo), day(daysAgo)});
        db().execute(u"INSERT INTO LELTART (ID, LELTARAZO, CIKKAZO, GEPIKESZLET, VALOSKESZLET, "
                     "VALOSKESZLET_WS) VALUES (GEN_ID(IDGEN, 1), ?, ?, ?, ?, 0)"_s,
                     {id, product, book, real});
    }
    void ordered(int webId, double quantity, int daysAgo)
    {
        const int id = newId();
        db().execute(u"INSERT INTO ORDERS (ID, ORDERDATE, STOCKHANDLED) VALUES (?, ?, 1)"_s,
                     {id, day(daysAgo)});
        db().execute(u"INSERT INTO ORDERPRODUCT (ID, ORDERID, PRODUCTID, QUANTITY, PRODUCTNAME) "
                     "VALUES (GEN_ID(IDGEN, 1), ?, ?, ?, 'Csavar')"_s,
                     {id, webId, quantity});
    }
    void movedToWebshop(int product, double added, int daysAgo)
    {
        const int id = newId();
        db().execute(u"INSERT INTO WSINVENTORY (ID, INVNUMBER, INVTYPE, INVDATE, INVTIME, CLOSED, "
                     "NOTE) VALUES (?, 3, 0, ?, ?, 1, '')"_s,
                     {id, day(daysAgo), day(daysAgo)});
        db().execute(u"INSERT INTO WSINVENTORYPRODUCT (WSINVENTORYID, PRODUCTID, PRGQUANTITY, "
                     "ADDED, WSQUANTITY) VALUES (?, ?, 0, ?, ?)"_s,
                     {id, product, added, added});
    }
    void sold(int product, double quantity, int daysAgo)
    {
        const int id = newId();
        db().execute(u"INSERT INTO RECEIPT (ID, DATETIME, STOCKHANDLED, RECEIPTOK, REPORTNUMBER, "
                     "RECEIPTNUMBER) VALUES (?, ?, 1, 1, 1, 1)"_s,
                     {id, day(daysAgo)});
        db().execute(u"INSERT INTO RECEIPTITEM (ID, RECEIPTID, PRODUCTID, QUANTITY) VALUES "
                     "(GEN_ID(IDGEN, 1), ?, ?, ?)"_s,
                     {id, product, quantity});
    }

    // The product Csavar (webshop id 91) with one document of every kind, listed with the
    // documents that moved nothing.
    TStockFrame &listedMovements(TMainForm &mainForm)
    {
        const int screw = addProduct(u"Csavar"_s, 0);
        stored(u"BEBIZF"_s, u"BEBIZT"_s, screw, 10, 11);       // goods receipt
        stored(u"SZLAKIF"_s, u"SZLAKIT"_s, screw, 3, 10);      // invoice
        stored(u"SZLAKIF"_s, u"SZLAKIT"_s, screw, 1, 9, 1, 1); // invoice from the webshop
        stored(u"SZLEVF"_s, u"SZLEVT"_s, screw, 2, 8);         // delivery note
        counted(screw, 4, 6, 7);                               // inventory raised
        counted(screw, 6, 5, 6);                               // inventory lowered
        ordered(91, 1, 5);                                     // webshop order
        stored(u"SZLEVF"_s, u"SZLEVT"_s, screw, 4, 4, 0);      // moved nothing
        movedToWebshop(screw, 2, 3);                           // webshop stock-taking
        sold(screw, 1, 2);                                     // till receipt
        counted(screw, 1, 1, 1);                               // inventory as it was
        TStockFrame &page = openStockPage(mainForm);
        page.ui.PcStock->setCurrentWidget(page.ui.MTsStockMovement);
        page.setProductChooser([screw](const QString &) {
            return std::optional<ChosenStockProduct>({screw, 91, u"Csavar"_s});
        });
        page.ui.BuSelectProduct->click();
        page.ui.ChB_NemMozgatoBizonylatok->click();
        page.ui.BuCreate_keszletmozgas->click();
        page.ui.DbgStockMove->resize(1100, 400);
        return page;
    }

    // The rows of the list by their kind and direction, in their order.
    struct Row
    {
        int kind;
        int direction;
        bool moved;
        int counter;
    };
    static QList<Row> rowsOf(TStockFrame &page)
    {
        QList<Row> rows;
        DataSet &list = page.movements().keszletmozgasMT;
        const auto value = [&list](int row, const QString &name) {
            return list.valueAt(row, list.findField(name)->index()).toInt();
        };
        for (int row = 0; row < list.recordCount(); ++row)
            rows.append({value(row, u"TipusAzo"_s), value(row, u"Mozgasirany"_s),
                         value(row, u"ModKeszlet"_s) == 1, value(row, u"STOCKID"_s)});
        return rows;
    }
    static int columnOf(TKvDBGridXE *grid, const QString &field)
    {
        const QList<GridColumn> columns = grid->columns();
        for (int i = 0; i < columns.size(); ++i)
            if (columns.at(i).fieldName == field)
                return i;
        return -1;
    }
    static Painted paint(TKvDBGridXE *grid)
    {
        RecordingDevice device(grid->viewport()->size());
        grid->viewport()->render(&device);
        return device.painted;
    }
    static CellLook look(TKvDBGridXE *grid, const Painted &painted, int row, const QString &field)
    {
        return lookOf(painted, grid->visualRect(grid->model()->index(row, columnOf(grid, field))));
    }
};

} // namespace

// Each kind of document has its colour in the document's cell; a row that moved nothing is grey
// on white; the date and the figure of the counter a row moved are bold; the direction and the
// note show as pictures; the current row's document, quantity and moved figures are framed.
TEST_F(StockMovementPaintTest, EachRowIsDrawnByItsKindDirectionAndCounter)
{
    LedgoraApplication &app = startedAsAdministrator();
    TStockFrame &page = listedMovements(*app.MainForm());
    TKvDBGridXE *grid = page.ui.DbgStockMove;
    const QList<Row> rows = rowsOf(page);
    ASSERT_EQ(rows.size(), 11);
    const Painted painted = paint(grid);
    ASSERT_FALSE(painted.texts.isEmpty());

    // The kinds' colours: the invoice in the scheme's edit-box colour, the others in its main
    // background lightened, each its own.
    const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance());
    ASSERT_NE(scheme, nullptr);
    const TColor main = scheme->MainBackgroundColor();
    EXPECT_EQ(page.movementKindColour(1), toQColor(scheme->EditBoxColor()));
    EXPECT_EQ(page.movementKindColour(2), toQColor(ColorToLight(main, 15)));
    EXPECT_EQ(page.movementKindColour(3), toQColor(ColorToLight(main, 10)));
    EXPECT_EQ(page.movementKindColour(4), toQColor(ColorToLight(main, 5)));
    EXPECT_EQ(page.movementKindColour(5), toQColor(ColorToLight(main, 20)));
    EXPECT_EQ(page.movementKindColour(6), QColor(Qt::white));
    EXPECT_FALSE(page.movementKindColour(7).isValid());

    struct Expected
    {
        int kind;
        bool moved;
        const char16_t *icon;
        bool note;
    };
    // In recording order.
    const Expected expected[] = {
        {3, true, u"IM_increment", false}, {1, true, u"IM_decrement", false},
        {1, true, u"IM_decrement", false}, {2, true, u"IM_decrement", false},
        {4, true, u"IM_increment", true},  {4, true, u"IM_decrement", true},
        {5, true, u"IM_decrement", false}, {2, false, u"IM_stagnal_off", true},
        {6, true, u"IM_add", false},       {7, true, u"IM_decrement", false},
        {4, true, u"IM_stagnal", true},
    };
    const QColor grey(0x80, 0x80, 0x80);
    for (int row = 0; row < rows.size(); ++row) {
        SCOPED_TRACE(row);
        const Expected &want = expected[row];
        ASSERT_EQ(rows[row].kind, want.kind);
        ASSERT_EQ(rows[row].moved, want.moved);
        const CellLook document = look(grid, painted, row, u"Tipusnev"_s);
        const CellLook quantity = look(grid, painted, row, u"Mennyiseg"_s);
        ASSERT_EQ(document.texts.size(), 1);
        if (!want.moved) {
            // Grey on white, the whole row.
            for (const QString &field : {u"Datum"_s, u"Tipusnev"_s, u"Mennyiseg"_s, u"Keszlet"_s,
                                         u"SumKeszlet"_s, u"Note"_s}) {
                const CellLook cell = look(grid, painted, row, field);
                EXPECT_EQ(cell.fill, QColor(Qt::white)) << qPrintable(field);
                for (const Painted::Text &text : cell.texts)
                    EXPECT_EQ(text.colour, grey) << qPrintable(field);
            }
        } else {
            const QColor kindColour = page.movementKindColour(want.kind);
            // The till receipt's document keeps the grid's colour, that of the row's quantity.
            EXPECT_EQ(document.fill, kindColour.isValid() ? kindColour : quantity.fill);
            EXPECT_EQ(document.texts.first().colour, QColor(Qt::black));
            EXPECT_EQ(quantity.texts.first().colour, QColor(Qt::black));
        }
        // Bold: the date always; the program stock on rows of the program stock or both, the
        // webshop's on rows of the webshop or both.
        const CellLook date = look(grid, painted, row, u"Datum"_s);
        ASSERT_EQ(date.texts.size(), 1);
        EXPECT_TRUE(date.texts.first().bold);
        // The bold date whole in its column.
        QFont bold = grid->font();
        bold.setBold(true);
        EXPECT_LE(QFontMetrics(bold).horizontalAdvance(date.texts.first().text) + 4,
                  grid->columnWidth(columnOf(grid, u"Datum"_s)));
        EXPECT_FALSE(document.texts.first().bold);
        const CellLook stock = look(grid, painted, row, u"Keszlet"_s);
        ASSERT_EQ(stock.texts.size(), 1);
        EXPECT_EQ(stock.texts.first().bold, rows[row].counter != 1);
        // The direction and the note as pictures, no text.
        const CellLook direction = look(grid, painted, row, u"Mozgasirany"_s);
        EXPECT_TRUE(direction.texts.isEmpty());
        ASSERT_EQ(direction.pictures.size(), 1);
        EXPECT_EQ(direction.pictures.first(), gridIcon(QString::fromUtf16(want.icon)).toImage())
            << QString::fromUtf16(want.icon).toStdString();
        const CellLook note = look(grid, painted, row, u"Note"_s);
        EXPECT_TRUE(note.texts.isEmpty());
        EXPECT_EQ(note.pictures.size(), want.note ? 1 : 0);
        if (want.note) {
            EXPECT_EQ(note.pictures.first(), gridIcon(u"IM_note"_s).toImage());
        }
    }
    // The invoice from the webshop's own counter: its program stock plain (above), its webshop
    // stock bold where the column shows.
    grid->setColumnHidden(columnOf(grid, u"WSKeszlet"_s), false);
    const Painted withWebshop = paint(grid);
    for (int row : {1, 2, 4}) {
        const CellLook webshop = look(grid, withWebshop, row, u"WSKeszlet"_s);
        ASSERT_EQ(webshop.texts.size(), 1) << row;
        EXPECT_EQ(webshop.texts.first().bold, rows[row].counter != 0) << row;
    }

    // The current row's document, quantity, total and the figure of its counter are framed,
    // the other cells and rows are not.
    for (int current : {0, 2}) {
        SCOPED_TRACE(current);
        page.movements().keszletmozgasMT.setRecNo(current + 1);
        const Painted framed = paint(grid);
        for (const auto &[field, want] :
             {std::pair{u"Tipusnev"_s, true}, std::pair{u"Mennyiseg"_s, true},
              std::pair{u"SumKeszlet"_s, true}, std::pair{u"Keszlet"_s, current == 0},
              std::pair{u"WSKeszlet"_s, current == 2}, std::pair{u"Datum"_s, false},
              std::pair{u"ME"_s, false}}) {
            EXPECT_EQ(look(grid, framed, current, field).framed, want) << qPrintable(field);
            EXPECT_FALSE(look(grid, framed, current + 1, field).framed) << qPrintable(field);
        }
    }
}

// The note column shows a row's note in the balloon when clicked; a click elsewhere closes it,
// and a row without a note shows none.
TEST_F(StockMovementPaintTest, AClickOnTheNoteShowsItInTheBalloon)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = listedMovements(mainForm);
    TKvDBGridXE *grid = page.ui.DbgStockMove;
    const auto click = [grid](int row, const QString &field) {
        const QRect cell = grid->visualRect(grid->model()->index(row, columnOf(grid, field)));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    };
    const QString raised =
        page.movements()
            .keszletmozgasMT
            .valueAt(4, page.movements().keszletmozgasMT.findField(u"Note"_s)->index())
            .toString();
    ASSERT_FALSE(raised.trimmed().isEmpty());

    click(4, u"Note"_s);
    BalloonWidget *balloon = ShellBalloon::showing();
    ASSERT_NE(balloon, nullptr);
    EXPECT_EQ(balloon->title(), mainForm.Provider()->GetValue(u"NoteCaption"_s));
    EXPECT_EQ(balloon->message(), raised);
    EXPECT_EQ(balloon->icon(), 1);

    click(4, u"Tipusnev"_s);
    EXPECT_EQ(ShellBalloon::showing(), nullptr);
    click(7, u"Note"_s);
    ASSERT_NE(ShellBalloon::showing(), nullptr);
    EXPECT_EQ(ShellBalloon::showing()->message(), u" [ - Nem mozgatta a készletet - ]"_s);
    click(0, u"Note"_s); // a goods receipt has no note
    EXPECT_EQ(ShellBalloon::showing(), nullptr);
}

// A style taken on the style page gives the documents' kinds the new scheme's colours, and the
// cells follow; the webshop stock-taking's grids take the scheme's grid colours.
TEST_F(StockMovementPaintTest, TheStylePagesColoursReachTheMovementList)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();
    TStockFrame &page = listedMovements(mainForm);
    TKvDBGridXE *grid = page.ui.DbgStockMove;
    const QColor deliveryBefore = page.movementKindColour(2);

    QPalette dark = QApplication::palette();
    dark.setColor(QPalette::Button, QColor(40, 40, 40));
    dark.setColor(QPalette::Base, QColor(60, 50, 30));
    const auto restore = takeCustomStyle(mainForm, dark);

    const auto *scheme = dynamic_cast<const ColorScheme *>(ColorSchemeRegistry::instance());
    ASSERT_NE(scheme, nullptr);
    const TColor main = scheme->MainBackgroundColor();
    EXPECT_EQ(page.movementKindColour(1), toQColor(scheme->EditBoxColor()));
    EXPECT_EQ(page.movementKindColour(2), toQColor(ColorToLight(main, 15)));
    EXPECT_EQ(page.movementKindColour(5), toQColor(ColorToLight(main, 20)));
    EXPECT_NE(page.movementKindColour(2), deliveryBefore);
    const Painted painted = paint(grid);
    const QList<Row> rows = rowsOf(page);
    for (int row = 0; row < rows.size(); ++row)
        if (rows[row].moved && rows[row].kind <= 5) {
            EXPECT_EQ(look(grid, painted, row, u"Tipusnev"_s).fill,
                      page.movementKindColour(rows[row].kind))
                << row;
        }

    auto *taking = page.findChild<TWebshopStockTakingFrame *>();
    ASSERT_NE(taking, nullptr);
    EXPECT_EQ(taking->ui.DbgLines->palette().color(QPalette::Base),
              toQColor(scheme->GridBackgroundColor()));
    EXPECT_EQ(taking->ui.DbgList->palette().color(QPalette::Highlight),
              toQColor(scheme->GridSelectedColor()));
    EXPECT_EQ(taking->ui.EdQuantity->palette().color(QPalette::Base),
              toQColor(scheme->EditBoxColor()));
}
