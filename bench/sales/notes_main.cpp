// The bench binary of the delivery-note screen, apart from the invoices' so that a large scale
// makes only the notes it needs; the screen paints offscreen when no display is set.
#include "NoteData.h"
#include "bench/BenchMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return velmora::bench::runBenchmarks(argc, argv, velmora::bench::prepareNoteData);
}
