#pragma once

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

}  // namespace velmora::bench
