#pragma once

// The program-wide mouse pointer as the busy windows set it: the hourglass while work runs, the
// default pointer afterwards. Like one setting, not a stack: any stop restores the pointer.
void setBusyCursor(bool busy);
bool busyCursor();
