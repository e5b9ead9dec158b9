#pragma once

#include <QString>

#include <vector>

// The pages of the settings tree in their order: the order is the depth-first order of the tree,
// so a page's place in the list is its position, by which other windows open it.
struct SettingsTreePage
{
    QString name;       // the page's key in the tree
    QString parentName; // empty: a top-level node
    QString captionKey; // the caption's language key
    QString defaultCaption;
    int right = -1; // the access right the page applies itself; -1 none
    bool webshopOnly = false;
};

namespace SettingsTree {

// Positions other windows open.
inline constexpr int ProgramPosition = 0;
inline constexpr int ProductsPosition = 11;
inline constexpr int UsersPosition = 14;
inline constexpr int HotkeyPosition = 15;

// Every page; the webshop pages (positions 17 to 20) only count while the webshop functions are
// enabled for the logged-in user.
const std::vector<SettingsTreePage> &allPages();
std::vector<SettingsTreePage> pages(bool webshopEnabled);

} // namespace SettingsTree
