#include "tests/support/qstringprinting.h"
#include "shell/core/errorreport.h"
#include "shell/core/exceptiontrace.h"
#include "shell/core/exceptiontracerecords.h"

#include "foundation/db/connection.h"
#include "foundation/db/dberror.h"
#include "tests/support/tempdatabase.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

// Throw from functions of their own, so the trace has names to find; the test program exports
// none of its symbols: the trace reads them from the program file's symbol table.
[[gnu::noinline]] void throwOutOfStock()
{
    throw std::runtime_error("Nincs elég készlet");
}

namespace {

[[gnu::noinline]] void throwFromWithin()
{
    throw std::out_of_range("Nincs ilyen sor");
}

// A library's own throw: std::vector::at throws inside the C++ runtime.
[[gnu::noinline]] void throwFromTheRuntime()
{
    std::vector<int> lines;
    (void)lines.at(3);
}

std::exception_ptr caught(void (*thrower)())
{
    try {
        thrower();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

ErrorReportData reportData()
{
    ErrorReportData data;
    data.programName = u"Korvana Invoice - NETWORK 12.2.00"_s;
    data.osVersion = u"Debian GNU/Linux 12 (bookworm) | Kernel 6.1.0 | 64-bit"_s;
    data.programPath = u"/opt/ledgora/ledgora"_s;
    data.setupDate = u"2024.01.15."_s;
    data.uptime = u"0d 01h 02m 03s"_s;
    data.userName = u"admin"_s;
    data.computerName = u"DESK_01"_s;
    data.firebirdVersion = u"3.0"_s;
    data.dbVersion = u"85"_s;
    data.styleName = u"(01) Korvana"_s;
    data.useCustomStyle = true;
    data.borderByStyle = false;
    data.screenWidth = 1920;
    data.screenHeight = 1080;
    data.screenDpi = 96;
    data.date = u"2024.03.05."_s;
    data.time = u"9:41:07"_s;
    return data;
}

} // namespace

TEST(ErrorReport, NamesTheDatabaseErrorAndItsEngineCode)
{
    const std::exception_ptr error = std::make_exception_ptr(
        DbError(335544345, -901, u"lock conflict on no wait transaction"_s));
    const QStringList lines =
        errorReportLines(describeException(error), {u"Users::LockTable"_s}, reportData());
    const QStringList expected{
        u"[ERROR] lock conflict on no wait transaction (DbError) [DBXErrorcode: 335544345]"_s,
        u"Users::LockTable"_s,
        u"************* ADDITIONAL DATA *************"_s,
        u"[Korvana Invoice - NETWORK 12.2.00]"_s,
        u"[Debian GNU/Linux 12 (bookworm) | Kernel 6.1.0 | 64-bit]"_s,
        u"[/opt/ledgora/ledgora]"_s,
        u"[Setup date: 2024.01.15.]"_s,
        u"[Program uptime: 0d 01h 02m 03s]"_s,
        u"[KV User / PC name: admin / DESK_01]"_s,
        u"[Firebird (fbclient.dll) version: 3.0]"_s,
        u"[DBVersion: 85]"_s,
        u"[Style: (01) Korvana (True/False)]"_s,
        u"[Resolution: 1920 x 1080 (DPI: 96)]"_s,
        u"[2024.03.05. - 9:41:07]"_s,
    };
    EXPECT_EQ(lines, expected);
}

TEST(ErrorReport, OtherErrorsHaveNoEngineCode)
{
    const ExceptionDescription error =
        describeException(std::make_exception_ptr(std::invalid_argument("Hibás mező: ÁFA")));
    EXPECT_EQ(errorReportLines(error, {}, reportData()).first(),
              u"[ERROR] Hibás mező: ÁFA (std::invalid_argument)"_s);

    const ExceptionDescription unknown = describeException(std::make_exception_ptr(42));
    EXPECT_EQ(unknown.className, u"int"_s);
    EXPECT_FALSE(unknown.databaseErrorCode);
}

TEST(ErrorReport, EventTextIsTheMessageTwoCarriageReturnsAndTheStack)
{
    const ExceptionDescription error =
        describeException(std::make_exception_ptr(std::runtime_error("Nem sikerült a mentés")));
    EXPECT_EQ(errorEventText(error, {u"f"_s, u"g"_s}), u"Nem sikerült a mentés\r\rf\ng"_s);
}

TEST(ExceptionTrace, KeepsTheStackOfTheThrowWhileRunning)
{
    ExceptionTrace::start();
    const std::exception_ptr error = caught(&throwOutOfStock);
    // Errors thrown and caught after it do not take its place.
    EXPECT_THROW(throw std::logic_error("an error of the handler itself"), std::logic_error);
    const QStringList stack = ExceptionTrace::stackOf(error);
    ExceptionTrace::stop();

    ASSERT_FALSE(stack.isEmpty());
    EXPECT_EQ(stack.first(), u"throwOutOfStock()"_s);
    for (const QString &line : stack)
        EXPECT_FALSE(line.contains(u"0x"_s)) << line.toStdString(); // no addresses or offsets
}

TEST(ExceptionTrace, NamesFunctionsOfTheProgramAndThrowsOfTheLibraries)
{
    struct Case
    {
        void (*thrower)();
        QString function; // the function of this file the stack goes through
        int depth; // its line of the stack; -1: below the runtime's own frames
    };
    const Case cases[] = {
        {&throwOutOfStock, u"throwOutOfStock()"_s, 0},
        {&throwFromWithin, u"(anonymous namespace)::throwFromWithin()"_s, 0},
        {&throwFromTheRuntime, u"(anonymous namespace)::throwFromTheRuntime()"_s, -1},
    };
    ExceptionTrace::start();
    for (const Case &test : cases) {
        const QStringList stack = ExceptionTrace::stackOf(caught(test.thrower));
        ASSERT_FALSE(stack.isEmpty()) << test.function.toStdString();
        if (test.depth >= 0)
            EXPECT_EQ(stack.value(test.depth), test.function);
        else
            EXPECT_TRUE(stack.contains(test.function)) << stack.join(u'\n').toStdString();
    }
    ExceptionTrace::stop();
}

TEST(ExceptionTrace, KeepsNothingWhileStopped)
{
    const std::exception_ptr error = caught(&throwOutOfStock);
    EXPECT_TRUE(ExceptionTrace::stackOf(error).isEmpty());
}

TEST(ExceptionTrace, AttachingADatabaseOnThisMachineThrowsNothing)
{
    // The client is not asked to try the provider for servers, which can only fail on a file
    // here by throwing inside the client: the start's attach leaves no throw behind, and its
    // stack is not recorded and unwound for nothing.
    TempDatabase made;
    const ConnectionParams params = made.params();
    made.close();
    ExceptionTrace::stop();
    ExceptionTrace::start();
    Connection db;
    db.open(params);
    void *frames[ExceptionTraceRecords::MaxFrames];
    const int thrown = ExceptionTraceRecords::latestFrames(frames, ExceptionTraceRecords::MaxFrames);
    const int rows = db.scalar(u"SELECT COUNT(*) FROM RDB$DATABASE"_s).toInt();
    ExceptionTrace::stop();
    EXPECT_EQ(thrown, 0);
    EXPECT_EQ(rows, 1);
}
