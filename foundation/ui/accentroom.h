#pragma once

class QFont;
class QLabel;

// The dots and strokes of capitals such as "Ö" and "Á" stand above the font's ascent, which is
// all the height a one-line label takes: the pixels they need above it (0 for a font whose
// ascent holds them).
int accentRoom(const QFont &font);
// Room above the label's text for them (its top contents margin, kept while its font changes),
// or they are cut off.
void leaveRoomForAccents(QLabel *label);
