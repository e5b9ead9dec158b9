#pragma once

class QAbstractButton;
class QAbstractItemModel;

// Keeps a list's command button (a print, a preview) enabled exactly while the list holds rows
// and its command is wired, and keeps it so as the list is built again, filtered, emptied or
// closed: an empty list shows the button disabled, never as a button that does nothing.
void enableWhileListed(QAbstractButton *button, const QAbstractItemModel *list, bool wired = true);
