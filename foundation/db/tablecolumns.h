#pragma once

#include <QString>
#include <QStringList>

class Connection;

// The columns two tables share, in the order of the first, without the ones named (upper-case
// names as the database keeps them). The copies of a draft into its stored tables list them.
QStringList sharedColumns(Connection &db, const QString &from, const QString &to,
                          const QStringList &without);
