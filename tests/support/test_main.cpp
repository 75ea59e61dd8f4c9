// The main of every test binary: a headless Qt application and a fresh database of its own.
#include "TestDatabase.h"

#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);

    const char* name = std::getenv("VELMORA_TEST_NAME");
    const std::string base = name ? name : std::filesystem::path(argv[0]).filename().string();
    try {
        // A database made by someone else (a prepared server's): the tests run on it as it is.
        if (const char* prepared = std::getenv("VELMORA_TEST_PREPARED_DATABASE"))
            setenv("VELMORA_DB_NAME", prepared, 1);
        else
            velmora::test::TestDatabase::create("velmora_t_" + base);
    } catch (const std::exception& e) {
        std::cerr << "test database: " << e.what() << '\n';
        return 2;
    }
    return RUN_ALL_TESTS();
}
