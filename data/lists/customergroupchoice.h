#pragma once

#include "foundation/shared/mainparams.h"

#include <QList>
#include <QString>

class Connection;

// A customer group as the lists' group filter shows and applies it.
struct CustomerGroupChoice
{
    int id = 0; // 0: none
    QString name;
    TColor color = 0;
    QString note;
};

// The group the lists filter on while their group box is ticked: the chosen group (the user's
// CustomerGroupFilterID) while it is above 0 and still there, else the default group; id 0 when
// there is neither.
CustomerGroupChoice listCustomerGroup(Connection &db, int chosenId);
// Every customer group, by name: the items of the lists' group menu.
QList<CustomerGroupChoice> customerGroupChoices(Connection &db);
