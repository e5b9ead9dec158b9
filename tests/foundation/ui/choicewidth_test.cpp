// A choice box keeps room for its widest entry, through new entries, texts and fonts.

#include "foundation/ui/choicewidth.h"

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
