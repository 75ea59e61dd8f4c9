-- Values the database keeps in step with document and receipt lines, whatever way the lines
-- change: rows posted by a screen, INSERT ... SELECT, UPDATE ... WHERE and DELETE ... WHERE over
-- many lines. Triggers are per row; each change recomputes the whole document from its lines
-- (sums, not running deltas), so the kept values never drift.
--
--  * Delivery note / invoice header: neto = sum of the lines' total, totaliva = sum of iva,
--    total = neto + totaliva, descuento_lin = sum of totaldescuento, bultos = sum of the lines'
--    bultos, descuento_total = descuento_lin + descuento_com + descuento_pp (com and pp stay as
--    stored). A NULL amount counts as 0, so a text-only line changes nothing. A header inserted
--    without lines keeps the totals it was inserted with. peso_bruto is not derived.
--  * VAT rows (albaranes_iva, facturas_iva): one per rate (NULL rate = 0) with base = sum of
--    total and iva = sum of iva, for every rate at which some line carries a non-zero amount.
--    Rate 0 gets a row like any other rate (exempt sales are exported on their own account);
--    a rate whose lines carry no amount, such as heading lines, gets none; no lines, no rows.
--  * Receipt line: base = cantidad * precio, total = base * (1 + tipo_iva / 100), stock =
--    cantidad when the line is created; a later change of cantidad shifts stock by the
--    difference, so what was already used stays used. The line repeats its receipt's supplier.
--  * Receipt header: base, totalentrada = sums of the lines' base and total, totaliva = their
--    difference.
--  * A line moved to another document (its owning columns updated) updates both documents.
--  * Deleting a header deletes its lines and VAT rows; deleting an invoice also releases its
--    delivery notes of the same company and series (idfactura NULL, facturado 0, documento NULL).
--  * Renumbering a header (updating its key) takes its lines and VAT rows along; a renumbered
--    invoice keeps its delivery notes (idfactura and documento follow), an invoice moved to
--    another company or series releases them. A receipt's change of supplier reaches its lines.
--
-- The server refuses a trigger that writes a table its statement uses (error 1442). Hence:
--  * A statement that writes lines must not read their header table (an INSERT ... SELECT into
--    albaranes_detalles FROM albaranes, say): read the values first, then write the lines. No
--    statement of the program does so; copying note lines into an invoice reads notes only.
--  * A header trigger that changes its own lines raises the session counter @velmora_keep_paused
--    around those statements, and the line triggers leave the header alone meanwhile.
-- Cost: a line change recomputes its document, about 0.2 ms for a document of ten lines. Bulk
-- loads are faster writing the lines first: lines whose header does not exist yet only wait,
-- and each header's insert then sums its lines once.

SET NAMES utf8mb4;

DELIMITER //

-- ---------------------------------------------------------------------------------------------
-- Delivery notes
-- ---------------------------------------------------------------------------------------------

CREATE PROCEDURE albaran_sums(IN e INT, IN s VARCHAR(10), IN n INT,
                              OUT v_neto DOUBLE, OUT v_iva DOUBLE, OUT v_dto DOUBLE,
                              OUT v_bultos DOUBLE)
  READS SQL DATA
BEGIN
  SELECT coalesce(sum(total), 0), coalesce(sum(iva), 0), coalesce(sum(totaldescuento), 0),
         coalesce(sum(bultos), 0)
    INTO v_neto, v_iva, v_dto, v_bultos
    FROM albaranes_detalles
   WHERE idempresa = e AND serie = s AND idalbaran = n;
END//

CREATE PROCEDURE albaran_iva_rows(IN e INT, IN s VARCHAR(10), IN n INT)
  MODIFIES SQL DATA
BEGIN
  DELETE FROM albaranes_iva WHERE ide = e AND serie = s AND idalbaran = n;
  INSERT INTO albaranes_iva (ide, serie, idalbaran, tipo, base, iva)
  SELECT e, s, n, coalesce(tipoiva, 0), coalesce(sum(total), 0), coalesce(sum(iva), 0)
    FROM albaranes_detalles
   WHERE idempresa = e AND serie = s AND idalbaran = n
   GROUP BY coalesce(tipoiva, 0)
  HAVING max(coalesce(total, 0) <> 0 OR coalesce(iva, 0) <> 0) = 1;
END//

CREATE PROCEDURE albaran_keep(IN e INT, IN s VARCHAR(10), IN n INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_neto, v_iva, v_dto, v_bultos DOUBLE;
  -- Lines without their header yet wait for it: the header's insert sums them.
  IF coalesce(@velmora_keep_paused, 0) <= 0
     AND EXISTS (SELECT 1 FROM albaranes WHERE idempresa = e AND serie = s AND id = n) THEN
    CALL albaran_sums(e, s, n, v_neto, v_iva, v_dto, v_bultos);
    UPDATE albaranes
       SET neto = v_neto, totaliva = v_iva, total = v_neto + v_iva, descuento_lin = v_dto,
           descuento_total = v_dto + descuento_com + descuento_pp, bultos = v_bultos
     WHERE idempresa = e AND serie = s AND id = n;
    CALL albaran_iva_rows(e, s, n);
  END IF;
END//

CREATE TRIGGER albaranes_detalles_ai AFTER INSERT ON albaranes_detalles FOR EACH ROW
  CALL albaran_keep(NEW.idempresa, NEW.serie, NEW.idalbaran)//

CREATE TRIGGER albaranes_detalles_au AFTER UPDATE ON albaranes_detalles FOR EACH ROW
BEGIN
  IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.serie <=> OLD.serie
          AND NEW.idalbaran <=> OLD.idalbaran) THEN
    CALL albaran_keep(OLD.idempresa, OLD.serie, OLD.idalbaran);
    CALL albaran_keep(NEW.idempresa, NEW.serie, NEW.idalbaran);
  ELSEIF NOT (NEW.total <=> OLD.total AND NEW.iva <=> OLD.iva
              AND NEW.totaldescuento <=> OLD.totaldescuento AND NEW.tipoiva <=> OLD.tipoiva
              AND NEW.bultos <=> OLD.bultos) THEN
    -- cost columns (coste_transporte, coste_comision, coste_otros) change no kept value
    CALL albaran_keep(NEW.idempresa, NEW.serie, NEW.idalbaran);
  END IF;
END//

CREATE TRIGGER albaranes_detalles_ad AFTER DELETE ON albaranes_detalles FOR EACH ROW
  CALL albaran_keep(OLD.idempresa, OLD.serie, OLD.idalbaran)//

CREATE TRIGGER albaranes_bi BEFORE INSERT ON albaranes FOR EACH ROW
BEGIN
  DECLARE v_neto, v_iva, v_dto, v_bultos DOUBLE;
  -- Lines written before their header count at once; without lines the inserted totals stay.
  IF EXISTS (SELECT 1 FROM albaranes_detalles
              WHERE idempresa = NEW.idempresa AND serie = NEW.serie AND idalbaran = NEW.id) THEN
    CALL albaran_sums(NEW.idempresa, NEW.serie, NEW.id, v_neto, v_iva, v_dto, v_bultos);
    SET NEW.neto = v_neto, NEW.totaliva = v_iva, NEW.total = v_neto + v_iva,
        NEW.descuento_lin = v_dto, NEW.bultos = v_bultos;
    CALL albaran_iva_rows(NEW.idempresa, NEW.serie, NEW.id);
  END IF;
  SET NEW.descuento_total = NEW.descuento_lin + NEW.descuento_com + NEW.descuento_pp;
END//

CREATE TRIGGER albaranes_bu BEFORE UPDATE ON albaranes FOR EACH ROW
BEGIN
  DECLARE v_neto, v_iva, v_dto, v_bultos DOUBLE;
  IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.serie <=> OLD.serie AND NEW.id <=> OLD.id) THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        SET @velmora_keep_paused = @velmora_keep_paused - 1;
        RESIGNAL;
      END;
      SET @velmora_keep_paused = coalesce(@velmora_keep_paused, 0) + 1;
      UPDATE albaranes_detalles SET idempresa = NEW.idempresa, serie = NEW.serie, idalbaran = NEW.id
       WHERE idempresa = OLD.idempresa AND serie = OLD.serie AND idalbaran = OLD.id;
      SET @velmora_keep_paused = @velmora_keep_paused - 1;
    END;
    DELETE FROM albaranes_iva WHERE ide = OLD.idempresa AND serie = OLD.serie AND idalbaran = OLD.id;
    IF EXISTS (SELECT 1 FROM albaranes_detalles
                WHERE idempresa = NEW.idempresa AND serie = NEW.serie AND idalbaran = NEW.id) THEN
      CALL albaran_sums(NEW.idempresa, NEW.serie, NEW.id, v_neto, v_iva, v_dto, v_bultos);
      SET NEW.neto = v_neto, NEW.totaliva = v_iva, NEW.total = v_neto + v_iva,
          NEW.descuento_lin = v_dto, NEW.bultos = v_bultos;
    END IF;
    CALL albaran_iva_rows(NEW.idempresa, NEW.serie, NEW.id);
  END IF;
  SET NEW.descuento_total = NEW.descuento_lin + NEW.descuento_com + NEW.descuento_pp;
END//

CREATE TRIGGER albaranes_ad AFTER DELETE ON albaranes FOR EACH ROW
BEGIN
  BEGIN
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
      SET @velmora_keep_paused = @velmora_keep_paused - 1;
      RESIGNAL;
    END;
    SET @velmora_keep_paused = coalesce(@velmora_keep_paused, 0) + 1;
    DELETE FROM albaranes_detalles
     WHERE idempresa = OLD.idempresa AND serie = OLD.serie AND idalbaran = OLD.id;
    SET @velmora_keep_paused = @velmora_keep_paused - 1;
  END;
  DELETE FROM albaranes_iva WHERE ide = OLD.idempresa AND serie = OLD.serie AND idalbaran = OLD.id;
END//

-- ---------------------------------------------------------------------------------------------
-- Invoices
-- ---------------------------------------------------------------------------------------------

CREATE PROCEDURE factura_sums(IN e INT, IN s VARCHAR(10), IN n INT,
                              OUT v_neto DOUBLE, OUT v_iva DOUBLE, OUT v_dto DOUBLE,
                              OUT v_bultos DOUBLE)
  READS SQL DATA
BEGIN
  SELECT coalesce(sum(total), 0), coalesce(sum(iva), 0), coalesce(sum(totaldescuento), 0),
         coalesce(sum(bultos), 0)
    INTO v_neto, v_iva, v_dto, v_bultos
    FROM facturas_detalles
   WHERE idempresa = e AND serie = s AND idfactura = n;
END//

CREATE PROCEDURE factura_iva_rows(IN e INT, IN s VARCHAR(10), IN n INT)
  MODIFIES SQL DATA
BEGIN
  DELETE FROM facturas_iva WHERE ide = e AND serie = s AND idfactura = n;
  INSERT INTO facturas_iva (ide, serie, idfactura, tipo, base, iva)
  SELECT e, s, n, coalesce(tipoiva, 0), coalesce(sum(total), 0), coalesce(sum(iva), 0)
    FROM facturas_detalles
   WHERE idempresa = e AND serie = s AND idfactura = n
   GROUP BY coalesce(tipoiva, 0)
  HAVING max(coalesce(total, 0) <> 0 OR coalesce(iva, 0) <> 0) = 1;
END//

CREATE PROCEDURE factura_keep(IN e INT, IN s VARCHAR(10), IN n INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_neto, v_iva, v_dto, v_bultos DOUBLE;
  -- Lines without their header yet wait for it: the header's insert sums them.
  IF coalesce(@velmora_keep_paused, 0) <= 0
     AND EXISTS (SELECT 1 FROM facturas WHERE idempresa = e AND serie = s AND id = n) THEN
    CALL factura_sums(e, s, n, v_neto, v_iva, v_dto, v_bultos);
    UPDATE facturas
       SET neto = v_neto, totaliva = v_iva, total = v_neto + v_iva, descuento_lin = v_dto,
           descuento_total = v_dto + descuento_com + descuento_pp, bultos = v_bultos
     WHERE idempresa = e AND serie = s AND id = n;
    CALL factura_iva_rows(e, s, n);
  END IF;
END//

CREATE TRIGGER facturas_detalles_ai AFTER INSERT ON facturas_detalles FOR EACH ROW
  CALL factura_keep(NEW.idempresa, NEW.serie, NEW.idfactura)//

CREATE TRIGGER facturas_detalles_au AFTER UPDATE ON facturas_detalles FOR EACH ROW
BEGIN
  IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.serie <=> OLD.serie
          AND NEW.idfactura <=> OLD.idfactura) THEN
    CALL factura_keep(OLD.idempresa, OLD.serie, OLD.idfactura);
    CALL factura_keep(NEW.idempresa, NEW.serie, NEW.idfactura);
  ELSEIF NOT (NEW.total <=> OLD.total AND NEW.iva <=> OLD.iva
              AND NEW.totaldescuento <=> OLD.totaldescuento AND NEW.tipoiva <=> OLD.tipoiva
              AND NEW.bultos <=> OLD.bultos) THEN
    CALL factura_keep(NEW.idempresa, NEW.serie, NEW.idfactura);
  END IF;
END//

CREATE TRIGGER facturas_detalles_ad AFTER DELETE ON facturas_detalles FOR EACH ROW
  CALL factura_keep(OLD.idempresa, OLD.serie, OLD.idfactura)//

CREATE TRIGGER facturas_bi BEFORE INSERT ON facturas FOR EACH ROW
BEGIN
  DECLARE v_neto, v_iva, v_dto, v_bultos DOUBLE;
  IF EXISTS (SELECT 1 FROM facturas_detalles
              WHERE idempresa = NEW.idempresa AND serie = NEW.serie AND idfactura = NEW.id) THEN
    CALL factura_sums(NEW.idempresa, NEW.serie, NEW.id, v_neto, v_iva, v_dto, v_bultos);
    SET NEW.neto = v_neto, NEW.totaliva = v_iva, NEW.total = v_neto + v_iva,
        NEW.descuento_lin = v_dto, NEW.bultos = v_bultos;
    CALL factura_iva_rows(NEW.idempresa, NEW.serie, NEW.id);
  END IF;
  SET NEW.descuento_total = NEW.descuento_lin + NEW.descuento_com + NEW.descuento_pp;
END//

CREATE TRIGGER facturas_bu BEFORE UPDATE ON facturas FOR EACH ROW
BEGIN
  DECLARE v_neto, v_iva, v_dto, v_bultos DOUBLE;
  IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.serie <=> OLD.serie AND NEW.id <=> OLD.id) THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        SET @velmora_keep_paused = @velmora_keep_paused - 1;
        RESIGNAL;
      END;
      SET @velmora_keep_paused = coalesce(@velmora_keep_paused, 0) + 1;
      UPDATE facturas_detalles SET idempresa = NEW.idempresa, serie = NEW.serie, idfactura = NEW.id
       WHERE idempresa = OLD.idempresa AND serie = OLD.serie AND idfactura = OLD.id;
      SET @velmora_keep_paused = @velmora_keep_paused - 1;
    END;
    DELETE FROM facturas_iva WHERE ide = OLD.idempresa AND serie = OLD.serie AND idfactura = OLD.id;
    IF EXISTS (SELECT 1 FROM facturas_detalles
                WHERE idempresa = NEW.idempresa AND serie = NEW.serie AND idfactura = NEW.id) THEN
      CALL factura_sums(NEW.idempresa, NEW.serie, NEW.id, v_neto, v_iva, v_dto, v_bultos);
      SET NEW.neto = v_neto, NEW.totaliva = v_iva, NEW.total = v_neto + v_iva,
          NEW.descuento_lin = v_dto, NEW.bultos = v_bultos;
    END IF;
    CALL factura_iva_rows(NEW.idempresa, NEW.serie, NEW.id);
    -- A delivery note belongs to an invoice of its own company and series.
    IF NEW.idempresa <=> OLD.idempresa AND NEW.serie <=> OLD.serie THEN
      UPDATE albaranes SET idfactura = NEW.id, documento = concat('Factura Nº: ', NEW.id)
       WHERE idempresa = OLD.idempresa AND serie = OLD.serie AND idfactura = OLD.id;
    ELSE
      UPDATE albaranes SET idfactura = NULL, facturado = 0, documento = NULL
       WHERE idempresa = OLD.idempresa AND serie = OLD.serie AND idfactura = OLD.id;
    END IF;
  END IF;
  SET NEW.descuento_total = NEW.descuento_lin + NEW.descuento_com + NEW.descuento_pp;
END//

CREATE TRIGGER facturas_ad AFTER DELETE ON facturas FOR EACH ROW
BEGIN
  BEGIN
    DECLARE EXIT HANDLER FOR SQLEXCEPTION
    BEGIN
      SET @velmora_keep_paused = @velmora_keep_paused - 1;
      RESIGNAL;
    END;
    SET @velmora_keep_paused = coalesce(@velmora_keep_paused, 0) + 1;
    DELETE FROM facturas_detalles
     WHERE idempresa = OLD.idempresa AND serie = OLD.serie AND idfactura = OLD.id;
    SET @velmora_keep_paused = @velmora_keep_paused - 1;
  END;
  DELETE FROM facturas_iva WHERE ide = OLD.idempresa AND serie = OLD.serie AND idfactura = OLD.id;
  UPDATE albaranes SET idfactura = NULL, facturado = 0, documento = NULL
   WHERE idempresa = OLD.idempresa AND serie = OLD.serie AND idfactura = OLD.id;
END//

-- ---------------------------------------------------------------------------------------------
-- Goods receipts
-- ---------------------------------------------------------------------------------------------

CREATE PROCEDURE entrada_sums(IN e INT, IN n INT, OUT v_base DOUBLE, OUT v_total DOUBLE)
  READS SQL DATA
BEGIN
  SELECT coalesce(sum(base), 0), coalesce(sum(total), 0) INTO v_base, v_total
    FROM entradas_detalle
   WHERE idempresa = e AND identrada = n;
END//

CREATE PROCEDURE entrada_keep(IN e INT, IN n INT)
  MODIFIES SQL DATA
BEGIN
  DECLARE v_base, v_total DOUBLE;
  IF coalesce(@velmora_keep_paused, 0) <= 0
     AND EXISTS (SELECT 1 FROM entradas WHERE idempresa = e AND id = n) THEN
    CALL entrada_sums(e, n, v_base, v_total);
    UPDATE entradas SET base = v_base, totalentrada = v_total, totaliva = v_total - v_base
     WHERE idempresa = e AND id = n;
  END IF;
END//

CREATE TRIGGER entradas_detalle_bi BEFORE INSERT ON entradas_detalle FOR EACH ROW
BEGIN
  DECLARE v_proveedor INT;
  SET NEW.base = coalesce(NEW.cantidad, 0) * coalesce(NEW.precio, 0);
  SET NEW.total = NEW.base * (1 + coalesce(NEW.tipo_iva, 0) / 100);
  SET NEW.stock = coalesce(NEW.cantidad, 0);
  SET v_proveedor = (SELECT idproveedor FROM entradas
                      WHERE idempresa = NEW.idempresa AND id = NEW.identrada);
  IF v_proveedor IS NOT NULL THEN
    SET NEW.idproveedor = v_proveedor;
  END IF;
END//

CREATE TRIGGER entradas_detalle_bu BEFORE UPDATE ON entradas_detalle FOR EACH ROW
BEGIN
  DECLARE v_proveedor INT;
  SET NEW.base = coalesce(NEW.cantidad, 0) * coalesce(NEW.precio, 0);
  SET NEW.total = NEW.base * (1 + coalesce(NEW.tipo_iva, 0) / 100);
  IF NOT (NEW.cantidad <=> OLD.cantidad) THEN
    SET NEW.stock = coalesce(NEW.stock, 0) + coalesce(NEW.cantidad, 0) - coalesce(OLD.cantidad, 0);
  END IF;
  IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.identrada <=> OLD.identrada)
     AND coalesce(@velmora_keep_paused, 0) <= 0 THEN
    SET v_proveedor = (SELECT idproveedor FROM entradas
                        WHERE idempresa = NEW.idempresa AND id = NEW.identrada);
    IF v_proveedor IS NOT NULL THEN
      SET NEW.idproveedor = v_proveedor;
    END IF;
  END IF;
END//

CREATE TRIGGER entradas_detalle_ai AFTER INSERT ON entradas_detalle FOR EACH ROW
  CALL entrada_keep(NEW.idempresa, NEW.identrada)//

CREATE TRIGGER entradas_detalle_au AFTER UPDATE ON entradas_detalle FOR EACH ROW
BEGIN
  IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.identrada <=> OLD.identrada) THEN
    CALL entrada_keep(OLD.idempresa, OLD.identrada);
    CALL entrada_keep(NEW.idempresa, NEW.identrada);
  ELSEIF NOT (NEW.base <=> OLD.base AND NEW.total <=> OLD.total) THEN
    CALL entrada_keep(NEW.idempresa, NEW.identrada);
  END IF;
END//

CREATE TRIGGER entradas_detalle_ad AFTER DELETE ON entradas_detalle FOR EACH ROW
  CALL entrada_keep(OLD.idempresa, OLD.identrada)//

CREATE TRIGGER entradas_bi BEFORE INSERT ON entradas FOR EACH ROW
BEGIN
  DECLARE v_base, v_total DOUBLE;
  IF EXISTS (SELECT 1 FROM entradas_detalle
              WHERE idempresa = NEW.idempresa AND identrada = NEW.id) THEN
    CALL entrada_sums(NEW.idempresa, NEW.id, v_base, v_total);
    SET NEW.base = v_base, NEW.totalentrada = v_total, NEW.totaliva = v_total - v_base;
  END IF;
END//

CREATE TRIGGER entradas_bu BEFORE UPDATE ON entradas FOR EACH ROW
BEGIN
  DECLARE v_base, v_total DOUBLE;
  IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.id <=> OLD.id
          AND NEW.idproveedor <=> OLD.idproveedor) THEN
    BEGIN
      DECLARE EXIT HANDLER FOR SQLEXCEPTION
      BEGIN
        SET @velmora_keep_paused = @velmora_keep_paused - 1;
        RESIGNAL;
      END;
      SET @velmora_keep_paused = coalesce(@velmora_keep_paused, 0) + 1;
      UPDATE entradas_detalle
         SET idempresa = NEW.idempresa, identrada = NEW.id, idproveedor = NEW.idproveedor
       WHERE idempresa = OLD.idempresa AND identrada = OLD.id;
      SET @velmora_keep_paused = @velmora_keep_paused - 1;
    END;
    IF NOT (NEW.idempresa <=> OLD.idempresa AND NEW.id <=> OLD.id)
       AND EXISTS (SELECT 1 FROM entradas_detalle
                    WHERE idempresa = NEW.idempresa AND identrada = NEW.id) THEN
      CALL entrada_sums(NEW.idempresa, NEW.id, v_base, v_total);
      SET NEW.base = v_base, NEW.totalentrada = v_total, NEW.totaliva = v_total - v_base;
    END IF;
  END IF;
END//

CREATE TRIGGER entradas_ad AFTER DELETE ON entradas FOR EACH ROW
BEGIN
  DECLARE EXIT HANDLER FOR SQLEXCEPTION
  BEGIN
    SET @velmora_keep_paused = @velmora_keep_paused - 1;
    RESIGNAL;
  END;
  SET @velmora_keep_paused = coalesce(@velmora_keep_paused, 0) + 1;
  DELETE FROM entradas_detalle WHERE idempresa = OLD.idempresa AND identrada = OLD.id;
  SET @velmora_keep_paused = @velmora_keep_paused - 1;
END//

DELIMITER ;
