// A list's command button follows the list: on while it holds rows and the command is wired.

#include "foundation/ui/listcommandstate.h"

#include <QPushButton>
#include <QStandardItemModel>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// A new QPushButton starts enabled, so the first check holds only if enableWhileListed sets the
// state at the call and not just at the next change of the list.
TEST(ListCommandState, TheButtonIsOnWhileTheListHoldsRowsAndItsCommandIsWired)
{
    for (const bool wired : {true, false}) {
        QStandardItemModel list;
        QPushButton button;
        enableWhileListed(&button, &list, wired);
        EXPECT_FALSE(button.isEnabled()) << wired;
        list.appendRow(new QStandardItem(u"Alma"_s));
        EXPECT_EQ(button.isEnabled(), wired);
        list.appendRow(new QStandardItem(u"Körte"_s));
        // One of two rows goes, so a rule that switched the button off at every removal would fail
        // the check below.
        list.removeRow(0);
        EXPECT_EQ(button.isEnabled(), wired); // one row left
        list.removeRow(0);
        EXPECT_FALSE(button.isEnabled());
        list.appendRow(new QStandardItem(u"Szilva"_s));
        list.clear(); // a reset
        EXPECT_FALSE(button.isEnabled());
    }
}

TEST(ListCommandState, AListWithRowsAtTheStartTurnsTheButtonOnAndNoListLeavesItOff)
{
    QStandardItemModel list;
    list.appendRow(new QStandardItem(u"Alma"_s));
    QPushButton button;
    // Switched off first, so only the call itself can turn the button on; nothing in the list
    // changes afterwards.
    button.setEnabled(false);
    enableWhileListed(&button, &list);
    EXPECT_TRUE(button.isEnabled());
    // A second call on the same button with a null list must override the state the first one set.
    enableWhileListed(&button, nullptr);
    EXPECT_FALSE(button.isEnabled());
}
