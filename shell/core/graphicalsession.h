#pragma once

#include <QString>

#include <functional>
#include <optional>

// Ledgora is a window program: it starts only where a window system (X11 or Wayland) can be
// reached, or where QT_QPA_PLATFORM names a platform of its own (offscreen, vnc ...). Without
// one, Qt would end the program with an abort; these checks end it with a message instead.
namespace GraphicalSession {

// The exit code of a start without a window system.
constexpr int NoDisplayExitCode = 1;

// Reads one environment variable; empty when it is not set.
using Environment = std::function<QString(const char *name)>;
QString processEnvironment(const char *name);

// The message for a start with neither DISPLAY nor WAYLAND_DISPLAY set, unless QT_QPA_PLATFORM
// chooses the platform; nothing when the window system may be tried.
std::optional<QString> missingDisplayMessage(const Environment &environment);

// The message when the window system was named but its platform plugin could not start.
QString platformFailedMessage(const QString &qtMessage);

// While it lives, a fatal message of Qt (the platform plugin that cannot start is the one Qt
// reports while the application object is made) writes platformFailedMessage to the standard
// error and ends the program with NoDisplayExitCode before Qt aborts. Other messages go to the
// handler that was in place before.
class PlatformStartGuard
{
public:
    PlatformStartGuard();
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard &) = delete;
    PlatformStartGuard &operator=(const PlatformStartGuard &) = delete;
};

} // namespace GraphicalSession
