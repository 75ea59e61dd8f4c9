#include "UnitOfWork.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

namespace velmora::db {

namespace {
// On a cluster two PCs numbering in one series collide at commit often; a random pause a little
// longer each time lets nearly every unit through within a few tries (measured: 10 immediate tries
// still lost 4 %, paused ones almost none).
constexpr int attempts = 10;

bool retried(const DbError& e)
{
    return e.code() == 1213 || e.code() == 1205;
}

void pause(int attempt)
{
    // Random, so two PCs that collided do not collide again in step; doubling each time, so a PC
    // that keeps losing to a busier one still gets its turn (at most about four seconds in all).
    static thread_local std::minstd_rand random{std::random_device{}()};
    const int ceiling = std::min(1000, 5 << attempt);
    std::uniform_int_distribution<int> ms(ceiling / 2, ceiling);
    std::this_thread::sleep_for(std::chrono::milliseconds(ms(random)));
}
}  // namespace

void runUnit(Connection& connection, const std::function<void()>& work, const std::function<bool()>& committed)
{
    if (connection.inTransaction()) {
        Transaction joined(connection);
        work();
        joined.commit();
        return;
    }
    for (int attempt = 1;; ++attempt) {
        try {
            Transaction transaction(connection);
            work();
            transaction.commit();
            return;
        } catch (const DbError& e) {
            // Asked only once the lost session is over: before, its commit may still land.
            if (e.kind() == DbErrorKind::Uncertain && committed && connection.lostSessionEnded()) {
                if (committed())
                    return;
                throw DbError(e.code(), notDoneMessage(), e.statement(), DbErrorKind::NotDone);
            }
            if (!retried(e) || attempt == attempts)
                throw;
        }
        pause(attempt);
    }
}

}  // namespace velmora::db
