#include "shell/pagenavigation.h"

// The interface has no code of its own; its destructor is inline so that the tree-menu window,
// which implements it in a library below the main window's, links without this one.
