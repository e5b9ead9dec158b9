#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// A list walks its order's index and tests its filters on each row the walk meets, unless a
// filter's column has an index of its own: the engine then first marks every row the filter
// passes in a bitmap of that index, before the first row, which costs as many steps as the
// filter passes rows and narrows the walk little when it passes most of them. Weighing a
// filter at the walk's ends tells the two apart: a broad one is better written so that the
// engine cannot use its index (COLUMN+0=…), a rare one keeps it.
//
// samples: the statements reading the rows at the walk's ends, one end each ("SELECT FIRST 500
// … ORDER BY …", the order's index walked); conditions: tests on their columns, with their
// values written in. Each condition is broad when it passes at least one in share of the rows
// every sample reads (one that reads nothing counts as passed). Throws DbError as the
// statements do (e.g. on a database without the order's index named in a sample's plan).
QList<bool> broadAlongTheWalk(Connection &db, const QStringList &samples,
                              const QStringList &conditions, int share);
