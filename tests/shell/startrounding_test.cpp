// The rounding of the first start: the database's default rounding method is the base rounding
// as soon as the main window has started, and the lines typed on a new invoice round by it.

#include "shelltesting.h"

#include "data/datamodule/tdataform.h"
#include "foundation/numbers/rounding.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

int gridColumn(const TKvDBGridXE &grid, const QString &field)
{
    const DataSetModel *model = grid.dataModel();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->fieldAt(c)->name().compare(field, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

} // namespace

TEST_F(ShellTest, TheFirstStartRoundsTheLinesOfANewInvoiceByTheDefaultMethod)
{
    LedgoraApplication &app = startedAsAdministrator();
    TMainForm &mainForm = *app.MainForm();

    // The default method of a new installation: whole forints, within 0.009.
    const TRoundDataStorage base = mainForm.BaseRoundData();
    for (const TRoundData &data :
         {base.UnitPriceData, base.SubtotalData, base.TotalData, base.PayableData}) {
        EXPECT_EQ(data.Precision, 0);
        EXPECT_EQ(data.FormatString, GetFormatStringByPrecision(0));
    }
    EXPECT_DOUBLE_EQ(base.Sensitivity, 0.009);
    EXPECT_FALSE(base.RoundToFive);
    EXPECT_TRUE(base.RoundToFiveOnlyCash);

    // A free line typed on a new invoice, its price 2000.01 and then half off: 1000.005,
    // within the default method's sensitivity of 1000.
    auto *page = mainForm.findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(page, nullptr);
    mainForm.tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    page->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
    auto *items = page->findChild<TKvDBGridXE *>(u"DbgInvoiceItem"_s);
    auto *input = page->findChild<QLineEdit *>(u"Einput"_s);
    ASSERT_TRUE(items && input);
    QTest::keyClick(items, Qt::Key_M);
    QTest::keyClicks(input, u"unka"_s);
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_EQ(db().scalar(u"SELECT COUNT(*) FROM SZLAKIT_TMP"_s).toInt(), 1);
    const auto typeInto = [&](const QString &field, const QString &typed) {
        const int column = gridColumn(*items, field);
        ASSERT_GE(column, 0) << field.toStdString();
        items->setCurrentIndex(items->dataModel()->index(0, column));
        QTest::keyClick(items, typed.front().toLatin1());
        auto *cell = items->viewport()->findChild<QLineEdit *>();
        ASSERT_NE(cell, nullptr);
        cell->selectAll();
        QTest::keyClicks(cell, typed);
        QTest::keyClick(cell, Qt::Key_Return);
        // The closed cell editor goes before the next cell opens its own.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    typeInto(u"Egysegar_Origin"_s, u"2000"_s + QLocale().decimalPoint() + u"01"_s);
    typeInto(u"KEDVEZMENY"_s, u"50"_s);
    page->findChild<QPushButton *>(u"BuSaveTetel"_s)->click();

    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT KEDVEZMENY FROM SZLAKIT_TMP"_s).toDouble(), 50);
    EXPECT_DOUBLE_EQ(db().scalar(u"SELECT EGYSEGAR FROM SZLAKIT_TMP"_s).toDouble(), 1000);
}
