// The bench binary of the master and receipt screens: its database is made (once per scale) before anything is
// listed or timed. Screens paint offscreen when no display is set.
#include "ArticleData.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QApplication app(argc, argv);
    try {
        velmora::bench::prepareArticleData();
    } catch (const std::exception& e) {
        std::cerr << "bench data: " << e.what() << '\n';
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
