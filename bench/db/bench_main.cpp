// The bench binary of the data-access layer.
#include "BenchData.h"
#include "bench/BenchMain.h"

int main(int argc, char** argv)
{
    return velmora::bench::runBenchmarks(argc, argv, velmora::bench::prepareBenchData);
}
