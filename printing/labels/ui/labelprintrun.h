#pragma once

#include <functional>

class DialogService;
class ReportEnvironment;

// Runs a print of the label windows (envelopes, labels, cheques): a printer that cannot take it
// or a report that fails is told to the user. True when the print went out.
bool runLabelPrint(DialogService &dialogs, const ReportEnvironment &env,
                   const std::function<void()> &print);
