#pragma once

// The bench server's databases: each data set, at each scale, has a database of its own, made once
// and kept between runs so no timed run pays for it.
#include "platform/db/ConnectionSettings.h"

#include <functional>
#include <string>
#include <string_view>

namespace velmora::bench {

// VELMORA_BENCH_SCALE: how many times the standard volumes; 1 when unset or not a positive number.
double scaleFactor();
// `standard` times the scale, never below `least`.
long scaled(long standard, long least = 1);

// VELMORA_BENCH_DB (default velmora_bench), then `suffix`.
std::string benchDatabaseName(std::string_view suffix = {});
// The environment's server, on `database`, waiting for long statements as generating data needs.
db::ConnectionSettings benchServer(const std::string& database);

// Loads the schema's scripts matching `files` into the settings' database with the server's own
// client, as an installation does.
void loadSchema(const db::ConnectionSettings& settings, const char* files = "[0-9]*.sql");

// Creates the settings' database with the program's schema and runs `fill` on it, unless an
// earlier finished run left it: an interrupted fill starts again from an empty database.
void prepareSchemaDatabase(const db::ConnectionSettings& settings, const char* files,
                           const std::function<void(const db::ConnectionSettings&)>& fill);

}  // namespace velmora::bench
