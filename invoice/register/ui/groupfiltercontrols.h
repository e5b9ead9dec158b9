#pragma once

#include "data/lists/customergroupchoice.h"

#include <QString>

class QCheckBox;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QWidget;

// The customer-group filter controls of one list of the Queries tab: the "Csoport" box, the
// colour shape, the group's name and the button of the page's group menu.
struct GroupFilterControls
{
    QCheckBox *box = nullptr;
    QLabel *shape = nullptr;
    QLabel *label = nullptr;
    QToolButton *popup = nullptr;
};

// Makes the four controls on the parent, named ChbGroupFilter_<list>, ShGroupFilter_<list>,
// LaGroupFilter_<list> and ImGroupFilterPopUp_<list>, and lays them out side by side when a
// layout is given.
GroupFilterControls makeGroupFilterControls(QWidget *parent, const QString &list,
                                            QHBoxLayout *row = nullptr);
// Shows the page's group filter: the box ticked by on (its click handler does not run), and with
// on and a group the shape in the group's colour and its name on the label and in the hints;
// otherwise "-" and selectHint ("Select customer group") as the hint.
void showGroupFilterControls(const GroupFilterControls &controls, bool on,
                             const CustomerGroupChoice &group, const QString &selectHint);
