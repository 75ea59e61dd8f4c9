#pragma once

#include <benchmark/benchmark.h>

#include <exception>
#include <iostream>

namespace velmora::bench {

// The body of every bench binary's main: its data is made (once per scale) before anything is
// listed or timed, so no scenario pays for it. A binary that shows widgets makes its
// QApplication before calling this.
template <typename Prepare>
int runBenchmarks(int argc, char** argv, Prepare prepare)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        prepare();
    } catch (const std::exception& e) {
        std::cerr << "bench data: " << e.what() << '\n';
        return 2;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

}  // namespace velmora::bench
