/*
 * Supplies the certificate file and password prompts through a replaceable global. current returns
 * an installed implementation when there is one, and otherwise a Qt-based one built on first use.
 * CertificateField::choose routes the file choice through it and stores the path only when one is
 * chosen.
 */
#include "CertificateDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>

namespace velmora::verifactu::screens {

namespace {

class QtCertificateDialogs : public CertificateDialogs {
public:
    std::optional<QString> chooseFile(QWidget* parent, const QString& current) override
    {
        const QString file = QFileDialog::getOpenFileName(
            parent, QStringLiteral("Certificado de la empresa"), current,
            QStringLiteral("Certificados PKCS#12 (*.p12 *.pfx);;Todos los ficheros (*)"));
        // The file dialog returns an empty name on cancel, which becomes nothing.
        return file.isEmpty() ? std::nullopt : std::optional(file);
    }

    std::optional<QString> askPassword(QWidget* parent, const QString& company, const QString& file) override
    {
        bool ok = false;
        const QString password = QInputDialog::getText(
            parent, QStringLiteral("Envío a la Agencia Tributaria"),
            QStringLiteral("Contraseña del certificado de %1\n(%2)\npara enviar sus registros de facturación.\n"
                           "Se guarda solo mientras el programa esté abierto.")
                .arg(company, file),
            QLineEdit::Password, QString(), &ok);
        // Only cancelling gives nothing; an empty password accepted with OK comes back as an empty
        // string.
        return ok ? std::optional(password) : std::nullopt;
    }
};

CertificateDialogs* installed = nullptr;

}  // namespace

CertificateDialogs& CertificateDialogs::current()
{
    // A function-local static, created on the first call and kept for the program's life.
    static QtCertificateDialogs real;
    return installed ? *installed : real;
}

void CertificateDialogs::install(CertificateDialogs* dialogs)
{
    installed = dialogs;
}

void CertificateField::choose(QWidget* parent, const QString& current, const std::function<void(const QString&)>& store)
{
    if (const auto file = CertificateDialogs::current().chooseFile(parent, current))
        store(*file);
}

}  // namespace velmora::verifactu::screens
