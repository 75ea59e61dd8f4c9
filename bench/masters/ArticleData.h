#pragma once

#include "bench/BenchProgram.h"

#include "platform/db/ConnectionSettings.h"

namespace velmora::bench {

// The articles bench: 50,000 articles of two companies and 1,000,000 receipt lines over 45,000 of
// them (the last 5,000 have none), times VELMORA_BENCH_SCALE, in a database of their own per scale
// made from the schema's tables.
struct ArticleScale {
    long articles;
    long lines;
};
ArticleScale articleScale();
db::ConnectionSettings articleSettings();
// Makes the database unless an earlier finished run left it.
void prepareArticleData();

// The screen made, shown and painted once per iteration, as the user waits for it on opening;
// `list` names the screen's list, which must not come out empty.
template <typename Screen, typename List>
void timeOpening(benchmark::State& state, List list)
{
    BenchProgram program(articleSettings());
    for (auto _ : state) {
        Screen screen(program.session);
        screen.show();
        QApplication::processEvents();
        if (list(screen).isEmpty())
            state.SkipWithError("the screen's list is empty");
        screen.close();
    }
}

}  // namespace velmora::bench
