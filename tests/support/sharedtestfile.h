#pragma once

#include <QString>

#include <functional>

// A file that test programs running side by side make once and then share, such as a database
// that takes long to make. The first program makes it under a lock while the others wait for
// it; make writes it under another name, renamed when whole, so no test ever reads a half-made
// file. Files of the same folder that are some days old are dropped on the way (other checkouts
// may still use newer ones). Throws what make throws, and std::runtime_error when the folder or
// the lock cannot be had or the file not kept.
void makeSharedTestFile(const QString &path, const std::function<void(const QString &making)> &make);
