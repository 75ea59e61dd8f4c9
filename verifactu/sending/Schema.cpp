/*
 * Checks an outgoing message against the agency's XSD schemas with libxml2 and returns the errors
 * as text, or an empty string when the message is valid. The schemas are copied from Qt resources
 * into a temporary folder and parsed once per process, and the parsed schema serves every later
 * call. A loading failure is returned instead of a validation result. A SOAP envelope is first
 * unwrapped to the first element of its Body.
 */
#include "Schema.h"

#include "Message.h"

#include <QFile>
#include <QTemporaryDir>

#include <libxml/parser.h>
#include <cstdarg>
#include <cstdio>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace velmora::verifactu::sending {

namespace {

// libxml2 error callback: appends each formatted message to the std::string given as context; a
// message over 1023 bytes is cut.
void collect(void* context, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    char buffer[1024];
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    static_cast<std::string*>(context)->append(buffer);
}

// The schemas are resources of the program; libxml2 resolves the import between them by file name,
// so they are laid out in a folder of their own once.
struct Loaded {
    xmlSchemaPtr schema = nullptr;
    std::string error;
};

const Loaded& loaded()
{
    // Static plus call_once: the load runs once even with concurrent callers, and a failed load
    // keeps its error for the rest of the process.
    static Loaded result;
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // The folder is removed when the lambda ends; by then the schema is parsed into memory.
        QTemporaryDir dir;
        if (!dir.isValid()) {
            result.error = "No se pudo preparar una carpeta temporal para los esquemas de la Agencia Tributaria.";
            return;
        }
        // A failed copy of either file stops before any parsing.
        for (const char* name : {"SuministroLR.xsd", "SuministroInformacion.xsd"}) {
            const QString target = dir.filePath(QString::fromLatin1(name));
            if (!QFile::copy(QStringLiteral(":/verifactu/xsd/") + QString::fromLatin1(name), target)) {
                result.error = std::string("Falta el esquema ") + name + " de la Agencia Tributaria.";
                return;
            }
        }
        const std::string main = dir.filePath(QStringLiteral("SuministroLR.xsd")).toStdString();
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(main.c_str());
        // Parser errors and warnings are gathered into result.error.
        xmlSchemaSetParserErrors(parser, collect, collect, &result.error);
        result.schema = xmlSchemaParse(parser);
        xmlSchemaFreeParserCtxt(parser);
        // Gives a message when parsing failed without reporting anything.
        if (!result.schema && result.error.empty())
            result.error = "Los esquemas de la Agencia Tributaria no se pudieron leer.";
    });
    return result;
}

xmlNodePtr firstElement(xmlNodePtr node)
{
    for (; node; node = node->next)
        if (node->type == XML_ELEMENT_NODE)
            return node;
    return nullptr;
}

bool named(xmlNodePtr node, const char* name)
{
    // No element-type check here; firstElement already skips non-elements.
    return node && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

}  // namespace

std::string schemaErrors(const std::string& message)
{
    const Loaded& schemas = loaded();
    if (!schemas.schema)
        return schemas.error;
    // The encoding is forced to UTF-8 whatever the document declares.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(message.data(), static_cast<int>(message.size()), "mensaje.xml", "UTF-8", XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    if (!doc)
        return "El mensaje no es XML bien formado.";
    xmlNodePtr element = xmlDocGetRootElement(doc.get());
    // For an envelope, Body is searched among the envelope's element children, and the message is
    // Body's first element child; a missing Body gives null, which the check below reports.
    if (named(element, "Envelope")) {
        xmlNodePtr body = firstElement(element->children);
        while (body && !named(body, "Body"))
            body = firstElement(body->next);
        element = body ? firstElement(body->children) : nullptr;
    }
    if (!named(element, "RegFactuSistemaFacturacion"))
        return "El mensaje no lleva RegFactuSistemaFacturacion.";
    std::string errors;
    // Each call gets its own validation context and its own error string.
    xmlSchemaValidCtxtPtr validator = xmlSchemaNewValidCtxt(schemas.schema);
    xmlSchemaSetValidErrors(validator, collect, collect, &errors);
    // Only this element's subtree is validated, not the surrounding envelope.
    const int rc = xmlSchemaValidateOneElement(validator, element);
    xmlSchemaFreeValidCtxt(validator);
    // A non-zero result with no message still gets a text, so an empty return always means valid.
    if (rc != 0 && errors.empty())
        errors = "El mensaje no se ajusta a los esquemas de la Agencia Tributaria.";
    return errors;
}

}  // namespace velmora::verifactu::sending
