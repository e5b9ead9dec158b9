#pragma once

#include "foundation/db/connection.h"

#include <QList>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <functional>

// Workstations closing invoices at the same time, each on its own attachment, for the load test
// and the load benchmark: the books and products they share, one workstation's run, and what
// the database must hold afterwards.
namespace CloseWorkload {

struct Installation
{
    QList<int> books;    // prefixes "A", "B", ...; their counters at 1
    QList<int> products; // each with a stock of InitialStock
};
constexpr double InitialStock = 1000000;

// Adds the books (the installation's first one reused) and the products every draft sells.
Installation prepare(Connection &db, int books, int products);

// One workstation: closes drafts in its book, each with a line of 1 piece of every product,
// in the products' order or, reversed, the opposite one. The drafts are written outside the
// timed part.
struct Workstation
{
    int index = 0;
    int bookId = 0;
    QList<int> products;
    bool reversed = false;
};

// Writes one draft of the workstation (the currency: the installation's first) in its own
// transaction; its id.
int writeDraft(Connection &db, const Workstation &workstation);

struct Outcome
{
    QList<double> closeMs; // the committed closes, each timed
    int failed = 0;
    QStringList errors; // the first few failures' messages
};

// Runs until the count is reached (count above 0) or until the stop flag is set.
Outcome run(const ConnectionParams &params, const Workstation &workstation, int count,
            const std::atomic<bool> &stop);

// The stored invoices against the committed closes: each book's numbers 1..n without a gap or
// a repeat, its counter at n, the stock of every product exactly what was sold, no draft left.
QStringList integrityProblems(Connection &db, const Installation &installation, int closed);

// The percentile (0..100) of the times by the nearest rank; 0 for none.
double percentile(QList<double> values, double percent);

} // namespace CloseWorkload
