// The bench binary of the cluster scenarios: each makes its small database itself, on first use.
#include "bench/BenchMain.h"

int main(int argc, char** argv)
{
    return velmora::bench::runBenchmarks(argc, argv, [] {});
}
