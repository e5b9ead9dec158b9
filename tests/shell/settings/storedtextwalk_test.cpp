// Names and notes a firm stores, written with markup on purpose, walked through every page and
// window of the running main window (offscreen): each label and hint shows them as written, never
// drawn as rich text (a bold name, a heading, a picture loaded from a path).

#include "tests/shell/settings/pagetextstesting.h"

#include "foundation/ui/tselectform.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QString MarkedName = u"<b>Kiss</b> <img src=x>"_s;
const QString MarkedNote = u"<h1>KIFIZETVE</h1>"_s;

// A word of the stored texts, and the text it stands in when shown as written.
struct Mark
{
    QString word;
    QString written;
};
const Mark Marks[] = {{u"Kiss"_s, u"<b>Kiss</b>"_s}, {u"KIFIZETVE"_s, MarkedNote}};

// The text as a control draws it: rich text as its letters, any other as it stands.
QString drawnText(const QString &text, bool rich)
{
    if (!rich)
        return text;
    QTextDocument document;
    document.setHtml(text);
    return document.toPlainText();
}

// A stored text drawn with its markup taken as markup: a word of it shows without the tags
// around it.
bool drawnAsMarkup(const QString &text, bool rich)
{
    const QString drawn = drawnText(text, rich);
    for (const Mark &mark : Marks) {
        if (drawn.contains(mark.word) && !drawn.contains(mark.written))
            return true;
    }
    return false;
}

bool labelIsRich(const QLabel &label)
{
    return label.textFormat() == Qt::RichText || label.textFormat() == Qt::MarkdownText ||
           (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// A stored text shown as written.
bool drawnAsWritten(const QString &text, bool rich)
{
    const QString drawn = drawnText(text, rich);
    for (const Mark &mark : Marks) {
        if (drawn.contains(mark.written))
            return true;
    }
    return false;
}

// The labels and hints of the window (and of its items and actions) that draw a stored text's
// markup, as "object name: text"; those that show one as written go to written, as "object
// name" or "object name hint".
QStringList storedTextsDrawnAsMarkup(QWidget &window, QSet<QString> &written)
{
    QStringList found;
    const auto tip = [&](const QString &name, const QString &text) {
        const bool rich = Qt::mightBeRichText(text);
        if (drawnAsMarkup(text, rich))
            found.append(name + u" hint: "_s + text);
        else if (drawnAsWritten(text, rich))
            written.insert(name + u" hint"_s);
    };
    QList<QWidget *> widgets = window.findChildren<QWidget *>();
    widgets.prepend(&window);
    for (QWidget *widget : widgets) {
        if (widget != &window && !widget->isVisibleTo(&window))
            continue;
        if (const auto *label = qobject_cast<QLabel *>(widget)) {
            if (drawnAsMarkup(label->text(), labelIsRich(*label)))
                found.append(label->objectName() + u": "_s + label->text());
            else if (drawnAsWritten(label->text(), labelIsRich(*label)))
                written.insert(label->objectName());
        }
        tip(widget->objectName(), widget->toolTip());
        for (const QAction *action : widget->actions())
            tip(action->objectName(), action->toolTip());
        if (const auto *view = qobject_cast<QAbstractItemView *>(widget); view && view->model()) {
            const QAbstractItemModel &model = *view->model();
            for (int row = 0; row < std::min(model.rowCount(), 40); ++row) {
                for (int column = 0; column < model.columnCount(); ++column)
                    tip(view->objectName() + u" row %1"_s.arg(row),
                        model.data(model.index(row, column), Qt::ToolTipRole).toString());
            }
        }
    }
    found.removeDuplicates();
    return found;
}

} // namespace

class StoredTextWalkTest : public PageTextsTest
{
protected:
    // The marked-up names and notes on what the walk shows: the customer (its group, note and
    // comment), the product, the documents' partners, lines and notes, the books and a template.
    void keepMore() override
    {
        db().execute(u"INSERT INTO CUSTOMERGROUP (ID, NAME, COLOR, ISDEFAULT, NOTE) "
                     "VALUES (9801, ?, 255, 0, ?)"_s,
                     {MarkedName, MarkedNote});
        db().execute(u"UPDATE CUSTOMER SET NAME=?, COMMENT=?, CUSTOMERGROUPID=9801 "
                     "WHERE ID=9601"_s,
                     {MarkedName, MarkedNote});
        db().execute(u"UPDATE PRODUCTDESCRIPTION SET NAME=? WHERE PRODUCTID=9701"_s, {MarkedName});
        for (const QString &table : {u"SZLAKIF"_s, u"SZLEVF"_s, u"AJANLF"_s, u"BEBIZF"_s})
            db().execute(u"UPDATE %1 SET VEVONEV=?, SZALLITONEV=?"_s.arg(table),
                         {MarkedName, MarkedName});
        for (const QString &table : {u"SZLAKIF"_s, u"SZLEVF"_s, u"AJANLF"_s, u"BEBIZF"_s})
            db().execute(u"UPDATE %1 SET MEGJEGYZES=?, RENDELESSZAM=?"_s.arg(table),
                         {MarkedNote, u"<b>Kiss</b>"_s});
        for (const QString &table : {u"SZLAKIT"_s, u"SZLEVT"_s, u"AJANLT"_s, u"BEBIZT"_s})
            db().execute(u"UPDATE %1 SET CIKKNEV=?"_s.arg(table), {MarkedName});
        for (const QString &table : {u"INVOICEBOOKS"_s, u"CHESTINBOOKS"_s, u"CHESTOUTBOOKS"_s})
            db().execute(u"UPDATE %1 SET NAME=?"_s.arg(table), {u"<b>Kiss</b>"_s});
        db().execute(u"INSERT INTO SZOLGSABLON (ID, SABLONNAME, SABLON) VALUES (9901, ?, '')"_s,
                     {MarkedName});
    }

    // Ticks the window's shown customer, product and group filters, as a user does: the selection
    // window each opens answered with the marked-up customer or product, a group filter taking
    // the group chosen before.
    void tickStoredTextFilters(QWidget &window)
    {
        static const QRegularExpression filter(
            u"^(CeBszlalist_(vevo|cikk)|Chb\\w*(Customer|Product)Filter\\w*|"
            "Chb(Customer)?GroupFilter_\\w+)$"_s);
        for (QCheckBox *box : window.findChildren<QCheckBox *>()) {
            if (!filter.match(box->objectName()).hasMatch() || box->isChecked() ||
                !box->isVisibleTo(&window) || !box->isEnabled())
                continue;
            QTimer answer;
            answer.setInterval(10);
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto *form = qobject_cast<TSelectForm *>(QApplication::activeModalWidget());
                if (!form)
                    return;
                answer.stop();
                DataSet &rows = *form->DbgSelect()->dataSet();
                if (rows.locate(u"ID"_s, 9601) || rows.locate(u"ID"_s, 9701))
                    form->BuOkClick();
                else
                    form->reject();
            });
            answer.start();
            box->click();
            answer.stop();
            QApplication::processEvents();
        }
    }

    QSet<QString> m_written;
};

// Every page the tree menu opens, with its tabs, settings pages and query panels, and the
// windows its buttons open: the filters ticked on the stored customer and product.
TEST_P(StoredTextWalkTest, EveryPageAndWindowShowsStoredTextsAsWritten)
{
    mainForm().config()->SetCustomerGroupFilterID(9801);
    m_scanOnly = [this](QWidget &window) {
        tickStoredTextFilters(window);
        return storedTextsDrawnAsMarkup(window, m_written);
    };
    QSet<QString> faults;
    forEveryPage([&](QWidget &sheet, const QString &caption) { walk(sheet, caption, faults); },
                 nullptr);
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            walk(*window, window->objectName(), faults);
    }
    // The marked-up customer chosen on a new invoice by the first letters of its name: its
    // group shown beside it, the group's note as its hint.
    mainForm().tabSheetHandler(true, u"MTsNewInvoice"_s, true);
    QApplication::processEvents();
    auto *invoices = mainForm().findChild<TInvoiceFrame *>(u"InvoiceFrame"_s);
    ASSERT_NE(invoices, nullptr);
    invoices->findChild<QPushButton *>(u"BuNewSzamla"_s)->click();
    auto *customer = invoices->findChild<QLineEdit *>(u"DBEvevonev"_s);
    ASSERT_NE(customer, nullptr);
    customer->setFocus();
    QTest::keyClick(customer, Qt::Key_Less);
    auto *typed = invoices->findChild<QLineEdit *>(u"Einput"_s);
    ASSERT_NE(typed, nullptr);
    QTest::keyClicks(typed, u"b>Kiss"_s);
    QTest::keyClick(typed, Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(customer->text(), MarkedName);
    walk(*invoices, u"new invoice"_s, faults);
    QStringList sorted(faults.begin(), faults.end());
    sorted.sort();
    EXPECT_EQ(sorted, QStringList());
    // The walk reached them: the invoice list's, the sent reminders', the remote prints' and the
    // fee list's filters on the customer, the product filter, the group filters, the invoice's
    // note in its view and the partners and notes of the other documents' views.
    for (const QString &place :
         {u"EdSzlalist_vevo hint"_s, u"EdSzlalist_cikk hint"_s,
          u"EdImperativesCustomerFilter hint"_s, u"EdCustomerFilter_RPList hint"_s,
          u"EdEnvFeeQByCodeCustomerFilter hint"_s, u"EdEnvFeeQByCodeProductFilter hint"_s,
          u"LaGroupFilter_Credits"_s, u"DBMnote hint"_s, u"DBTVevoNev"_s, u"DBTSzallitoNev"_s,
          u"DBTMegjegyzes"_s, u"PaCustomerGroupDisplay_CreateInvoice"_s,
          u"PaCustomerGroupDisplay_CreateInvoice hint"_s})
        EXPECT_TRUE(m_written.contains(place)) << place.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Hungarian, StoredTextWalkTest,
                         ::testing::Values(ShippedLanguage{"KVI_hungarian", "Magyar"}),
                         [](const auto &info) { return std::string(info.param.file + 4); });
