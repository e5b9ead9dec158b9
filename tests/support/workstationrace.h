#pragma once

// Two workstations, each with its own attachment to one database (through a FirebirdServer on
// 127.0.0.1), released together at every round by a barrier: what each one's step did in each
// round. A step that throws is a test failure.

#include "foundation/db/connection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <functional>
#include <thread>
#include <vector>

namespace WorkstationRace {

// What a workstation's step did in one round: it happened, or it was refused.
enum class Outcome { Done, Refused };

inline int done(Outcome outcome)
{
    return outcome == Outcome::Done ? 1 : 0;
}

using Step = std::function<Outcome(Connection &db, int round)>;

// outcomes[workstation][round]
inline std::vector<std::vector<Outcome>> race(const ConnectionParams &shared, int rounds,
                                              const Step &first, const Step &second)
{
    std::vector<std::vector<Outcome>> outcomes(2, std::vector<Outcome>(rounds));
    std::barrier together(2);
    std::atomic<int> failures{0};
    std::vector<std::thread> workstations;
    for (int w = 0; w < 2; ++w) {
        workstations.emplace_back([&, w] {
            Connection conn;
            try {
                conn.open(shared);
            } catch (const std::exception &e) {
                ADD_FAILURE() << "workstation " << w << ": " << e.what();
                ++failures;
            }
            for (int round = 0; round < rounds; ++round) {
                together.arrive_and_wait();
                if (!conn.isOpen())
                    continue;
                try {
                    outcomes[w][round] = (w == 0 ? first : second)(conn, round);
                } catch (const std::exception &e) {
                    ADD_FAILURE() << "workstation " << w << " round " << round << ": "
                                  << e.what();
                    ++failures;
                }
            }
        });
    }
    for (std::thread &t : workstations)
        t.join();
    EXPECT_EQ(failures.load(), 0);
    return outcomes;
}

} // namespace WorkstationRace
