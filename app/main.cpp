#include "platform/db/Connection.h"
#include "platform/db/DbError.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    try {
        velmora::db::Connection connection(velmora::db::ConnectionSettings::fromEnvironment());
        QMainWindow window;
        window.setWindowTitle("Velmora V2.0.2.1.3");
        window.showMaximized();
        return app.exec();
    } catch (const velmora::db::DbError& e) {
        QMessageBox::critical(nullptr, "Velmora", QString::fromStdString(e.what()));
        return 1;
    }
}
