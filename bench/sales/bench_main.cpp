// The bench binary of the sales screens; they paint offscreen when no display is set.
#include "InvoiceData.h"
#include "bench/BenchMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return velmora::bench::runBenchmarks(argc, argv, velmora::bench::prepareInvoiceData);
}
