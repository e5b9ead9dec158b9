// What a user types into a number field, key by key, in the real main window offscreen, in
// Hungarian, English and German: an invoice line's quantity cell, the quotation's deposit-amount
// window and the final invoice's deposit window read it alike, and text that is no number, or
// could be two, is refused in words while the field stays open with it.

#include "tests/shell/shelltesting.h"
#include "tests/shell/typednumbercases.h"

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "foundation/translation/tkorvlanguage.h"
#include "foundation/ui/balloonwidget.h"
#include "foundation/ui/tkvdbgridxe.h"
#include "invoice/editor/ui/tdepositforms.h"
#include "invoice/editor/ui/tinvoiceframe.h"
#include "shell/tmainform.h"
#include "webshop/wsdataform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

using namespace Qt::StringLiterals;

namespace typednumbers {

using namespace typednumbercases;

class TypedNumbersPageTest : public ShellTest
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
        const int forint = db().scalar(u"SELECT ID FROM CURRENCY WHERE CODE='HUF'"_s).toInt();
        const int vat27 = db().scalar(u"SELECT MIN(ID) FROM TAX WHERE TAXVALUE=27"_s).toInt();
        const int product = app.DataForm()->GetNewID();
        db().execute(u"INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, "
                     "ACTIVEITEM, QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, 10, ?, 0, 0, 1, "
                     "0, 27, ?, 'db', '5990901')"_s,
                     {product, forint, vat27});
        db().execute(
            u"INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"_s,
            {product, u"Csavar"_s});
        if (app.WSDataForm()->ProductT().isActive())
            app.WSDataForm()->ProductT().refresh();
    }
    void TearDown() override
    {
        QLocale::setDefault(m_keptLocale);
        ShellTest::TearDown();
    }

    void speak(const Language &language)
    {
        typednumbercases::speak(*m_application->MainForm(), language,
                                QStringLiteral(LEDGORA_LANGUAGE_DIR));
    }

    template <typename T>
    T *control(const QString &name)
    {
        T *found = m_page->findChild<T *>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }

    // The last message shown since `before` messages; empty: none.
    QString saidSince(qsizetype before) const
    {
        return m_dialogs.shown.size() > before ? m_dialogs.shown.last().text : QString();
    }

    static int columnOf(const TKvDBGridXE &grid, const QString &field)
    {
        const DataSetModel *model = grid.dataModel();
        for (int column = 0; column < model->columnCount(); ++column)
            if (model->fieldAt(column)->name().compare(field, Qt::CaseInsensitive) == 0)
                return column;
        return -1;
    }

    // The open cell editor of the grid; null: none.
    static QLineEdit *openCell(TKvDBGridXE &grid)
    {
        for (QLineEdit *open : grid.viewport()->findChildren<QLineEdit *>())
            if (open->isVisibleTo(&grid))
                return open;
        return nullptr;
    }

    TInvoiceFrame *m_page = nullptr;
    const QLocale m_keptLocale;
};

// The quantity cell of an invoice line: the cell opened by a key, what it holds replaced key by
// key, Enter. A number is stored; refused text is told and stays in the open cell, the line
// keeping its quantity.
TEST_F(TypedNumbersPageTest, TheQuantityCellOfAnInvoiceLineReadsEveryLanguageAlike)
{
    for (const Language &language : languages) {
        SCOPED_TRACE(language.file);
        speak(language);
        control<QPushButton>(u"BuNewSzamla"_s)->click();
        control<QPushButton>(u"BuBarcodeInit"_s)->click();
        auto *barcode = control<QLineEdit>(u"EdBarcodeInput"_s);
        QTest::keyClicks(barcode, u"5990901"_s);
        QTest::keyClick(barcode, Qt::Key_Return);
        control<QPushButton>(u"BuBarcodeInit"_s)->click();
        QCoreApplication::processEvents();
        auto *lines = control<TKvDBGridXE>(u"DbgInvoiceItem"_s);
        ASSERT_EQ(lines->dataModel()->rowCount(), 1);
        const QModelIndex quantity = lines->dataModel()->index(0, columnOf(*lines, u"MENNYISEG"_s));
        double stored = 1;
        for (const Typed &typed : typedTexts) {
            SCOPED_TRACE(typed.text.toStdString());
            lines->setCurrentIndex(quantity);
            lines->setFocus();
            QTest::keyClick(lines, Qt::Key_1);
            QLineEdit *cell = openCell(*lines);
            ASSERT_NE(cell, nullptr);
            cell->selectAll();
            QTest::keyClick(cell, Qt::Key_Delete);
            // Key by key, with what a balloon says at a key.
            BalloonWidget *hint = m_application->MainForm()->InformationBalloon();
            ASSERT_NE(hint, nullptr);
            hint->hide();
            QString balloon;
            for (const QChar key : typed.text) {
                QTest::keyClicks(cell, QString(key));
                if (hint->isVisible() && balloon.isEmpty())
                    balloon = hint->message();
            }
            const qsizetype before = m_dialogs.shown.size();
            QTest::keyClick(cell, Qt::Key_Return);
            QCoreApplication::processEvents();
            if (typed.text == u"1e3"_s) {
                // A letter in a number cell is refused at its key, in words: the cell shows and
                // stores 13.
                EXPECT_EQ(balloon,
                          m_application->MainForm()->Language().getvalue(u"WrongNumberError"_s));
                EXPECT_EQ(saidSince(before), QString());
                stored = 13;
            } else if (typed.read) {
                stored = *typed.read;
                EXPECT_EQ(balloon, QString());
                EXPECT_EQ(saidSince(before), QString());
            } else {
                expectRefusal(language, typed.text, saidSince(before));
                QLineEdit *still = openCell(*lines);
                ASSERT_NE(still, nullptr) << "the cell closed";
                QTest::keyClick(still, Qt::Key_Escape);
                QCoreApplication::processEvents();
            }
            EXPECT_DOUBLE_EQ(quantity.data(Qt::EditRole).toDouble(), stored);
        }
        m_dialogs.confirmationAnswers = {crYes};
        control<QPushButton>(u"BuCancelszamla"_s)->click();
    }
}

// The quotation's deposit-amount window (a 39,38 € quotation, the full price unticked) and the
// final invoice's deposit window (2 000 000 usable): the amount typed key by key, OK. An amount
// above zero is taken as typed; refused text is told in words and the window stays open.
TEST_F(TypedNumbersPageTest, TheDepositWindowsReadEveryLanguageAlike)
{
    for (const Language &language : languages) {
        SCOPED_TRACE(language.file);
        speak(language);
        for (const Typed &typed : typedTexts) {
            SCOPED_TRACE(typed.text.toStdString());
            {
                TDepositInputForm window(m_application->MainForm());
                window.Prepare(u"€"_s, 39.38);
                window.show();
                window.findChild<QCheckBox *>(u"ChbFullPrice"_s)->setChecked(false);
                auto *amount = window.findChild<QLineEdit *>(u"EdDeposit"_s);
                amount->setFocus();
                QTest::keyClicks(amount, typed.text);
                EXPECT_EQ(amount->text(), typed.text); // no key is dropped
                const qsizetype before = m_dialogs.shown.size();
                QTest::keyClick(amount, Qt::Key_Return);
                if (typed.read && *typed.read > 0) {
                    EXPECT_EQ(window.result(), QDialog::Accepted);
                    EXPECT_DOUBLE_EQ(window.Result(true), *typed.read);
                    EXPECT_EQ(saidSince(before), QString());
                } else {
                    EXPECT_TRUE(window.isVisible());
                    EXPECT_NE(window.result(), QDialog::Accepted);
                    if (typed.read) // -3
                        EXPECT_EQ(saidSince(before),
                                  m_application->MainForm()->Language().getvalue(
                                      u"ValueNullOrNegativeError"_s));
                    else
                        expectRefusal(language, typed.text, saidSince(before));
                    EXPECT_EQ(amount->text(), typed.text);
                }
            }
            {
                TSelectCustomerDepositForm window(m_application->MainForm());
                InvoiceDepositDeduction::ChoiceRequest request;
                request.customerName = u"Vevő Kft."_s;
                request.maxGross = 2000000;
                UsableDeposit deposit;
                deposit.id = 3;
                deposit.usableGross = 2000000;
                window.Prepare(request, {deposit});
                window.show();
                auto *amount = window.findChild<QLineEdit *>(u"EdDeposit"_s);
                auto *ok = window.findChild<QPushButton *>(u"BuOK"_s);
                amount->setFocus();
                amount->selectAll();
                QTest::keyClick(amount, Qt::Key_Delete);
                QTest::keyClicks(amount, typed.text);
                EXPECT_EQ(amount->text(), typed.text);
                const qsizetype before = m_dialogs.shown.size();
                if (typed.read && *typed.read > 0) {
                    ok->click();
                    EXPECT_EQ(window.result(), QDialog::Accepted);
                    ASSERT_TRUE(window.Choice().has_value());
                    EXPECT_DOUBLE_EQ(window.Choice()->amount, *typed.read);
                } else if (typed.read || typed.text.isEmpty()) {
                    // Nothing, or an amount below zero: OK waits for another, shown in red.
                    EXPECT_FALSE(ok->isEnabled());
                    EXPECT_FALSE(window.Choice().has_value());
                } else {
                    ok->click();
                    EXPECT_NE(window.result(), QDialog::Accepted);
                    EXPECT_TRUE(window.isVisible());
                    expectRefusal(language, typed.text, saidSince(before));
                }
            }
        }
    }
}

} // namespace typednumbers
