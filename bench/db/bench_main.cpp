// The bench binary of the data-access layer: its tables are made (once per scale) before anything is
// listed or timed, so no scenario pays for them.
#include "BenchData.h"

#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        velmora::bench::prepareBenchData();
    } catch (const std::exception& e) {
        std::cerr << "bench data: " << e.what() << '\n';
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
