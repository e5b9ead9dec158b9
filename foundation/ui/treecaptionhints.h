#pragma once

class QTreeWidget;

// A narrow side tree (a list page's query tree) shows its captions whole: a caption wider than
// the tree wraps onto more lines at its spaces, and the tree is never narrower than its widest
// word needs (its least width, measured in the tree's own font with the room the style leaves
// around an item's text, kept up to date whenever captions change (a new language), items are
// added or the font changes). Each item shows its whole caption as its hint too.
void keepWholeCaptionsAsHints(QTreeWidget *tree);

// The width the tree needs to show its widest word on a line: its items' indentation, icons
// and text margins, its frame, and the scroll bar beside it while that is shown.
int wholeWordsWidth(const QTreeWidget *tree);
