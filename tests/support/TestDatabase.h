#pragma once

#include "platform/db/ConnectionSettings.h"

#include <string>

namespace velmora::test {

// Each test binary works on a database of its own, made afresh from schema/ before its first test.
// The environment variables that platform/db reads point at it, so code under test finds it.
class TestDatabase {
public:
    static void create(const std::string& name);
    // Runs an SQL script (DELIMITER blocks allowed) against the test database, e.g. schema/demo.sql.
    static void loadScript(const std::string& path);
    static std::string schemaDir();
    static db::ConnectionSettings settings();
    // Where a second PC connects: another node of the cluster when the tests run on one
    // (VELMORA_TEST_OTHER_NODE=host:port), otherwise the same server.
    static db::ConnectionSettings otherPcSettings();

private:
    static void waitForTheOtherNode();
};

}  // namespace velmora::test
