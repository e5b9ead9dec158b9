#pragma once

#include <QString>

// A text the firm or another program stored (a name, a note, a path) as a hint. Qt draws a hint
// as rich text whenever its text looks like markup, so a name "<b>Kiss</b>" would show bold and a
// note "<img src=…>" would load a picture. Such a text comes back escaped inside a rich text of
// its own, its line breaks kept, so the hint shows it as written; any other text, which Qt shows
// as written anyway, comes back as it is.
QString storedTextTip(const QString &text);
