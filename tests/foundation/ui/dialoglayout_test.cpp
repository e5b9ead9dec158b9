/*
 * Fixes the numbers and decisions behind the message and confirmation dialogs: sizes, button
 * positions, answers and the printer list. The tests call plain functions with plain values, so no
 * window is opened. Sizes are worked out for a scale of 1.0, multiplied by the screen scale and
 * rounded half to even.
 */
#include "foundation/ui/dialoglayout.h"
#include "foundation/ui/tbaseform.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

TEST(DialogLayout, RoundsHalvesToTheEvenNeighbour)
{
    struct Row
    {
        double value;
        int expected;
    };
    // Values just beside a half go to the nearer side; only an exact half looks for the even
    // neighbour, also below zero, where -1.5 becomes -2.
    const Row rows[] = {
        {2.5, 2}, {3.5, 4}, {40.5, 40}, {2.4999, 2}, {2.5001, 3}, {70.0, 70}, {-0.5, 0}, {-1.5, -2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(roundHalfEven(row.value), row.expected);
    }
}

TEST(DialogLayout, MessageLabelIsShorterBesideTheLinkAndScalesWithTheScreen)
{
    struct Row
    {
        bool showLink;
        double dpi;
        int expected;
    };
    // The base heights are 56 without the link and 27 with it. At 1.25 the shorter one is 33.75,
    // which rounds to 34.
    const Row rows[] = {
        {false, 1.0, 56},  {true, 1.0, 27},  {true, 1.5, 40}, // 40.5 goes to the even 40
        {false, 1.25, 70}, {true, 1.25, 34},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.dpi);
        EXPECT_EQ(informationLabelHeight(row.showLink, row.dpi), row.expected);
    }
}

TEST(DialogLayout, OkButtonMovesLeftForAnExtraButtonAndForAnOwnTitle)
{
    // The two shifts do not add up: alone they move the button by 59 and 23, together by 93 and
    // not 82. The four positions are therefore separate values.
    EXPECT_EQ(informationOkLeft(false, false), 226);
    EXPECT_EQ(informationOkLeft(false, true), 167);
    EXPECT_EQ(informationOkLeft(true, false), 203);
    EXPECT_EQ(informationOkLeft(true, true), 133);
    EXPECT_EQ(countdownCaption(u"OK"_s, 3), u"OK (3)"_s);
}

TEST(DialogLayout, ConfirmationHeightFollowsTheListsAskedFor)
{
    struct Row
    {
        const char *name;
        bool printers;
        bool languages;
        bool secondLanguages;
        int allowance;
        double dpi;
        int expected;
    };
    // The language list takes the height to 234 with or without the printers, so the room for the
    // printer list stays. The allowance is added before scaling: (150 + 10) * 1.25 = 200, while
    // adding it afterwards would give 197.5.
    const Row rows[] = {
        {"question only", false, false, false, 0, 1.0, 150},
        {"printers", true, false, false, 0, 1.0, 200},
        {"second language only", false, false, true, 0, 1.0, 200},
        {"second language with style border", false, false, true, 10, 1.0, 210},
        {"printers and language", true, true, false, 0, 1.0, 234},
        {"all lists", true, true, true, 0, 1.0, 269},
        {"language without printers", false, true, false, 0, 1.0, 234},
        {"scaled", false, false, false, 10, 1.25, 200},
        {"scaled half down to even", true, true, false, 0, 1.25, 292}, // 292.5
        {"scaled half up to even", true, true, true, 0, 1.5, 404},     // 403.5
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const ConfirmationLayout layout =
            confirmationLayout(false, row.printers, row.languages, row.secondLanguages,
                               cobtDisabled, cobtDisabled, row.allowance, row.dpi);
        EXPECT_EQ(layout.height, row.expected);
    }
}

TEST(DialogLayout, ButtonPanelKeepsTheVisibleButtonsInTheMiddle)
{
    struct Row
    {
        const char *name;
        bool cancel;
        TConfirmationOtherButtonType other1;
        TConfirmationOtherButtonType other2;
        int expected;
    };
    // The second extra button alone puts the panel at 61, the same place as cancel with both
    // extras, so the position does not follow from the number of visible buttons.
    const Row rows[] = {
        {"yes and no", false, cobtDisabled, cobtDisabled, 153},
        {"with cancel", true, cobtDisabled, cobtDisabled, 108},
        {"with first extra", false, cobtEInvoice, cobtDisabled, 108},
        {"with second extra", false, cobtDisabled, cobtRemotePrint, 61},
        {"cancel and both extras", true, cobtEInvoice, cobtRemotePrint, 61},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(
            confirmationLayout(row.cancel, false, false, false, row.other1, row.other2, 0, 1.0)
                .buttonPanelLeft,
            row.expected);
    }
}

TEST(DialogLayout, StyleAllowanceOnlyForAStyledBorder)
{
    // Both flags must be true and the style must be other than the plain one. The name is trimmed
    // and compared without regard to case, so " windows " counts as plain.
    EXPECT_EQ(styleAllowance(true, u"(01) Korvana"_s, true), 10);
    EXPECT_EQ(styleAllowance(true, u" windows "_s, true), 0); // the plain look, any case
    EXPECT_EQ(styleAllowance(false, u"(01) Korvana"_s, true), 0);
    EXPECT_EQ(styleAllowance(true, u"(01) Korvana"_s, false), 0);
}

TEST(DialogLayout, ConfirmationAnswersByModalResult)
{
    EXPECT_EQ(confirmationAnswer(mrYes), 0);
    EXPECT_EQ(confirmationAnswer(mrNo), 1);
    EXPECT_EQ(confirmationAnswer(mrCancel), 2);
    // A dialog that ends without a choice counts as cancelled, and so does mrOk, which is neither
    // yes nor no.
    EXPECT_EQ(confirmationAnswer(mrNone), 2);
    EXPECT_EQ(confirmationAnswer(mrOk), 2);
    EXPECT_EQ(confirmationAnswer(mrIgnore), 3);
    EXPECT_EQ(confirmationAnswer(mrRetry), 4);
}

TEST(DialogLayout, SameLanguagesAreRefusedOnlyForYesWithTheSecondLanguageTicked)
{
    // The refused case comes first; the rows after it change one argument at a time, and any one
    // of those changes is enough to let the answer through.
    EXPECT_TRUE(refusesSameLanguages(true, true, 1, 1, mrYes));
    EXPECT_FALSE(refusesSameLanguages(true, true, 1, 1, mrNo));
    EXPECT_FALSE(refusesSameLanguages(true, false, 1, 1, mrYes));
    EXPECT_FALSE(refusesSameLanguages(false, true, 1, 1, mrYes));
    EXPECT_FALSE(refusesSameLanguages(true, true, 0, 1, mrYes));
}

TEST(DialogLayout, EveryThreeHundredthStepLetsEventsThrough)
{
    // Position 0 counts as a multiple of 300, so events are let through at the very first step as
    // well.
    for (int position : {0, 300, 600, 900})
        EXPECT_TRUE(stepProcessesEvents(position)) << position;
    for (int position : {1, 299, 301, 599})
        EXPECT_FALSE(stepProcessesEvents(position)) << position;
}

TEST(DialogLayout, PrinterListHoldsTheInstalledPrintersThenThePreviewAndThePdfFile)
{
    const QString preview = u"Print preview"_s;
    const QString pdf = u"Mentés PDF fájlba"_s;
    struct Row
    {
        const char *name;
        QStringList installed;
        QString stored;
        bool fileOutputs;
        QStringList entries;
        QString current;
    };
    // If the stored printer is gone, the first installed one is chosen. With no printer at all the
    // choice falls on the PDF file, although the preview stands before it in the list.
    const Row rows[] = {
        {"the stored printer", {u"Iroda"_s, u"Számla"_s}, u"Számla"_s, true,
         {u"Iroda"_s, u"Számla"_s, preview, pdf}, u"Számla"_s},
        {"a stored printer that is gone is not listed", {u"Iroda"_s}, u"Régi"_s, true,
         {u"Iroda"_s, preview, pdf}, u"Iroda"_s},
        {"no printer: the PDF file", {}, u"Régi"_s, true, {preview, pdf}, pdf},
        {"printers only", {u"Iroda"_s}, QString(), false, {u"Iroda"_s}, u"Iroda"_s},
        {"nothing at all", {}, QString(), false, {}, QString()},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Empty titles leave the preview and the PDF file out of the list.
        const PrinterListEntries list = printerListEntries(
            row.installed, row.stored, row.fileOutputs ? preview : QString(),
            row.fileOutputs ? pdf : QString());
        EXPECT_EQ(list.entries, row.entries);
        EXPECT_EQ(list.printerCount, row.installed.size());
        // The value() call returns an empty string for an index outside the list, so the row
        // without entries can be checked the same way as the others.
        EXPECT_EQ(list.entries.value(list.current), row.current);
    }
}

TEST(DialogLayout, YesWithThePreviewOrThePdfFileChosenAnswersThem)
{
    const PrinterListEntries list =
        printerListEntries({u"Iroda"_s}, QString(), u"Print preview"_s, u"PDF"_s);
    // With one printer, index 0 is the printer, 1 the preview and 2 the PDF file. The two outputs
    // are told apart by their place after the printers, so the order of the entries matters.
    EXPECT_EQ(list.answer(0, crYes), crYes);
    EXPECT_EQ(list.answer(1, crYes), crPreview);
    EXPECT_EQ(list.answer(2, crYes), crPdf);
    // Every other button keeps its answer whatever is chosen.
    EXPECT_EQ(list.answer(2, crNo), crNo);
    EXPECT_EQ(list.answer(1, crIgnore), crIgnore);
    // With nothing chosen the index is -1, and a yes stays a plain yes.
    EXPECT_EQ(list.answer(-1, crYes), crYes);
}
