#include "shell/core/exceptiontrace.h"

#include "shell/core/elffunctionnames.h"
#include "shell/core/exceptiontracerecords.h"

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include <cxxabi.h>
#include <dlfcn.h>

using namespace Qt::StringLiterals;

namespace ExceptionTrace {

namespace {

// The function's name from the symbol table of its file, else from the loader's exported names.
QString functionName(ElfFunctionNames &names, void *address)
{
    // The return address lies just after the call; one byte back is inside the calling function.
    const void *call = static_cast<char *>(address) - 1;
    QByteArray name = names.nameAt(call).toUtf8();
    if (name.isEmpty()) {
        Dl_info info{};
        if (!dladdr(call, &info) || !info.dli_sname)
            return u"?"_s;
        name = info.dli_sname;
    }
    int status = 0;
    const std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(name.constData(), nullptr, nullptr, &status), &std::free);
    return QString::fromUtf8(status == 0 && demangled ? QByteArray(demangled.get()) : name);
}

struct ThrownObject
{
    const void *address = nullptr;
    const std::type_info *type = nullptr;
};

// The thrown object itself and its type, as the throw hook saw them; no address for an exception
// that is not a std::exception.
ThrownObject thrownObject(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return {dynamic_cast<const void *>(&e), &typeid(e)};
    } catch (...) {
        return {};
    }
}

} // namespace

void start()
{
    ExceptionTraceRecords::setRecording(true);
}

void stop()
{
    ExceptionTraceRecords::setRecording(false);
}

bool isRunning()
{
    return ExceptionTraceRecords::isRecording();
}

QStringList stackOf(std::exception_ptr error)
{
    if (!error)
        return {};
    void *frames[ExceptionTraceRecords::MaxFrames];
    const ThrownObject object = thrownObject(error);
    const int count =
        object.address
            ? ExceptionTraceRecords::framesOf(object.address, object.type, frames,
                                              ExceptionTraceRecords::MaxFrames)
            : ExceptionTraceRecords::latestFrames(frames, ExceptionTraceRecords::MaxFrames);
    QStringList lines;
    lines.reserve(count);
    ElfFunctionNames names;
    for (int i = 0; i < count; ++i)
        lines.append(functionName(names, frames[i]));
    return lines;
}

} // namespace ExceptionTrace
