#pragma once

#include "Screens.h"

#include <QMainWindow>

class QLabel;
class QFrame;
class QPushButton;

namespace velmora::app {

// The main window: a launcher only. Every menu entry and button but "Salir" opens one screen;
// it holds no data and handles no keys of its own.
class Tfprincipal : public QMainWindow {
    Q_OBJECT

public:
    explicit Tfprincipal(ScreenOpeners openers, QWidget* parent = nullptr);

    QLabel* pntitulo;     // title across the top
    QFrame* pnbotones;    // button column on the right
    QLabel* pnaviso;      // fixed notice across the bottom
    QFrame* pnfondo;      // the rest
    QPushButton* Button1;  // "Salir"
    QPushButton* Button2;  // "Facturas"
    QPushButton* Button3;  // "Albaranes"
    QPushButton* Button4;  // "Clientes"
    QPushButton* Button5;  // "Articulos"
    QPushButton* Button6;  // "Empresas"
    QLabel* lbbasedatos;   // status bar: the database the program works on

    // Says which database (and server) the program works on.
    void showDatabase(const QString& description);

    // Menu "Empresa"
    void DatosGenerales1Click();
    // Menu "Tablas de datos"
    void Familias1Click();
    void Configuracinartculos1Click();
    void Clientes2Click();
    void Proveedores1Click();
    void Formasdepago1Click();
    void iposdeimpuestos1Click();
    // Menu "Ventas"
    void Configuracinclientes1Click();
    void Facturas2Click();
    void Registrosfacturacion1Click();  // the VERI*FACTU records
    // Menu "Compras"
    void Albaranes2Click();
    // Buttons
    [[noreturn]] void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();

private:
    void buildMenu();
    void buildPanels();
    QPushButton* addButton(const char* name, const QString& caption, void (Tfprincipal::*handler)());
    bool has(Screen screen) const { return openers_.contains(screen); }
    void open(Screen screen);
    void focusFirstLauncher();

    ScreenOpeners openers_;
};

// The program's main window, from start-up to the end; null before and after.
extern Tfprincipal* fprincipal;

}  // namespace velmora::app
