#pragma once

class Connection;

// Has the engine recompute the selectivity of every user index of the database. An index made
// on an empty table keeps the selectivity 0 after rows arrive in bulk (a restore, an upgrade,
// an import), and the optimizer then takes indexes that match nearly every row for exact ones.
// Returns the number of indexes recomputed.
int RecomputeIndexStatistics(Connection &db);
