/*
 * Shows the about dialog with the built version and the producer's statement, read from the
 * program's Qt resources, and saves that statement to a file the user picks.
 */
#include "acercade.h"

#include "platform/ui/UserDialogs.h"

#include <QFile>
#include <QSaveFile>

namespace velmora::verifactu::screens {

QString declarationText()
{
    // If the resource is missing, a Spanish notice takes its place, and it is then shown and saved
    // just like the statement.
    QFile f(QStringLiteral(":/verifactu/declaracion-responsable.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Falta la declaración responsable en este programa.");
    return QString::fromUtf8(f.readAll());
}

Tfacercade::Tfacercade(QWidget* parent) : QDialog(parent)
{
    setupUi(this);
    // VELMORA_VERSION comes from the build and must expand to a string literal for QStringLiteral
    // to accept it.
    lbversion->setText(QStringLiteral("Velmora %1 — Facturación").arg(QStringLiteral(VELMORA_VERSION)));
    mdeclaracion->setPlainText(declarationText());
    connect(btguardar, &QPushButton::clicked, this, [this] { btguardarClick(); });
    connect(btcerrar, &QPushButton::clicked, this, &QDialog::accept);
}

void Tfacercade::btguardarClick()
{
    const auto file = ui::UserDialogs::current().saveFileName(QStringLiteral("declaracion-responsable.txt"),
                                                              QStringLiteral("Texto (*.txt)"));
    // An empty optional means the user cancelled the file dialog.
    if (!file)
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves an existing file as it was.
    QSaveFile out(*file);
    // The steps short-circuit, so commit runs only after open and write succeed; errorString
    // reports whichever step failed.
    if (!out.open(QIODevice::WriteOnly) || out.write(declarationText().toUtf8()) < 0 || !out.commit()) {
        ui::UserDialogs::current().showError(QStringLiteral("No se pudo guardar la declaración en %1.").arg(*file),
                                             out.errorString());
        return;
    }
    ui::UserDialogs::current().showMessage(QStringLiteral("Declaración guardada en %1.").arg(*file));
}

}  // namespace velmora::verifactu::screens
