// The bench binary of the data-aware controls; they paint offscreen when no display is set.
#include "GridData.h"
#include "bench/BenchMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return velmora::bench::runBenchmarks(argc, argv, velmora::bench::prepareGridData);
}
