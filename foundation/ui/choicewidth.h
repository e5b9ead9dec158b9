#pragma once

class QComboBox;

// Keeps a choice box at least as wide as its widest entry needs in the font it draws in (the
// chosen entry is never shown elided), and keeps it so when its entries, their texts (a new
// language) or its font change later. A width the box was given before stays its least width.
void keepEntriesWhole(QComboBox *box);

// Opens a box's list as wide as its widest entry needs, where the closed box itself is narrower
// (a long country's name in a narrow box of a form): the entries show whole, never elided, the
// box keeping its width. Followed as the entries, their texts or the font change.
void openEntriesWhole(QComboBox *box);
