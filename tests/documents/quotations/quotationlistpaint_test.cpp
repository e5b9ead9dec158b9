// The quotation list's cells: a deleted quotation silver and struck out, a part-paid one's paid
// column in the instalment colour, the pictures of the "made from it" and currency columns; and
// the real list drawing a deleted row pale where a live row is dark.

#include "quotationpagetesting.h"

#include "salesdocs/quotations/ui/quotationlistpaint.h"

#include "salesdocs/quotations/ui/tquotationcreditspanel.h"
#include "invoice/register/paymentreminders.h"
#include "foundation/settings/tconfig.h"
#include "foundation/ui/colormath.h"
#include "foundation/ui/tkvdbgridxe.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QImage>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(QuotationListPaint, EachCellFollowsItsRowsState)
{
    const QColor instalment(0x00, 0x80, 0xC0);
    const QColor silver(0xC0, 0xC0, 0xC0);
    const struct
    {
        const char *name;
        QString field;
        int type, paid, invoiceFrom, foreign;
        QColor pen;
        bool strikeOut;
        QString icon;
        bool textShown, keep;
    } rows[] = {
        {"live row", u"VEVONEV"_s, 0, 0, 0, 0, {}, false, {}, true, false},
        {"deleted row", u"VEVONEV"_s, 3, 0, 0, 0, silver, true, {}, true, false},
        {"part paid", u"FizetveDisplay"_s, 0, 2, 0, 0, instalment, false, {}, true, false},
        {"part paid, other column", u"VEVONEV"_s, 0, 2, 0, 0, {}, false, {}, true, false},
        {"paid", u"FizetveDisplay"_s, 0, 1, 0, 0, {}, false, {}, true, false},
        {"deleted and part paid", u"FizetveDisplay"_s, 3, 2, 0, 0, silver, true, {}, true, false},
        {"nothing made", u"INVOICEFROMTHIS"_s, 0, 0, 0, 0, {}, false, {}, false, false},
        {"invoice made", u"INVOICEFROMTHIS"_s, 0, 0, 1, 0, {}, false, u"IM_InvoiceFromThis"_s,
         false, false},
        {"deposit made", u"INVOICEFROMTHIS"_s, 0, 0, 2, 0, {}, false,
         u"IM_DepositInvoiceFromThis"_s, false, false},
        {"unknown mark", u"INVOICEFROMTHIS"_s, 0, 0, 7, 0, {}, false, {}, false, true},
        {"foreign currency", u"EXPORTSZAMLA"_s, 0, 0, 0, 1, {}, false, u"IM_Deviza"_s, false,
         false},
        {"home currency", u"EXPORTSZAMLA"_s, 0, 0, 0, 0, {}, false, {}, false, false},
    };
    for (const auto &row : rows) {
        const QuotationListCellPaint paint = quotationListCellPaint(
            row.field, row.type, row.paid, row.invoiceFrom, row.foreign, instalment);
        EXPECT_EQ(paint.pen, row.pen) << row.name;
        EXPECT_EQ(paint.strikeOut, row.strikeOut) << row.name;
        EXPECT_EQ(paint.icon, row.icon) << row.name;
        EXPECT_EQ(paint.textShown, row.textShown) << row.name;
        EXPECT_EQ(paint.keepAsPainted, row.keep) << row.name;
    }
}

// The darkest grey level of the text in a cell of the list.
int darkest(TKvDBGridXE &grid, int row, int column)
{
    const QImage image = grid.viewport()->grab().toImage();
    QRect cell = grid.visualRect(grid.model()->index(row, column));
    cell.adjust(2, 2, -2, -2);
    int level = 255;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            level = std::min(level, qGray(image.pixel(x, y)));
    return level;
}

TEST_F(QuotationPageTest, TheListDrawsADeletedQuotationPale)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int deleted = closedQuotation(page);
    closedQuotation(page);
    db().execute(u"UPDATE AJANLF SET SZAMLATIP=3 WHERE ID=?"_s, {deleted});
    control<QTabWidget>(page, u"PcQuotation"_s)->setCurrentIndex(1);
    control<QCheckBox>(page, u"ChBdelfilter_QuotationList"_s)->setChecked(true);
    page.CreateQuotationList();
    auto *grid = control<TKvDBGridXE>(page, u"DbgQuotationList"_s);
    ASSERT_EQ(grid->model()->rowCount(), 2);
    grid->resize(1200, 300);
    DataSet &list = *grid->dataSet();
    ASSERT_TRUE(list.locate(u"ID"_s, deleted));
    const int deletedRow = list.recNo() - 1;
    // The live row becomes the current one, so the deleted row is drawn on the plain background.
    list.setRecNo(deletedRow == 0 ? 2 : 1);
    QApplication::processEvents();
    // The customer's name column: the deleted row's text is silver, never dark.
    EXPECT_GT(darkest(*grid, deletedRow, 3), 150);
}

} // namespace

namespace {

class QuotationCreditsPanelTest : public QuotationPageTest
{
protected:
    // Whether a cell of the grid holds a clearly red pixel.
    static bool redIn(TKvDBGridXE &grid, int row, int column)
    {
        const QImage image = grid.viewport()->grab().toImage();
        const QRect cell = grid.visualRect(grid.model()->index(row, column));
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 150 && c.green() < 90 && c.blue() < 90)
                    return true;
            }
        return false;
    }
};

// The search follows the order: the number's order finds the row, a number not listed paints
// the box pale red; the date orders have no search.
TEST_F(QuotationCreditsPanelTest, TheSearchFindsTheRowOfTheOrdersColumn)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    QList<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.append(closedQuotation(page));
    TQuotationCreditsPanel &panel = page.Credits();
    panel.CreateCreditList();
    DataSet &list = app.DataForm()->QuotationCreditListQ;
    ASSERT_EQ(list.recordCount(), 3);
    auto *order = panel.findChild<QComboBox *>(u"CobCreditListOrder"_s);
    auto *search = panel.findChild<QLineEdit *>(u"EdSearch_CreditList"_s);
    ASSERT_NE(search, nullptr);
    order->setCurrentIndex(1);
    EXPECT_FALSE(search->isEnabled());
    order->setCurrentIndex(2);
    ASSERT_TRUE(search->isEnabled());
    const QColor normal = search->palette().color(QPalette::Base);
    const QString number =
        db().scalar(u"SELECT SORSZAM FROM AJANLF WHERE ID=?"_s, {ids[1]}).toString();
    list.first();
    search->setText(number);
    EXPECT_EQ(list.fieldByName(u"ID"_s).asInteger(), ids[1]);
    EXPECT_EQ(search->palette().color(QPalette::Base), normal);
    search->setText(u"999999"_s);
    EXPECT_EQ(search->palette().color(QPalette::Base), toQColor(0x758AFF));
    search->clear();
    EXPECT_EQ(search->palette().color(QPalette::Base), normal);
}

// An overdue unpaid quotation is drawn in the unpaid colour; one not yet due in the plain text
// colour even though it is unpaid.
TEST_F(QuotationCreditsPanelTest, OnlyOverdueRowsTakeTheUnpaidColour)
{
    LedgoraApplication &app = startedAsAdministrator();
    addProduct(app, u"Csavar M6"_s, 120, u"5990001"_s);
    TQuotationFrame &page = quotationPage(app);
    const int overdue = closedQuotation(page);
    const int notDue = closedQuotation(page);
    closedQuotation(page); // the current row
    db().execute(u"UPDATE AJANLF SET FIZHATIDO=? WHERE ID=?"_s,
                 {QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)), overdue});
    db().execute(u"UPDATE AJANLF SET FIZHATIDO=? WHERE ID<>?"_s,
                 {QDateTime(QDate::currentDate().addDays(3), QTime(0, 0)), overdue});
    app.MainForm()->config()->SetUnpayableInvoiceColor(0x0000FF); // red
    control<QTabWidget>(page, u"PcQuotation"_s)->setCurrentIndex(1);
    TQuotationCreditsPanel &panel = page.Credits();
    panel.CreateCreditList();
    panel.show();
    panel.resize(1400, 500);
    auto *grid = panel.findChild<TKvDBGridXE *>(u"DbgCredits"_s);
    QApplication::processEvents();
    ASSERT_GT(grid->viewport()->height(), 60);
    DataSet &list = app.DataForm()->QuotationCreditListQ;
    ASSERT_EQ(list.recordCount(), 3);
    const auto rowOf = [&list](int id) {
        EXPECT_TRUE(list.locate(u"ID"_s, id));
        return list.recNo() - 1;
    };
    const int overdueRow = rowOf(overdue), notDueRow = rowOf(notDue);
    list.setRecNo(3 - overdueRow - notDueRow + 1);
    QApplication::processEvents();
    EXPECT_TRUE(redIn(*grid, overdueRow, 1));
    EXPECT_FALSE(redIn(*grid, notDueRow, 1));
}

} // namespace

namespace {

// The template button opens the reminders' window over the pro forma template: its subject is
// stored in the pro forma table, the reminders' template stays as it was, and the shared server
// setting is stored.
TEST_F(QuotationCreditsPanelTest, TheTemplateButtonEditsTheProformaEmailTemplate)
{
    LedgoraApplication &app = startedAsAdministrator();
    TQuotationFrame &page = quotationPage(app);
    TQuotationCreditsPanel &panel = page.Credits();
    const QString proformaTable = emailTemplateTable(EmailTemplateKind::Proforma);
    const QString reminderTable = emailTemplateTable(EmailTemplateKind::Reminder);
    const QString reminderSubject =
        db().scalar(u"SELECT SUBJECT FROM "_s + reminderTable).toString();
    auto *button = panel.findChild<QPushButton *>(u"SetProformaTemplates"_s);
    ASSERT_NE(button, nullptr);
    bool opened = false;
    QTimer::singleShot(0, button, [&] {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || window->objectName() != u"ImperativeTemplateForm"_s)
            return;
        opened = true;
        auto *pages = window->findChild<QTabWidget *>(u"PgImperative"_s);
        EXPECT_FALSE(pages->isTabVisible(0)); // no letter over a pro forma request
        EXPECT_EQ(pages->currentIndex(), 1);
        window->findChild<QLineEdit *>(u"EdEmailSubject"_s)->setText(u"Díjbekérő #szamlaszam#"_s);
        window->findChild<QLineEdit *>(u"EdSMTPHost"_s)->setText(u"smtp.ceg.hu"_s);
        window->findChild<QPushButton *>(u"BuClose1"_s)->click();
    });
    button->click();
    QApplication::processEvents();
    ASSERT_TRUE(opened);
    EXPECT_EQ(db().scalar(u"SELECT SUBJECT FROM "_s + proformaTable).toString(),
              u"Díjbekérő #szamlaszam#"_s);
    EXPECT_EQ(db().scalar(u"SELECT SUBJECT FROM "_s + reminderTable).toString(), reminderSubject);
    EXPECT_EQ(app.MainForm()->config()->GetImperative_Email_SMTP(), u"smtp.ceg.hu"_s);
}

} // namespace
