// A choice box keeps room for its widest entry, through new entries, texts and fonts.

#include "foundation/ui/choicewidth.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The texts of the box that do not fit the place its chosen entry is drawn in.
QStringList elidedEntries(const QComboBox &box)
{
    QStyleOptionComboBox option;
    option.initFrom(&box);
    const QRect room =
        box.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField,
                                    &box);
    QStringList found;
    for (int index = 0; index < box.count(); ++index)
        if (box.fontMetrics().horizontalAdvance(box.itemText(index)) > room.width())
            found.append(box.itemText(index));
    return found;
}

} // namespace

// A box squeezed by a row narrower than its entries (and one of a fixed width) is widened to
// show each whole: as built, after an entry's text changes (a new language), after a longer
// entry is added and after a larger font; its own least width stays when its entries are short.
TEST(ChoiceWidthTest, AChoiceShowsItsWidestEntryWholeThroughChanges)
{
    for (const bool fixed : {false, true}) {
        SCOPED_TRACE(fixed ? "fixed width" : "in a row");
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *box = new QComboBox(&window);
        box->addItems({u"Issuing date"_s, u"Fulfilment"_s});
        if (fixed)
            box->setFixedWidth(40);
        row->addWidget(box);
        window.resize(60, 30);
        keepEntriesWhole(box);
        window.show();
        window.adjustSize();
        const auto fits = [&] {
            QApplication::processEvents();
            window.adjustSize();
            EXPECT_EQ(elidedEntries(*box), QStringList());
        };
        fits();
        box->setItemText(1, u"Teljesítés dátuma szerint"_s);
        fits();
        box->addItem(u"Fizetési határidő és teljesítés dátuma"_s);
        fits();
        QFont larger = box->font();
        larger.setPointSizeF(larger.pointSizeF() * 1.6);
        box->setFont(larger);
        fits();
    }
    QComboBox wide;
    wide.setMinimumWidth(300);
    wide.addItems({u"A"_s, u"B"_s});
    keepEntriesWhole(&wide);
    EXPECT_EQ(wide.minimumWidth(), 300);
}

// A narrow box of a form (a country among the address fields) opens its list as wide as its
// longest entry: each entry shows whole, also one added later; the closed box keeps its width.
TEST(ChoiceWidthTest, ANarrowBoxOpensItsListWithEveryEntryWhole)
{
    QWidget window;
    auto *box = new QComboBox(&window);
    box->setEditable(true);
    box->setGeometry(10, 10, 130, 24);
    box->addItems({u"Andorra"_s, u"Antigua és Barbuda"_s, u"Argentína"_s});
    openEntriesWhole(box);
    box->addItem(u"Közép-afrikai Köztársaság"_s);
    window.resize(400, 300);
    window.show();
    box->showPopup();
    QApplication::processEvents();
    QAbstractItemView *list = box->view();
    ASSERT_TRUE(list->isVisible());
    for (int row = 0; row < box->count(); ++row) {
        const QString entry = box->itemText(row);
        SCOPED_TRACE(entry.toStdString());
        const QRect item = list->visualRect(box->model()->index(row, 0));
        EXPECT_GE(item.width(), list->fontMetrics().horizontalAdvance(entry));
        EXPECT_LE(item.right(), list->viewport()->width());
    }
    box->hidePopup();
    EXPECT_EQ(box->width(), 130);
}
