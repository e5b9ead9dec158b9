#pragma once

#include "printing/documents/reminderletter.h"
#include "printing/engine/reportengine.h"

// The letter on A4 portrait: the title, the header and the sender's block beside it (the logo
// top right), then the body; one page a copy.
PreparedReport reminderLetterReport(const ReminderLetterContent &letter);
// A letter's text (header, body, sender's block) as the report prints it: the tags a letter
// prints (<b>, <i>, <u>, <font color=...>) kept, its line breaks (<br>, <p>, <div>) made line
// breaks, every other tag left out, entities made the characters they stand for, and a "<" of
// the text printed as it stands.
QString reminderLetterReportText(const QString &letterText);
// Several letters one after the other in one report (the preview, one PDF file).
PreparedReport reminderLettersReport(const QList<ReminderLetterContent> &letters);
