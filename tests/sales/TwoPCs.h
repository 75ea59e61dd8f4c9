#pragma once

#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <array>
#include <functional>
#include <iostream>
#include <latch>
#include <memory>
#include <string>
#include <thread>

namespace velmora::test {

// Two PCs (on a cluster the second on another node) each doing `act(connection, pc, i)` for i from 0
// to perPC - 1, started together. Answers what ended each PC's run ("" when it did them all).
//
// An action answered as not done (its connection was lost and nothing was saved) is done again,
// as its message asks the user, a few times at most: a server that stalls past the read bound on a
// loaded machine is not what these tests are about, and what they check holds either way.
inline std::array<std::string, 2> twoPCsAtOnce(int perPC,
                                               const std::function<void(db::Connection&, int pc, int i)>& act)
{
    std::array<std::string, 2> failures;
    std::latch start(2);
    auto pc = [&](int which) {
        // Both arrive whatever happens, so a PC that cannot connect fails the test instead of
        // leaving the other waiting for ever.
        std::unique_ptr<db::Connection> connection;
        try {
            connection = std::make_unique<db::Connection>(which == 0 ? TestDatabase::settings()
                                                                     : TestDatabase::otherPcSettings());
        } catch (const std::exception& e) {
            failures[which] = e.what();
        }
        start.arrive_and_wait();
        if (!connection)
            return;
        try {
            for (int i = 0; i < perPC; ++i)
                for (int attempt = 1;; ++attempt) {
                    try {
                        act(*connection, which, i);
                        break;
                    } catch (const db::DbError& e) {
                        if (e.kind() != db::DbErrorKind::NotDone || attempt == 3)
                            throw;
                        std::cerr << "PC " << which << ", action " << i << " not done, done again: " << e.what()
                                  << '\n';
                    }
                }
        } catch (const std::exception& e) {
            failures[which] = e.what();
        }
    };
    std::thread a(pc, 0), b(pc, 1);
    a.join();
    b.join();
    return failures;
}

}  // namespace velmora::test
