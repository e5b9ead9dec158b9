// The invoice view and the deposit invoice view offscreen, each opened on an invoice of the
// invoice list of a started data module over a new installation's database.

#include "invoice/register/ui/tdepositinvoiceviewform.h"
#include "invoice/register/ui/tinvoiceviewform.h"

#include "data/datamodule/tdataform.h"
#include "foundation/dataset/dataset.h"
#include "foundation/dataset/provider.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/uienvironment.h"
#include "tests/data/datamodule/bookstesting.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each test writes one invoice header and, mostly through insertLine, its lines, reopens the
// register list on that header alone, and then builds a view window over the same data module. The
// window is filled from the list's current row through argsOf, so the rows must be in the database
// before showInList runs, and showInList must run before the window is filled. Results are read
// from child widgets by object name and from the window's line dataset.
class InvoiceViewFormsTest : public BooksDataModuleTest
{
protected:
    void SetUp() override
    {
        BooksDataModuleTest::SetUp();
        // A fatal failure in the base SetUp returns from that function alone, so without this
        // check the code below would run on a fixture that was only partly set up.
        if (HasFatalFailure())
            return;
        // Entries have the form key=caption and are appended, so what the base fixture loaded
        // stays. A window uses these captions only where a test hands it m_language.
        m_language.setItems(
            m_language.Items() +
            QStringList{u"HelyesbitoCaption=Helyesbítő"_s, u"SzamlaCaption=számla"_s,
                        u"ConverseVatPayCaption=Fordított adózás"_s, u"ActiveCaption=Aktív"_s,
                        u"InactiveCaption=Inaktív"_s, u"MegrSzamCaption=Megrendelés"_s});
        // Two decimals, a decimal comma and a space between thousands: 1000 is shown as "1
        // 000,00". The expected texts in the tests depend on this pair of settings.
        settings.rounding.SubtotalData = {u"#,##0.00"_s, 2};
        settings.numberFormat = {u","_s, u" "_s};
    }
    int taxId(const QString &name)
    {
        // IDs belong to the installed tax table, so tests look a rate up by its exact name,
        // percent sign included, instead of writing a number.
        return db().scalar(u"SELECT ID FROM TAX WHERE NAME=?"_s, {name}).toInt();
    }
    // Gives a closed invoice with a complete customer address; a test passes just the columns that
    // matter to it.
    void insertInvoice(int id, const QVariantMap &more)
    {
        QVariantMap values{{u"LEZARVA"_s, 1},
                           {u"VEVONEV"_s, u"Vevő Kft."_s},
                           {u"VEVOIRSZ"_s, u"6720"_s},
                           {u"VEVOVAROS"_s, u"Szeged"_s},
                           {u"VEVOCIM"_s, u"Fő"_s},
                           {u"CUSTOMER_ADDRESSTYPE"_s, u"utca"_s},
                           {u"CUSTOMER_HOUSENR"_s, u"2"_s},
                           {u"RIGHTSYMBOL"_s, u"Ft"_s},
                           {u"ROGZDAT"_s, QDateTime(QDate(2024, 3, 5), QTime())}};
        // For a key present in both maps the value from more wins. The export test relies on this
        // to replace the default ROGZDAT of 5 March 2024.
        values.insert(more);
        // The id is passed twice, as the row's ID and again after the prefix, so each invoice a
        // test adds needs an id of its own.
        insertDocument(u"SZLAKIF"_s, u"INVOICEBOOKID"_s, id, 1, u"SZ"_s, id, 2024, values);
    }
    // The quantity is fixed at 1, so net is both the unit price and the net value of the line. The
    // VAT key and the VAT rate go to separate columns, and the caller has to keep them in step.
    void insertLine(int id, int invoiceId, int vatId, double vat, double net, double usable = 0)
    {
        insertRow(u"SZLAKIT"_s, {{u"ID"_s, id},
                                 {u"SZAMLAAZO"_s, invoiceId},
                                 {u"CIKKNEV"_s, u"Tétel %1"_s.arg(id)},
                                 {u"MEGJEGYZES"_s, u"Előleg a munkára"_s},
                                 {u"MENNYISEG"_s, 1},
                                 {u"EGYSEGAR"_s, net},
                                 {u"AFA"_s, vat},
                                 {u"AFAAZO"_s, vatId},
                                 {u"FELHASZNALHATO"_s, usable}});
    }
    // The invoice list holding the one invoice, as the register's list reads it.
    void showInList(int id)
    {
        // The list is closed before its statement is replaced and opened again afterwards, so the
        // new text is what gets run.
        DataSet &list = form().SzlalistQ;
        list.close();
        // The cast is to a reference, so a provider of another type throws instead of yielding
        // null. The first arg fills %1 with the id, the second fills %2 with the id padded to six
        // digits: invoice 10 gets FULLSORSZAM SZ000010/2024. The two fee sums are constant zeros
        // cast to floating point, so the columns exist with a numeric type.
        dynamic_cast<QueryProvider &>(*list.provider())
            .setCommandText(
                u"SELECT SZLAKIF.*, '%2/2024' AS FULLSORSZAM, "
                "CUSTOMER_ADDRESSTYPE AS C_ADDRTYPE, CUSTOMER_HOUSENR AS C_HOUSENR, "
                "CAST(0 AS DOUBLE PRECISION) ENVFEESUM_NETTO, "
                "CAST(0 AS DOUBLE PRECISION) ENVFEESUM_AFA FROM SZLAKIF WHERE ID=%1"_s.arg(id)
                    .arg(u"SZ%1"_s.arg(id, 6, 10, QLatin1Char('0'))));
        // The statement selects by ID, so the opened list has a single row for argsOf to read.
        list.open();
    }
    // EXPECT is used because an ASSERT cannot return from a function with a result. A missing
    // widget is therefore reported by name and null is returned, which is why a caller may need
    // its own ASSERT_NE.
    template <typename T>
    T *in(QWidget &window, const QString &name)
    {
        T *found = window.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    // Returns the formatted text of the field, not its raw value. The walk leaves the dataset past
    // its last row, so a test that needs a current row afterwards must call first() again.
    static QStringList columnTexts(DataSet &lines, const QString &field)
    {
        QStringList texts;
        for (lines.first(); !lines.eof(); lines.next())
            texts.append(lines.fieldByName(field).displayText());
        return texts;
    }
    InvoiceViewArgs argsOf(const QString &vat)
    {
        // The sums reach the window as finished text. Only the VAT sum varies between the tests;
        // the other two amounts are fixed and are not asserted on.
        return invoiceViewArgsOfRow(form().SzlalistQ, u"1 000,00"_s, vat, u"1 270,00"_s);
    }

    // Handed to the window's constructor, so a test changes it before building the window, as the
    // e-invoice test does with its directory.
    InvoiceViewSettings settings;
};

// Two export invoices with the same 27% line on 1000 are recorded on either side of the limit. One
// day earlier both the rate name and the sum turn into dashes; from the 16th the rate name and the
// passed sum appear.
TEST_F(InvoiceViewFormsTest, AnExportInvoiceShowsVatFromTheSixteenthOfDecember2021)
{
    struct Case
    {
        QDate recorded;
        QStringList vatNames;
        QString vatSum;
    };
    // The dash for the sum carries a trailing space, while the dash in the line's AFANEV column
    // has none.
    const Case cases[] = {{QDate(2021, 12, 15), {u"-"_s}, u"- "_s},
                          {QDate(2021, 12, 16), {u"27%"_s}, u"270,00"_s}};
    int id = 10;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.recorded.toString().toStdString());
        // The date is given with a time of ten o'clock, so the comparison has to work on the day
        // for the second case to count as the 16th.
        insertInvoice(
            id, {{u"EXPORTSZAMLA"_s, 1}, {u"ROGZDAT"_s, QDateTime(c.recorded, QTime(10, 0))}});
        // The line id is ten times the invoice id, 100 for invoice 10 and 110 for invoice 11,
        // which keeps the lines of the two cases apart.
        insertLine(id * 10, id, taxId(u"27%"_s), 27, 1000);
        showInList(id);
        // Built inside the loop, so the window is destroyed before the next case closes and
        // reopens the list.
        TInvoiceViewForm window(form(), m_dialogs, settings);
        window.InitInvoiceView(argsOf(u"270,00"_s));
        EXPECT_EQ(columnTexts(window.SzlaviewQ(), u"AFANEV"_s), c.vatNames);
        EXPECT_EQ(in<QLabel>(window, u"PaAfa"_s)->text(), c.vatSum);
        // The window is not shown here, so isVisible would be false for every child. isVisibleTo
        // asks whether the label would appear once its window does.
        EXPECT_TRUE(in<QLabel>(window, u"LaExport"_s)->isVisibleTo(&window));
        // Both cases share one database, so the second invoice needs a new id.
        ++id;
    }
}

TEST_F(InvoiceViewFormsTest, ACorrectingReverseChargeInvoiceShowsItsKindLinesAndDisplays)
{
    // Type 4 selects the correcting label and the CONVERSEVATPAY flag the reverse-charge one.
    // FIZETVE 0 with PAYTYPE 0 leaves the payment button disabled, and the retained amount of 50
    // brings up the retention display.
    insertInvoice(10, {{u"SZAMLATIP"_s, 4},
                       {u"CONVERSEVATPAY"_s, 1},
                       {u"FIZETVE"_s, 0},
                       {u"PAYTYPE"_s, 0},
                       {u"RETENTION_P_AMOUNT"_s, 50.0},
                       {u"NYOMTATVA"_s, 2},
                       {u"RP_STATUS"_s, 4},
                       {u"RENDELESSZAM"_s, u"R-77"_s}});
    insertLine(100, 10, 0, 0, 1000);                 // no VAT key: entered as reverse charge
    insertLine(101, 10, taxId(u"27%"_s), 27, 100.5); // an ordinary line beside it
    showInList(10);
    TInvoiceViewForm window(form(), m_dialogs, settings);
    // The language is set before the window is filled, so that the captions looked up while
    // filling come from m_language.
    window.Provider()->setKorvLanguage(&m_language);
    window.InitInvoiceView(argsOf(u"27,14"_s));

    // The header text starts with a space, followed by the FULLSORSZAM value that showInList
    // composed.
    EXPECT_EQ(in<QLabel>(window, u"PinvoiceHeader"_s)->text(), u" SZ000010/2024"_s);
    EXPECT_EQ(in<QLabel>(window, u"Lszlatype"_s)->text(), u"Helyesbítő - számla "_s);
    EXPECT_TRUE(in<QLabel>(window, u"LaConverseVatPay"_s)->isVisibleTo(&window));
    EXPECT_FALSE(in<QLabel>(window, u"LaExport"_s)->isVisibleTo(&window));
    EXPECT_EQ(in<QLineEdit>(window, u"EdVevoNev"_s)->text(), u"Vevő Kft."_s);
    // One line is put together from five columns: postcode, town, street name, street type and
    // house number, closed with a full stop.
    EXPECT_EQ(in<QLineEdit>(window, u"EdVevoCim"_s)->text(), u"6720 Szeged Fő utca 2."_s);
    EXPECT_EQ(in<QLineEdit>(window, u"EdMegrszam"_s)->text(), u"R-77"_s);
    // The sum is the text given to argsOf; 27% of 100.50 is 27.135, hence 27,14.
    EXPECT_EQ(in<QLabel>(window, u"PaAfa"_s)->text(), u"27,14"_s);
    // The line without a key stays in the result with a dash, while the 27% line keeps its rate
    // name although the invoice is marked as reverse charge.
    EXPECT_EQ(columnTexts(window.SzlaviewQ(), u"AFANEV"_s), (QStringList{u"-"_s, u"27%"_s}));
    // The values are gross: 1000 without VAT stays 1 000,00, and 100.50 plus 27% is 127.635, shown
    // as 127,64.
    EXPECT_EQ(columnTexts(window.SzlaviewQ(), u"ERTEK"_s),
              (QStringList{u"1 000,00"_s, u"127,64"_s}));
    // Unpaid and not settled by instalments: no payments to show.
    EXPECT_FALSE(in<QPushButton>(window, u"BuPayInformation"_s)->isEnabled());
    EXPECT_TRUE(in<QFrame>(window, u"PaRetentionDisplay"_s)->isVisibleTo(&window));
    EXPECT_TRUE(in<QFrame>(window, u"PaRemotePrintDisplay"_s)->isVisibleTo(&window));
    EXPECT_FALSE(in<QFrame>(window, u"PaEInvoiceDisplay"_s)->isVisibleTo(&window));
    // No SENTIMPERATIVES row refers to this invoice. The cancelling copy's test adds one and
    // expects the button to be there.
    EXPECT_FALSE(in<QPushButton>(window, u"BuImperative"_s)->isVisibleTo(&window));
    // Nothing reported yet: no reporting state to show.
    EXPECT_FALSE(in<QFrame>(window, u"PaQUILMOStatus"_s)->isVisibleTo(&window));
}

// Without the product fee its mark column is hidden: the quantity keeps its own width and shows
// a fractional quantity whole.
TEST_F(InvoiceViewFormsTest, TheLinesQuantityIsShownWholeWhileTheFeeColumnIsHidden)
{
    insertInvoice(12, {});
    insertLine(120, 12, taxId(u"27%"_s), 27, 1000);
    // insertLine stores a quantity of 1, so the fraction is written afterwards, but before the
    // window reads its lines.
    db().execute(u"UPDATE SZLAKIT SET MENNYISEG=2.5 WHERE ID=120"_s);
    showInList(12);
    TInvoiceViewForm window(form(), m_dialogs, settings);
    window.Provider()->setKorvLanguage(&m_language);
    window.InitInvoiceView(argsOf(u"675,00"_s));
    // Column widths are measured below, so the window is really shown and its pending layout
    // events are handled first.
    window.show();
    QApplication::processEvents();
    auto *grid = in<TKvDBGridXE>(window, u"DbgInvoiceItem"_s);
    // The grid is dereferenced from here on, so the test has to stop if it was not found.
    ASSERT_NE(grid, nullptr);
    const QAbstractItemModel *model = grid->model();
    // The column is searched by field name, so the test does not depend on column order. It stays
    // at -1 when no column carries the field, and the ASSERT_GE below catches that.
    int quantity = -1;
    for (int column = 0; column < model->columnCount(); ++column) {
        if (grid->dataModel()->fieldAt(column)->name() == u"MENNYISEG"_s)
            quantity = column;
    }
    ASSERT_GE(quantity, 0);
    const QString shown = model->index(0, quantity).data().toString();
    // Only the start of the cell text is checked; whatever follows the number still counts in the
    // width comparison.
    EXPECT_TRUE(shown.startsWith(u"2,5"_s)) << shown.toStdString();
    // The column must be wider than the complete cell text in the grid's font plus 4 pixels; a
    // narrower one would cut the text.
    EXPECT_GT(grid->columnWidth(quantity), grid->fontMetrics().horizontalAdvance(shown) + 4);
    window.close();
}

// The first line has 10000 net left, which is 12 700 with 27% VAT. Adding the second line's 4000
// would give 17 780, so the expected text also proves that the remainders are not summed.
TEST_F(InvoiceViewFormsTest, ADepositShowsItsUsableRemainderGrossWhileActive)
{
    insertInvoice(20, {{u"INVOICECAST"_s, 2}, {u"ACTIVE_INVOICE"_s, 1}});
    insertLine(200, 20, taxId(u"27%"_s), 27, 20000, 10000);
    insertLine(201, 20, taxId(u"27%"_s), 27, 5000, 4000); // only the first line's remainder shows
    showInList(20);
    TDepositInvoiceViewForm window(form(), settings);
    // The active and inactive captions expected below come from this language, so it is set before
    // Prepare fills the window.
    window.Provider()->setKorvLanguage(&m_language);
    window.Prepare(argsOf(u"5 400,00"_s));
    // The symbol after the amount is the invoice's RIGHTSYMBOL, and the text ends in a space.
    EXPECT_EQ(in<QLabel>(window, u"PaCurrentDepositDeposit"_s)->text(), u"12 700,00 Ft "_s);
    EXPECT_EQ(in<QLabel>(window, u"LaActiveInvoice"_s)->text(), u"Aktív"_s);
    EXPECT_TRUE(in<QLabel>(window, u"LaActDeposit"_s)->isEnabled());
    EXPECT_EQ(columnTexts(window.SzlaviewQ(), u"AFANEV"_s), (QStringList{u"27%"_s, u"27%"_s}));
    EXPECT_EQ(in<QLabel>(window, u"PaAfa"_s)->text(), u"5 400,00"_s);
    // columnTexts has run the dataset to its end. The note box follows the current line, so the
    // first line is made current again.
    window.SzlaviewQ().first();
    EXPECT_EQ(in<QPlainTextEdit>(window, u"DbmItemNote"_s)->toPlainText(), u"Előleg a munkára"_s);
}

TEST_F(InvoiceViewFormsTest, ACancelledOrReverseChargeDepositShowsAsSuch)
{
    // ACTIVE_INVOICE is still 1, so the inactive caption expected below has to come from type 2,
    // the cancelled state.
    insertInvoice(30, {{u"INVOICECAST"_s, 2},
                       {u"ACTIVE_INVOICE"_s, 1},
                       {u"SZAMLATIP"_s, 2},
                       {u"CONVERSEVATPAY"_s, 1}});
    insertLine(300, 30, taxId(u"27%"_s), 27, 1000, 1000);
    showInList(30);
    TDepositInvoiceViewForm window(form(), settings);
    window.Provider()->setKorvLanguage(&m_language);
    window.Prepare(argsOf(u"270,00"_s));
    EXPECT_EQ(in<QLabel>(window, u"LaActiveInvoice"_s)->text(), u"Inaktív"_s);
    EXPECT_FALSE(in<QLabel>(window, u"LaActDeposit"_s)->isEnabled());
    // The line has a 27% key, yet the deposit view shows a dash for it. The ordinary invoice view
    // keeps the rate name of such a line.
    EXPECT_EQ(columnTexts(window.SzlaviewQ(), u"AFANEV"_s), QStringList{u"-"_s});
    // The 270,00 handed to Prepare is replaced by a dash, here without the trailing space that an
    // old export invoice gets.
    EXPECT_EQ(in<QLabel>(window, u"PaAfa"_s)->text(), u"-"_s);
    EXPECT_FALSE(in<QLabel>(window, u"LaExport"_s)->isVisibleTo(&window)); // not foreign currency
}

TEST_F(InvoiceViewFormsTest, ACancellingCopyShowsItsSourceNumberAndNegatedUnitPrices)
{
    // For type 1 the order number field holds the number of the cancelled invoice, and its label
    // changes to match. PAYTYPE 2 enables the payment button although FIZETVE is 0.
    insertInvoice(50, {{u"SZAMLATIP"_s, 1},
                       {u"FIZETVE"_s, 0},
                       {u"PAYTYPE"_s, 2},
                       {u"RENDELESSZAM"_s, u"SZ000049/2024"_s}});
    // Inserted directly because insertLine would store a quantity of 1, and this test needs -2.
    insertRow(u"SZLAKIT"_s, {{u"ID"_s, 500},
                             {u"SZAMLAAZO"_s, 50},
                             {u"CIKKNEV"_s, u"Visszavét"_s},
                             {u"MENNYISEG"_s, -2},
                             {u"EGYSEGAR"_s, 1000},
                             {u"AFA"_s, 27},
                             {u"AFAAZO"_s, taxId(u"27%"_s)}});
    // VOUCHERID ties the reminder to invoice 50, and this row is what makes the reminder button
    // appear.
    insertRow(u"SENTIMPERATIVES"_s, {{u"ID"_s, 1},
                                     {u"VOUCHERID"_s, 50},
                                     {u"VOUCHERTYPE"_s, 1},
                                     {u"SENTDATE"_s, QDate(2024, 4, 1)},
                                     {u"IMPERATIVETYPE"_s, 0}});
    m_language.setItems(m_language.Items() + QStringList{u"EredetiSzamlaCaption=Eredeti számla"_s});
    showInList(50);
    TInvoiceViewForm window(form(), m_dialogs, settings);
    window.Provider()->setKorvLanguage(&m_language);
    window.InitInvoiceView(argsOf(u"-540,00"_s));
    EXPECT_EQ(in<QLabel>(window, u"Lmegrszam"_s)->text(), u"Eredeti számla:"_s);
    EXPECT_EQ(in<QLineEdit>(window, u"EdMegrszam"_s)->text(), u"SZ000049/2024"_s);
    // The stored unit price is positive while the quantity is negative.
    EXPECT_EQ(columnTexts(window.SzlaviewQ(), u"EGYSEGAR"_s), QStringList{u"-1 000,00"_s});
    // Two pieces at 1000 plus 27% make 2540. The sign comes once from the quantity; the negated
    // unit price is not multiplied in a second time.
    EXPECT_EQ(columnTexts(window.SzlaviewQ(), u"ERTEK"_s), QStringList{u"-2 540,00"_s});
    // Settled by instalments: its payments can be shown; a reminder went out.
    EXPECT_TRUE(in<QPushButton>(window, u"BuPayInformation"_s)->isEnabled());
    EXPECT_TRUE(in<QPushButton>(window, u"BuImperative"_s)->isVisibleTo(&window));
    EXPECT_EQ(in<QLineEdit>(window, u"EdVevoNev"_s)->width(), 449);
}

TEST_F(InvoiceViewFormsTest, AnUploadedEInvoiceOpensItsFolder)
{
    insertInvoice(40, {{u"EINVOICE"_s, 1}, {u"EINVOICEUPLOADED"_s, 1}});
    insertLine(400, 40, taxId(u"27%"_s), 27, 1000);
    showInList(40);
    // The local variable is already in scope in its own initialiser and hides the fixture's
    // folder() method, so the method is reached through this.
    const QString folder = QDir(this->folder()).filePath(u"einvoices"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The file is named after the invoice number, SZ000040/2024, with a hyphen in place of the
    // slash.
    QFile pdf(QDir(folder).filePath(u"SZ000040-2024.pdf"_s));
    ASSERT_TRUE(pdf.open(QIODevice::WriteOnly));
    pdf.write("%PDF-1.4");
    pdf.close();
    settings.eInvoiceDirectory = folder;
    QList<QUrl> opened;
    // Replaces the opening of links for the whole process, so nothing is launched on the desktop.
    // The function refers to the local list and must be removed before that list goes out of
    // scope.
    uiEnvironment().openUrl = [&opened](const QUrl &url) {
        opened.append(url);
        return true;
    };

    TInvoiceViewForm window(form(), m_dialogs, settings);
    window.InitInvoiceView(argsOf(u"270,00"_s));
    EXPECT_TRUE(in<QFrame>(window, u"PaEInvoiceDisplay"_s)->isVisibleTo(&window));
    EXPECT_TRUE(in<QPushButton>(window, u"IM_EInvoice_OK"_s)->isVisibleTo(&window));
    EXPECT_FALSE(in<QPushButton>(window, u"IM_EInvoice_NotUploaded"_s)->isVisibleTo(&window));
    // The click runs the button's handler before it returns, so the hook can be cleared right
    // after it.
    in<QPushButton>(window, u"BuJumpToFile"_s)->click();
    uiEnvironment().openUrl = nullptr;
    // Comparing the complete list shows that the button opens one address, and that this is the
    // folder and not the PDF in it.
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(QFileInfo(folder).absoluteFilePath())});
}

} // namespace
