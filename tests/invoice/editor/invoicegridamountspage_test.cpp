// The amounts and the drawing of the invoice page's grids in the real main window, offscreen: a
// forint and a euro invoice typed by barcode with a deposit deducted through the deposit window,
// each cell in the currency's decimals as the footer and the paper write it, the deducted
// deposit's row drawn once in grey bold; the deposit tab's rate, factor and amounts with the
// decimal comma and its fields captioned; the total weight following the lines; the decimal
// comma typed into a line in every language.

#include "tests/shell/captionscan.h"
#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/settings/tconfig.h"
#include "foundation/translation/tkorvprovider.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/invoicedeposit.h"
#include "invoice/editor/ui/tdepositforms.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "invoice/editor/ui/tinvoiceframedeposit.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::StringLiterals;

namespace gridamounts {

// The program groups thousands with a no-break space; the tests write a plain one.
QString plain(QString text)
{
    return text.replace(QChar(0x00A0), u' ').replace(QChar(0x202F), u' ').trimmed();
}

class GridAmountsPageTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        if (HasFatalFailure())
            return;
        LedgoraApplication &app = startedAsAdministrator();
        m_page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        ASSERT_NE(m_page, nullptr);
        app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
        TDataForm &data = *app.DataForm();
        m_forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        m_euro = addEuro(data, 2);
        // A book of whole forints, as a new installation has.
        db().execute(u"UPDATE INVOICEBOOKS SET CURRENCYID=?, ROUNDINGMETHODID=(SELECT ID FROM "
                     "ROUNDINGMETHOD WHERE NAME='Forintos')"_s,
                     {m_forint});
        m_vat27 = db().scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27"_s).toInt();
    }

    TDataForm &data() { return *m_application->DataForm(); }

    // A product of the currency at 27 % VAT, its barcode and its weight per piece.
    void product(const QString &name, double price, int currency, const QString &barcode,
                 double weight = 0)
    {
        const int id = data().GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, "
                     "ACTIVEITEM, QUANTITY, TAX, TAXID, QU, BARCODE, UNITWEIGHT) VALUES (?, ?, ?, "
                     "0, 0, 1, 0, 27, ?, 'db', ?, ?)"_s,
                     {id, price, currency, m_vat27, barcode, weight});
        db().execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {id, name});
        if (m_application->WSDataForm()->ProductT().isActive())
            m_application->WSDataForm()->ProductT().refresh();
    }

    // A listed customer holding an issued deposit invoice of the currency: one line at 27 %
    // whose whole gross is still usable. The customer's id.
    int customerWithDeposit(const QString &name, int currency, double gross)
    {
        const int customer = data().GetNewID();
        db().execute(u"INSERT INTO CUSTOMER (ID, NAME, ACTIVEITEM, RELIABILITY, SEPADDR, ZIP, "
                     "CITY, ADDRESS, ADDRESSTYPE, HOUSENR) VALUES (?, ?, 1, 10, 1, '2000', "
                     "'Szentendre', 'Kossuth', 'utca', '3')"_s,
                     {customer, name});
        for (DataSet *set : {&m_application->WSDataForm()->CustomerT(),
                             &m_application->WSDataForm()->CustomerListQ})
            if (set->isActive())
                set->refresh();
        const int deposit = data().GetNewID();
        const QDateTime today(QDate::currentDate(), QTime(0, 0));
        db().execute(u"INSERT INTO SZLAKIF (ID, INVOICEBOOKID, ELOTAG, SORSZAM, UTOTAG, LEZARVA, "
                     "SZAMLATIP, INVOICECAST, ACTIVE_INVOICE, VEVOAZO, VEVONEV, VALUTAID, "
                     "ALAPVALUTAID, EUROSZORZO, ROGZDAT, TELJDAT, FIZHATIDO, LEFTSYMBOL, "
                     "RIGHTSYMBOL) VALUES (?, (SELECT MIN(ID) FROM INVOICEBOOKS), 'E', 1, ?, 1, 0, "
                     "2, 1, ?, ?, ?, ?, ?, ?, ?, ?, '', ?)"_s,
                     {deposit, today.date().year(), customer, name, currency, m_forint,
                      currency == m_euro ? 1 / 400.5 : 1.0, today, today, today,
                      currency == m_euro ? u"€"_s : u"Ft"_s});
        const double net = gross / 1.27;
        db().execute(u"INSERT INTO SZLAKIT (ID, SZAMLAAZO, CIKKAZO, CIKKNEV, ME, MENNYISEG, "
                     "EGYSEGAR, FELHASZNALHATO, AFA, AFAAZO, DEPOSITID) VALUES (?, ?, -1, "
                     "'Előleg', 'X', 1, ?, ?, 27, ?, 0)"_s,
                     {data().GetNewID(), deposit, net, net, m_vat27});
        return customer;
    }

    template <typename T>
    T *control(const QString &name)
    {
        T *found = m_page->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // A new draft in the currency for the customer picked by the first letters of its name.
    void newDraft(bool euro, const QString &customerStart)
    {
        control<QPushButton>(u"BuNewSzamla"_s)->click();
        auto *currencies = control<QComboBox>(u"CbCurrencyList_NewInvoice"_s);
        currencies->setCurrentIndex(currencies->findText(euro ? u"Euro"_s : u"Forint"_s));
        if (customerStart.isEmpty())
            return;
        auto *name = control<QLineEdit>(u"DBEvevonev"_s);
        QTest::keyClick(name, customerStart.at(0).toLatin1());
        QTest::keyClicks(control<QLineEdit>(u"Einput"_s), customerStart.mid(1));
        QTest::keyClick(control<QLineEdit>(u"Einput"_s), Qt::Key_Return);
    }

    // The barcode scanned the given times: one line of that quantity.
    void scan(const QString &barcode, int times)
    {
        control<QPushButton>(u"BuBarcodeInit"_s)->click();
        auto *input = control<QLineEdit>(u"EdBarcodeInput"_s);
        for (int i = 0; i < times; ++i) {
            QTest::keyClicks(input, barcode);
            QTest::keyClick(input, Qt::Key_Return);
        }
        control<QPushButton>(u"BuBarcodeInit"_s)->click();
        QCoreApplication::processEvents();
    }

    // "Előleg", the deposit window answered with what it proposes.
    void deductDeposit()
    {
        bool answered = false;
        QTimer::singleShot(0, [&answered] {
            auto *form =
                qobject_cast<TSelectCustomerDepositForm *>(QApplication::activeModalWidget());
            if (!form)
                return;
            form->findChild<QPushButton *>(u"BuOK"_s)->click();
            answered = true;
        });
        control<QPushButton>(u"BuSelectDeposit"_s)->click();
        EXPECT_TRUE(answered);
        QCoreApplication::processEvents();
    }

    static int columnOf(const TKvDBGridXE &grid, const QString &field)
    {
        const DataSetModel *model = grid.dataModel();
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->fieldAt(column)->name().compare(field, Qt::CaseInsensitive) == 0)
                return column;
        return -1;
    }
    static QString cell(const TKvDBGridXE &grid, int row, const QString &field)
    {
        const int column = columnOf(grid, field);
        return column < 0 ? u"<no %1>"_s.arg(field)
                          : plain(grid.dataModel()->index(row, column).data().toString());
    }

    // The text typed into the row's cell as a user types it: the cell opened by a digit, what
    // it holds replaced, Enter.
    static void typeInto(TKvDBGridXE &grid, int row, const QString &field, const QString &typed)
    {
        grid.setCurrentIndex(grid.dataModel()->index(row, columnOf(grid, field)));
        grid.setFocus();
        QTest::keyClick(&grid, Qt::Key_1);
        QLineEdit *typing = nullptr;
        for (QLineEdit *open : grid.viewport()->findChildren<QLineEdit *>())
            if (open->isVisibleTo(&grid))
                typing = open;
        ASSERT_NE(typing, nullptr);
        typing->selectAll();
        QTest::keyClicks(typing, typed);
        QTest::keyClick(typing, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static double value(const TKvDBGridXE &grid, int row, const QString &field)
    {
        return grid.dataModel()->index(row, columnOf(grid, field)).data(Qt::EditRole).toDouble();
    }

    TInvoiceFrame *m_page = nullptr;
    int m_forint = 0;
    int m_euro = 0;
    int m_vat27 = 0;
};

// The pixels of a cell of the grid as the grid draws it.
QImage drawnCell(TKvDBGridXE &grid, const QModelIndex &index)
{
    const QRect rect = grid.visualRect(index);
    return grid.viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
}

// The same cell drawn once by the page's own cell painter on the colour the grid fills it with.
QImage paintedOnce(TKvDBGridXE &grid, const QModelIndex &index, const QColor &background)
{
    const QRect rect = grid.visualRect(index);
    QImage image(rect.size(), QImage::Format_RGB32);
    image.fill(background);
    QPainter painter(&image);
    painter.setFont(grid.viewport()->font());
    TKvGridDrawCell cell;
    cell.painter = &painter;
    cell.rect = QRect(QPoint(0, 0), rect.size());
    cell.column = index.column();
    cell.field = grid.dataModel()->fieldAt(index.column());
    cell.text = index.data(Qt::DisplayRole).toString();
    cell.row = index.row();
    cell.recNo = index.row() + 1;
    cell.dataSet = grid.dataSet();
    cell.background = background;
    grid.OnDrawColumnCell(cell);
    painter.end();
    return image;
}

// Pixels darker than the grey of a deposit line's text: ink of another colour.
int darkerThanGrey(const QImage &image)
{
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 120)
                ++dark;
    return dark;
}

TEST_F(GridAmountsPageTest, EveryAmountCellKeepsTheCurrencysDecimalsAndTheDeductionIsDrawnOnce)
{
    struct Case
    {
        const char *name;
        bool euro;
        double price;        // the product's price, 27 % VAT, three scanned
        double deposit;      // the deposit's usable gross
        QString unitPrice;   // the line's unit price cell
        QString value;       // its gross value: 3 × price × 1,27
        QString depositUnit; // the deduction's net unit price: deposit / 1,27
        QString depositValue;
    };
    const Case cases[] = {
        // 3 × 12,50 € is 47,625 € gross; the deposit's net is 15,748031… €.
        {
            "euro",
            true,
            12.5,
            20,
            u"12,50"_s,
            u"47,63"_s,
            u"15,75"_s,
            u"-20,00"_s,
        },
        // Whole forints as the book writes them: 7 620 Ft, and the net 3 937,007… Ft.
        {
            "forint",
            false,
            2000,
            5000,
            u"2 000"_s,
            u"7 620"_s,
            u"3 937"_s,
            u"-5 000"_s,
        },
    };
    int barcode = 5990100;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString code = QString::number(++barcode);
        const QString customer = u"%1 Vevo"_s.arg(QString::fromLatin1(c.name));
        product(u"Munkadíj"_s, c.price, c.euro ? m_euro : m_forint, code);
        customerWithDeposit(customer, c.euro ? m_euro : m_forint, c.deposit);
        newDraft(c.euro, customer);
        scan(code, 3);
        deductDeposit();

        auto *grid = control<TKvDBGridXE>(u"DbgInvoiceItem"_s);
        ASSERT_EQ(grid->dataModel()->rowCount(), 2);
        EXPECT_EQ(cell(*grid, 0, u"MENNYISEG"_s), u"3"_s);
        EXPECT_EQ(cell(*grid, 0, u"Egysegar_Origin"_s), c.unitPrice);
        EXPECT_EQ(cell(*grid, 0, u"Ertek"_s), c.value);
        EXPECT_EQ(cell(*grid, 1, u"MENNYISEG"_s), u"-1"_s);
        EXPECT_EQ(cell(*grid, 1, u"Egysegar_Origin"_s), c.depositUnit);
        EXPECT_EQ(cell(*grid, 1, u"Ertek"_s), c.depositValue);

        // The deduction's row, the cursor on the other line: each cell drawn once, grey and
        // bold, as its painter alone draws it; no ink of the grid's own black text under it.
        grid->setCurrentIndex(grid->dataModel()->index(0, columnOf(*grid, u"CIKKNEV"_s)));
        m_application->MainForm()->resize(1200, 800);
        m_application->MainForm()->show();
        QCoreApplication::processEvents();
        for (const QString &field : {u"ROWNR"_s, u"CIKKNEV"_s, u"MENNYISEG"_s, u"Egysegar_Origin"_s,
                                     u"AfaNev"_s, u"Ertek"_s}) {
            SCOPED_TRACE(field.toStdString());
            const QModelIndex index = grid->dataModel()->index(1, columnOf(*grid, field));
            const QImage drawn = drawnCell(*grid, index);
            ASSERT_FALSE(drawn.isNull());
            const QColor background = drawn.pixelColor(drawn.width() - 1, drawn.height() - 1);
            const QImage once = paintedOnce(*grid, index, background);
            EXPECT_EQ(darkerThanGrey(drawn), 0);
            EXPECT_TRUE(drawn == once) << "the cell's text is drawn more than once";
        }
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(u"BuCancelszamla"_s)->click();
    }
}

// "Termékek megadott tömegének összesítése" on: the total weight follows the lines as they are
// scanned, in the separator of the program's language, and a new invoice starts at zero.
TEST_F(GridAmountsPageTest, TheTotalWeightFollowsEveryLineAndANewInvoiceStartsAtZero)
{
    m_application->MainForm()->config()->SetSumWeightCalculateEnabled(true);
    product(u"Zsak cement"_s, 2000, m_forint, u"5990201"_s, 20);
    product(u"Vodor"_s, 500, m_forint, u"5990202"_s, 1.25);
    struct Case
    {
        QLocale language;
        QString zero, twoSacks, andABucket; // 2 × 20 kg, then 1,25 kg more
    };
    const Case cases[] = {
        {QLocale(QLocale::Hungarian, QLocale::Hungary), u"0,0 kg"_s, u"40,0 kg"_s, u"41,3 kg"_s},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"0.0 kg"_s, u"40.0 kg"_s,
         u"41.3 kg"_s},
        {QLocale(QLocale::German, QLocale::Germany), u"0,0 kg"_s, u"40,0 kg"_s, u"41,3 kg"_s},
    };
    const QLocale kept;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.name().toStdString());
        // The program's language sets the locale every window writes its numbers in.
        QLocale::setDefault(c.language);
        newDraft(false, {});
        auto *weight = control<QLabel>(u"LaSumWeightDisplay"_s);
        ASSERT_NE(weight, nullptr);
        EXPECT_EQ(weight->text(), c.zero);
        scan(u"5990201"_s, 2);
        EXPECT_EQ(weight->text(), c.twoSacks);
        scan(u"5990202"_s, 1);
        EXPECT_EQ(weight->text(), c.andABucket);
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(u"BuCancelszamla"_s)->click();
    }
    QLocale::setDefault(kept);
}

// The total weight and the fee panel's weight of the line follow a quantity typed into the
// grid at once, before the line is stored: 3 sacks of 20 kg are 60 kg, and 10 pots of 0,4 kg
// (fee code 71111 at 0,4 kg a pot) 4 kg more, 64 kg in all, in each language's separator.
TEST_F(GridAmountsPageTest, TheWeightsFollowAQuantityTypedIntoTheGrid)
{
    TConfig &config = *m_application->MainForm()->config();
    config.SetSumWeightCalculateEnabled(true);
    config.SetEnvFeeHandleEnabled(true);
    config.SetEnvFeeFunction(1);
    product(u"Zsak cement"_s, 2500, m_forint, u"5990301"_s, 20);
    product(u"Muanyag viragcserep"_s, 100, m_forint, u"5990302"_s, 0.4);
    const int pot = db().scalar(u"SELECT ID FROM PRODUCT WHERE BARCODE='5990302'"_s).toInt();
    const int fee = data().GetNewID();
    db().execute(u"INSERT INTO ENVFEECODES (ID, NAME, FULLCODE, CHARGES, CUSTOMERDEBIT) VALUES "
                 "(?, 'Műanyag', '71111', 10, 0)"_s,
                 {fee});
    db().execute(u"INSERT INTO PRODUCT_ENVFEE (PRODUCTID, ENVFEEID, QUANTITY) VALUES (?, ?, 0.4)"_s,
                 {pot, fee});
    m_page->SetEnvFeeDisplay();
    struct Case
    {
        QLocale language;
        QString sacks, andPots, potsFee; // 3 × 20 kg; 10 × 0,4 kg more; 10 × 0,4 kg
        QString moreSacks, morePots;     // 5 × 20 + 10 × 0,4; 5 × 20 + 20 × 0,4
    };
    const Case cases[] = {
        {QLocale(QLocale::Hungarian, QLocale::Hungary), u"60,0 kg"_s, u"64,0 kg"_s, u"4,00"_s,
         u"104,0 kg"_s, u"108,0 kg"_s},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"60.0 kg"_s, u"64.0 kg"_s,
         u"4,00"_s, u"104.0 kg"_s, u"108.0 kg"_s},
        {QLocale(QLocale::German, QLocale::Germany), u"60,0 kg"_s, u"64,0 kg"_s, u"4,00"_s,
         u"104,0 kg"_s, u"108,0 kg"_s},
    };
    const QLocale kept;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.language.name().toStdString());
        QLocale::setDefault(c.language);
        newDraft(false, {});
        auto *grid = control<TKvDBGridXE>(u"DbgInvoiceItem"_s);
        auto *weight = control<QLabel>(u"LaSumWeightDisplay"_s);
        // Each product picked by its first letters in the line's input panel.
        const auto pick = [&](Qt::Key first, const QString &rest) {
            grid->setFocus();
            if (grid->dataModel()->rowCount() > 0) {
                // A new line below the last one, typed from its name's column.
                grid->setCurrentIndex(grid->dataModel()->index(
                    grid->dataModel()->rowCount() - 1, columnOf(*grid, u"CIKKNEV"_s)));
                QTest::keyClick(grid, Qt::Key_Down);
            }
            QTest::keyClick(grid, first);
            QTest::keyClicks(control<QLineEdit>(u"Einput"_s), rest);
            QTest::keyClick(control<QLineEdit>(u"Einput"_s), Qt::Key_Return);
            QCoreApplication::processEvents();
        };
        // The quantity typed and the next cell taken with Tab: the line is still being edited.
        const auto typeQuantity = [&](int row, const QString &typed) {
            grid->setCurrentIndex(grid->dataModel()->index(row, columnOf(*grid, u"MENNYISEG"_s)));
            grid->setFocus();
            QTest::keyClicks(grid, typed.left(1));
            QLineEdit *typing = nullptr;
            for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
                if (open->isVisibleTo(grid))
                    typing = open;
            ASSERT_NE(typing, nullptr);
            QTest::keyClicks(typing, typed.mid(1));
            QTest::keyClick(typing, Qt::Key_Tab);
            QCoreApplication::processEvents();
        };
        pick(Qt::Key_Z, u"sak"_s);
        typeQuantity(0, u"3"_s);
        EXPECT_EQ(plain(control<QLabel>(u"PaSumNetto"_s)->text()), u"7 500 Ft"_s);
        EXPECT_EQ(weight->text(), c.sacks);
        pick(Qt::Key_M, u"uanyag"_s);
        typeQuantity(1, u"10"_s);
        EXPECT_EQ(weight->text(), c.andPots);
        EXPECT_EQ(control<QLabel>(u"LaEnvFeeWeightForItem"_s)->text(), c.potsFee);
        // The older lines change as well: 5 sacks and 10 pots are 104 kg, 20 pots 108 kg.
        typeQuantity(0, u"5"_s);
        EXPECT_EQ(weight->text(), c.moreSacks);
        typeQuantity(1, u"20"_s);
        EXPECT_EQ(weight->text(), c.morePots);
        EXPECT_EQ(control<QLabel>(u"LaEnvFeeWeightForItem"_s)->text(), u"8,00"_s);
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(u"BuCancelszamla"_s)->click();
    }
    QLocale::setDefault(kept);
}

// The deposit tab of a euro and a forint deposit: the rate and the factor with the decimal comma
// as the invoice tab writes them, the typed price and the line value in the currency's decimals,
// every field to fill and every total captioned, and the date boxes show their dates whole.
TEST_F(GridAmountsPageTest, TheDepositTabWritesItsRateAndAmountsAsTheInvoiceTabAndCaptionsThem)
{
    struct Case
    {
        const char *name;
        bool euro;
        QString typed;            // the net price typed into the line
        QString rate, factor;     // "1 Euro = x Forint" and "Szorzó"
        QString unitPrice, value; // the line's cells: the price and its gross
    };
    const Case cases[] = {
        // 15,5 € net at 27 % is 19,685 € gross.
        {"euro", true, u"15,5"_s, u"400,5"_s, u"0,00249687890137328"_s, u"15,50"_s, u"19,69"_s},
        // 3 937,5 Ft net is 5 000,625 Ft gross: whole forints.
        {"forint", false, u"3937,5"_s, u"1"_s, u"1"_s, u"3 938"_s, u"5 001"_s},
    };
    TInvoiceDepositSheet *sheet = m_page->DepositSheet();
    ASSERT_NE(sheet, nullptr);
    // The program speaks Hungarian: its number boxes read the decimal comma.
    const QLocale kept;
    QLocale::setDefault(QLocale(QLocale::Hungarian, QLocale::Hungary));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        control<QPushButton>(u"BuNewDepositinvoice"_s)->click();
        auto *currencies = control<QComboBox>(u"CbCurrencyList_NewDepositInvoice"_s);
        currencies->setCurrentIndex(currencies->findText(c.euro ? u"Euro"_s : u"Forint"_s));
        QCoreApplication::processEvents();
        if (c.euro) {
            EXPECT_EQ(control<QLineEdit>(u"EdCurrFactor_DepInv"_s)->text(), c.rate);
            EXPECT_EQ(control<QLineEdit>(u"DbeFactor_DepInv"_s)->text(), c.factor);
        }

        // The price typed into its cell, as a user types it.
        auto *grid = control<TKvDBGridXE>(u"DbgDepositInvoiceItem"_s);
        grid->setCurrentIndex(grid->dataModel()->index(0, columnOf(*grid, u"Egysegar_Calc"_s)));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_1);
        QLineEdit *typing = nullptr;
        for (QLineEdit *open : grid->viewport()->findChildren<QLineEdit *>())
            if (open->isVisibleTo(grid))
                typing = open;
        ASSERT_NE(typing, nullptr);
        typing->selectAll();
        QTest::keyClicks(typing, c.typed);
        QTest::keyClick(typing, Qt::Key_Return);
        QCoreApplication::processEvents();
        EXPECT_EQ(cell(*grid, 0, u"Egysegar_Calc"_s), c.unitPrice);
        EXPECT_EQ(cell(*grid, 0, u"Ertek"_s), c.value);

        // The tab on a screen of 1024 × 768.
        m_application->MainForm()->resize(1024, 768);
        m_application->MainForm()->show();
        QCoreApplication::processEvents();
        const QStringList unfinished = unfinishedTexts(*sheet);
        for (const QString &name : {u"DbeOrderNr_DepInv"_s, u"PaSumNetto_DepInv"_s,
                                    u"PaSumAfa_DepInv"_s, u"PaSumBrutto_DepInv"_s})
            EXPECT_FALSE(unfinished.join(u'\n').contains(name))
                << unfinished.join(u'\n').toStdString();
        // Each caption in the program's words, the totals' as the invoice tab's columns.
        const TKorvProvider &texts = *m_page->Provider();
        EXPECT_EQ(control<QLabel>(u"LaOrderNr_DepInv"_s)->text(),
                  texts.GetValue(u"MegrSzamCaption"_s) + u':');
        EXPECT_EQ(control<QLabel>(u"LaSumNetto_DepInv"_s)->text(),
                  texts.GetValue(u"NettoCaption"_s));
        EXPECT_EQ(control<QLabel>(u"LaSumAfa_DepInv"_s)->text(), texts.GetValue(u"AfaCaption"_s));
        EXPECT_EQ(control<QLabel>(u"LaSumBrutto_DepInv"_s)->text(),
                  texts.GetValue(u"BruttoCaption"_s));
        EXPECT_EQ(cutTexts(*sheet), QStringList());
        for (const QString &name : {u"DtpInvDate_DepInv"_s, u"DtpFulfilmentDate"_s,
                                    u"DtpPayDueDate_DepInv"_s, u"DtpPaid_DepInv"_s}) {
            SCOPED_TRACE(name.toStdString());
            auto *box = control<QDateEdit>(name);
            auto *shown = box->findChild<QLineEdit *>();
            ASSERT_NE(shown, nullptr);
            EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(shown->text()))
                << shown->text().toStdString();
        }
        m_application->MainForm()->hide();
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(u"BuCancelDepositInvoice"_s)->click();
    }
    QLocale::setDefault(kept);
}

// In every language of the program a quantity and a deposit's price take the decimal comma
// (English writes a decimal point and groups thousands by commas): 2,5 pieces are never 25, a
// 15,5 € deposit never 155 €; the language's own forms are read too.
TEST_F(GridAmountsPageTest, ALineAndTheDepositTakeTheDecimalCommaInEveryLanguage)
{
    product(u"Csavar"_s, 10, m_euro, u"5990301"_s);
    struct Case
    {
        QLocale language;
        QString quantity, price;    // typed into the invoice line and the deposit's line
        double quantityRead, priceRead;
    };
    const Case cases[] = {
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"2,5"_s, u"15,5"_s, 2.5, 15.5},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u"2.5"_s, u"1,015.5"_s, 2.5, 1015.5},
        {QLocale(QLocale::German, QLocale::Germany), u"2,5"_s, u"1.015,5"_s, 2.5, 1015.5},
        {QLocale(QLocale::Hungarian, QLocale::Hungary), u"2,5"_s, u"1 015,5"_s, 2.5, 1015.5},
    };
    TInvoiceDepositSheet *sheet = m_page->DepositSheet();
    ASSERT_NE(sheet, nullptr);
    const QLocale kept;
    for (const Case &c : cases) {
        SCOPED_TRACE((c.language.name() + u' ' + c.quantity + u' ' + c.price).toStdString());
        QLocale::setDefault(c.language);
        newDraft(true, {});
        scan(u"5990301"_s, 1);
        auto *lines = control<TKvDBGridXE>(u"DbgInvoiceItem"_s);
        ASSERT_EQ(lines->dataModel()->rowCount(), 1);
        typeInto(*lines, 0, u"MENNYISEG"_s, c.quantity);
        EXPECT_DOUBLE_EQ(value(*lines, 0, u"MENNYISEG"_s), c.quantityRead);
        // 10 € net a piece at 27 %.
        EXPECT_NEAR(value(*lines, 0, u"Ertek"_s), c.quantityRead * 12.7, 0.005);
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(u"BuCancelszamla"_s)->click();

        control<QPushButton>(u"BuNewDepositinvoice"_s)->click();
        auto *currencies = control<QComboBox>(u"CbCurrencyList_NewDepositInvoice"_s);
        currencies->setCurrentIndex(currencies->findText(u"Euro"_s));
        QCoreApplication::processEvents();
        auto *deposit = control<TKvDBGridXE>(u"DbgDepositInvoiceItem"_s);
        typeInto(*deposit, 0, u"Egysegar_Calc"_s, c.price);
        EXPECT_DOUBLE_EQ(value(*deposit, 0, u"Egysegar_Calc"_s), c.priceRead);
        EXPECT_NEAR(value(*deposit, 0, u"Ertek"_s), c.priceRead * 1.27, 0.005);
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(u"BuCancelDepositInvoice"_s)->click();
    }
    QLocale::setDefault(kept);
}

// A line's unit and VAT rate, centred in their columns, stand on the same line as its numbers
// and its name, not higher in the row.
TEST_F(GridAmountsPageTest, TheUnitAndVatCellsStandOnTheLineOfTheNumbers)
{
    product(u"Zsak cement"_s, 2000, m_forint, u"5990201"_s, 20);
    m_application->MainForm()->resize(1360, 768);
    m_application->MainForm()->show();
    newDraft(false, {});
    scan(u"5990201"_s, 2);
    auto *grid = control<TKvDBGridXE>(u"DbgInvoiceItem"_s);
    grid->clearFocus();
    QCoreApplication::processEvents();
    const QImage image = grid->viewport()->grab().toImage();
    // The lowest row of the cell's letters (none of these texts reaches below its line).
    const auto baseline = [&](const QString &field) {
        const QRect place = grid->visualRect(grid->model()->index(0, columnOf(*grid, field)));
        int lowest = -1;
        for (int y = place.top() + 1; y < place.bottom(); ++y)
            for (int x = place.left() + 2; x < place.right() - 1; ++x)
                if (qGray(image.pixel(x, y)) < 120)
                    lowest = y;
        return lowest;
    };
    const int numbers = baseline(u"MENNYISEG"_s);
    ASSERT_GT(numbers, 0);
    EXPECT_EQ(baseline(u"CIKKNEV"_s), numbers);
    EXPECT_EQ(baseline(u"ME"_s), numbers);
    EXPECT_EQ(baseline(u"AfaNev"_s), numbers);
}

} // namespace gridamounts
