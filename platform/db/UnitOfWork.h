#pragma once

#include <functional>

namespace velmora::db {

class Connection;

// One user action that writes several statements: `work` runs inside a Transaction and is committed
// as a whole. When the server gives it up to a deadlock or a lock wait (1213, 1205; on a cluster also
// a certification conflict, told as 1213) the whole unit runs again after a short random wait, a few
// times at most, so `work` must read what it needs inside itself (document numbers are taken there,
// under a row lock: "select … for update"). Inside another unit it simply joins it (the outer one
// retries the whole).
//
// When the connection is lost during the unit, nothing was stored and DbError (kind NotDone) says so.
// When only the answer to the commit was lost, `committed` (if given) is asked on the new connection
// whether the unit's effect is there, once the lost session is known to be over: yes, the unit is
// done; no, NotDone. Without it, or when the lost session could not be ended, the error is of kind
// Uncertain: the user is told to check before doing it again.
void runUnit(Connection& connection, const std::function<void()>& work,
             const std::function<bool()>& committed = {});

}  // namespace velmora::db
