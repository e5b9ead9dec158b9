#pragma once

#include <functional>

class LedgoraApplication;
class TMainForm;

// At start-up: the due receivables and payables window, when the setting asks for it and the
// database holds a stored invoice or goods receipt.
void showDueListAtStartUp(TMainForm &main);

// The due receivables and payables window now (the function key's way): shown unless only expired
// items are asked for and none is expired.
void showDueList(TMainForm &main);

// The preview of the printed receivables (true) or payables list over the shared tables as they
// are filtered; empty without a report window.
std::function<void(bool receivables)> dueListPrint(LedgoraApplication &app);
