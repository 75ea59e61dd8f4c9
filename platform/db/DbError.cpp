/*
 * Builds DbError values. The what() text joins message, code and statement, and the column a
 * refused value belongs to is picked out of the server's message. clientError swaps known
 * client-library failures for Spanish sentences and marks the connection failures as Unreachable.
 * The remaining functions give fixed Spanish messages for lost connections and for records changed
 * or deleted by another user.
 */
#include "DbError.h"

namespace velmora::db {

namespace {
// Example: code 1045, message M and statement S give "M (1045)" followed by S on its own line.
// Code 0 with an empty statement leaves M alone.
std::string describe(unsigned int code, const std::string& message, const std::string& statement)
{
    std::string text = message;
    if (code != 0)
        text += " (" + std::to_string(code) + ")";
    if (!statement.empty())
        text += "\n" + statement;
    return text;
}

// The server names the column of a refused value in quotes ('dias') or as `db`.`table`.`dias`,
// after any value it quotes: the last quoted name is the column.
std::string columnNamedIn(unsigned int code, const std::string& message)
{
    // Only these codes name a column; any other code gives an empty name.
    switch (code) {
    case 1048:  // cannot be null
    case 1264:  // out of range
    case 1265:  // truncated
    case 1292:  // wrong date or number
    case 1364:  // no default value
    case 1366:  // wrong value for the column
    case 1406:  // too long
        break;
    default:
        return {};
    }
    // Walks back from the end, pairing each quote with the previous quote of the same kind. A pair
    // holding a blank is taken for a quoted value and skipped. In "Data too long for column 'dias'
    // at row 1" the last pair is 'dias'.
    for (std::size_t end = message.size(); end > 0;) {
        const std::size_t close = message.find_last_of("'`", end - 1);
        // A quote at position 0 leaves no room for an opening quote before it.
        if (close == std::string::npos || close == 0)
            return {};
        const std::size_t open = message.find_last_of(message[close], close - 1);
        if (open == std::string::npos)
            return {};
        std::string name = message.substr(open + 1, close - open - 1);
        if (!name.empty() && name.find(' ') == std::string::npos)
            return name;
        end = open;
    }
    return {};
}

// Returns nullptr for a code with no sentence. The 1049 sentence carries a %s that clientError
// fills with the database name.
const char* spanishFor(unsigned int code)
{
    switch (code) {
    case 2002:
        return "No se puede conectar con el servidor de base de datos: no está en marcha, o no está en la "
               "dirección indicada. Compruebe que el servidor funciona y revise el servidor de la conexión "
               "(en «Conexión con la base de datos», o VELMORA_DB_SOCKET, VELMORA_DB_HOST y VELMORA_DB_PORT).";
    case 2003:
        return "No se puede conectar con el servidor de base de datos: no está en marcha, o el equipo o el "
               "puerto no son los correctos. Compruebe que el servidor funciona, que su cortafuegos deja pasar "
               "el puerto, y revise el servidor y el puerto de la conexión (en «Conexión con la base de "
               "datos», o VELMORA_DB_HOST y VELMORA_DB_PORT).";
    case 2005:
        return "No se encuentra el equipo del servidor de base de datos. Revise su nombre (en «Conexión con la "
               "base de datos», o VELMORA_DB_HOST).";
    case 2006:
        return "Se ha perdido la conexión con el servidor de base de datos (se ha reiniciado o se ha cortado "
               "la red). Compruebe que el servidor está en marcha y vuelva a intentarlo.";
    case 2013:
        return "Se ha perdido la conexión con el servidor de base de datos mientras respondía (se ha "
               "reiniciado, no contesta o se ha cortado la red). Compruebe que el servidor está en marcha y "
               "vuelva a intentarlo.";
    case 1045:
        return "El servidor de base de datos no acepta este usuario con esta contraseña. Revíselos (en "
               "«Conexión con la base de datos», o VELMORA_DB_USER y VELMORA_DB_PASSWORD).";
    case 1049:
        return "La base de datos %s no existe en el servidor. Revise su nombre (en «Conexión con la base de "
               "datos», o VELMORA_DB_NAME) o créela con velmora --preparar-servidor.";
    default:
        return nullptr;
    }
}
}  // namespace

DbError::DbError(unsigned int code, std::string message, std::string statement, DbErrorKind kind)
    : std::runtime_error(describe(code, message, statement)),
      code_(code),
      message_(std::move(message)),
      statement_(std::move(statement)),
      kind_(kind),
      column_(columnNamedIn(code, message_))
{
}

DbError clientError(unsigned int code, const std::string& libraryMessage, std::string statement)
{
    const char* spanish = spanishFor(code);
    // With no sentence, the library's message becomes the error's own message and the error is
    // flagged saidByServer_.
    if (!spanish) {
        DbError error(code, libraryMessage, std::move(statement));
        error.saidByServer_ = true;
        return error;
    }
    std::string sentence = spanish;
    // The name is the text between the first two single quotes of the library message: "Unknown
    // database 'ventas2'" gives «ventas2». A message without such a pair gives the word indicada.
    if (const std::size_t at = sentence.find("%s"); at != std::string::npos) {
        // The name the library quotes ("Unknown database 'x'"), so the user sees which one.
        const std::size_t open = libraryMessage.find('\'');
        const std::size_t close = open == std::string::npos ? open : libraryMessage.find('\'', open + 1);
        sentence.replace(at, 2, close == std::string::npos ? std::string("indicada")
                                                           : "«" + libraryMessage.substr(open + 1, close - open - 1) + "»");
    }
    // The library's own message stays in front of the statement, so the technical text is kept
    // next to the Spanish sentence.
    if (!statement.empty())
        statement = libraryMessage + "\n" + statement;
    else
        statement = libraryMessage;
    // These five codes are the only ones marked Unreachable; any other code with a sentence, such
    // as 1045, is General.
    const bool unreachable = code == 2002 || code == 2003 || code == 2005 || code == 2006 || code == 2013;
    return DbError(code, sentence, std::move(statement), unreachable ? DbErrorKind::Unreachable : DbErrorKind::General);
}

DbError internalError(const std::string& query, std::string text, const std::string& statement)
{
    // Code 0, so describe adds no number; the query name and statement go in the statement part.
    std::string where = "consulta " + query;
    if (!statement.empty())
        where += "\n" + statement;
    return DbError(0, std::move(text), std::move(where));
}

// The messages below are fixed user-facing texts, built fresh on each call.
std::string notDoneMessage()
{
    return "Se perdió la conexión con el servidor de base de datos y la operación no se ha hecho: no se ha "
           "guardado nada. La conexión ya se ha restablecido; vuelva a intentarlo.";
}

std::string uncertainMessage()
{
    return "Se perdió la conexión con el servidor de base de datos justo al guardar y no se sabe si la "
           "operación llegó a guardarse. La conexión ya se ha restablecido; compruebe los datos antes de "
           "repetirla.";
}

std::string unreachableMessage()
{
    return "No se puede contactar con el servidor de base de datos: no contesta o no está en marcha. "
           "Compruebe que el servidor y la red funcionan y vuelva a intentarlo; lo que no se haya guardado "
           "sigue en pantalla.";
}

std::string changedByOtherMessage()
{
    return "Otro usuario ha modificado este registro mientras usted lo editaba, así que sus cambios no se han "
           "guardado (siguen en pantalla). Vuelva a leer el registro para ver los datos actuales y repita los "
           "cambios que sigan haciendo falta.";
}

std::string deletedByOtherMessage()
{
    return "Otro usuario ha borrado este registro (o ha cambiado su clave) mientras usted lo editaba, así que "
           "sus cambios no se han guardado.";
}

}  // namespace velmora::db
