-- Sending the billing records to the tax agency. Load after 03-verifactu.sql.
--
--  * empresas.verifactu_certificado: the company's certificate (a PKCS#12 file on the PCs); its
--    password is never stored, the program asks for it once per session.
--  * registros_facturacion.estado_envio moves from 'pendiente' to 'enviado' (accepted), 'errores'
--    (accepted with errors) or 'rechazado'; a record is never changed otherwise.
--  * registros_subsanacion: a record made to correct an earlier one ("subsanación"), with whether
--    the earlier one was rejected. Fixed once written, like the records.
--  * verifactu_envios: every message sent and what came back, whole, for the legal period. A row is
--    written before the message leaves and gets its answer once; then nothing may change or go.
--    verifactu_envios_registros: which records a message carried and the agency's word on each.
--  * verifactu_turnos: per issuer, which PC is sending now (until `hasta`) and when the agency lets
--    the next message go (`siguiente_envio`), so that several PCs never send the same records and
--    all of them keep the wait the agency asks for.

SET NAMES utf8mb4;

ALTER TABLE empresas
  ADD COLUMN verifactu_certificado VARCHAR(500) NOT NULL DEFAULT '';

CREATE TABLE registros_subsanacion (
  idregistro           BIGINT NOT NULL,
  idregistro_corregido BIGINT NOT NULL,
  rechazo_previo       CHAR(1) NOT NULL,
  PRIMARY KEY (idregistro),
  KEY registros_subsanacion_corregido (idregistro_corregido)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE verifactu_envios (
  id              BIGINT NOT NULL AUTO_INCREMENT,
  idemisor        VARCHAR(18) NOT NULL,
  idempresa       INT NOT NULL,
  direccion       VARCHAR(300) NOT NULL,
  pc              VARCHAR(100) NOT NULL,
  fecha_envio     DATETIME NOT NULL,
  registros       INT NOT NULL,
  peticion        LONGTEXT NOT NULL,
  fecha_respuesta DATETIME,
  respuesta       LONGTEXT,
  estado          VARCHAR(30),
  csv             VARCHAR(100),
  espera          INT,
  error           TEXT,
  PRIMARY KEY (id),
  KEY verifactu_envios_emisor (idemisor, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE verifactu_envios_registros (
  idenvio           BIGINT NOT NULL,
  idregistro        BIGINT NOT NULL,
  estado_registro   VARCHAR(20),
  codigo_error      INT,
  descripcion_error VARCHAR(1000),
  PRIMARY KEY (idenvio, idregistro),
  KEY verifactu_envios_registros_registro (idregistro)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE verifactu_turnos (
  idemisor        VARCHAR(18) NOT NULL,
  pc              VARCHAR(100),
  hasta           DATETIME,
  siguiente_envio DATETIME,
  PRIMARY KEY (idemisor)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

DELIMITER //

CREATE TRIGGER registros_subsanacion_bu BEFORE UPDATE ON registros_subsanacion FOR EACH ROW
  SIGNAL SQLSTATE '45000'
    SET MESSAGE_TEXT = 'Un registro de facturación no se puede modificar: solo cambia su estado de envío.'//

CREATE TRIGGER registros_subsanacion_bd BEFORE DELETE ON registros_subsanacion FOR EACH ROW
  SIGNAL SQLSTATE '45000'
    SET MESSAGE_TEXT = 'Los registros de facturación no se pueden borrar.'//

CREATE TRIGGER verifactu_envios_bu BEFORE UPDATE ON verifactu_envios FOR EACH ROW
BEGIN
  IF OLD.fecha_respuesta IS NOT NULL OR NOT (
       NEW.id <=> OLD.id AND NEW.idemisor <=> OLD.idemisor AND NEW.idempresa <=> OLD.idempresa
       AND NEW.direccion <=> OLD.direccion AND NEW.pc <=> OLD.pc AND NEW.fecha_envio <=> OLD.fecha_envio
       AND NEW.registros <=> OLD.registros AND NEW.peticion <=> OLD.peticion) THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'Un envío a la Agencia Tributaria no se puede modificar: se guarda tal como se hizo.';
  END IF;
END//

CREATE TRIGGER verifactu_envios_bd BEFORE DELETE ON verifactu_envios FOR EACH ROW
  SIGNAL SQLSTATE '45000'
    SET MESSAGE_TEXT = 'Los envíos a la Agencia Tributaria no se pueden borrar.'//

CREATE TRIGGER verifactu_envios_registros_bu BEFORE UPDATE ON verifactu_envios_registros FOR EACH ROW
BEGIN
  IF OLD.estado_registro IS NOT NULL OR NOT (NEW.idenvio <=> OLD.idenvio AND NEW.idregistro <=> OLD.idregistro) THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'Un envío a la Agencia Tributaria no se puede modificar: se guarda tal como se hizo.';
  END IF;
END//

CREATE TRIGGER verifactu_envios_registros_bd BEFORE DELETE ON verifactu_envios_registros FOR EACH ROW
  SIGNAL SQLSTATE '45000'
    SET MESSAGE_TEXT = 'Los envíos a la Agencia Tributaria no se pueden borrar.'//

-- The sending state only moves forward from 'pendiente', once.
CREATE TRIGGER registros_facturacion_bu_envio BEFORE UPDATE ON registros_facturacion FOR EACH ROW FOLLOWS registros_facturacion_bu
BEGIN
  IF NOT (NEW.estado_envio <=> OLD.estado_envio) AND (OLD.estado_envio <> 'pendiente'
      OR NEW.estado_envio NOT IN ('enviado', 'errores', 'rechazado')) THEN
    SIGNAL SQLSTATE '45000'
      SET MESSAGE_TEXT = 'El estado de envío de un registro de facturación solo cambia una vez, con la respuesta de la Agencia Tributaria.';
  END IF;
END//

DELIMITER ;
