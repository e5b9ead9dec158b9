// The invoice list's grid rules: how a cell is painted, which buttons the current row allows and
// what a click on a state cell tells.

#include "invoice/register/invoicelistrows.h"

#include "data/datamodule/currencydata.h"
#include "foundation/dataset/dataset.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// The unpaid cases show which entry a rule takes: instalments with retention the fourth
// (0x11A6D7), instalments without it the third (0xC08000), not settled 0x144FD8. The first two
// entries are equal, so no case here tells them apart.
const InvoiceListColours Colours{0x144FD8, 0x144FD8, 0xC08000, 0x11A6D7};
// Mark and UsableFocus differ from each other and from the list colours, so a brush in an
// expectation can come from one source only.
constexpr TColor Mark = 0xEEDDCC;
constexpr TColor UsableFocus = 0xFFEEDD;

// Both colours are filled in whatever current is, so a cell without a brush means that the rule
// asked for none, not that a colour was lacking.
InvoiceListCellState at(bool current)
{
    InvoiceListCellState state;
    state.current = current;
    state.mark = Mark;
    state.usableFocus = UsableFocus;
    return state;
}

// Starts from a paid invoice with id 7 and runs change last, so a case names just the fields it is
// about and may override the defaults, as the unpaid ones do with fizetve = 0. A case that leaves
// fizetve alone is a paid one.
InvoiceListRow row(const std::function<void(InvoiceListRow &)> &change)
{
    InvoiceListRow r;
    r.id = 7;
    r.fizetve = 1;
    change(r);
    return r;
}

// Where two rules meet, a row that satisfies both shows which one wins: unpaid and cancelled at
// once gives grey, not the unpaid colour.
TEST(InvoiceListCellPaint, PaymentTypeAndMarkDecideFontAndBrush)
{
    struct Case
    {
        const char *what;
        InvoiceListRow row;
        int column;
        InvoiceListCellState state;
        // An empty font or brush leaves the cell to the grid's own. It is compared as an optional,
        // so a rule that returns a colour where none is due fails as well.
        std::optional<TColor> font;
        bool bold;
        std::optional<TColor> brush;
    };
    const Case cases[] = {
        {"paid instalment invoice with retention: the grid's own font", row([](auto &r) {
             // These two fields would pick the fourth colour on an unpaid row; with fizetve still
             // 1 they change nothing.
             r.payType = 2;
             r.retentionP = 100;
         }),
         ilcCustomer, at(false), std::nullopt, false, std::nullopt},
        {"unpaid, settled by instalments, with a good-performance retention", row([](auto &r) {
             r.fizetve = 0;
             r.payType = 2;
             r.retentionP = 100;
         }),
         ilcCustomer, at(false), 0x11A6D7, true, std::nullopt},
        {"unpaid, settled by instalments, no retention", row([](auto &r) {
             r.fizetve = 0;
             r.payType = 2;
         }),
         ilcCustomer, at(false), 0xC08000, true, std::nullopt},
        {"unpaid, not settled", row([](auto &r) { r.fizetve = 0; }), ilcGross, at(false), 0x144FD8,
         true, std::nullopt},
        {"unpaid and cancelled: grey, no longer bold", row([](auto &r) {
             // The cancelled type outranks the missing payment: the row is unpaid, yet it turns
             // grey and loses the bold face too.
             r.fizetve = 0;
             r.szamlaTip = 2;
         }),
         ilcCustomer, at(false), 0x808080, false, std::nullopt},
        {"cancelling copy: grey",
         row([](auto &r) { r.szamlaTip = 1; }),
         ilcCustomer,
         {},
         0x808080,
         false,
         std::nullopt},
        {"unpaid correcting invoice: teal and bold", row([](auto &r) {
             r.fizetve = 0;
             // TColor holds blue in the highest of its three colour bytes, so the expected
             // 0x808000 is teal and not olive.
             r.szamlaTip = 4;
         }),
         ilcCustomer, at(false), 0x808000, true, std::nullopt},
        {"marked row, not the current one: the mark colour",
         row([](auto &r) { r.selected = true; }), ilcCustomer, at(false), std::nullopt, false,
         0xEEDDCC},
        {"marked current row: the grid paints it", row([](auto &r) { r.selected = true; }),
         ilcCustomer, at(true), std::nullopt, false, std::nullopt},
        {"nothing left of the deposit: grey", row([](auto &r) { r.sumFelhasznalhato = 0; }),
         ilcUsable, at(false), 0x808080, false, std::nullopt},
        {"usable deposit in the current row: the brightened colour",
         row([](auto &r) { r.sumFelhasznalhato = 5; }), ilcUsable, at(true), std::nullopt, false,
         0xFFEEDD},
    };
    for (const Case &c : cases) {
        // A failed EXPECT does not stop the loop, so several cases may fail in one run; the trace
        // puts the case's text beside each failure.
        SCOPED_TRACE(c.what);
        const InvoiceListCellPaint paint = invoiceListCellPaint(c.row, c.column, Colours, c.state);
        EXPECT_EQ(paint.font, c.font);
        EXPECT_EQ(paint.bold, c.bold);
        EXPECT_FALSE(paint.italic);
        EXPECT_EQ(paint.brush, c.brush);
    }
    // The outline belongs to the usable-deposit cell of the current row; this row sets no
    // sumFelhasznalhato for it.
    EXPECT_TRUE(invoiceListCellPaint(row([](auto &) {}), ilcUsable, Colours, at(true)).outline);
}

// In these columns an icon stands in place of the field's value. An empty icon means a blank cell,
// because the text has to stay off in that case too.
TEST(InvoiceListCellPaint, StateColumnsShowTheirIcons)
{
    struct Case
    {
        const char *what;
        InvoiceListRow row;
        int column;
        QString icon;
    };
    const Case cases[] = {
        {"uploaded e-invoice", row([](auto &r) {
             // nyomtatva = 1 alone would give IM_PrintOk. With the e-invoice fields set beside it
             // their icon wins, so eInvoice has to be looked at before the printed state.
             r.eInvoice = 1;
             r.eInvoiceUploaded = 1;
             r.nyomtatva = 1;
         }),
         ilcPrinted, u"IM_eInvoice"_s},
        {"e-invoice not uploaded", row([](auto &r) { r.eInvoice = 1; }), ilcPrinted,
         u"IM_eInvoice_error"_s},
        {"printed", row([](auto &r) { r.nyomtatva = 1; }), ilcPrinted, u"IM_PrintOk"_s},
        {"remote delivery expired (2)", row([](auto &r) {
             // With nyomtatva = 2 the icon is chosen by rpStatus: 2 and 4 lead to the expired one,
             // 3 to the received one.
             r.nyomtatva = 2;
             r.rpStatus = 2;
         }),
         ilcPrinted, u"IM_RemotePrint_Expired"_s},
        {"remote delivery status 4 shows expired too", row([](auto &r) {
             r.nyomtatva = 2;
             r.rpStatus = 4;
         }),
         ilcPrinted, u"IM_RemotePrint_Expired"_s},
        {"remote delivery received", row([](auto &r) {
             r.nyomtatva = 2;
             r.rpStatus = 3;
         }),
         ilcPrinted, u"IM_RemotePrint_Received"_s},
        {"never printed", row([](auto &) {}), ilcPrinted, QString()},
        {"foreign currency", row([](auto &r) { r.exportSzamla = 1; }), ilcExport, u"IM_Deviza"_s},
        {"note of blanks only", row([](auto &r) { r.megjegyzes = u"   "_s; }), ilcNote, QString()},
        {"note", row([](auto &r) { r.megjegyzes = u" x "_s; }), ilcNote, u"IM_note"_s},
        {"reminder sent", row([](auto &r) { r.sentImperative = 2; }), ilcImperative,
         u"IM_Imperative"_s},
        {"stock moved by a cancelling copy: up", row([](auto &r) {
             // modKeszlet tells only that the stock moved; the direction comes from szamlaTip.
             // Type 1 puts the goods back, so the arrow points up, while the invoice case after it
             // leaves the type alone and gets the arrow down.
             r.modKeszlet = 1;
             r.szamlaTip = 1;
         }),
         ilcStock, u"IM_StockUp"_s},
        {"stock moved by an invoice: down", row([](auto &r) { r.modKeszlet = 1; }), ilcStock,
         u"IM_StockDown"_s},
        {"delivery note made", row([](auto &r) { r.invoiceFromThis = 1; }), ilcDeliveryNote,
         u"IM_Szla2Szlev"_s},
        {"reported (authority's DONE)", row([](auto &r) { r.quilmoStatus = 3; }), ilcReporting,
         u"IM_ksDONE"_s},
        {"reported, marked solved: still done", row([](auto &r) {
             r.quilmoStatus = 3;
             // The user's mark does not hide a plain success: it takes over the icon when there
             // are warnings or no known state, not when the report went through cleanly.
             r.quilmoSolvedByUser = 1;
         }),
         ilcReporting, u"IM_ksDONE"_s},
        {"reported with warnings", row([](auto &r) {
             r.quilmoStatus = 3;
             // The two statuses are read together: quilmoStatus 3 alone is done, and inner status
             // 4 on top of it turns the icon into the one for warnings.
             r.quilmoInnerStatus = 4;
         }),
         ilcReporting, u"IM_ksDONEW"_s},
        {"warnings marked solved", row([](auto &r) {
             r.quilmoStatus = 3;
             r.quilmoInnerStatus = 4;
             r.quilmoSolvedByUser = 1;
         }),
         ilcReporting, u"IM_QUILMO_SolvedByUser"_s},
        {"rejected", row([](auto &r) { r.quilmoStatus = 4; }), ilcReporting, u"IM_ksABORTED"_s},
        {"waiting to be reported", row([](auto &r) { r.quilmoInnerStatus = 1; }), ilcReporting,
         u"IM_ksINPROGRESS"_s},
        {"one-stop shop", row([](auto &r) { r.quilmoInnerStatus = 27; }), ilcReporting,
         u"IM_kisOSS"_s},
        {"no known state, marked solved", row([](auto &r) { r.quilmoSolvedByUser = 1; }),
         ilcReporting, u"IM_QUILMO_SolvedByUser"_s},
        {"no state at all", row([](auto &) {}), ilcReporting, QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // No cell state is passed, so the expected icons rest on the row and the column alone.
        const InvoiceListCellPaint paint = invoiceListCellPaint(c.row, c.column, Colours);
        EXPECT_EQ(paint.icon, c.icon);
        EXPECT_FALSE(paint.showText);
    }
    // The gross cell keeps its text and takes the retention mark over it.
    const InvoiceListCellPaint gross =
        invoiceListCellPaint(row([](auto &r) { r.retentionW = 1; }), ilcGross, Colours);
    // The amount must stay readable, so the retention mark comes back in overlayIcon and not in
    // icon, which the state columns use instead of text.
    EXPECT_TRUE(gross.showText);
    EXPECT_EQ(gross.overlayIcon, u"IM_RWarranty_ON"_s);
    EXPECT_TRUE(invoiceListCellPaint(row([](auto &) {}), ilcGross, Colours).overlayIcon.isEmpty());
}

TEST(InvoiceListActionStates, ButtonsFollowTypeKindAndOutputs)
{
    struct Case
    {
        const char *what;
        InvoiceListRow row;
        // The cases fill these flags by position. The normal invoice's six true and one false mean
        // that everything from correction to remotePrint is allowed and eInvoice is not. A flag
        // inserted in the middle would shift the values of every case and still compile.
        bool correction, storno, settle, copy, delivery, remotePrint, eInvoice;
    };
    const Case cases[] = {
        {"normal invoice", row([](auto &) {}), true, true, true, true, true, true, false},
        {"correcting invoice: no correction of it, cancelling allowed",
         row([](auto &r) { r.szamlaTip = 4; }), false, true, true, true, true, true, false},
        {"cancelling copy: settle only", row([](auto &r) { r.szamlaTip = 1; }), false, false, true,
         true, true, true, false},
        {"cancelled", row([](auto &r) { r.szamlaTip = 2; }), false, false, true, true, true, true,
         false},
        {"deleted", row([](auto &r) { r.szamlaTip = 3; }), false, false, false, true, true, true,
         false},
        {"deposit invoice: no copy, correction or delivery note",
         row([](auto &r) { r.invoiceCast = 2; }), false, true, true, false, false, true, false},
        {"printed: no remote delivery", row([](auto &r) { r.nyomtatva = 1; }), true, true, true,
         true, true, false, false},
        {"remote-delivered: again", row([](auto &r) { r.nyomtatva = 2; }), true, true, true, true,
         true, true, false},
        {"e-invoice: sent again, never delivered remotely", row([](auto &r) { r.eInvoice = 1; }),
         true, true, true, true, true, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The second argument is true while the list has a current row; the empty list at the end
        // passes false.
        const InvoiceListActionStates s = invoiceListActionStates(c.row, true);
        EXPECT_EQ(s.correction, c.correction);
        EXPECT_EQ(s.storno, c.storno);
        EXPECT_EQ(s.settle, c.settle);
        EXPECT_EQ(s.invoice2Invoice, c.copy);
        EXPECT_EQ(s.toDelivery, c.delivery);
        EXPECT_EQ(s.remotePrint, c.remotePrint);
        EXPECT_EQ(s.eInvoice, c.eInvoice);
        // These four stay allowed for every row in the table, even for a deleted invoice, so they
        // have no column in Case.
        EXPECT_TRUE(s.details && s.print && s.printPreview && s.incomingChestCert);
    }
    // The settle button's picture follows fizetve: 1 gives FIZOK_ON, 0 gives FIZNONE_ON.
    EXPECT_EQ(invoiceListActionStates(row([](auto &) {}), true).settleGlyph, u"FIZOK_ON"_s);
    EXPECT_EQ(invoiceListActionStates(row([](auto &r) { r.fizetve = 0; }), true).settleGlyph,
              u"FIZNONE_ON"_s);
    const InvoiceListRow uploaded = row([](auto &r) {
        r.eInvoice = 1;
        r.eInvoiceUploaded = 1;
    });
    // The button is the same before and after the upload; only its hint changes from sending to
    // sending again, by eInvoiceUploaded.
    EXPECT_EQ(invoiceListActionStates(uploaded, true).eInvoiceHintKey, u"ReSendEInvoiceCaption"_s);
    EXPECT_EQ(invoiceListActionStates(row([](auto &r) { r.eInvoice = 1; }), true).eInvoiceHintKey,
              u"SendEInvoiceCaption"_s);
    // An ordinary invoice has no e-invoice action, so there is no hint key to look up.
    EXPECT_TRUE(invoiceListActionStates(row([](auto &) {}), true).eInvoiceHintKey.isEmpty());

    // An empty list: nothing to act on.
    const InvoiceListActionStates empty = invoiceListActionStates(InvoiceListRow(), false);
    // One check over all the joined flags: a single true among them is enough to fail it.
    EXPECT_FALSE(empty.details || empty.storno || empty.settle || empty.correction ||
                 empty.invoice2Invoice || empty.print || empty.remotePrint || empty.eInvoice);
}

// Answers with texts that carry their own input, so an expected balloon shows which key, row or id
// was asked for. A caption comes back as its key in angle brackets, which sets it apart from the
// list's built-in Hungarian text.
class FakeBalloonSource : public InvoiceListBalloonSource
{
public:
    // The list's own texts are not in this language: they show their built-in text.
    QString caption(const QString &key) const override
    {
        return key.startsWith(u"InvReg"_s) || key == u"RetentionAmountsCaption"_s
                   ? QString()
                   : u"<"_s + key + u'>';
    }
    QString retentionDescription(const InvoiceListRow &r) override
    {
        // The id and the symbol prove that the clicked row itself is handed over: row 7 with Ft
        // gives "retention of 7 Ft".
        return u"retention of %1 %2"_s.arg(r.id).arg(r.rightSymbol);
    }
    // The trailing carriage return must reach the balloon unchanged, so the text may not be
    // trimmed on the way.
    QString remoteDeliveryDescription() override { return u"delivered\r"_s; }
    TCurrencyData currency(int id) override
    {
        TCurrencyData data;
        // The id goes into the title, so a row with valutaId 3 has to end up as Euró#3(EUR).
        data.Title = u"Euró#%1"_s.arg(id);
        data.Code = u"EUR"_s;
        return data;
    }
    QString eInvoiceFileName(const QString &number) override { return number + u".pdf"_s; }
};

// A balloon is built from the row and the column, with captions and descriptions fetched from the
// source.
TEST(InvoiceListCellBalloon, EachStateCellTellsItsStory)
{
    FakeBalloonSource source;
    struct Case
    {
        const char *what;
        InvoiceListRow row;
        int column;
        // Empty when a click on the cell shows no balloon at all; text is then not compared.
        std::optional<QString> title;
        QString text;
    };
    const Case cases[] = {
        {"retention", row([](auto &r) {
             r.retentionW = 5;
             r.rightSymbol = u"Ft"_s;
         }),
         ilcGross, u"Visszatartott összeg(ek)"_s, u"retention of 7 Ft"_s},
        {"gross without retention", row([](auto &) {}), ilcGross, std::nullopt, {}},
        {"foreign currency", row([](auto &r) {
             r.exportSzamla = 1;
             r.valutaId = 3;
         }),
         ilcExport, u"<DevizaSzamlaCaption>"_s, u"<CurrencyCaption>: Euró#3(EUR)"_s},
        {"note", row([](auto &r) { r.megjegyzes = u"Hívja fel"_s; }), ilcNote, u"<NoteCaption>"_s,
         u"Hívja fel"_s},
        {"stock of a cancelling copy", row([](auto &r) {
             r.modKeszlet = 1;
             r.szamlaTip = 1;
         }),
         ilcStock, u"<KeszletMozgasCaption>"_s, u"Az adott számla növelte a készletet"_s},
        {"stock of an invoice", row([](auto &r) { r.modKeszlet = 1; }), ilcStock,
         u"<KeszletMozgasCaption>"_s, u"Az adott számla csökkentette a készletet"_s},
        {"delivery note", row([](auto &r) { r.invoiceFromThis = 1; }), ilcDeliveryNote,
         u"Bizonylat > Bizonylat"_s, u"Az adott számlából szállítólevél készült"_s},
        {"e-invoice not uploaded", row([](auto &r) {
             r.eInvoice = 1;
             // The source makes the file name from the full number, SZ000001-2024.pdf, and the
             // warning about the missing upload is put after it.
             r.fullSorszam = u"SZ000001-2024"_s;
         }),
         ilcPrinted, u"<ElectronicInvoiceCaption>"_s,
         u"SZ000001-2024.pdf - még nincs feltöltve!\n"_s},
        {"printed in three copies", row([](auto &r) {
             r.nyomtatva = 1;
             r.peldanyszam = 3;
         }),
         ilcPrinted, u"<RPInvoiceStatus_Printed>"_s,
         u"Az adott számla normál nyomtatásra került.\n<PeldanyszamCaption>: 3"_s},
        {"remote-delivered", row([](auto &r) { r.nyomtatva = 2; }), ilcPrinted,
         u"<RemotePrintedInvoiceCaption>"_s, u"delivered\r"_s},
        {"reported", row([](auto &r) { r.quilmoStatus = 3; }), ilcReporting,
         u"<NAVOnlineInvoiceCaption> <statuscaption>"_s, reportingStateText(6, false)},
        {"customer column", row([](auto &) {}), ilcCustomer, std::nullopt, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<InvoiceListBalloon> balloon =
            invoiceListCellBalloon(c.row, c.column, source);
        // ASSERT leaves the test at a mismatch, so past this line both titles exist or both are
        // missing, and c.title may be dereferenced after the check of balloon.
        ASSERT_EQ(balloon.has_value(), c.title.has_value());
        if (!balloon)
            continue;
        EXPECT_EQ(balloon->title, *c.title);
        // The reported case takes its expected text from reportingStateText(6, false), so
        // quilmoStatus 3 has to lead to state 6; the wording itself is checked in the next test.
        EXPECT_EQ(balloon->text, c.text);
    }
}

TEST(ReportingStateText, HeadingTwoLineBreaksAndTheSentence)
{
    EXPECT_EQ(reportingStateText(6, false),
              u"[Sikeresen lejelentve a NAV felé]\n\nA számla elküldésre került a NAV felé, ami "
              "sikeresen be is fogadta, így további beavatkozást nem igényel!"_s);
    // The user's mark adds a second bracketed part to the heading, before the line breaks; without
    // it state 8 keeps the first part alone.
    EXPECT_TRUE(reportingStateText(8, true).startsWith(
        u"[Figyelmeztetéssel lejelentve] + [Felhasználó által \"Megoldott\"-ra állítva]\n\n"_s));
    EXPECT_TRUE(reportingStateText(8, false).startsWith(u"[Figyelmeztetéssel lejelentve]\n\n"_s));
    // Waiting, sent, arrived and processing share the second sentence.
    EXPECT_EQ(reportingStateText(4, false).section(u"\n\n"_s, 1),
              reportingStateText(5, false).section(u"\n\n"_s, 1));
    // State 27 starts with its sentence, without a bracketed heading, while 0 falls to the heading
    // for an unknown status.
    EXPECT_TRUE(reportingStateText(27, false).startsWith(u"A számla az Egyablakos"_s));
    EXPECT_TRUE(reportingStateText(0, false).startsWith(u"[Ismeretlen státusz]"_s));
}

// The list has only five fields, so this also covers reading a row from a list that lacks most of
// the columns.
TEST(InvoiceListRow, ReadsTheCurrentRowOfTheList)
{
    DataSet list;
    list.addField(u"ID"_s, FieldType::Integer);
    list.addField(u"SZAMLATIP"_s, FieldType::Integer);
    list.addField(u"QUILMOSTATUS"_s, FieldType::Integer);
    list.addField(u"RETENTION_P_AMOUNT"_s, FieldType::Float);
    list.addField(u"SELECTED"_s, FieldType::Boolean, 0, FieldKind::Internal);
    list.open();
    // Has to run before append: the list is open but has no row yet, and reading it must give id 0
    // instead of failing.
    EXPECT_EQ(InvoiceListRow::fromDataSet(list).id, 0); // empty list: the empty row
    list.append();
    list.fieldByName(u"ID"_s).setAsInteger(12);
    list.fieldByName(u"SZAMLATIP"_s).setAsInteger(4);
    // This amount alone is enough to make hasRetention true further down.
    list.fieldByName(u"RETENTION_P_AMOUNT"_s).setAsFloat(2.5);
    list.fieldByName(u"SELECTED"_s).setAsBoolean(true);
    list.post();
    const InvoiceListRow r = InvoiceListRow::fromDataSet(list);
    EXPECT_EQ(r.id, 12);
    EXPECT_EQ(r.szamlaTip, 4);
    EXPECT_EQ(r.invoiceCast, 1); // a list without the column holds invoices
    EXPECT_TRUE(r.hasRetention());
    EXPECT_TRUE(r.selected);
    // The column exists but was never given a value. It must arrive as null and not as 0, so that
    // "no status" remains distinct from a status number.
    EXPECT_TRUE(r.quilmoStatus.isNull());
}

} // namespace
