/*
 * Builds a small table screen: a horizontal bar of five buttons pushed to the left by a trailing
 * stretch, above one grid that takes the remaining height, at an initial size of 560 by 420.
 */
#include "MasterGridLayout.h"

#include "platform/ui/DBGrid.h"
#include "platform/ui/Screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace velmora::masters {

MasterGridLayout::MasterGridLayout(ui::Screen& screen)
{
    auto* bar = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption) {
        // Each button belongs to the screen, carries its member's name as its object name and is
        // at least 80 pixels wide.
        auto* b = new QPushButton(caption, &screen);
        b->setObjectName(QString::fromLatin1(name));
        b->setMinimumWidth(80);
        bar->addWidget(b);
        return b;
    };
    btAnuevo = button("btAnuevo", QStringLiteral("Nuevo"));
    btAborrar = button("btAborrar", QStringLiteral("Borrar"));
    btAmodificar = button("btAmodificar", QStringLiteral("Editar"));
    btAguardar = button("btAguardar", QStringLiteral("Guardar"));
    btAcancelar = button("btAcancelar", QStringLiteral("Cancelar"));
    bar->addStretch();

    grid = new ui::DBGrid(&screen);
    grid->setObjectName(QStringLiteral("DBGrid3"));

    auto* layout = new QVBoxLayout(&screen);
    layout->addLayout(bar);
    // Stretch factor 1 lets the grid, not the button bar, grow with the screen.
    layout->addWidget(grid, 1);
    screen.resize(560, 420);
}

}  // namespace velmora::masters
