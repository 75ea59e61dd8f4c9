#include "UnitOfWork.h"

#include "Connection.h"
#include "DbError.h"
#include "Transaction.h"

#include <chrono>
#include <random>
#include <thread>

namespace velmora::db {

namespace {
constexpr int attempts = 5;

bool retried(const DbError& e)
{
    return e.code() == 1213 || e.code() == 1205;
}

void pause(int attempt)
{
    // Random, so two PCs that collided do not collide again in step; longer each time.
    static thread_local std::minstd_rand random{std::random_device{}()};
    std::uniform_int_distribution<int> ms(10, 40 * attempt);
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
            if (e.kind() == DbErrorKind::Uncertain && committed) {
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
