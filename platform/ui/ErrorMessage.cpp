#include "ErrorMessage.h"

#include "platform/db/DbError.h"

namespace velmora::ui {

namespace {

QString quoted(const QString& title)
{
    return QStringLiteral("«%1»").arg(title);
}

// The sentence for a value the server refused in one column.
QString refusedValue(unsigned int code, const QString& column)
{
    switch (code) {
    case 1048:
    case 1364:
        return QStringLiteral("Falta %1: escríbalo antes de guardar.").arg(column);
    case 1406:
        return QStringLiteral("El texto de %1 es demasiado largo: acórtelo antes de guardar.").arg(column);
    case 1264:
        return QStringLiteral("El valor de %1 se sale de lo que admite: corríjalo antes de guardar.").arg(column);
    default:
        return QStringLiteral("El valor de %1 no es válido: corríjalo antes de guardar.").arg(column);
    }
}

QString serverWords(const db::DbError& e)
{
    QString words = QString::fromStdString(e.serverMessage());
    if (e.code() != 0)
        words += QStringLiteral(" (%1)").arg(e.code());
    return words;
}

// The server's number stays with the sentence: whoever is called can tell the errors apart by it.
QString numbered(const QString& text, const db::DbError& e)
{
    return e.code() == 0 ? text : text + QStringLiteral(" (%1)").arg(e.code());
}

QString joined(const QString& a, const QString& b)
{
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    return a + QStringLiteral("\n\n") + b;
}

}  // namespace

ErrorMessage errorMessage(const std::exception& error, const std::function<QString(const std::string&)>& titleOf)
{
    const auto* db = dynamic_cast<const db::DbError*>(&error);
    if (!db)
        return {QString::fromUtf8(error.what()), {}};
    const QString statement = QString::fromStdString(db->statement());
    if (!db->column().empty() && (db->code() == 0 || db->saidByServer())) {
        QString title = titleOf ? titleOf(db->column()) : QString();
        if (title.isEmpty())
            title = QString::fromStdString(db->column());
        const QString field = QString::fromStdString(db->column());
        if (db->code() == 0) {
            // A value a field refused as it was typed: the field named by its title.
            QString text = QString::fromStdString(db->serverMessage());
            text.replace(QStringLiteral("para el campo ") + field, QStringLiteral("para ") + quoted(title));
            text.replace(QStringLiteral("El campo ") + field, quoted(title));
            return {text, statement};
        }
        return {numbered(QStringLiteral("No se ha guardado el registro. ") + refusedValue(db->code(), quoted(title)), *db),
                joined(serverWords(*db), statement)};
    }
    // A sentence of the program's own (a screen's "Ya existe la factura A/15") is shown as written.
    switch (db->saidByServer() ? db->code() : 0) {
    case 1062:
        return {numbered(QStringLiteral("No se ha guardado el registro: ya existe otro con el mismo código o "
                                        "número. Cámbielo y vuelva a guardar."), *db),
                joined(serverWords(*db), statement)};
    case 1451:
        return {numbered(QStringLiteral("No se puede borrar ni cambiar este registro: otros registros lo usan."), *db),
                joined(serverWords(*db), statement)};
    case 1452:
        return {numbered(QStringLiteral("No se ha guardado el registro: hace referencia a otro que no existe."), *db),
                joined(serverWords(*db), statement)};
    default:
        return {serverWords(*db), statement};
    }
}

}  // namespace velmora::ui
