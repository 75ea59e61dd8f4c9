/*
 * Reads and advances the delivery-note counters kept per company and series in series_numericas.
 * nextNoteNumber reads a counter without locking it, to propose a number on screen. postNewNote
 * registers a hook on the note's query and then posts. Inside the save, the hook locks the counter
 * row and gives a still-proposed number the counter's current value, stepped past numbers that
 * albaranes already holds. It then writes the counter back one past the value it used.
 */
#include "NoteNumbering.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/WriteHooks.h"

namespace velmora::sales {

namespace {

// Both the plain read and the locked read use this from/where tail, so they always name the same
// row: company in ide and series code in id.
std::string counterRow(db::Connection& c, long long company, const std::string& serie)
{
    return " from series_numericas where ide=" + db::sqlNumber(company) + " and id=" + c.quote(serie);
}

bool noteExists(db::Connection& c, long long company, const std::string& serie, long long id)
{
    return c.scalar("select 1 from albaranes where idempresa=" + db::sqlNumber(company) + " and serie=" +
                    c.quote(serie) + " and id=" + db::sqlNumber(id))
        .has_value();
}

}  // namespace

std::optional<long long> nextNoteNumber(db::Connection& connection, long long company, const std::string& serie)
{
    const auto n = connection.scalar("select num_albaran" + counterRow(connection, company, serie));
    if (!n)
        return std::nullopt;
    return std::stoll(*n);
}

void postNewNote(db::Query& albaranes, std::optional<long long> proposedNumber)
{
    db::Connection& c = albaranes.connection();
    // Taken inside the record's own unit of work, so a retry after a deadlock or a cluster
    // conflict takes the number again rather than keeping one another PC got meanwhile.
    const db::WriteHooks hooks(albaranes, [&](db::Query& q) {
        const long long company = q.fieldByName("idempresa").asInteger();
        const std::string serie = q.fieldByName("serie").asString();
        db::Field& id = q.fieldByName("id");
        // With "for update" the row stays locked until the save's unit of work ends. If the
        // company has no such series, the hook returns without renumbering the note or touching
        // the counter.
        const auto counter = c.scalar("select num_albaran" + counterRow(c, company, serie) + " for update");
        if (!counter)
            return;
        long long next = std::stoll(*counter);
        // Say 120 was proposed and id still holds 120, but the counter now reads 123 and note 123
        // exists: next becomes 124, the note takes 124, and the counter is set to 125. If the user
        // typed 130 instead, the note keeps 130 and the counter goes from 123 to 124.
        if (proposedNumber && !id.isNull() && id.asInteger() == *proposedNumber) {
            while (noteExists(c, company, serie, next))
                ++next;
            id.setInteger(next);
        }
        c.execute("update series_numericas set num_albaran=" + db::sqlNumber(next + 1) +
                  " where ide=" + db::sqlNumber(company) + " and id=" + c.quote(serie));
    });
    albaranes.post();
}

}  // namespace velmora::sales
