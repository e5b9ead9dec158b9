#include "shell/users/accesspoints.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// The groups as the editor shows them: the group box, then its members.
const QList<QList<int>> &groups()
{
    static const QList<QList<int>> list = {
        {0, 9, 10, 11, 12, 13, 59},
        {1, 14, 15},
        {3, 18, 19, 46},
        {2, 16, 17},
        {5, 22, 23, 4, 20, 21, 56, 57, 58},
        {6, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 36, 61},
        {7, 42, 41, 45, 44, 43, 40},
        // Outside the groups.
        {39, 48, 47, 51},
    };
    return list;
}

// The boxes each group box enables and clears.
const QMap<int, QList<int>> &groupMembers()
{
    static const QMap<int, QList<int>> members = {
        {0, {9, 10, 11, 12, 13, 59}},
        {1, {14, 15}},
        {2, {16, 17}},
        {3, {18, 19, 46}},
        {5, {22, 23, 4, 20, 21, 56, 57, 58}},
        // Neither "Webáruház" nor "Felhasználók" follows the settings group.
        {6, {24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 37, 61}},
        {7, {42, 41, 45, 44, 43, 40, 39}},
        {4, {20, 21}},
        {56, {57, 58}},
    };
    return members;
}

// The boxes counted when a member is cleared: the group is cleared when none is ticked.
const QMap<int, QList<int>> &countedMembers()
{
    static const QMap<int, QList<int>> counted = [] {
        QMap<int, QList<int>> map = groupMembers();
        map[6].append(AccessPoints::WebshopBox);
        return map;
    }();
    return counted;
}

// The group whose member rule a box follows; -1 for none. The stock-taking boxes "Leltár" and
// "Webáruház leltár" are groups of their own members and members of the stock group.
int groupOfMember(int box)
{
    if (box == 20 || box == 21)
        return 4;
    if (box == 57 || box == 58)
        return 56;
    if (box == 4 || box == 56)
        return 5;
    if (box == AccessPoints::UsersBox || box == AccessPoints::WebshopBox)
        return -1;
    for (auto it = groupMembers().cbegin(); it != groupMembers().cend(); ++it) {
        if (it.key() != 4 && it.key() != 56 && it.value().contains(box))
            return it.key();
    }
    return -1;
}

bool isGroupBox(int box)
{
    return groupMembers().contains(box);
}

// The order in which flags are loaded: group boxes and "Leltár" (0 to 7), the members group by
// group, "Webáruház" after the stock and settings boxes, "Vevők" and the maintenance boxes last.
QList<int> loadOrder()
{
    return {0,  1,  2,  3,  4,  5,  6,  7,  9,  10, 11, 12, 13, 59, 14, 15, 18, 19,
            46, 16, 17, 22, 23, 20, 21, 56, 57, 58, 24, 25, 26, 27, 28, 29, 30, 31,
            32, 33, 34, 35, 37, 61, 47, 51, 48, 39, 42, 41, 45, 44, 43, 40};
}

} // namespace

AccessPoints::AccessPoints()
{
    for (const int box : boxes()) {
        m_checked[box] = false;
        m_enabled[box] = false;
    }
    for (const int box : {0, 1, 2, 3, 5, 6, 7, ProductsBox, CustomersBox, WebshopBox})
        m_enabled[box] = true;
}

QList<int> AccessPoints::boxes()
{
    QList<int> list;
    for (const QList<int> &group : groups())
        list.append(group);
    return list;
}

QList<int> AccessPoints::groupBoxes()
{
    return {0, 1, 3, 2, 5, 6, 7};
}

QString AccessPoints::captionKey(int box)
{
    return u"AccessPoint%1Caption"_s.arg(box);
}

QList<int> AccessPoints::membersOf(int groupBox)
{
    return groupMembers().value(groupBox);
}

bool AccessPoints::isChecked(int box) const
{
    return m_checked.value(box, false);
}

bool AccessPoints::isEnabled(int box) const
{
    return m_enabled.value(box, false);
}

void AccessPoints::setEnabled(int box, bool enabled)
{
    m_enabled[box] = enabled;
}

void AccessPoints::setChecked(int box, bool checked)
{
    if (!m_checked.contains(box) || m_checked[box] == checked)
        return;
    m_checked[box] = checked;
    changed(box);
}

bool AccessPoints::click(int box)
{
    if (!isEnabled(box))
        return false;
    setChecked(box, !isChecked(box));
    return true;
}

void AccessPoints::changed(int box)
{
    if (isGroupBox(box))
        applyGroupRule(box);
    if (box == WebshopBox)
        applyWebshopRule();
    const int group = groupOfMember(box);
    if (group >= 0)
        applyMemberRule(group);
}

void AccessPoints::applyGroupRule(int groupBox)
{
    const QList<int> members = membersOf(groupBox);
    if (!isChecked(groupBox)) {
        for (const int member : members) {
            setEnabled(member, false);
            setChecked(member, false);
        }
        return;
    }
    for (const int member : members) {
        // The webshop stock-taking opens with the stock group only when it was chosen already.
        if (groupBox == 5 && (member == 56 || member == 57 || member == 58))
            setEnabled(member, isChecked(56));
        else
            setEnabled(member, true);
    }
}

void AccessPoints::applyMemberRule(int groupBox)
{
    for (const int member : countedMembers().value(groupBox)) {
        if (isChecked(member))
            return;
    }
    setChecked(groupBox, false);
}

void AccessPoints::applyWebshopRule()
{
    const bool on = isChecked(WebshopBox);
    for (const int box : {OrdersBox, 56}) {
        setEnabled(box, on);
        if (!on)
            setChecked(box, false);
    }
}

void AccessPoints::LoadAccessPoints(const TAccountPointArray &flags)
{
    // The boxes start over from their first state: a member cleared while its group is still
    // ticked from before would otherwise clear the group, which the flags may grant.
    *this = AccessPoints();
    for (const int box : loadOrder())
        setChecked(box, box < flags.size() && flags[box]);
}

TAccountPointArray AccessPoints::SaveCheckedAccessPoints() const
{
    TAccountPointArray flags(AccessFlagCount, false);
    for (auto it = m_checked.cbegin(); it != m_checked.cend(); ++it) {
        if (it.key() != UsersBox)
            flags[it.key()] = it.value();
    }
    const bool webshop = isChecked(WebshopBox);
    for (const int right : {51, 56, 57, 58})
        flags[right] = flags[right] && webshop;
    for (const int right : {53, 49, 54, 55})
        flags[right] = webshop;
    flags[38] = isChecked(ProductsBox);
    flags[8] = false;
    flags[60] = false;
    return flags;
}
