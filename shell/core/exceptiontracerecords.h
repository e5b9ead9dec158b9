#pragma once

// The stacks recorded at the throws of this thread, kept by the throw hook for the exception
// trace. Plain C++ without Qt: the hook runs inside every throw.
namespace ExceptionTraceRecords {

inline constexpr int MaxFrames = 64;

// Switching off forgets what this thread recorded.
void setRecording(bool on);
bool isRecording();
// Copies the stack recorded when the object of that type (its std::type_info) was thrown into
// frames (innermost first); the number of frames, 0 when that throw is not among the recent ones.
int framesOf(const void *thrownObject, const void *type, void **frames, int maxFrames);
// The stack of the most recent throw of this thread.
int latestFrames(void **frames, int maxFrames);

} // namespace ExceptionTraceRecords
