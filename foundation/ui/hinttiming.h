#pragma once

#include <QString>

// When the program's hints appear: the pointer rests this long over a control first. Every
// style the program switches to answers it (a proxy over the style); Qt's own default is 700 ms.
namespace HintTiming {

// The program's start value.
inline constexpr int StartWakeUpDelay = 360;

// Sets the delay and makes the application's style answer it.
void setWakeUpDelay(int milliseconds);
int wakeUpDelay();

// Switches the application to the style of this name (as QStyleFactory names them), kept under
// the program's hint timing; false when there is no such style.
bool setApplicationStyle(const QString &name);
// The name of the style the application shows (the one under the hint timing).
QString applicationStyleName();

} // namespace HintTiming
