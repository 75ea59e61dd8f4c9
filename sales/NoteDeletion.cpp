/*
 * Deletes a delivery note within one unit of work. The note's invoiced flag is read under a row
 * lock, and the row is deleted only when that flag reads 0. The call answers Deleted, Invoiced
 * when the flag is set, or Gone when no row is found.
 */
#include "NoteDeletion.h"

#include "platform/db/Connection.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/UnitOfWork.h"

namespace velmora::sales {

NoteDeletion deleteNote(db::Connection& c, const NoteKey& n)
{
    const std::string row = " where idempresa=" + db::sqlNumber(n.company) + " and serie=" + c.quote(n.serie) +
                            " and id=" + db::sqlNumber(n.id);
    // The first lambda may run more than once, so it sets the outcome on every path it takes.
    NoteDeletion outcome = NoteDeletion::Gone;
    db::runUnit(
        c,
        [&] {
            // coalesce makes a null flag count as 0 (not invoiced), so only a missing row gives no
            // value.
            const auto facturado = c.scalar("select coalesce(facturado,0) from albaranes" + row + " for update");
            if (!facturado)
                outcome = NoteDeletion::Gone;
            else if (*facturado != "0")
                outcome = NoteDeletion::Invoiced;
            else {
                c.execute("delete from albaranes" + row);
                outcome = NoteDeletion::Deleted;
            }
        },
        // Only the answer to the commit was lost: done when the note is no longer there to delete.
        [&] {
            const auto facturado = c.scalar("select coalesce(facturado,0) from albaranes" + row);
            return !facturado || *facturado != "0";
        });
    return outcome;
}

}  // namespace velmora::sales
