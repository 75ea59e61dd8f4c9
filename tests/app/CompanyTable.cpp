#include "CompanyTable.h"

#include "platform/db/Connection.h"

namespace velmora::test {

void resetCompanyTable(db::Connection& c)
{
    c.execute(R"(create table if not exists empresas (
        id int not null primary key,
        nombre varchar(120) not null, cif varchar(18) not null, direccion varchar(80) not null,
        codpost varchar(10) not null, poblacion varchar(80) not null, provincia varchar(80) not null,
        email varchar(500), telefono1 varchar(18), telefono2 varchar(18), contacto varchar(100),
        contingenciacomfij double, salariobasedia double, contingenciasdia double, irpf double,
        desempleo double, formacion double, contingencias double, irpf2 double, desempleo2 double,
        formacion2 double, contingencias2 double,
        cc_iban varchar(8), cc_entidad varchar(8), cc_oficina varchar(8), cc_dc varchar(4), cc_cc varchar(20),
        ajusteentrada int, ajustesalida int, porcbloqueo int, active int, ult_envio int,
        registro_sanitario varchar(40), coste_kg_gen double, porc_segsocial double,
        precio_venta_desperdicios double, vercodtrazabilidad int,
        codcomision varchar(40), codtransporte varchar(40)
    ) engine=InnoDB default charset=utf8mb4)");
    c.execute("delete from empresas");
}

void addCompany(db::Connection& c, int id, const std::string& name)
{
    c.execute("insert into empresas (id, nombre, cif, direccion, codpost, poblacion, provincia) values (" +
              std::to_string(id) + ", " + c.quote(name) + ", '', '', '', '', '')");
}

}  // namespace velmora::test
