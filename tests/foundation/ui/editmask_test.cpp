// The data modules' edit masks on edit controls: their letters in Qt's, the text typed under
// them, and the value stored without the literals a mask does not keep.

#include "foundation/ui/editmask.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(EditMask, TheMasksLettersBecomeQtsAndItsLiteralsStay)
{
    const struct
    {
        QString editMask;
        QString inputMask;
    } cases[] = {
        {EditMask::TaxNumber, u"00000000-0-00;_"_s},
        {u"AAAA-AAAA-AAAA-AAAA;0;_"_s, u"NNNN-NNNN-NNNN-NNNN;_"_s},
        {u">LL 000;1;*"_s, u">AA 999;*"_s},
        // Qt's own mask letters stand as literals; an escaped mask letter too.
        {u"0H\\0;1;_"_s, u"9\\H\\0;_"_s},
        {QString(), QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EditMask::inputMask(c.editMask), c.inputMask) << c.editMask.toStdString();
}

TEST(EditMask, ATaxNumberIsTypedWithItsDashesAndStoredWithoutThem)
{
    QLineEdit edit;
    EditMask::apply(edit, EditMask::TaxNumber);
    edit.setCursorPosition(0);
    QTest::keyClicks(&edit, u"12345676241"_s);
    EXPECT_EQ(edit.displayText(), u"12345676-2-41"_s);
    EXPECT_EQ(EditMask::storedText(edit, EditMask::TaxNumber), u"12345676241"_s);
    // Nothing typed is nothing stored; a stored number shows with its dashes.
    edit.clear();
    EXPECT_EQ(EditMask::storedText(edit, EditMask::TaxNumber), QString());
    edit.setText(u"87654321123"_s);
    EXPECT_EQ(edit.displayText(), u"87654321-1-23"_s);

    // Without the mask the number stays as it was stored.
    EditMask::apply(edit, QString());
    EXPECT_TRUE(edit.inputMask().isEmpty());
    EXPECT_EQ(edit.text(), u"87654321123"_s);
    EXPECT_EQ(EditMask::storedText(edit, QString()), u"87654321123"_s);
}
