/*
 * Runs small throwing functions through runGuarded and checks that nothing escapes from it. A
 * cancellation made by abortSilently vanishes, while other errors go to the function given to
 * setExceptionHandler or, with none set, to a message that the fixture's dialogs object records.
 * The message test therefore needs that no handler is left over from the tests before it.
 */
#include "foundation/db/dberror.h"
#include "foundation/ui/slotguard.h"

#include "dialogtesting.h"

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

class SlotGuardTest : public UiEnvironmentTest
{
};

} // namespace

TEST_F(SlotGuardTest, UserCancellationEndsTheWorkWithoutAWord)
{
    int handled = 0;
    setExceptionHandler([&](QWidget *, std::exception_ptr) { ++handled; });
    bool after = false;

    runGuarded(nullptr, [&] {
        abortSilently();
        // Reached only if abortSilently returned, so a true value would mean that the work went on
        // after the cancellation.
        after = true;
    });

    EXPECT_FALSE(after);
    EXPECT_EQ(handled, 0);
    EXPECT_TRUE(dialogs.shown.isEmpty());
}

TEST_F(SlotGuardTest, OtherErrorsReachTheCentralHandlerWithTheirWidget)
{
    QWidget window;
    QWidget *seenContext = nullptr;
    QString seenText;
    setExceptionHandler([&](QWidget *context, std::exception_ptr error) {
        seenContext = context;
        seenText = exceptionText(error);
    });

    runGuarded(&window, [] { throw DbError(335544344, -902, u"Az adatbázis nem érhető el"_s); });

    EXPECT_EQ(seenContext, &window);
    EXPECT_EQ(seenText, u"Az adatbázis nem érhető el"_s);
}

TEST_F(SlotGuardTest, WithoutAnInstalledHandlerTheErrorIsShownAsAnErrorMessage)
{
    runGuarded(nullptr, [] { throw std::runtime_error("Lemez megtelt"); });
    // An int has no what() to read, so the fixed fallback text is expected for it.
    runGuarded(nullptr, [] { throw 42; });

    ASSERT_EQ(dialogs.shown.size(), 2);
    EXPECT_EQ(dialogs.shown[0].kind, u"Information"_s);
    EXPECT_EQ(dialogs.shown[0].text, u"Lemez megtelt"_s);
    EXPECT_EQ(dialogs.shown[0].type, int(itError));
    EXPECT_EQ(dialogs.shown[1].text, u"Unknown error"_s);
}

TEST_F(SlotGuardTest, AHandlerThatFailsItselfDoesNotLetAnythingOut)
{
    setExceptionHandler(
        [](QWidget *, std::exception_ptr) { throw std::logic_error("the report failed too"); });
    bool returned = false;

    runGuarded(nullptr, [] { throw std::runtime_error("first"); });
    // An exception leaving runGuarded would end the test body before this assignment.
    returned = true;

    EXPECT_TRUE(returned);
}
