#pragma once

class QTreeWidget;

// A narrow side tree (a list page's query tree) elides its long captions: each item shows its
// whole caption as its hint, now and whenever captions change (a new language) or items are
// added.
void keepWholeCaptionsAsHints(QTreeWidget *tree);
