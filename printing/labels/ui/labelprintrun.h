#pragma once

#include <functional>

class DialogService;
class ReportEnvironment;

// Runs a print of the label windows (envelopes, labels, cheques): a printer that cannot take it
// or a report that fails is told to the user. On a machine without any printer the print is
// shown in the preview instead (where it is saved as a PDF file), when one is given and shows
// it. True when the print went out.
bool runLabelPrint(DialogService &dialogs, const ReportEnvironment &env,
                   const std::function<void()> &print,
                   const std::function<bool()> &previewInstead = {});
