/*
 * Builds the main window in code: a menu bar from the menuEntries table, a title, a background
 * frame, a right-hand column of launcher buttons and a bottom notice that also shows the current
 * database. Every launcher slot calls open with a Screen, and open looks that Screen up in the
 * ScreenOpeners map given to the constructor. A menu entry or button whose Screen has no opener is
 * disabled, and open does nothing for it. The constructor must build the menu and panels before
 * focusFirstLauncher can pick a button. "Salir" ends the process without unwinding.
 */
#include "principal.h"

#include "ConnectionChange.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>
#include <utility>

namespace velmora::app {

// Nothing in this file assigns it; the constructor leaves it as it is.
Tfprincipal* fprincipal = nullptr;

namespace {

// One menu action: its menu's caption and object name, its own caption and object name, the Screen
// that decides whether it is enabled, and the slot its click is connected to.
struct MenuEntry {
    const char* menu;
    const char* menuName;
    const char* text;
    const char* name;
    Screen screen;
    void (Tfprincipal::*handler)();
};

// Entries of one menu must be consecutive: buildMenu starts a new menu whenever menuName differs
// from the previous entry's, so a stray entry would create a second menu of the same name. The
// table's order is the order on screen.
const MenuEntry menuEntries[] = {
    {"Empresa", "Empresa1", "Configuración Empresa", "DatosGenerales1", Screen::Empresas,
     &Tfprincipal::DatosGenerales1Click},
    {"Tablas de datos", "Tablasdedatos1", "Familias", "Familias1", Screen::Gruposfamilias,
     &Tfprincipal::Familias1Click},
    {"Tablas de datos", "Tablasdedatos1", "Artículos", "Configuracinartculos1", Screen::Articulos,
     &Tfprincipal::Configuracinartculos1Click},
    {"Tablas de datos", "Tablasdedatos1", "Clientes", "Clientes2", Screen::Clientes,
     &Tfprincipal::Clientes2Click},
    {"Tablas de datos", "Tablasdedatos1", "Proveedores", "Proveedores1", Screen::Proveedores,
     &Tfprincipal::Proveedores1Click},
    {"Tablas de datos", "Tablasdedatos1", "Formas de pago", "Formasdepago1", Screen::Formaspago,
     &Tfprincipal::Formasdepago1Click},
    {"Tablas de datos", "Tablasdedatos1", "Tipos de impuestos", "iposdeimpuestos1", Screen::TiposImpuestos,
     &Tfprincipal::iposdeimpuestos1Click},
    {"Ventas", "Ventas1", "Albaranes", "Configuracinclientes1", Screen::Albaranes,
     &Tfprincipal::Configuracinclientes1Click},
    {"Ventas", "Ventas1", "Facturas", "Facturas2", Screen::Facturas, &Tfprincipal::Facturas2Click},
    {"Ventas", "Ventas1", "Registros de facturación", "Registrosfacturacion1", Screen::Registros,
     &Tfprincipal::Registrosfacturacion1Click},
    {"Compras", "Compras1", "Entradas mercancia", "Albaranes2", Screen::Entradas, &Tfprincipal::Albaranes2Click},
};

// Pixel sizes of the fixed parts. The column's 106 is the 104-pixel button plus the 1-pixel frame
// on either side.
constexpr int titleHeight = 57;
constexpr int columnWidth = 106;
constexpr int noticeHeight = 33;
const QSize buttonSize(104, 56);

}  // namespace

Tfprincipal::Tfprincipal(ScreenOpeners openers, QWidget* parent)
    : QMainWindow(parent), openers_(std::move(openers))
{
    setObjectName(QStringLiteral("fprincipal"));
    setWindowTitle(QStringLiteral("Velmora V2.0.2.1.3"));
    // Menu and panels first: focusFirstLauncher needs the buttons built and their enabled states
    // set.
    buildMenu();
    buildPanels();
    focusFirstLauncher();
}

void Tfprincipal::showDatabase(const QString& description)
{
    lbbasedatos->setText(description);
}

// "Salir" ends the program at once, so it never holds the focus where a stray Space or Enter would
// press it: the keyboard starts on the first launcher that opens something (or the window itself,
// whose menu Alt reaches), and Tab passes "Salir" by. A click still presses it.
void Tfprincipal::focusFirstLauncher()
{
    Button1->setFocusPolicy(Qt::ClickFocus);
    // Launchers are tried top to bottom in the column's order. With no Empresas opener, for
    // example, the focus goes to "Articulos".
    for (QPushButton* b : {Button6, Button5, Button4, Button3, Button2})
        if (b->isEnabled()) {
            b->setFocus();
            return;
        }
    // With every launcher disabled, the window itself takes the focus.
    setFocus();
}

void Tfprincipal::buildMenu()
{
    QMenu* menu = nullptr;
    for (const MenuEntry& entry : menuEntries) {
        if (!menu || menu->objectName() != QLatin1String(entry.menuName)) {
            menu = menuBar()->addMenu(QString::fromUtf8(entry.menu));
            menu->setObjectName(QLatin1String(entry.menuName));
        }
        QAction* action = menu->addAction(QString::fromUtf8(entry.text));
        action->setObjectName(QLatin1String(entry.name));
        // Greyed out when the openers map has no entry for this Screen. The enabled state follows
        // the entry's screen field, while a click goes through its handler, so the two must name
        // the same screen.
        action->setEnabled(has(entry.screen));
        connect(action, &QAction::triggered, this, entry.handler);
    }
    // Not a screen: where this PC finds its data, to change it later.
    QMenu* empresa = menuBar()->findChild<QMenu*>(QStringLiteral("Empresa1"));
    empresa->addSeparator();
    QAction* conexion = empresa->addAction(QStringLiteral("Conexión con la base de datos…"));
    conexion->setObjectName(QStringLiteral("Conexion1"));
    // The window is passed as the parent for whatever changeConnection shows.
    connect(conexion, &QAction::triggered, this, [this] { changeConnection(this); });
}

QPushButton* Tfprincipal::addButton(const char* name, const QString& caption, void (Tfprincipal::*handler)())
{
    // Parented to pnbotones and added to its layout, so that layout must exist before addButton is
    // first called.
    auto* button = new QPushButton(caption, pnbotones);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(buttonSize);
    connect(button, &QPushButton::clicked, this, handler);
    pnbotones->layout()->addWidget(button);
    return button;
}

void Tfprincipal::buildPanels()
{
    // One vertical stack: title, then a row with the background frame and the button column, then
    // the notice, with no margins or spacing between them.
    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);

    pntitulo = new QLabel(QStringLiteral("Vadevidavov Uvizorer"), central);
    pntitulo->setObjectName(QStringLiteral("pntitulo"));
    pntitulo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pntitulo->setFixedHeight(titleHeight);
    pntitulo->setAlignment(Qt::AlignCenter);
    // The size is set in pixels rather than points, so the 48-pixel text stays within the 57-pixel
    // title whatever the screen's DPI.
    QFont title(QStringLiteral("Calibri"));
    title.setPixelSize(48);
    title.setBold(true);
    pntitulo->setFont(title);
    rows->addWidget(pntitulo);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    pnfondo = new QFrame(central);
    pnfondo->setObjectName(QStringLiteral("pnfondo"));
    pnfondo->setFrameStyle(QFrame::Panel | QFrame::Raised);
    // Stretch factor 1 gives pnfondo all the width the fixed-width column leaves.
    middle->addWidget(pnfondo, 1);

    // The column's frame is the one pixel either side of its buttons.
    pnbotones = new QFrame(central);
    pnbotones->setObjectName(QStringLiteral("pnbotones"));
    pnbotones->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnbotones->setLineWidth(1);
    pnbotones->setFixedWidth(columnWidth);
    // Created before any addButton call, because addButton adds to pnbotones->layout().
    auto* column = new QVBoxLayout(pnbotones);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    Button6 = addButton("Button6", QStringLiteral("Empresas"), &Tfprincipal::Button6Click);
    Button5 = addButton("Button5", QStringLiteral("Articulos"), &Tfprincipal::Button5Click);
    Button4 = addButton("Button4", QStringLiteral("Clientes"), &Tfprincipal::Button4Click);
    Button3 = addButton("Button3", QStringLiteral("Albaranes"), &Tfprincipal::Button3Click);
    Button2 = addButton("Button2", QStringLiteral("Facturas"), &Tfprincipal::Button2Click);
    // The stretch sits between "Facturas" and "Salir", so the launchers stay at the top and
    // "Salir" goes to the bottom of the column.
    column->addStretch(1);
    Button1 = addButton("Button1", QStringLiteral("Salir"), &Tfprincipal::Button1Click);
    Button6->setEnabled(has(Screen::Empresas));
    Button5->setEnabled(has(Screen::Articulos));
    Button4->setEnabled(has(Screen::Clientes));
    Button3->setEnabled(has(Screen::Albaranes));
    Button2->setEnabled(has(Screen::Facturas));
    middle->addWidget(pnbotones);
    // Stretch 1 gives the middle row all the height left after the 57-pixel title and the 33-pixel
    // notice.
    rows->addLayout(middle, 1);

    pnaviso = new QLabel(QStringLiteral("Recuerde hacer cada día una copia de seguridad de la base de datos."),
                         central);
    pnaviso->setObjectName(QStringLiteral("pnaviso"));
    pnaviso->setFrameStyle(QFrame::Panel | QFrame::Raised);
    pnaviso->setFixedHeight(noticeHeight);
    pnaviso->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    pnaviso->setIndent(8);
    QFont notice = pnaviso->font();
    notice.setBold(true);
    notice.setUnderline(true);
    pnaviso->setFont(notice);
    // The database the program works on, at the right end of the notice.
    auto* noticeRow = new QHBoxLayout(pnaviso);
    noticeRow->setContentsMargins(8, 0, 8, 0);
    noticeRow->addStretch(1);
    lbbasedatos = new QLabel(pnaviso);
    lbbasedatos->setObjectName(QStringLiteral("lbbasedatos"));
    // As a child of pnaviso the label inherits the notice's bold underlined font, so a copy with
    // both turned off is set on it.
    QFont plain = lbbasedatos->font();
    plain.setBold(false);
    plain.setUnderline(false);
    lbbasedatos->setFont(plain);
    lbbasedatos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    noticeRow->addWidget(lbbasedatos);
    rows->addWidget(pnaviso);

    setCentralWidget(central);
}

void Tfprincipal::open(Screen screen)
{
    // A Screen with no opener is ignored, so reaching a disabled launcher by any route does
    // nothing.
    if (auto it = openers_.find(screen); it != openers_.end())
        it->second();
}

// Each menu slot only names its Screen; what opens is whatever the constructor's openers map holds
// for it.
void Tfprincipal::DatosGenerales1Click() { open(Screen::Empresas); }
void Tfprincipal::Familias1Click() { open(Screen::Gruposfamilias); }
void Tfprincipal::Configuracinartculos1Click() { open(Screen::Articulos); }
void Tfprincipal::Clientes2Click() { open(Screen::Clientes); }
void Tfprincipal::Proveedores1Click() { open(Screen::Proveedores); }
void Tfprincipal::Formasdepago1Click() { open(Screen::Formaspago); }
void Tfprincipal::iposdeimpuestos1Click() { open(Screen::TiposImpuestos); }
void Tfprincipal::Configuracinclientes1Click() { open(Screen::Albaranes); }
void Tfprincipal::Facturas2Click() { open(Screen::Facturas); }
void Tfprincipal::Registrosfacturacion1Click() { open(Screen::Registros); }
void Tfprincipal::Albaranes2Click() { open(Screen::Entradas); }

// Ends the process at once: no window is closed and the connection is not closed in an orderly
// way. Screens are modal, so none is open here and whatever they posted is already stored.
void Tfprincipal::Button1Click() { std::_Exit(0); }
// The button slots open the same screens as the matching menu entries, so a button and its menu
// entry always do the same thing.
void Tfprincipal::Button2Click() { open(Screen::Facturas); }
void Tfprincipal::Button3Click() { open(Screen::Albaranes); }
void Tfprincipal::Button4Click() { open(Screen::Clientes); }
void Tfprincipal::Button5Click() { open(Screen::Articulos); }
void Tfprincipal::Button6Click() { open(Screen::Empresas); }

}  // namespace velmora::app
