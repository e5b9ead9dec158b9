#pragma once

class QPainter;
class QRect;

// The reminder picture of the receivables grids: a card over the cell with the number of
// reminders sent written on it.
void drawReminderCount(QPainter &painter, const QRect &rect, int count);
