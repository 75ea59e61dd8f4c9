// The bench binary of the master and receipt screens; they paint offscreen when no display is set.
#include "ArticleData.h"
#include "bench/BenchMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return velmora::bench::runBenchmarks(argc, argv, velmora::bench::prepareArticleData);
}
