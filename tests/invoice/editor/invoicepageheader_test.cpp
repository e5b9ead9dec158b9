// The header of the invoice page in the real main window, offscreen: the currency list follows
// the currency and payment-mode tables, and a change of currency converts the draft's lines.

#include "tests/shell/shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Drives the invoice page inside the started application and checks both what its widgets show and
// what lands in the draft tables, SZLAKIF_TMP for the header and SZLAKIT_TMP for the lines. Each
// test starts the application as administrator, takes the page from the main window and looks its
// controls up by object name. A draft exists only after BuNewSzamla is clicked, so checks on draft
// rows come after that click. Rows inserted by plain SQL bypass the open data sets, which then
// have to be refreshed before the page can use them.
class InvoicePageCurrencyTest : public ShellTest
{
protected:
    TInvoiceFrame &headerPage(LedgoraApplication &app)
    {
        auto *page = app.MainForm()->findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
        EXPECT_NE(page, nullptr);
        return *page;
    }
    // Searches the page's whole widget tree for a child of both this type and this object name. A
    // miss records a failure but still returns null, because a fatal assertion cannot be used in a
    // function that returns a value; tests that keep the pointers therefore assert on them.
    template <typename T>
    T *headerControl(TInvoiceFrame &page, const QString &name)
    {
        T *found = page.findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    QStringList items(QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts.append(box->itemText(i));
        return texts;
    }
};

TEST_F(InvoicePageCurrencyTest, ChangingTheCurrencyOfADraftConvertsItsLinesAndTotals)
{
    LedgoraApplication &app = startedAsAdministrator();
    TDataForm &data = *app.DataForm();
    TInvoiceFrame &page = headerPage(app);
    auto *currencies = headerControl<QComboBox>(page, u"CbCurrencyList_NewInvoice"_s);
    auto *payModes = headerControl<QComboBox>(page, u"DBCfizmod"_s);
    ASSERT_TRUE(currencies && payModes);

    // A currency saved on the currency page reaches the invoice page's list.
    const int euro = data.GetNewID();
    // CVALUE is the euro's worth of one unit of the default currency, so an amount is multiplied
    // by 0.0025 on conversion. ISDEFAULT 0 leaves the existing default currency in place.
    db().execute(u"INSERT INTO CURRENCY (ID, TITLE, CODE, CVALUE, LEFTSYMBOL, RIGHTSYMBOL, "
                 "ISDEFAULT, STATUS) VALUES (?, 'Euró', 'EUR', 0.0025, '€', '', 0, 0)"_s,
                 {euro});
    if (data.CurrencyT.isActive())
        data.CurrencyT.refresh();
    // Rereading the data set is not enough to refill the combo box; the new title appears only
    // after RefreshAllCurrencyList.
    EXPECT_FALSE(items(currencies).contains(u"Euró"_s));
    data.RefreshAllCurrencyList();
    EXPECT_TRUE(items(currencies).contains(u"Euró"_s));

    // So does a payment mode saved on its page.
    DataSet &modes = data.FizmodT;
    if (!modes.isActive())
        modes.open();
    // Posted through the data set rather than by SQL, and with no refresh call afterwards: the
    // payment-mode list has to follow the post by itself.
    modes.append();
    modes.fieldByName(u"FIZMOD"_s).setAsString(u"Csekk"_s);
    modes.post();
    EXPECT_TRUE(items(payModes).contains(u"Csekk"_s));

    const int productId = data.GetNewID();
    // The price of 120 in currency 0 is the figure all later amounts derive from, and the barcode
    // is the one typed into the scan field below.
    db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, ACTIVEITEM, "
                 "QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, 120, 0, 0, 0, 1, 0, 27, 0, 'db', "
                 "'5990009')"_s,
                 {productId});
    db().execute(u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', "
                 "'Csavar')"_s,
                 {productId});
    if (app.WSDataForm()->ProductT().isActive())
        app.WSDataForm()->ProductT().refresh();

    app.MainForm()->tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    headerControl<QPushButton>(page, u"BuNewSzamla"_s)->click();
    TCurrencyData base;
    // Fills base with the default currency, whose title is compared here with the box and later
    // with the rate label.
    data.GetDefaultCurrencyData(base);
    EXPECT_EQ(currencies->currentText(), base.Title);
    EXPECT_TRUE(currencies->isEnabled());

    // The default currency's factor cannot be changed.
    headerControl<QPushButton>(page, u"BuChangeSzorzo"_s)->click();
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLAKIF_TMP"_s).toDouble(), 1);

    headerControl<QPushButton>(page, u"BuBarcodeInit"_s)->click();
    auto *scan = headerControl<QLineEdit>(page, u"EdBarcodeInput"_s);
    ASSERT_TRUE(scan);
    // Imitates a scanner, which types the code and ends it with Return. The second scan of the
    // same code must raise the quantity of the existing line to 2 instead of adding another line,
    // which gives the net total 2 × 120 = 240.
    for (int i = 0; i < 2; ++i) {
        QTest::keyClicks(scan, u"5990009"_s);
        QTest::keyClick(scan, Qt::Key_Return);
    }
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 1);
    // The default book's rounding shows whole amounts.
    EXPECT_EQ(headerControl<QLabel>(page, u"PaSumNetto"_s)->text().trimmed(),
              u"240 Ft"_s);

    // Selecting by index fires the box's change signal just as a user's choice would, and that
    // starts the conversion.
    currencies->setCurrentIndex(currencies->findText(u"Euró"_s));

    EXPECT_EQ(db().scalar(u"SELECT VALUTAID FROM SZLAKIF_TMP"_s).toInt(), euro);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EUROSZORZO FROM SZLAKIF_TMP"_s).toDouble(), 0.0025);
    // The unit price is converted, 120 × 0.0025 = 0.3, while the quantity stays 2. The comparison
    // has a tolerance because the product is a floating-point number.
    EXPECT_NEAR(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 0.3, 1e-9);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT MENNYISEG FROM SZLAKIT_TMP"_s).toDouble(), 2);
    // The box and the factor show the currency chosen; its amounts keep their cents although
    // the book rounds to whole forints.
    EXPECT_EQ(currencies->currentText(), u"Euró"_s);
    EXPECT_EQ(headerControl<QLineEdit>(page, u"DBSzorzo"_s)->text(), u"0,0025"_s);
    // The currency's left symbol stands before the amount: 2 × 0.3 = 0.60, written with a decimal
    // comma.
    EXPECT_EQ(headerControl<QLabel>(page, u"PaSumNetto"_s)->text().trimmed(), u"€ 0,60"_s);
    EXPECT_NEAR(db().scalar(u"SELECT SUM(EGYSEGAR * MENNYISEG) FROM SZLAKIT_TMP"_s).toDouble(),
                0.6, 1e-9);
    // This field shows the inverse of the factor, 1 / 0.0025 = 400, which is how many units of the
    // default currency one euro is worth.
    EXPECT_EQ(headerControl<QLineEdit>(page, u"ESzlaSzorzo"_s)->text(), u"400"_s);
    EXPECT_EQ(headerControl<QLabel>(page, u"LSzlaSzorzo1"_s)->text(),
              u"1 Euró = x "_s + base.Title);
    // The same rate is also written into the draft's note; only the beginning of the note is
    // compared.
    EXPECT_TRUE(db().scalar(u"SELECT MEGJEGYZES FROM SZLAKIF_TMP"_s)
                    .toString()
                    .startsWith(u"1 Euró = 400 "_s));
}

} // namespace

TEST_F(InvoicePageCurrencyTest, TheThreeDatesAndTheTotalsHaveTheirLabelsBesideThem)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = headerPage(app);
    auto *newInvoice = headerControl<QPushButton>(page, u"BuNewSzamla"_s);
    ASSERT_TRUE(newInvoice);
    newInvoice->click();
    // The window must be shown and its events processed first: isVisible() is false while a parent
    // is hidden, and the layouts have not yet given the widgets their final positions.
    page.window()->show();
    QCoreApplication::processEvents();
    const struct
    {
        QString label;
        QString field;
        QString text;
    } rows[] = {
        {u"Lszlakelt"_s, u"DTPszlakelt"_s, u"Issuing date:"_s},
        {u"Lteljdate"_s, u"DTPteljdate"_s, u"Date of perf.:"_s},
        {u"Lfizhat"_s, u"DTPfizhat"_s, u"Payment date:"_s},
        {u"Lnetto"_s, u"PaSumNetto"_s, u"Net:"_s},
        {u"Lafa"_s, u"PaSumAfa"_s, u"Vat:"_s},
        {u"Lbrutto"_s, u"PaSumBrutto"_s, u"Brutto:"_s},
    };
    for (const auto &row : rows) {
        auto *label = headerControl<QLabel>(page, row.label);
        // Fetched as a plain QWidget because the rows mix date editors with labels.
        auto *field = headerControl<QWidget>(page, row.field);
        ASSERT_TRUE(label && field);
        EXPECT_EQ(label->text(), row.text);
        EXPECT_EQ(label->buddy(), field);
        EXPECT_TRUE(label->isVisible()) << row.label.toStdString();
        // In the field's row, just before it.
        const QRect at(label->mapTo(&page, QPoint()), label->size());
        // Both rectangles are mapped to page coordinates, since positions relative to different
        // parents could not be compared.
        const QRect fieldAt(field->mapTo(&page, QPoint()), field->size());
        EXPECT_LE(at.right(), fieldAt.left()) << row.label.toStdString();
        // The vertical centres may differ by at most 3 pixels, which allows for labels and fields
        // of unequal height.
        EXPECT_LT(std::abs(at.center().y() - fieldAt.center().y()), 4) << row.label.toStdString();
    }
    // The close button reads the language's texts too.
    auto *close = headerControl<QPushButton>(page, u"BuCloseszamla"_s);
    ASSERT_TRUE(close);
    EXPECT_EQ(close->text(), u"Close"_s);
    EXPECT_EQ(close->toolTip(), u"Close invoice"_s);
}

TEST_F(InvoicePageCurrencyTest, ANewCashInvoiceIsPaidAndDueOnItsIssueDate)
{
    LedgoraApplication &app = startedAsAdministrator();
    TInvoiceFrame &page = headerPage(app);
    headerControl<QPushButton>(page, u"BuNewSzamla"_s)->click();
    auto *payMode = headerControl<QComboBox>(page, u"DBCfizmod"_s);
    auto *issue = headerControl<QDateEdit>(page, u"DTPszlakelt"_s);
    auto *due = headerControl<QDateEdit>(page, u"DTPfizhat"_s);
    ASSERT_TRUE(payMode && issue && due);
    EXPECT_EQ(payMode->currentText(), u"Készpénz"_s); // the new installation's default
    EXPECT_EQ(due->date(), issue->date());
    DataSet &draft = app.DataForm()->SzlakifT_TMP;
    EXPECT_EQ(draft.fieldByName(u"FIZETVE"_s).asInteger(), 1);
    // Only the date parts are compared, so a time of day stored in either field does not matter.
    EXPECT_EQ(draft.fieldByName(u"FIZHATIDO"_s).asDateTime().date(),
              draft.fieldByName(u"ROGZDAT"_s).asDateTime().date());
}
