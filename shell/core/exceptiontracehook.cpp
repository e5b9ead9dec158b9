#include "shell/core/exceptiontracerecords.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <execinfo.h>

namespace {

// The last few throws of the thread: an exception is usually reported within a throw or two of
// being raised, but destructors and handlers on the way may throw and catch their own.
constexpr int RecordCount = 16;

struct Record
{
    const void *object = nullptr;
    const void *type = nullptr;
    int count = 0;
    void *frames[ExceptionTraceRecords::MaxFrames];
};

struct Ring
{
    Record records[RecordCount];
    int next = 0;
    int used = 0;
};

std::atomic<bool> recording{false};
thread_local Ring ring;

// Inlined into the hook, so that the stack's first frame is the hook itself.
[[gnu::always_inline]] inline void record(const void *object, const void *type)
{
    Record &slot = ring.records[ring.next];
    slot.object = object;
    slot.type = type;
    void *frames[ExceptionTraceRecords::MaxFrames + 1];
    const int count = backtrace(frames, ExceptionTraceRecords::MaxFrames + 1);
    // The first frame is this hook.
    slot.count = count > 0 ? count - 1 : 0;
    std::memcpy(slot.frames, frames + 1, sizeof(void *) * size_t(slot.count));
    ring.next = (ring.next + 1) % RecordCount;
    if (ring.used < RecordCount)
        ++ring.used;
}

int copyFrames(const Record &slot, void **frames, int maxFrames)
{
    const int count = slot.count < maxFrames ? slot.count : maxFrames;
    std::memcpy(frames, slot.frames, sizeof(void *) * size_t(count));
    return count;
}

using ThrowFunction = void (*)(void *, void *, void (*)(void *));

ThrowFunction runtimeThrow()
{
    static const ThrowFunction function =
        reinterpret_cast<ThrowFunction>(dlsym(RTLD_NEXT, "__cxa_throw"));
    return function;
}

} // namespace

// Every throw of the program passes here on its way to the C++ runtime, which records the stack
// while it is still whole. The runtime's own function does the throwing. The hook's C++ name is
// its own and only its symbol is the runtime's: the compilers declare __cxa_throw themselves, and
// not alike (GCC with void *, <cxxabi.h> and clang with std::type_info *).
extern "C" [[noreturn]] void throwHook(void *thrownException, void *type,
                                       void (*destructor)(void *)) __asm__("__cxa_throw");
extern "C" [[noreturn]] void throwHook(void *thrownException, void *type,
                                       void (*destructor)(void *))
{
    if (recording.load(std::memory_order_relaxed))
        record(thrownException, type);
    const ThrowFunction function = runtimeThrow();
    if (!function)
        std::abort();
    function(thrownException, type, destructor);
    std::abort();
}

namespace ExceptionTraceRecords {

void setRecording(bool on)
{
    if (on) {
        // The first backtrace loads the unwinder; better here than inside a throw.
        void *frame[1];
        backtrace(frame, 1);
        runtimeThrow();
    }
    recording.store(on);
    if (!on)
        ring = Ring();
}

bool isRecording()
{
    return recording.load();
}

int framesOf(const void *thrownObject, const void *type, void **frames, int maxFrames)
{
    // The newest first: a freed exception's memory may hold a newer one of the same type.
    for (int age = 1; age <= ring.used; ++age) {
        const Record &slot = ring.records[(ring.next - age + RecordCount) % RecordCount];
        if (slot.object == thrownObject && slot.type == type)
            return copyFrames(slot, frames, maxFrames);
    }
    return 0;
}

int latestFrames(void **frames, int maxFrames)
{
    if (ring.used == 0)
        return 0;
    return copyFrames(ring.records[(ring.next - 1 + RecordCount) % RecordCount], frames, maxFrames);
}

} // namespace ExceptionTraceRecords
