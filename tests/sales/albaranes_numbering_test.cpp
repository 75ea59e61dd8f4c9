#include "NotesFixture.h"
#include "TwoPCs.h"

#include "sales/NoteNumbering.h"

#include "platform/db/Field.h"

#include <set>

using namespace velmora;

namespace {

using NotesTest = test::NotesTest;

// What a PC does when it saves a new note with the number its series proposed.
long long saveProposedNote(db::Connection& connection)
{
    db::Query albaranes(connection, "albaranes");
    albaranes.setSql("select * from albaranes where serie='A' order by serie desc,id desc");
    albaranes.open();
    const long long proposed = sales::nextNoteNumber(connection, 1, "A").value();
    albaranes.append();
    albaranes.fieldByName("idempresa").setInteger(1);
    albaranes.fieldByName("serie").setString("A");
    albaranes.fieldByName("id").setInteger(proposed);
    albaranes.fieldByName("idcliente").setInteger(1);
    sales::postNewNote(albaranes, proposed);
    return albaranes.fieldByName("id").asInteger();
}

// On a cluster the two PCs are on two nodes: their conflicts surface at commit and the save is
// taken again from the start, so every save still succeeds.
TEST_F(NotesTest, TwoPCsSavingNewNotesInOneSeriesAtOnceNeverShareANumber)
{
    constexpr int perPC = 200;
    std::vector<long long> numbers[2];
    const auto failures = test::twoPCsAtOnce(
        perPC, [&](db::Connection& connection, int pc, int) { numbers[pc].push_back(saveProposedNote(connection)); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    std::set<long long> all(numbers[0].begin(), numbers[0].end());
    all.insert(numbers[1].begin(), numbers[1].end());
    EXPECT_EQ(all.size(), 2u * perPC);
    EXPECT_EQ(*all.begin(), 12);
    EXPECT_EQ(*all.rbegin(), 12 + 2 * perPC - 1);
    EXPECT_EQ(value("select num_albaran from series_numericas where id='A'"), std::to_string(12 + 2 * perPC));
    EXPECT_EQ(value("select count(*) from albaranes where serie='A'"), std::to_string(2 + 2 * perPC));
}

}  // namespace
