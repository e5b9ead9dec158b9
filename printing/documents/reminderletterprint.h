#pragma once

#include "printing/documents/reminderletter.h"
#include "printing/engine/reportengine.h"

// The letter on A4 portrait: the title, the header and the sender's block beside it (the logo
// top right), then the body; one page a copy.
PreparedReport reminderLetterReport(const ReminderLetterContent &letter);
// Several letters one after the other in one report (the preview, one PDF file).
PreparedReport reminderLettersReport(const QList<ReminderLetterContent> &letters);
