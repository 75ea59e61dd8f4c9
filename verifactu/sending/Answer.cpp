/*
 * Reads the agency's SOAP reply into an Answer with libxml2. The result is either a fault, the
 * registration answer with one LineAnswer per RespuestaLinea, or Unreadable with the reason in
 * fault. A depth-first search finds the first Fault or answer element, and lookups of direct
 * children read the fields below it. Text is trimmed of surrounding whitespace, and numbers are
 * left empty unless they are plain digits.
 */
#include "Answer.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <memory>

namespace velmora::verifactu::sending {

namespace {

// The answer's prefixes vary (env:, tikR:, tik:); elements are found by their local names.
bool named(xmlNodePtr node, const char* name)
{
    // libxml2 keeps the local name in node->name, apart from the prefix; non-element nodes never
    // match.
    return node && node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, reinterpret_cast<const xmlChar*>(name));
}

xmlNodePtr child(xmlNodePtr parent, const char* name)
{
    // A null parent gives null, so lookups can be chained:
    // child(child(n,"Operacion"),"TipoOperacion") with Operacion missing ends as empty text.
    if (!parent)
        return nullptr;
    for (xmlNodePtr n = parent->children; n; n = n->next)
        if (named(n, name))
            return n;
    return nullptr;
}

// Pre-order search: the node, then its subtree, then its following siblings; the first match wins.
xmlNodePtr find(xmlNodePtr node, const char* name)
{
    for (; node; node = node->next) {
        if (named(node, name))
            return node;
        if (xmlNodePtr inside = find(node->children, name))
            return inside;
    }
    return nullptr;
}

std::string content(xmlNodePtr node)
{
    if (!node)
        return {};
    // xmlNodeGetContent joins the text of every descendant.
    xmlChar* text = xmlNodeGetContent(node);
    std::string result = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    const auto first = result.find_first_not_of(" \t\r\n");
    const auto last = result.find_last_not_of(" \t\r\n");
    // Text made only of whitespace gives an empty string; "  Correcto\n" gives "Correcto".
    return first == std::string::npos ? std::string() : result.substr(first, last - first + 1);
}

std::optional<int> number(xmlNodePtr node)
{
    const std::string t = content(node);
    // At most nine digits always fit in an int, so stoi cannot overflow; "1234567890", "-1" or ""
    // give nullopt.
    if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 9)
        return std::nullopt;
    return std::stoi(t);
}

}  // namespace

Answer parseAnswer(const std::string& body)
{
    Answer a;
    // NONET forbids network fetches, and NOERROR/NOWARNING keep libxml2 from printing; the
    // unique_ptr frees the document on every return.
    std::unique_ptr<xmlDoc, decltype(&xmlFreeDoc)> doc(
        xmlReadMemory(body.data(), static_cast<int>(body.size()), "respuesta.xml", nullptr,
                      XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING),
        xmlFreeDoc);
    // kind stays Unreadable.
    if (!doc) {
        a.fault = "La respuesta de la Agencia Tributaria no es XML.";
        return a;
    }
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    // A Fault anywhere in the document is checked before the answer element.
    if (xmlNodePtr fault = find(root, "Fault")) {
        a.kind = Answer::Kind::Fault;
        const std::string code = content(child(fault, "faultcode"));
        const std::string text = content(child(fault, "faultstring"));
        // "env:Client" with "Bad" gives "env:Client: Bad"; with no code, the text alone; with
        // neither, the whole Fault's text below.
        a.fault = code.empty() ? text : code + ": " + text;
        if (a.fault.empty())
            a.fault = content(fault);
        return a;
    }
    xmlNodePtr answer = find(root, "RespuestaRegFactuSistemaFacturacion");
    // kind stays Unreadable, with the reason.
    if (!answer) {
        a.fault = "La respuesta de la Agencia Tributaria no trae RespuestaRegFactuSistemaFacturacion.";
        return a;
    }
    a.kind = Answer::Kind::Answered;
    a.csv = content(child(answer, "CSV"));
    a.tiempoEsperaEnvio = number(child(answer, "TiempoEsperaEnvio"));
    a.estadoEnvio = content(child(answer, "EstadoEnvio"));
    // Only direct children of the answer are scanned, so the lines keep document order.
    for (xmlNodePtr n = answer->children; n; n = n->next) {
        if (!named(n, "RespuestaLinea"))
            continue;
        LineAnswer line;
        // id may be null; child and content then give empty strings.
        xmlNodePtr id = child(n, "IDFactura");
        line.idEmisor = content(child(id, "IDEmisorFactura"));
        line.numSerie = content(child(id, "NumSerieFactura"));
        line.fecha = content(child(id, "FechaExpedicionFactura"));
        line.tipoOperacion = content(child(child(n, "Operacion"), "TipoOperacion"));
        line.estado = content(child(n, "EstadoRegistro"));
        line.codigoError = number(child(n, "CodigoErrorRegistro"));
        line.descripcionError = content(child(n, "DescripcionErrorRegistro"));
        line.estadoDuplicado = content(child(child(n, "RegistroDuplicado"), "EstadoRegistroDuplicado"));
        a.lines.push_back(std::move(line));
    }
    return a;
}

}  // namespace velmora::verifactu::sending
