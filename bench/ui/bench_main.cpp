// The bench binary of the data-aware controls: its table is made (once per scale) before anything is
// listed or timed. Widgets paint offscreen when no display is set.
#include "GridData.h"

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
        velmora::bench::prepareGridData();
    } catch (const std::exception& e) {
        std::cerr << "bench data: " << e.what() << '\n';
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
