// The barcode label templates of BARCODESABLON.

#include "printing/labels/addresstemplates.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"

using namespace Qt::StringLiterals;

// t arrives as a copy holding the caller's choices, and only the stored columns are laid over it.
// When no template is found it goes back unchanged.
TBarcodeTemplate AddressTemplates::loadBarcode(int id, TBarcodeTemplate t) const
{
    Cursor row = m_data.DataBase.openCursor(
        u"SELECT TOPMARGIN, PAGEWIDTH, RIGHTMARGIN, LEFTMARGIN, BOTTOMMARGIN, PAGEHEIGHT, "
        "ENDLESSPAGEHEIGHT, COLUMNPERPAGE, BARCODECENTER, TOPCORRECTION, TICKETHEIGHT, "
        "LEFTCORRECTION, BARCODEHEIGHT, PRINTBARCODETEXT, BARCODEROTATION, BARCODEZOOM FROM "
        "BARCODESABLON WHERE ID=?"_s,
        {resolve(Kind::Barcode, id)});
    if (!row.next())
        return t;
    // A NULL number keeps what the caller passed in, which need not be the struct's default. The
    // indexes follow the order of the SELECT list.
    auto number = [&row](int index, int fallback) {
        return row.isNull(index) ? fallback : int(row.toInt(index));
    };
    // A NULL flag is off whatever t held, even for centring and the digits, which are on by
    // default.
    auto on = [&row](int index) { return !row.isNull(index) && row.toInt(index) == 1; };
    LabelSheet &sheet = t.Sheet;
    sheet.TopMargin = number(0, sheet.TopMargin);
    // Page size, column count, label height and barcode height are raised to at least 1; margins
    // and corrections are taken as stored.
    sheet.PageWidth = qMax(1, number(1, sheet.PageWidth));
    sheet.RightMargin = number(2, sheet.RightMargin);
    sheet.LeftMargin = number(3, sheet.LeftMargin);
    sheet.BottomMargin = number(4, sheet.BottomMargin);
    sheet.PageHeight = qMax(1, number(5, sheet.PageHeight));
    sheet.EndlessPageHeight = on(6);
    sheet.ColumnPerPage = qMax(1, number(7, sheet.ColumnPerPage));
    t.BarcodeCenter = on(8);
    t.TopCorrection = number(9, t.TopCorrection);
    sheet.TicketHeight = qMax(1, number(10, sheet.TicketHeight));
    t.LeftCorrection = number(11, t.LeftCorrection);
    t.BarcodeHeight = qMax(1, number(12, t.BarcodeHeight));
    t.PrintBarcodeText = on(13);
    t.RotateBarcode = on(14);
    // The same limits as in the width calculation of barcodelabels.cpp: a stored 0 loads as 1, an
    // 8 as 5.
    t.Zoom = qBound(1, number(15, t.Zoom), 5);
    return t;
}

int AddressTemplates::saveBarcode(int currentId, const QString &name, const TBarcodeTemplate &l,
                                  const AskOverwrite &ask)
{
    // The helper of the same name in addresstemplates.cpp is local to that file.
    const auto flag = [](bool on) { return on ? 1 : 0; };
    const LabelSheet &sheet = l.Sheet;
    // Frame, product name, price and alignment have no column and are not written. BARCODEROTATION
    // holds 1 or 0, not an angle.
    return save(Kind::Barcode, currentId, name,
                {{u"TOPMARGIN"_s, sheet.TopMargin},
                 {u"PAGEWIDTH"_s, sheet.PageWidth},
                 {u"RIGHTMARGIN"_s, sheet.RightMargin},
                 {u"LEFTMARGIN"_s, sheet.LeftMargin},
                 {u"BOTTOMMARGIN"_s, sheet.BottomMargin},
                 {u"PAGEHEIGHT"_s, sheet.PageHeight},
                 {u"ENDLESSPAGEHEIGHT"_s, flag(sheet.EndlessPageHeight)},
                 {u"COLUMNPERPAGE"_s, sheet.ColumnPerPage},
                 {u"TOPCORRECTION"_s, l.TopCorrection},
                 {u"TICKETHEIGHT"_s, sheet.TicketHeight},
                 {u"LEFTCORRECTION"_s, l.LeftCorrection},
                 {u"BARCODECENTER"_s, flag(l.BarcodeCenter)},
                 {u"BARCODEHEIGHT"_s, l.BarcodeHeight},
                 {u"PRINTBARCODETEXT"_s, flag(l.PrintBarcodeText)},
                 {u"BARCODEROTATION"_s, flag(l.RotateBarcode)},
                 {u"BARCODEZOOM"_s, l.Zoom}},
                ask);
}
