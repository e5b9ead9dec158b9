#pragma once

#include "data/datamodule/tdataform.h"
#include "foundation/db/connection.h"
#include "shell/ledgoraapplication.h"
#include "webshop/wsdataform.h"

#include "foundation/ui/tkvdbgridxe.h"
#include "foundation/ui/tselectform.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

// What the tests of the document pages in the real main window share: a product to choose and
// the parties typed into an editor tab.
namespace DocumentPageTesting {

// A product with ten in stock, 27 % VAT, the unit "db" and the barcode.
inline int addProduct(LedgoraApplication &app, const QString &name, double price,
                      const QString &barcode)
{
    TDataForm &data = *app.DataForm();
    const int id = data.GetNewID();
    data.DataBase.execute(
        QStringLiteral("INSERT INTO PRODUCT (ID, LISTPRICE, CURRENCYID, STATUS, WSPRODUCT, "
                       "ACTIVEITEM, QUANTITY, TAX, TAXID, QU, BARCODE) VALUES (?, ?, 0, 0, 0, 1, "
                       "10, 27, 0, 'db', ?)"),
        {id, price, barcode});
    data.DataBase.execute(
        QStringLiteral(
            "INSERT INTO PRODUCTDESCRIPTION (PRODUCTID, LOCALE, NAME) VALUES (?, 'hu', ?)"),
        {id, name});
    if (app.WSDataForm()->ProductT().isActive())
        app.WSDataForm()->ProductT().refresh();
    return id;
}

// The page's control of the name; a missing one fails the test.
template <typename T>
T *control(QWidget &page, const QString &name)
{
    T *found = page.findChild<T *>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// As typed (the key clicks of the test library take no accented letters), and left.
inline void type(QWidget &page, const QString &name, const QString &text)
{
    auto *edit = page.findChild<QLineEdit *>(name);
    ASSERT_NE(edit, nullptr) << name.toStdString();
    edit->setText(text);
    Q_EMIT edit->textEdited(text);
    Q_EMIT edit->editingFinished();
}

// The issuer's and the customer's blocks filled.
inline void typeParties(QWidget &page)
{
    type(page, QStringLiteral("DBESzallitoNev"), QStringLiteral("Kovács Kft."));
    type(page, QStringLiteral("DBESzallitoIrsz"), QStringLiteral("1111"));
    type(page, QStringLiteral("DBESzallitoVaros"), QStringLiteral("Budapest"));
    type(page, QStringLiteral("DBESzallitoCim"), QStringLiteral("Fő utca 1."));
    type(page, QStringLiteral("DBESzallitoAdoszam"), QStringLiteral("12345678-2-41"));
    type(page, QStringLiteral("DBEVevoNev"), QStringLiteral("Szabó Anna"));
    type(page, QStringLiteral("DBEVevoIrsz"), QStringLiteral("6720"));
    type(page, QStringLiteral("DBEVevoVaros"), QStringLiteral("Szeged"));
    type(page, QStringLiteral("DBEVevoCim"), QStringLiteral("Tisza utca 2."));
}

// Answers the selection window when it opens: the row of the id, or cancelled (0); counts the
// windows that opened.
inline void answerSelectWindow(int id, int &opened)
{
    QTimer::singleShot(0, [id, &opened] {
        auto *form = qobject_cast<TSelectForm *>(QApplication::activeModalWidget());
        if (!form)
            return;
        ++opened;
        if (id > 0 && form->DbgSelect()->dataSet()->locate(QStringLiteral("ID"), id))
            form->BuOkClick();
        else
            form->reject();
    });
}

// Keys go where the user's focus is, the window's events handled after each.
inline void focusedKey(Qt::Key pressed)
{
    QWidget *focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr);
    QTest::keyClick(focused, pressed);
    QCoreApplication::processEvents();
}

inline void focusedKeys(const QString &text)
{
    for (QChar c : text) {
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, c.toLatin1());
        QCoreApplication::processEvents();
    }
}

// Three products of one beginning and another: "Csavar M4", "M5", "M6" (10, 20, 30) and
// "Alátét"; the first id is returned.
inline int addThreeScrews(LedgoraApplication &app)
{
    const int first = addProduct(app, QStringLiteral("Csavar M4"), 10, QStringLiteral("111"));
    addProduct(app, QStringLiteral("Csavar M5"), 20, QStringLiteral("222"));
    addProduct(app, QStringLiteral("Csavar M6"), 30, QStringLiteral("333"));
    addProduct(app, QStringLiteral("Alátét"), 5, QStringLiteral("444"));
    return first;
}

// In the open pick panel with its name box focused (the screws' "csav" typed, the first shown,
// the list holding the three), the keys move to the second: Down, Page Down to the third, Up.
// Enter is the caller's.
inline void moveToTheSecondScrew(QWidget &panel)
{
    const auto shown = [&panel] {
        auto *line = panel.findChild<QLabel *>(QStringLiteral("PaEnterText"));
        return line ? line->text() : QString();
    };
    EXPECT_EQ(shown(), QStringLiteral("Csavar M4"));
    auto *list = panel.findChild<TKvDBGridXE *>(QStringLiteral("DbgInputValue"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->model()->rowCount(), 3);
    focusedKey(Qt::Key_Down);
    EXPECT_EQ(shown(), QStringLiteral("Csavar M5"));
    focusedKey(Qt::Key_PageDown);
    EXPECT_EQ(shown(), QStringLiteral("Csavar M6"));
    focusedKey(Qt::Key_Up);
    EXPECT_EQ(shown(), QStringLiteral("Csavar M5"));
}

} // namespace DocumentPageTesting
