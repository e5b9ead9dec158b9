#pragma once

class QTreeWidget;

// A narrow side tree (a list page's query tree) wraps its long captions onto more lines (a single
// word wider than the tree is elided); each item shows its whole caption as its hint too, now and
// whenever captions change (a new language) or items are added.
void keepWholeCaptionsAsHints(QTreeWidget *tree);
