/*
 * Turns a caught exception into a description and formats it, with a stack supplied by the caller,
 * as report lines or as event-log text. The system data is passed in ready-made, so nothing here
 * queries the machine or the database.
 */
#include "shell/core/errorreport.h"

#include "foundation/db/dberror.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>

using namespace Qt::StringLiterals;

namespace {

// A null name gives "?", and a name that cannot be demangled is returned as it is.
QString demangled(const char *name)
{
    if (!name)
        return u"?"_s;
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter.
    const std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && readable ? readable.get() : name);
}

QString yesNo(bool value)
{
    return value ? u"True"_s : u"False"_s;
}

} // namespace

ExceptionDescription describeException(std::exception_ptr error)
{
    ExceptionDescription description;
    // A null pointer must not be rethrown; it gives an empty description.
    if (!error)
        return description;
    try {
        // Rethrowing makes the typed object reachable again. The handlers go from specific to
        // general, and only the DbError one fills in the error code.
        std::rethrow_exception(error);
    } catch (const DbError &e) {
        description.message = e.message();
        description.className = demangled(typeid(e).name());
        description.databaseErrorCode = e.gdsCode();
    } catch (const std::exception &e) {
        description.message = QString::fromUtf8(e.what());
        // The reference keeps the dynamic type, so a std::runtime_error is named as such and not
        // as std::exception.
        description.className = demangled(typeid(e).name());
    } catch (...) {
        // Something thrown that is no exception class, such as an int, still gets its type name
        // from the runtime; the type may be null for an exception from outside C++.
        const std::type_info *type = abi::__cxa_current_exception_type();
        description.message = u"Unknown error"_s;
        description.className = demangled(type ? type->name() : nullptr);
    }
    return description;
}

QStringList errorReportLines(const ExceptionDescription &error, const QStringList &stack,
                             const ErrorReportData &data)
{
    QString first = u"[ERROR] "_s + error.message + u" ("_s + error.className + u')';
    // Tests whether a code is present, not its value, so a code of 0 is printed too.
    if (error.databaseErrorCode)
        first += u" [DBXErrorcode: "_s + QString::number(*error.databaseErrorCode) + u']';
    QStringList lines{first};
    lines.append(stack);
    // Every line is written even when its value is empty, which keeps the block's layout fixed.
    // Each arg call fills the lowest placeholder left: 1920, 1080 and 96 give "[Resolution: 1920 x
    // 1080 (DPI: 96)]".
    lines.append({
        u"************* ADDITIONAL DATA *************"_s,
        u"["_s + data.programName + u"]"_s,
        u"["_s + data.osVersion + u"]"_s,
        u"["_s + data.programPath + u"]"_s,
        u"[Setup date: "_s + data.setupDate + u"]"_s,
        u"[Program uptime: "_s + data.uptime + u"]"_s,
        u"[KV User / PC name: "_s + data.userName + u" / "_s + data.computerName + u"]"_s,
        u"[Firebird (fbclient.dll) version: "_s + data.firebirdVersion + u"]"_s,
        u"[DBVersion: "_s + data.dbVersion + u"]"_s,
        u"[Style: "_s + data.styleName + u" ("_s + yesNo(data.useCustomStyle) + u'/' +
            yesNo(data.borderByStyle) + u")]"_s,
        u"[Resolution: %1 x %2 (DPI: %3)]"_s.arg(data.screenWidth)
            .arg(data.screenHeight)
            .arg(data.screenDpi),
        u"["_s + data.date + u" - "_s + data.time + u"]"_s,
    });
    return lines;
}

QString errorEventText(const ExceptionDescription &error, const QStringList &stack)
{
    // With an empty stack the text ends after the two carriage returns.
    return error.message + u"\r\r"_s + stack.join(u'\n');
}
