-- Billing records ("registros de facturación") for the tax agency's VERI*FACTU system, and the
-- state that makes an issued invoice unchangeable. Load after 02-kept-values.sql.
--
--  * empresas.verifactu: the company issues its invoices under the system (on for new companies).
--    empresas.verifactu_pruebas: its QR codes point at the agency's test service.
--  * facturas.emitida: the invoice has its "alta" record; from then on the database refuses any
--    change of what the invoice says (header and lines), its renumbering and its deletion.
--    facturas.anulada: it was cancelled ("anulación" record); it stays, with its lines.
--    tipo_factura F1 or R1-R4; a rectifying invoice names the invoice it rectifies (rect_serie,
--    rect_id) and how (tipo_rectificativa: S substitution, I differences).
--  * registros_facturacion: one row per record, chained per issuing tax id (idemisor) by orden
--    and by the previous record's huella. Nobody may delete a record or change it, whoever sends
--    the statement; only its sending state (estado_envio, fecha_envio) moves.
--    registros_facturacion_desglose: its breakdown per VAT rate, equally fixed.
--  * registros_cadenas: the head of each issuer's chain. Appending a record locks its row first,
--    so two PCs issuing at once take turns and never fork the chain.

SET NAMES utf8mb4;

ALTER TABLE empresas
  ADD COLUMN verifactu         INT NOT NULL DEFAULT 1,
  ADD COLUMN verifactu_pruebas INT NOT NULL DEFAULT 0;

ALTER TABLE facturas
  ADD COLUMN emitida            INT NOT NULL DEFAULT 0,
  ADD COLUMN anulada            INT NOT NULL DEFAULT 0,
  ADD COLUMN tipo_factura       VARCHAR(2) NOT NULL DEFAULT 'F1',
  ADD COLUMN tipo_rectificativa CHAR(1),
  ADD COLUMN rect_serie         VARCHAR(10),
  ADD COLUMN rect_id            INT;

CREATE TABLE registros_cadenas (
  idemisor  VARCHAR(18) NOT NULL,
  ultimo_id BIGINT,
  PRIMARY KEY (idemisor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE registros_facturacion (
  id                    BIGINT NOT NULL AUTO_INCREMENT,
  idemisor              VARCHAR(18) NOT NULL,
  orden                 INT NOT NULL,
  tipo_registro         VARCHAR(10) NOT NULL,
  idversion             VARCHAR(3) NOT NULL,
  idempresa             INT NOT NULL,
  serie                 VARCHAR(10) NOT NULL,
  idfactura             INT NOT NULL,
  nombre_emisor         VARCHAR(120) NOT NULL,
  numserie              VARCHAR(60) NOT NULL,
  fecha_expedicion      DATE NOT NULL,
  tipo_factura          VARCHAR(2),
  tipo_rectificativa    CHAR(1),
  rect_numserie         VARCHAR(60),
  rect_fecha            DATE,
  base_rectificada      DECIMAL(14,2),
  cuota_rectificada     DECIMAL(14,2),
  descripcion_operacion VARCHAR(500),
  destinatario_nif      VARCHAR(22),
  destinatario_nombre   VARCHAR(120),
  cuota_total           DECIMAL(14,2),
  importe_total         DECIMAL(14,2),
  primer_registro       CHAR(1) NOT NULL,
  anterior_id           BIGINT,
  anterior_idemisor     VARCHAR(18),
  anterior_numserie     VARCHAR(60),
  anterior_fecha        DATE,
  anterior_huella       CHAR(64),
  sistema_nombre        VARCHAR(30) NOT NULL,
  sistema_id            VARCHAR(2) NOT NULL,
  sistema_version       VARCHAR(50) NOT NULL,
  sistema_instalacion   VARCHAR(100) NOT NULL,
  fecha_hora_huso       VARCHAR(25) NOT NULL,
  tipo_huella           CHAR(2) NOT NULL,
  huella                CHAR(64) NOT NULL,
  estado_envio          VARCHAR(10) NOT NULL DEFAULT 'pendiente',
  fecha_envio           DATETIME,
  PRIMARY KEY (id),
  UNIQUE KEY registros_facturacion_cadena (idemisor, orden),
  KEY registros_facturacion_factura (idempresa, serie, idfactura),
  KEY registros_facturacion_envio (estado_envio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE registros_facturacion_desglose (
  idregistro      BIGINT NOT NULL,
  tipo_impositivo DECIMAL(5,2) NOT NULL,
  base            DECIMAL(14,2) NOT NULL,
  cuota           DECIMAL(14,2) NOT NULL,
  PRIMARY KEY (idregistro, tipo_impositivo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

DELIMITER //

CREATE TRIGGER registros_facturacion_bd BEFORE DELETE ON registros_facturacion FOR EACH ROW
  SIGNAL SQLSTATE '45000'
    SET MESSAGE_TEXT = 'Los registros de facturación no se pueden borrar.'//

CREATE TRIGGER registros_facturacion_bu BEFORE UPDATE ON registros_facturacion FOR EACH ROW
BEGIN
  IF NOT (NEW.id <=> OLD.id AND NEW.idemisor <=> OLD.idemisor AND NEW.orden <=> OLD.orden
          AND NEW.tipo_registro <=> OLD.tipo_registro AND NEW.idversion <=> OLD.idversion
          AND NEW.idempresa <=> OLD.idempresa AND NEW.serie <=> OLD.serie
          AND NEW.idfactura <=> OLD.idfactura AND NEW.nombre_emisor <=> OLD.nombre_emisor
          AND NEW.numserie <=> OLD.numserie AND NEW.fecha_expedicion <=> OLD.fecha_expedicion
          AND NEW.tipo_factura <=> OLD.tipo_factura AND NEW.tipo_rectificativa <=> OLD.tipo_rectificativa
          AND NEW.rect_numserie <=> OLD.rect_numserie AND NEW.rect_fecha <=> OLD.rect_fecha
          AND NEW.base_rectificada <=> OLD.base_rectificada
          AND NEW.cuota_rectificada <=> OLD.cuota_rectificada
          AND NEW.descripcion_operacion <=> OLD.descripcion_operacion
          AND NEW.destinatario_nif <=> OLD.destinatario_nif
          AND NEW.destinatario_nombre <=> OLD.destinatario_nombre
          AND NEW.cuota_total <=> OLD.cuota_total AND NEW.importe_total <=> OLD.importe_total
          AND NEW.primer_registro <=> OLD.primer_registro AND NEW.anterior_id <=> OLD.anterior_id
          AND NEW.anterior_idemisor <=> OLD.anterior_idemisor
          AND NEW.anterior_numserie <=> OLD.anterior_numserie
          AND NEW.anterior_fecha <=> OLD.anterior_fecha AND NEW.anterior_huella <=> OLD.anterior_huella
          AND NEW.sistema_nombre <=> OLD.sistema_nombre AND NEW.sistema_id <=> OLD.sistema_id
          AND NEW.sistema_version <=> OLD.sistema_version
          AND NEW.sistema_instalacion <=> OLD.sistema_instalacion
          AND NEW.fecha_hora_huso <=> OLD.fecha_hora_huso AND NEW.tipo_huella <=> OLD.tipo_huella
          AND NEW.huella <=> OLD.huella) THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'Un registro de facturación no se puede modificar: solo cambia su estado de envío.';
  END IF;
END//

CREATE TRIGGER registros_facturacion_desglose_bu BEFORE UPDATE ON registros_facturacion_desglose FOR EACH ROW
  SIGNAL SQLSTATE '45000'
    SET MESSAGE_TEXT = 'Un registro de facturación no se puede modificar: solo cambia su estado de envío.'//

CREATE TRIGGER registros_facturacion_desglose_bd BEFORE DELETE ON registros_facturacion_desglose FOR EACH ROW
  SIGNAL SQLSTATE '45000'
    SET MESSAGE_TEXT = 'Los registros de facturación no se pueden borrar.'//

-- An issued invoice: only whether it is paid, its bank account and the totals the database keeps
-- (which cannot move while its lines cannot) may change, and it may be cancelled once.
CREATE TRIGGER facturas_bu_emitida BEFORE UPDATE ON facturas FOR EACH ROW PRECEDES facturas_bu
BEGIN
  IF OLD.emitida <> 0 AND NOT (
       NEW.idempresa <=> OLD.idempresa AND NEW.serie <=> OLD.serie AND NEW.id <=> OLD.id
       AND NEW.fecha <=> OLD.fecha AND NEW.idcliente <=> OLD.idcliente
       AND NEW.nomcliente <=> OLD.nomcliente AND NEW.nif <=> OLD.nif AND NEW.direccion <=> OLD.direccion
       AND NEW.poblacion <=> OLD.poblacion AND NEW.provincia <=> OLD.provincia
       AND NEW.codpost <=> OLD.codpost AND NEW.paiscliente <=> OLD.paiscliente
       AND NEW.iddestino <=> OLD.iddestino AND NEW.nomdestino <=> OLD.nomdestino
       AND NEW.direcciondestino <=> OLD.direcciondestino
       AND NEW.poblaciondestino <=> OLD.poblaciondestino AND NEW.codpostdestino <=> OLD.codpostdestino
       AND NEW.provinciadestino <=> OLD.provinciadestino AND NEW.paisdestino <=> OLD.paisdestino
       AND NEW.idformapago <=> OLD.idformapago AND NEW.comision <=> OLD.comision
       AND NEW.coste_transporte <=> OLD.coste_transporte AND NEW.observaciones <=> OLD.observaciones
       AND NEW.descuento_com <=> OLD.descuento_com AND NEW.descuento_pp <=> OLD.descuento_pp
       AND NEW.emitida <=> OLD.emitida AND NEW.anulada >= OLD.anulada
       AND NEW.tipo_factura <=> OLD.tipo_factura AND NEW.tipo_rectificativa <=> OLD.tipo_rectificativa
       AND NEW.rect_serie <=> OLD.rect_serie AND NEW.rect_id <=> OLD.rect_id) THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'La factura está emitida y no se puede modificar. Para corregirla haga una factura rectificativa.';
  END IF;
END//

CREATE TRIGGER facturas_bd_emitida BEFORE DELETE ON facturas FOR EACH ROW
BEGIN
  IF OLD.emitida <> 0 THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'La factura está emitida y no se puede borrar: anúlela.';
  END IF;
END//

CREATE PROCEDURE factura_emitida_refusal(IN e INT, IN s VARCHAR(10), IN n INT)
  READS SQL DATA
BEGIN
  IF EXISTS (SELECT 1 FROM facturas WHERE idempresa = e AND serie = s AND id = n AND emitida <> 0) THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'La factura está emitida y sus líneas no se pueden cambiar. Para corregirla haga una factura rectificativa.';
  END IF;
END//

CREATE TRIGGER facturas_detalles_bi_emitida BEFORE INSERT ON facturas_detalles FOR EACH ROW
  CALL factura_emitida_refusal(NEW.idempresa, NEW.serie, NEW.idfactura)//

CREATE TRIGGER facturas_detalles_bu_emitida BEFORE UPDATE ON facturas_detalles FOR EACH ROW
BEGIN
  CALL factura_emitida_refusal(OLD.idempresa, OLD.serie, OLD.idfactura);
  CALL factura_emitida_refusal(NEW.idempresa, NEW.serie, NEW.idfactura);
END//

CREATE TRIGGER facturas_detalles_bd_emitida BEFORE DELETE ON facturas_detalles FOR EACH ROW
  CALL factura_emitida_refusal(OLD.idempresa, OLD.serie, OLD.idfactura)//

DELIMITER ;
