#!/usr/bin/env python3
"""A stand-in for the tax agency's records service on loopback, for the sending tests.

HTTPS that asks for the client's certificate (signed by the test's own authority). Each message is
kept as request-N.xml in the folder; the answer follows the next line of the folder's `answers`
file (one is used up per message; none left means "correcto"):
  correcto [wait]   every record Correcto (an invoice already accepted: Incorrecto 3000, duplicate)
  errores           every record AceptadoConErrores
  parcial           the first record Incorrecto, the rest Correcto
  incorrecto        every record Incorrecto
  fault             HTTP 500 with a SOAP fault
  silencio          no answer at all (the client's time runs out)
  corte             the records are taken, then the connection is closed without an answer
"""
import http.server
import os
import re
import socket
import ssl
import sys
import threading
import time

folder, cert, key, ca = sys.argv[1:5]
lock = threading.Lock()
accepted = {}  # (emisor, numserie, fecha, operacion, huella) -> state
counter = [0]

RESP_NS = ("https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/"
           "tike/cont/ws/RespuestaSuministro.xsd")
INFO_NS = ("https://www2.agenciatributaria.gob.es/static_files/common/internet/dep/aplicaciones/es/aeat/"
           "tike/cont/ws/SuministroInformacion.xsd")


def next_answer():
    path = os.path.join(folder, "answers")
    with lock:
        lines = open(path).read().splitlines() if os.path.exists(path) else []
        lines = [l for l in lines if l.strip()]
        if not lines:
            return ["correcto"]
        with open(path, "w") as f:
            f.write("\n".join(lines[1:]) + ("\n" if len(lines) > 1 else ""))
        return lines[0].split()


def tag(name, xml):
    m = re.search(r"<(?:\w+:)?%s>([^<]*)</(?:\w+:)?%s>" % (name, name), xml)
    return m.group(1) if m else ""


def records(body):
    found = []
    for m in re.finditer(r"<(?:\w+:)?(RegistroAlta|RegistroAnulacion)>(.*?)</(?:\w+:)?\1>", body, re.S):
        kind, xml = m.group(1), m.group(2)
        if kind == "RegistroAlta":
            ident = (tag("IDEmisorFactura", xml), tag("NumSerieFactura", xml), tag("FechaExpedicionFactura", xml))
        else:
            ident = (tag("IDEmisorFacturaAnulada", xml), tag("NumSerieFacturaAnulada", xml),
                     tag("FechaExpedicionFacturaAnulada", xml))
        huella = re.findall(r"<(?:\w+:)?Huella>([^<]*)<", xml)[-1]
        found.append((ident, "Alta" if kind == "RegistroAlta" else "Anulacion", huella))
    return found


def line(ident, op, state, code=None, text=None, duplicate=None):
    out = ["<tikR:RespuestaLinea><tikR:IDFactura>",
           "<tik:IDEmisorFactura>%s</tik:IDEmisorFactura><tik:NumSerieFactura>%s</tik:NumSerieFactura>"
           "<tik:FechaExpedicionFactura>%s</tik:FechaExpedicionFactura>" % ident,
           "</tikR:IDFactura><tikR:Operacion><tik:TipoOperacion>%s</tik:TipoOperacion></tikR:Operacion>" % op,
           "<tikR:EstadoRegistro>%s</tikR:EstadoRegistro>" % state]
    if code:
        out.append("<tikR:CodigoErrorRegistro>%d</tikR:CodigoErrorRegistro>" % code)
        out.append("<tikR:DescripcionErrorRegistro>%s</tikR:DescripcionErrorRegistro>" % text)
    if duplicate:
        out.append("<tikR:RegistroDuplicado><tik:IdPeticionRegistroDuplicado>1</tik:IdPeticionRegistroDuplicado>"
                   "<tik:EstadoRegistroDuplicado>%s</tik:EstadoRegistroDuplicado></tikR:RegistroDuplicado>" % duplicate)
    out.append("</tikR:RespuestaLinea>")
    return "".join(out)


def answer(body, mode, wait):
    emisor = tag("NIF", body.split("</sum:Cabecera>")[0])
    name = tag("NombreRazon", body.split("</sum:Cabecera>")[0])
    lines, states = [], []
    for i, (ident, op, huella) in enumerate(records(body)):
        key = ident + (op,)
        if key in accepted and mode in ("correcto", "corte"):
            lines.append(line(ident, op, "Incorrecto", 3000, "Registro de facturación duplicado.", accepted[key]))
            states.append("Incorrecto")
            continue
        if mode == "errores":
            state = "AceptadoConErrores"
        elif mode == "incorrecto" or (mode == "parcial" and i == 0):
            state = "Incorrecto"
        else:
            state = "Correcto"
        if state == "Incorrecto":
            lines.append(line(ident, op, state, 1100, "Valor o tipo incorrecto del campo: NIF del destinatario."))
        elif state == "AceptadoConErrores":
            lines.append(line(ident, op, state, 2000, "El NIF del destinatario no está identificado."))
        else:
            lines.append(line(ident, op, state))
        if state != "Incorrecto":
            accepted[key] = "Correcta" if state == "Correcto" else "AceptadaConErrores"
        states.append(state)
    overall = ("Correcto" if all(s == "Correcto" for s in states)
               else "Incorrecto" if all(s == "Incorrecto" for s in states) else "ParcialmenteCorrecto")
    return ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<env:Envelope xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Header/><env:Body>"
            "<tikR:RespuestaRegFactuSistemaFacturacion xmlns:tikR=\"%s\" xmlns:tik=\"%s\">"
            "<tikR:CSV>A-TESTCSV%04d</tikR:CSV><tikR:DatosPresentacion><tik:NIFPresentador>%s</tik:NIFPresentador>"
            "<tik:TimestampPresentacion>2027-01-04T10:00:00+01:00</tik:TimestampPresentacion></tikR:DatosPresentacion>"
            "<tikR:Cabecera><tik:ObligadoEmision><tik:NombreRazon>%s</tik:NombreRazon><tik:NIF>%s</tik:NIF>"
            "</tik:ObligadoEmision></tikR:Cabecera><tikR:TiempoEsperaEnvio>%s</tikR:TiempoEsperaEnvio>"
            "<tikR:EstadoEnvio>%s</tikR:EstadoEnvio>%s</tikR:RespuestaRegFactuSistemaFacturacion>"
            "</env:Body></env:Envelope>" % (RESP_NS, INFO_NS, counter[0], emisor, name, emisor, wait, overall,
                                            "".join(lines)))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0"))).decode("utf-8")
        with lock:
            counter[0] += 1
            n = counter[0]
        with open(os.path.join(folder, "request-%d.xml" % n), "w", encoding="utf-8") as f:
            f.write(body)
        words = next_answer()
        mode = words[0]
        wait = words[1] if len(words) > 1 else "0"
        if mode == "silencio":
            time.sleep(30)
            return
        if mode == "corte":
            with lock:
                answer(body, mode, wait)  # the agency keeps them; the answer is lost on the way
            self.close_connection = True
            self.connection.shutdown(socket.SHUT_RDWR)
            return
        if mode == "fault":
            text = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?><env:Envelope "
                    "xmlns:env=\"http://schemas.xmlsoap.org/soap/envelope/\"><env:Body><env:Fault>"
                    "<faultcode>env:Server</faultcode><faultstring>Codigo[103].Error interno en el servidor.</faultstring>"
                    "</env:Fault></env:Body></env:Envelope>")
            status = 500
        else:
            with lock:
                text = answer(body, mode, wait)
            status = 200
        data = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", "text/xml; charset=UTF-8")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
context.load_verify_locations(ca)
context.verify_mode = ssl.CERT_REQUIRED
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
server.serve_forever()
