// The invoice list's cells painted offscreen: the payment colour of the text, the mark of a
// marked row and the icons of the state columns.

#include "invoice/register/ui/invoicelistdelegate.h"

#include "foundation/dataset/dataset.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Fixture holding three rows in a dataset, a grid showing them and the delegate under test. The
// tests call the delegate's paint directly through paintCell and judge the result by its pixels,
// so the grid itself is never shown.
class InvoiceListDelegateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        list.addField(u"ID"_s, FieldType::Integer);
        list.addField(u"FIZETVE"_s, FieldType::Integer);
        list.addField(u"PAYTYPE"_s, FieldType::Integer);
        list.addField(u"SZAMLATIP"_s, FieldType::Integer);
        list.addField(u"EXPORTSZAMLA"_s, FieldType::Integer);
        list.addField(u"VEVONEV"_s, FieldType::String, 60);
        list.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
        list.open();
        addRow(1, 1, 0, 0, false); // paid
        addRow(2, 0, 0, 0, false); // unpaid
        addRow(3, 1, 0, 1, true);  // marked, in foreign currency
        // Appending leaves the cursor on the last row added. Moving back to the first makes row 0
        // the current one, so the marked row 2 is tested as a row that is not current.
        list.first();

        QList<GridColumn> columns;
        // Columns are added in the order of the ilc constants, so a constant serves directly as
        // the model column in paintCell. Columns no test reads are simply bound to ID.
        for (int column = 0; column < ilcColumnCount; ++column)
            columns.append(GridColumn{column == ilcExport     ? u"EXPORTSZAMLA"_s
                                      : column == ilcCustomer ? u"VEVONEV"_s
                                                              : u"ID"_s});
        grid.setColumns(columns);
        grid.setDataSet(&list);
        delegate = new InvoiceListDelegate(&grid, colours);
        delegate->setMarkColours(mark, 0);
        grid.setItemDelegate(delegate);
        grid.resize(1400, 200);
    }
    // The list is detached while both it and the grid still exist.
    void TearDown() override { grid.setDataSet(nullptr); }

    void addRow(int id, int paid, int payType, int exported, bool marked)
    {
        list.append();
        list.fieldByName(u"ID"_s).setAsInteger(id);
        list.fieldByName(u"FIZETVE"_s).setAsInteger(paid);
        list.fieldByName(u"PAYTYPE"_s).setAsInteger(payType);
        list.fieldByName(u"SZAMLATIP"_s).setAsInteger(0);
        list.fieldByName(u"EXPORTSZAMLA"_s).setAsInteger(exported);
        // Wide letters give the text many strokes, as contains needs at least one pixel of the
        // exact text colour and not merely blended edges.
        list.fieldByName(u"VEVONEV"_s).setAsString(u"WWWWWWWWWWWW"_s);
        list.fieldByName(u"SELECTED"_s).setAsBoolean(marked);
        list.post();
    }

    // The cell painted alone into an image of its size.
    QImage paintCell(int row, int column)
    {
        const QModelIndex index = grid.model()->index(row, column);
        QStyleOptionViewItem option;
        option.initFrom(&grid);
        option.rect = QRect(0, 0, 120, 20);
        option.font.setPixelSize(16);
        // Replaces the state taken from the grid, so neither selection nor focus can colour the
        // cell.
        option.state = QStyle::State_Enabled;
        QImage image(option.rect.size(), QImage::Format_RGB32);
        // A ground colour the tests never look for: a pixel the delegate leaves unpainted cannot
        // pass for an expected one.
        image.fill(Qt::magenta);
        QPainter painter(&image);
        delegate->paint(&painter, option, index);
        return image;
    }
    // Exact comparison, without tolerance for blended shades; one matching pixel is enough.
    static bool contains(const QImage &image, const QColor &colour)
    {
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y) == colour)
                    return true;
            }
        }
        return false;
    }

    // Declared before the grid and therefore destroyed after it.
    DataSet list;
    TKvDBGridXE grid;
    InvoiceListColours colours{0x144FD8, 0x144FD8, 0xC08000, 0x11A6D7};
    TColor mark = 0x30C0F0;
    InvoiceListDelegate *delegate = nullptr;
};

TEST_F(InvoiceListDelegateTest, UnpaidTextTakesTheUnpaidColour)
{
    const QColor unpaid = toQColor(TColor(colours.unpaid));
    EXPECT_TRUE(contains(paintCell(1, ilcCustomer), unpaid));
    EXPECT_FALSE(contains(paintCell(0, ilcCustomer), unpaid));
}

TEST_F(InvoiceListDelegateTest, AMarkedRowOtherThanTheCurrentOneTakesTheMarkColour)
{
    // The pixel near the corner stands for the cell's background, clear of the text.
    EXPECT_EQ(paintCell(2, ilcCustomer).pixelColor(1, 1), toQColor(mark));
    EXPECT_NE(paintCell(1, ilcCustomer).pixelColor(1, 1), toQColor(mark));
}

TEST_F(InvoiceListDelegateTest, IconColumnsShowTheirPictureInPlaceOfTheValue)
{
    // The currency picture's badge (the value 0 or 1 is never written).
    const QColor badge = InvoiceListDelegate::icon(u"IM_Deviza"_s).toImage().pixelColor(3, 7);
    // Row 2 has EXPORTSZAMLA 1 and shows the badge; row 0 has 0 and must not.
    EXPECT_TRUE(contains(paintCell(2, ilcExport), badge));
    EXPECT_FALSE(contains(paintCell(0, ilcExport), badge));
    EXPECT_FALSE(InvoiceListDelegate::icon(u"IM_ksDONE"_s).isNull());
    // A name without a picture gives a null icon.
    EXPECT_TRUE(InvoiceListDelegate::icon(u"nothing"_s).isNull());
}

} // namespace
