-- Demo data: two companies of a fruit-and-vegetable trade with a spring quarter of business, so
-- that every screen shows something real. Load after the numbered scripts, into a fresh database.
-- Documents are written the way the program writes them (header, then lines, then the invoicing
-- statements); their totals, VAT rows and the receipts' amounts come from the kept-value triggers.

SET NAMES utf8mb4;

-- ---------------------------------------------------------------------------------------------
-- Companies, series, VAT types, payment methods, bank accounts
-- ---------------------------------------------------------------------------------------------

INSERT INTO empresas (id, nombre, cif, direccion, codpost, poblacion, provincia, email, telefono1,
                      telefono2, contacto, cc_iban, cc_entidad, cc_oficina, cc_dc, cc_cc, active,
                      codcomision, codtransporte, registro_sanitario) VALUES
 (1, 'AGRÍCOLA CAMPO DE NÍJAR S.L.', 'B04512378', 'CTRA. DE SAN ISIDRO, KM 3', '04117',
  'SAN ISIDRO DE NÍJAR', 'ALMERÍA', 'ADMINISTRACION@CAMPONIJAR.ES', '950 36 12 40', '950 36 12 41',
  'MARÍA DEL MAR SORIANO', 'ES21', '3058', '0100', '27', '2718000123', 1, '1900', '1901',
  '40.021458/AL'),
 (2, 'CÍTRICOS DEL TURIA S.A.', 'A46871235', 'AVDA. DE LA HUERTA, 27', '46200', 'PAIPORTA',
  'VALENCIA', 'OFICINA@CITRICOSTURIA.ES', '963 97 45 10', '963 97 45 11', 'VICENTE BALLESTER',
  'ES60', '3159', '0045', '21', '2558741102', 1, '2900', '2901', '40.017733/V');

INSERT INTO series_numericas (ide, id, fechainicio, fechafin, num_albaran, num_factura,
                              imp_albaran, imp_factura, activo) VALUES
 (1, 'A',  '2026-01-01', '2026-12-31', 1, 1, 'imp_albaran', 'imp_factura', 1),
 (1, 'R',  '2026-01-01', '2026-12-31', 1, 1, 'imp_albaran', 'imp_factura', 0),
 (2, 'A',  '2026-01-01', '2026-12-31', 1, 1, 'imp_albaran', 'imp_factura', 1),
 (2, 'EX', '2026-01-01', '2026-12-31', 1, 1, 'imp_albaran', 'imp_factura', 0);

INSERT INTO tipos_iva (id, descripcion, tipo, tipo_req) VALUES
 (1, 'EXENTO', 0, 0),
 (2, 'SUPERREDUCIDO', 4, 0.5),
 (3, 'REDUCIDO', 10, 1.4),
 (4, 'GENERAL', 21, 5.2);

INSERT INTO formas_pago (ide, id, codigo, descripcion, dias) VALUES
 (1, 1, 'CON', 'CONTADO', 0),
 (1, 2, 'TR30', 'TRANSFERENCIA A 30 DÍAS', 30),
 (1, 3, 'RC60', 'RECIBO DOMICILIADO A 60 DÍAS', 60),
 (2, 4, 'CON', 'CONTADO', 0),
 (2, 5, 'TR45', 'TRANSFERENCIA A 45 DÍAS', 45);

INSERT INTO cuentas_bancarias (ide, id, banco, cciban, ccentidad, ccoficina, ccdc, cccc) VALUES
 (1, 1, 'CAJA AGRARIA DE ALMERÍA', 'ES21', '3058', '0100', '27', '2718000123'),
 (1, 2, 'BANCO COMERCIAL DEL SUR', 'ES76', '0182', '4721', '18', '0201534987'),
 (2, 3, 'CAJA RURAL VALENCIANA', 'ES60', '3159', '0045', '21', '2558741102');

-- ---------------------------------------------------------------------------------------------
-- Customers, destinations, customer articles
-- ---------------------------------------------------------------------------------------------

INSERT INTO clientes (id, Idempresa, nif, nombre, nombre_corto, direccion, poblacion, codpost,
                      provincia, pais, telefono, telefono2, movil, email, personacontacto, activo,
                      observaciones, ccontable, idformapago, exento_iva, comision, idcp) VALUES
 (1, 1, 'B04123456', 'FRUTAS HERMANOS GARCÍA S.L.', 'FRUTAS GARCÍA', 'C/ DE LA RAMBLA, 14',
  'ALMERÍA', '04001', 'ALMERÍA', 'ESPAÑA', '950 23 41 17', '950 23 41 18', '629 41 88 02',
  'pedidos@frutasgarcia.es', 'JOSÉ GARCÍA RUIZ', 1, 'DESCARGA ANTES DE LAS 7:00', 43000001, 2, 0,
  0, 1),
 (2, 1, 'B18234567', 'DISTRIBUCIONES LÓPEZ MARTÍN S.L.', 'DISTRIB. LÓPEZ',
  'POL. IND. JUNCARIL, NAVE 21', 'ALBOLOTE', '18220', 'GRANADA', 'ESPAÑA', '958 46 02 33', NULL,
  '655 12 90 41', 'compras@lopezmartin.es', 'ANTONIO LÓPEZ', 1, NULL, 43000002, 3, 0, 3, 2),
 (3, 1, 'A28345678', 'SUPERMERCADOS EL OLIVO S.A.', 'SUPER OLIVO', 'AVDA. DE ANDALUCÍA, 102',
  'MÁLAGA', '29006', 'MÁLAGA', 'ESPAÑA', '952 31 77 00', '952 31 77 01', NULL,
  'proveedores@superolivo.es', 'LUCÍA FERNÁNDEZ', 1, 'PEDIDOS POR EDI', 43000003, 2, 0, 0, 1),
 (4, 1, 'FR45321987654', 'PRIMEURS DU MIDI SARL', 'PRIMEURS MIDI', '12 RUE DU MARCHÉ',
  'PERPIGNAN', '66000', 'PYRÉNÉES-ORIENTALES', 'FRANCIA', '+33 468 55 21 09', NULL, NULL,
  'achats@primeursdumidi.fr', 'PIERRE MARTY', 1, 'ENTREGA INTRACOMUNITARIA EXENTA', 43000004, 2,
  1, 2, 1),
 (5, 1, 'B04998877', 'VERDURAS LA HUERTA S.C.A.', 'LA HUERTA', 'C/ REAL, 8', 'VÍCAR', '04738',
  'ALMERÍA', 'ESPAÑA', '950 55 10 20', NULL, NULL, NULL, 'ENCARNA MORENO', 0, 'CLIENTE DE BAJA',
  43000005, 1, 0, 0, NULL),
 (6, 2, 'B46112233', 'FRUTERÍAS SAN JOSÉ S.L.', 'FRUT. SAN JOSÉ', 'C/ COLÓN, 45', 'VALENCIA',
  '46004', 'VALENCIA', 'ESPAÑA', '963 51 22 40', NULL, '610 22 31 08', 'tiendas@fruteriassanjose.es',
  'AMPARO NAVARRO', 1, NULL, 43000006, 4, 0, 0, 3),
 (7, 2, 'F46998765', 'COOPERATIVA AGRÍCOLA SANTA ANA', 'COOP. SANTA ANA', 'C/ MAYOR, 3',
  'ALZIRA', '46600', 'VALENCIA', 'ESPAÑA', '962 41 08 16', '962 41 08 17', NULL,
  'gerencia@coopsantaana.es', 'SALVADOR PERIS', 1, NULL, 43000007, 5, 0, 1.5, 3),
 (8, 2, 'DE812345678', 'FRISCHEMARKT HANSEN GMBH', 'HANSEN', 'GROSSMARKT 7', 'HAMBURG', '20097',
  'HAMBURG', 'ALEMANIA', '+49 40 3290 4471', NULL, NULL, 'einkauf@hansen-frische.de',
  'KLAUS HANSEN', 1, 'ENTREGA INTRACOMUNITARIA EXENTA', 43000008, 5, 1, 0, 3);

INSERT INTO clientes_destinos (idempresa, idcliente, codigo, descripcion, activo, direccion,
                               poblacion, codpost, provincia, pais) VALUES
 (1, 1, 'CENTRAL', 'FRUTAS GARCÍA - ALMACÉN CENTRAL', 1, 'C/ DE LA RAMBLA, 14', 'ALMERÍA', '04001',
  'ALMERÍA', 'ESPAÑA'),
 (1, 1, 'MERCA', 'FRUTAS GARCÍA - PUESTO MERCA', 1, 'CTRA. DE RONDA, 226, NAVE 4', 'ALMERÍA',
  '04009', 'ALMERÍA', 'ESPAÑA'),
 (1, 2, 'ALBOLOTE', 'DISTRIB. LÓPEZ - ALBOLOTE', 1, 'POL. IND. JUNCARIL, NAVE 21', 'ALBOLOTE',
  '18220', 'GRANADA', 'ESPAÑA'),
 (1, 3, 'PLAT-MLG', 'PLATAFORMA MÁLAGA', 1, 'POL. IND. GUADALHORCE, C/ FARADAY, 9', 'MÁLAGA',
  '29004', 'MÁLAGA', 'ESPAÑA'),
 (1, 3, 'PLAT-SEV', 'PLATAFORMA SEVILLA', 1, 'AUTOVÍA A-4, KM 533', 'DOS HERMANAS', '41703',
  'SEVILLA', 'ESPAÑA'),
 (1, 4, 'PERPIGNAN', 'MARCHÉ SAINT-CHARLES', 1, 'AVENUE DE BRUXELLES, 2', 'PERPIGNAN', '66000',
  'PYRÉNÉES-ORIENTALES', 'FRANCIA'),
 (1, 5, 'HUERTA', 'LA HUERTA - VÍCAR', 0, 'C/ REAL, 8', 'VÍCAR', '04738', 'ALMERÍA', 'ESPAÑA'),
 (2, 6, 'COLON', 'TIENDA COLÓN', 1, 'C/ COLÓN, 45', 'VALENCIA', '46004', 'VALENCIA', 'ESPAÑA'),
 (2, 6, 'RUZAFA', 'TIENDA RUZAFA', 1, 'C/ SUECA, 12', 'VALENCIA', '46006', 'VALENCIA', 'ESPAÑA'),
 (2, 7, 'ALZIRA', 'ALMACÉN COOPERATIVA', 1, 'CAMÍ DE LA RIBERA, S/N', 'ALZIRA', '46600',
  'VALENCIA', 'ESPAÑA'),
 (2, 8, 'HAMBURG', 'GROSSMARKT HAMBURG', 1, 'BANKSSTRASSE 28', 'HAMBURG', '20097', 'HAMBURG',
  'ALEMANIA');

INSERT INTO clientes_articulos (idempresa, idcliente, id, desc_cliente, activo, precio) VALUES
 (1, 1, 'TR-01', 'TOMATE RAMA EXTRA', 1, 1.15),
 (1, 3, 'OL-4471', 'TOMATE CHERRY 250G', 1, 0.95),
 (1, 3, 'OL-4472', 'PIMIENTO TRICOLOR', 1, 2.10),
 (1, 3, 'OL-4390', 'PEPINO HOLANDÉS', 0, 0.70),
 (2, 6, 'SJ-NAR', 'NARANJA MESA', 1, 0.85),
 (2, 8, 'H-ORA-15', 'ORANGEN NAVEL 15 KG', 1, 0.62);

-- ---------------------------------------------------------------------------------------------
-- Groups, families, suppliers, articles, supplier articles
-- ---------------------------------------------------------------------------------------------

INSERT INTO grupos (idempresa, id, descripcion, activo) VALUES
 (1, 1, 'HORTALIZAS', 1), (1, 2, 'ENVASES Y EMBALAJES', 1), (1, 3, 'MATERIAL VEGETAL', 1),
 (1, 4, 'SERVICIOS', 1), (2, 5, 'CÍTRICOS', 1), (2, 6, 'ENVASES', 1), (2, 7, 'SERVICIOS', 1),
 (2, 8, 'TRANSFORMADOS', 1);

INSERT INTO familias (idempresa, id, grupo, descripcion, COMUN, ABONOS, FITOSANITARIOS, SUMINISTROS,
                      GENERADORES, activo) VALUES
 (1, 1, 1, 'TOMATE', 1, 0, 0, 0, 0, 1),
 (1, 2, 1, 'PIMIENTO', 1, 0, 0, 0, 0, 1),
 (1, 3, 1, 'PEPINO Y CALABACÍN', 1, 0, 0, 0, 0, 1),
 (1, 4, 2, 'CARTÓN', 0, 0, 0, 1, 0, 1),
 (1, 5, 2, 'PLÁSTICO', 0, 0, 0, 1, 0, 1),
 (1, 6, 3, 'PLANTONES', 0, 1, 0, 0, 0, 1),
 (1, 7, 4, 'SERVICIOS', 0, 0, 0, 0, 0, 1),
 (2, 8, 5, 'NARANJA', 1, 0, 0, 0, 0, 1),
 (2, 9, 5, 'MANDARINA', 1, 0, 0, 0, 0, 1),
 (2, 10, 5, 'LIMÓN', 1, 0, 0, 0, 0, 1),
 (2, 11, 6, 'MALLAS Y CAJAS', 0, 0, 0, 1, 0, 1),
 (2, 12, 7, 'SERVICIOS', 0, 0, 0, 0, 0, 1),
 (2, 13, 8, 'ZUMOS', 0, 0, 0, 0, 0, 1);

INSERT INTO proveedores (id, Idempresa, nif, nombre, nombre_corto, direccion, poblacion, codpost,
                         provincia, telefono, telefono2, movil, email, personacontacto, activo,
                         observaciones, ccontable) VALUES
 (1, 1, 'B04332211', 'CARTONAJES DEL ANDARAX S.L.', 'CARTONAJES ANDARAX',
  'POL. IND. LA JUAIDA, C/ B, 12', 'VIATOR', '04240', 'ALMERÍA', '950 30 44 12', NULL,
  '670 44 12 09', 'ventas@cartonajesandarax.es', 'RAFAEL CRUZ', 1, NULL, 40000001),
 (2, 1, 'B04556677', 'PLÁSTICOS DEL PONIENTE S.A.', 'PLÁSTICOS PONIENTE', 'CTRA. DE MÁLAGA, 61',
  'EL EJIDO', '04700', 'ALMERÍA', '950 48 71 30', '950 48 71 31', NULL, 'pedidos@plasponiente.es',
  'INMACULADA RUIZ', 1, NULL, 40000002),
 (3, 1, 'B04889900', 'SEMILLEROS LA VEGA S.L.', 'SEMILLEROS LA VEGA', 'PARAJE LA VEGA, S/N',
  'LA MOJONERA', '04745', 'ALMERÍA', '950 33 02 18', NULL, '638 20 11 57', NULL, 'MANUEL SEGURA',
  1, 'ENTREGA EN BANDEJA DE 54 ALVÉOLOS', 40000003),
 (6, 1, 'F04123987', 'AGRICULTORES DE NÍJAR S.C.A.', 'AGRIC. NÍJAR', 'C/ DE LA FUENTE, 2',
  'NÍJAR', '04100', 'ALMERÍA', '950 36 00 71', NULL, NULL, 'liquidaciones@agricnijar.es',
  'DOLORES CAPEL', 1, 'LIQUIDACIÓN SEMANAL DE PRODUCTO', 40000006),
 (4, 2, 'B46223344', 'ENVASES LEVANTINOS S.L.', 'ENVASES LEVANTINOS', 'C/ DEL TRANSPORTE, 18',
  'RIBA-ROJA DE TÚRIA', '46190', 'VALENCIA', '961 66 20 03', NULL, NULL, 'comercial@envlev.es',
  'JORDI MARCO', 1, NULL, 40000004),
 (5, 2, 'B46778899', 'MADERAS Y PALETS TURIA S.L.', 'PALETS TURIA', 'CAMÍ VELL DE XÀTIVA, 40',
  'ALGINET', '46230', 'VALENCIA', '961 75 18 22', NULL, '699 31 40 27', NULL, 'PEPA LLORENS', 1,
  NULL, 40000005),
 (7, 2, 'F46550011', 'HUERTOS DE LA RIBERA S.C.V.', 'HUERTOS RIBERA', 'AVDA. DE LES CORTS, 5',
  'CARCAIXENT', '46740', 'VALENCIA', '962 43 19 90', NULL, NULL, NULL, 'JOAQUÍN BOSCH', 1, NULL,
  40000007),
 (8, 2, 'B46001122', 'ETIQUETAS SOLER S.L.', 'ETIQUETAS SOLER', 'C/ IMPRENTA, 3', 'MANISES',
  '46940', 'VALENCIA', '961 52 08 44', NULL, NULL, NULL, 'MARTA SOLER', 0, 'SIN PEDIDOS DESDE 2024',
  40000008);

INSERT INTO articulosf (idempresa, id, codigo, descripcion, descripcion_doc, familia, provhab,
                        tipoiva, preciocoste, ult_preciocompra, margen, beneficio, pvp,
                        stock_minimo, avisar_stock, facturable, activo, controlar_traza,
                        inventariable, peso, observaciones) VALUES
 (1, 1, '1001', 'TOMATE RAMA CAT. I', 'TOMATE RAMA', 1, 6, 2, 0.70, 0.70, 40, 0.28, 0.98,
  NULL, 0, 1, 1, 1, 0, 1, NULL),
 (1, 2, '1002', 'TOMATE CHERRY 250 G', 'TOMATE CHERRY', 1, 6, 2, 0.60, 0.60, 50, 0.30, 0.90,
  NULL, 0, 1, 1, 1, 0, 0.25, NULL),
 (1, 3, '1003', 'PIMIENTO CALIFORNIA ROJO', 'PIMIENTO CALIFORNIA', 2, 6, 2, 1.10, 1.10, 30, 0.33,
  1.43, NULL, 0, 1, 1, 1, 0, 1, NULL),
 (1, 4, '1004', 'PIMIENTO TRICOLOR BANDEJA', 'PIMIENTO TRICOLOR', 2, 6, 2, 1.50, 1.50, 40, 0.60,
  2.10, NULL, 0, 1, 1, 1, 0, 0.5, NULL),
 (1, 5, '1005', 'PEPINO ALMERÍA', 'PEPINO', 3, 6, 2, 0.45, 0.45, 40, 0.18, 0.63,
  NULL, 0, 1, 1, 1, 0, 1, NULL),
 (1, 6, '1010', 'CAJA CARTÓN 40X30X12', 'CAJA CARTÓN', 4, 1, 4, 0.42, 0.43, 20, 0.084, 0.504,
  1000, 1, 1, 1, 1, 1, 0.35, 'CAJA DE 6 KG'),
 (1, 7, '1011', 'BANDEJA PET 500 G', 'BANDEJA PET', 5, 2, 4, 0.06, 0.06, 50, 0.03, 0.09,
  5000, 1, 1, 1, 1, 1, 0.02, NULL),
 (1, 8, '1012', 'PLANTÓN TOMATE INJERTADO', 'PLANTÓN TOMATE', 6, 3, 3, 0.55, 0.55, 30, 0.165,
  0.715, NULL, 0, 1, 1, 1, 1, 0.05, 'VARIEDAD RAMYLE SOBRE PATRÓN'),
 (1, 9, '1900', 'COMISIÓN', 'COMISIÓN', 7, NULL, 2, 0, 0, 0, 0, 0, NULL, 0, 1, 1, 0, 0, 0, NULL),
 (1, 10, '1901', 'PORTES', 'PORTES', 7, NULL, 4, 0, 0, 0, 0, 0, NULL, 0, 1, 1, 0, 0, 0, NULL),
 (1, 11, '1099', 'TOMATE PERA (DESCATALOGADO)', NULL, 1, 6, 2, 0.50, 0.50, 40, 0.20, 0.70,
  NULL, 0, 0, 0, 0, 0, 1, NULL),
 (2, 12, '2001', 'NARANJA NAVEL LATE', 'NARANJA NAVEL', 8, 7, 2, 0.38, 0.38, 40, 0.152, 0.532,
  NULL, 0, 1, 1, 1, 0, 1, NULL),
 (2, 13, '2002', 'MANDARINA CLEMENULES', 'MANDARINA', 9, 7, 2, 0.45, 0.45, 40, 0.18, 0.63,
  NULL, 0, 1, 1, 1, 0, 1, NULL),
 (2, 14, '2003', 'LIMÓN VERNA', 'LIMÓN', 10, 7, 2, 0.50, 0.50, 30, 0.15, 0.65,
  NULL, 0, 1, 1, 1, 0, 1, NULL),
 (2, 15, '2010', 'MALLA 2 KG NARANJA', 'MALLA 2 KG', 11, 4, 4, 0.09, 0.09, 50, 0.045, 0.135,
  5000, 1, 1, 1, 1, 1, 0.01, NULL),
 (2, 16, '2011', 'CAJA MADERA 10 KG', 'CAJA MADERA', 11, 5, 4, 0.65, 0.65, 20, 0.13, 0.78,
  500, 1, 1, 1, 1, 1, 0.9, NULL),
 (2, 17, '2012', 'ZUMO NATURAL DE NARANJA 1 L', 'ZUMO NARANJA 1 L', 13, NULL, 3, 1.20, 1.20, 50,
  0.60, 1.80, NULL, 0, 1, 1, 0, 1, 1.05, 'CADUCIDAD 21 DÍAS'),
 (2, 18, '2900', 'COMISIÓN', 'COMISIÓN', 12, NULL, 2, 0, 0, 0, 0, 0, NULL, 0, 1, 1, 0, 0, 0, NULL),
 (2, 19, '2901', 'PORTES', 'PORTES', 12, NULL, 4, 0, 0, 0, 0, 0, NULL, 0, 1, 1, 0, 0, 0, NULL);

INSERT INTO proveedores_articulos (idempresa, idproveedor, id, descripcion, id_propio, ult_precio,
                                   activo) VALUES
 (1, 1, 'CJ-4030-12', 'CAJA CARTÓN ONDULADO 40X30X12 KRAFT', '1010', 0.43, 1),
 (1, 1, 'CJ-6040-15', 'CAJA CARTÓN 60X40X15 IMPRESA', NULL, 0.71, 1),
 (1, 2, 'PET-500', 'BANDEJA PET TRANSPARENTE 500 G', '1011', 0.06, 1),
 (1, 2, 'FILM-45', 'FILM RETRÁCTIL 45 CM (BOBINA)', NULL, 18.50, 1),
 (1, 3, 'INJ-TOM-54', 'PLANTÓN TOMATE INJERTADO BANDEJA 54 ALV.', '1012', 0.55, 1),
 (1, 6, 'TOM-RAMA', 'TOMATE RAMA CAT. I', '1001', 0.70, 1),
 (1, 6, 'PIM-CAL-R', 'PIMIENTO CALIFORNIA ROJO', '1003', 1.10, 1),
 (2, 4, 'MALLA-2K', 'MALLA TUBULAR 2 KG NARANJA', '2010', 0.09, 1),
 (2, 5, 'CM-10K', 'CAJA MADERA CHOPO 10 KG', '2011', 0.65, 1),
 (2, 7, 'NAV-LATE', 'NARANJA NAVEL LATE GRANEL', '2001', 0.38, 1);

-- ---------------------------------------------------------------------------------------------
-- Goods receipts: the lines' base, total and stock and the receipts' totals are kept values
-- ---------------------------------------------------------------------------------------------

INSERT INTO entradas (idempresa, id, fecha, idproveedor, documento) VALUES
 (1, 1, '2026-01-12', 1, 'FV26-0041'),
 (1, 2, '2026-01-20', 2, 'A/2026/118'),
 (1, 3, '2026-02-03', 3, 'SV-00213'),
 (2, 4, '2026-02-10', 4, 'EL-2026-0033'),
 (2, 5, '2026-02-24', 5, 'PT/0457'),
 (1, 6, '2026-03-02', 6, 'LIQ-2026-09'),
 (2, 7, '2026-03-05', 7, 'HR-26-088'),
 (1, 8, '2026-03-16', 1, 'FV26-0198');

-- The screen starts each line with the company and the receipt; the supplier follows the receipt.
INSERT INTO entradas_detalle (idempresa, identrada, codigo, descripcion, id_propio, cantidad,
                              precio, tipo_iva, lote) VALUES
 (1, 1, 'CJ-4030-12', 'CAJA CARTÓN ONDULADO 40X30X12 KRAFT', '1010', 3000, 0.42, 21, 'CA-260112'),
 (1, 2, 'PET-500', 'BANDEJA PET TRANSPARENTE 500 G', '1011', 10000, 0.06, 21, 'PP-2601-07'),
 (1, 2, 'FILM-45', 'FILM RETRÁCTIL 45 CM (BOBINA)', NULL, 12, 18.50, 21, NULL),
 (1, 3, 'INJ-TOM-54', 'PLANTÓN TOMATE INJERTADO BANDEJA 54 ALV.', '1012', 2160, 0.55, 10,
  'LV-26-0203'),
 (2, 4, 'MALLA-2K', 'MALLA TUBULAR 2 KG NARANJA', '2010', 20000, 0.09, 21, 'EL-2602-A'),
 (2, 5, 'CM-10K', 'CAJA MADERA CHOPO 10 KG', '2011', 1500, 0.65, 21, 'PT-0224'),
 (1, 6, 'TOM-RAMA', 'TOMATE RAMA CAT. I', '1001', 8000, 0.70, 4, 'N-260302'),
 (1, 6, 'PIM-CAL-R', 'PIMIENTO CALIFORNIA ROJO', '1003', 3500, 1.10, 4, 'N-260302-P'),
 (2, 7, 'NAV-LATE', 'NARANJA NAVEL LATE GRANEL', '2001', 12000, 0.38, 4, 'HR-NAV-0305'),
 (1, 8, 'CJ-4030-12', 'CAJA CARTÓN ONDULADO 40X30X12 KRAFT', '1010', 2000, 0.43, 21, 'CA-260316');

-- ---------------------------------------------------------------------------------------------
-- Sibling application: lots, customer orders, weighings and the materials they used
-- ---------------------------------------------------------------------------------------------

INSERT INTO lotes (idempresa, codigo, parcela) VALUES
 (1, 'L26-0305-01', 'NÍJAR P-14 INVERNADERO 3'),
 (1, 'L26-0306-02', 'NÍJAR P-09 INVERNADERO 1'),
 (1, 'L26-0310-01', 'CAMPOHERMOSO P-22'),
 (1, 'L26-0312-03', 'NÍJAR P-14 INVERNADERO 3'),
 (2, 'NV26-031', 'ALZIRA POL.12 PARC.45'),
 (2, 'NV26-032', 'CARCAIXENT POL.3 PARC.118');

INSERT INTO pedidos (ide, id, idcliente, iddestino, fecha_pedido, fecha_carga, hora_carga,
                     fecha_entrega, pedidocliente, abierto, observaciones) VALUES
 (1, 1, 1, 'CENTRAL', '2026-03-04', '2026-03-05', '06:30:00', '2026-03-05', 'FG-2026-0311', 0,
  NULL),
 (1, 2, 3, 'PLAT-MLG', '2026-03-04', '2026-03-05', '14:00:00', '2026-03-06', 'OL/PED/88120', 0,
  'CITA EN PLATAFORMA 6:00'),
 (1, 3, 2, 'ALBOLOTE', '2026-03-08', '2026-03-09', '07:00:00', '2026-03-09', 'DLM-7745', 0, NULL),
 (1, 4, 4, 'PERPIGNAN', '2026-03-09', '2026-03-11', '18:00:00', '2026-03-12', 'PM-26-114', 0,
  'CAMIÓN FRIGORÍFICO 6 ºC'),
 (1, 5, 3, 'PLAT-SEV', '2026-03-12', '2026-03-13', '15:30:00', '2026-03-14', 'OL/PED/88377', 1,
  NULL),
 (1, 6, 1, 'MERCA', '2026-03-18', '2026-03-19', NULL, '2026-03-19', 'FG-2026-0340', 1, NULL),
 (2, 1, 6, 'COLON', '2026-03-05', '2026-03-06', '05:45:00', '2026-03-06', 'SJ-0306', 0, NULL),
 (2, 2, 8, 'HAMBURG', '2026-03-04', '2026-03-07', '20:00:00', '2026-03-09', 'HAN-4471', 0,
  'CMR Y CERTIFICADO FITOSANITARIO'),
 (2, 3, 7, 'ALZIRA', '2026-03-16', '2026-03-17', NULL, '2026-03-17', NULL, 1, NULL);

INSERT INTO pedidosdetalle (id, ide, idpedido, idcliente, idproductocli, desc_producto, idenvase,
                            desc_envase, cantidad, cantidadservida, palets, ref, ean, marca,
                            idcajapropia, observaciones, idalbaran, idexpedicion) VALUES
 (1, 1, 1, 1, 'TR-01', 'TOMATE RAMA EXTRA', 'CJ4030', 'CAJA CARTÓN 40X30', 840, 840, 2, NULL,
  '8437001234017', 'CAMPO DE NÍJAR', '1010', NULL, 'A/1', 'E-1-0031'),
 (2, 1, 2, 3, 'OL-4471', 'TOMATE CHERRY 250G', 'PET500', 'BANDEJA PET 500 G', 1200, 1200, 1,
  'REF-88120-1', '8437001234024', 'EL OLIVO', '1011', NULL, 'A/2', 'E-1-0032'),
 (3, 1, 2, 3, 'OL-4472', 'PIMIENTO TRICOLOR', 'PET500', 'BANDEJA PET 500 G', 600, 600, 1,
  'REF-88120-2', '8437001234031', 'EL OLIVO', '1011', NULL, 'A/2', 'E-1-0032'),
 (4, 1, 3, 2, 'PIM-G', 'PIMIENTO CALIFORNIA G', 'CJ4030', 'CAJA CARTÓN 40X30', 400, 400, 1, NULL,
  NULL, 'CAMPO DE NÍJAR', '1010', NULL, 'A/3', 'E-1-0035'),
 (5, 1, 4, 4, 'TOM-R', 'TOMATE RAMA', 'CJ4030', 'CAJA CARTÓN 40X30', 1200, 1200, 3, NULL, NULL,
  'CAMPO DE NÍJAR', '1010', 'ETIQUETA EN FRANCÉS', 'A/4', 'E-1-0038'),
 (6, 1, 4, 4, 'CONC', 'PEPINO ALMERÍA', 'CJ4030', 'CAJA CARTÓN 40X30', 1000, 1000, 2, NULL, NULL,
  'CAMPO DE NÍJAR', '1010', NULL, 'A/4', 'E-1-0038'),
 (7, 1, 5, 3, 'OL-4471', 'TOMATE CHERRY 250G', 'PET500', 'BANDEJA PET 500 G', 1800, NULL, 2,
  'REF-88377-1', '8437001234024', 'EL OLIVO', '1011', NULL, NULL, NULL),
 (8, 1, 6, 1, 'TR-01', 'TOMATE RAMA EXTRA', 'CJ4030', 'CAJA CARTÓN 40X30', 600, NULL, 1, NULL,
  '8437001234017', 'CAMPO DE NÍJAR', '1010', NULL, NULL, NULL),
 (9, 2, 1, 6, 'SJ-NAR', 'NARANJA MESA', 'MALLA2', 'MALLA 2 KG', 1200, 1200, 2, NULL, NULL,
  'TURIA', '2010', NULL, 'A/1', 'E-2-0012'),
 (10, 2, 2, 8, 'H-ORA-15', 'ORANGEN NAVEL 15 KG', 'CM10', 'CAJA MADERA 10 KG', 4000, 4000, 6,
  'HAN-4471-1', '8437009876015', 'TURIA', '2011', NULL, NULL, 'E-2-0013'),
 (11, 2, 3, 7, 'LIM', 'LIMÓN VERNA', 'CM10', 'CAJA MADERA 10 KG', 1500, NULL, 2, NULL, NULL,
  'TURIA', '2011', NULL, NULL, NULL);

INSERT INTO ea_pesadas (id, idempresa, idea, fecha, origen, idorigen, parcela, lotes_detalle,
                        idalbaran, pedidocliente) VALUES
 (1, 1, 101, '2026-03-05', 'LÍNEA ENVASADO 1', 1, 'NÍJAR P-14 INVERNADERO 3', 'L26-0305-01',
  'A/1', 1),
 (2, 1, 102, '2026-03-05', 'LÍNEA ENVASADO 2', 2, 'NÍJAR P-09 INVERNADERO 1', 'L26-0306-02',
  'A/2', 2),
 (3, 1, 103, '2026-03-09', 'LÍNEA ENVASADO 1', 1, 'CAMPOHERMOSO P-22', 'L26-0310-01', 'A/3', 3),
 (4, 1, 104, '2026-03-11', 'LÍNEA ENVASADO 1', 1, 'NÍJAR P-14 INVERNADERO 3', 'L26-0312-03',
  'A/4', 4),
 (5, 2, 201, '2026-03-06', 'CALIBRADORA', 1, 'ALZIRA POL.12 PARC.45', 'NV26-031', 'A/1', 1),
 (6, 2, 202, '2026-03-07', 'CALIBRADORA', 1, 'CARCAIXENT POL.3 PARC.118', 'NV26-032', 'A/2', 2);

-- idaf is the article's id: 1 tomato, 3 pepper, 6 carton, 7 tray, 15 net, 16 wooden box.
INSERT INTO ea_materiales (idea, lote, idaf, cantidad) VALUES
 (1, 'CA-260112', 6, 140), (1, 'N-260302', 1, 840),
 (2, 'PP-2601-07', 7, 1800), (2, 'CA-260112', 6, 150),
 (3, 'CA-260112', 6, 80), (3, 'N-260302-P', 3, 400),
 (4, 'CA-260112', 6, 300), (4, 'CA-260112', 6, 20), (4, 'N-260302', 1, 1200),
 (5, 'EL-2602-A', 15, 600), (5, 'PT-0224', 16, 20),
 (6, 'EL-2602-A', 15, 1800), (6, 'PT-0224', 16, 600);

-- What the packing lines used is no longer in stock.
UPDATE entradas_detalle ed
   SET stock = cantidad - (SELECT coalesce(sum(m.cantidad), 0)
                             FROM ea_materiales m JOIN articulosf a ON a.id = m.idaf
                            WHERE m.lote = ed.lote AND a.codigo = ed.id_propio
                              AND a.idempresa = ed.idempresa)
 WHERE lote IS NOT NULL;

-- ---------------------------------------------------------------------------------------------
-- Delivery notes: headers copy their customer and destination as the screen does
-- ---------------------------------------------------------------------------------------------

CREATE TEMPORARY TABLE demo_notas (
  idempresa INT, serie VARCHAR(10), id INT, fecha DATE, idcliente INT, iddestino VARCHAR(40),
  coste_transporte DOUBLE, kilos DOUBLE, peso_bruto DOUBLE, kilosventa DOUBLE, ccid INT,
  referencia VARCHAR(50), observaciones VARCHAR(500),
  PRIMARY KEY (idempresa, serie, id)
);
INSERT INTO demo_notas VALUES
 (1, 'A', 1, '2026-03-05', 1, 'CENTRAL', NULL, 840, 905, 840, 1, 'FG-2026-0311', NULL),
 (1, 'A', 2, '2026-03-05', 3, 'PLAT-MLG', NULL, 600, 642, 600, 1, 'OL/PED/88120',
  'PALETS EUROPEOS RETORNABLES'),
 (1, 'A', 3, '2026-03-09', 2, 'ALBOLOTE', NULL, 400, 431, 400, 2, 'DLM-7745', NULL),
 (1, 'A', 4, '2026-03-11', 4, 'PERPIGNAN', 450, 2200, 2385, 2200, 1, 'PM-26-114',
  'ENTREGA INTRACOMUNITARIA. TRANSPORTE A CARGO DEL CLIENTE'),
 (1, 'A', 5, '2026-03-12', 1, 'MERCA', NULL, 450, 480, 450, 1, NULL, 'ENTREGA EN PUESTO 4'),
 (1, 'A', 6, '2026-03-13', 3, 'PLAT-SEV', NULL, 450, 498, 450, 1, 'OL/PED/88377', NULL),
 (1, 'A', 7, '2026-03-16', 2, 'ALBOLOTE', NULL, 54, 60, 54, 2, NULL, 'PLANTÓN PARA FINCA DEL CLIENTE'),
 (2, 'A', 1, '2026-03-06', 6, 'COLON', NULL, 1260, 1320, 1260, 3, 'SJ-0306', NULL),
 (2, 'A', 2, '2026-03-07', 8, 'HAMBURG', 620, 6000, 6480, 6000, 3, 'HAN-4471',
  'INTRA-COMMUNITY SUPPLY, VAT EXEMPT'),
 (2, 'A', 3, '2026-03-12', 7, 'ALZIRA', NULL, 1500, 1580, 1500, 3, NULL, NULL);

INSERT INTO albaranes (idempresa, serie, id, fecha, idcliente, nomcliente, nif, direccion,
                       poblacion, provincia, codpost, paiscliente, iddestino, nomdestino,
                       direcciondestino, poblaciondestino, codpostdestino, provinciadestino,
                       paisdestino, referencia, telefono, idformapago, comision, coste_transporte,
                       kilos, peso_bruto, kilosventa, numpalets, ccid, cccuentabancaria,
                       observaciones, facturado)
SELECT n.idempresa, n.serie, n.id, n.fecha, c.id, c.nombre, c.nif, c.direccion, c.poblacion,
       c.provincia, c.codpost, c.pais, d.codigo, d.descripcion, d.direccion, d.poblacion,
       d.codpost, d.provincia, d.pais, n.referencia, c.telefono, c.idformapago, c.comision,
       n.coste_transporte, n.kilos, n.peso_bruto, n.kilosventa, 0, n.ccid,
       concat(b.banco, ' ', b.cciban, b.ccentidad, b.ccoficina, b.ccdc, b.cccc), n.observaciones, 0
  FROM demo_notas n
  JOIN clientes c ON c.Idempresa = n.idempresa AND c.id = n.idcliente
  JOIN clientes_destinos d ON d.idempresa = n.idempresa AND d.idcliente = n.idcliente
                          AND d.codigo = n.iddestino
  JOIN cuentas_bancarias b ON b.ide = n.idempresa AND b.id = n.ccid;

-- Lines as the delivery-note screen computes them, unrounded; the rate is 0 for exempt customers.
-- (A statement that writes lines must not read their header table: the triggers update it.)
CREATE TEMPORARY TABLE demo_lineas (
  orden INT AUTO_INCREMENT PRIMARY KEY, idempresa INT, serie VARCHAR(10), idalbaran INT,
  idarticulo VARCHAR(50), cal VARCHAR(40), lote VARCHAR(30), bultos DOUBLE, cantidad DOUBLE,
  precio DOUBLE, descuento DOUBLE
);
INSERT INTO demo_lineas (idempresa, serie, idalbaran, idarticulo, cal, lote, bultos, cantidad,
                         precio, descuento) VALUES
 (1, 'A', 1, '1001', 'EXTRA 57-67', 'L26-0305-01', 100, 600, 1.15, 0),
 (1, 'A', 1, '1001', 'I 67-77', 'L26-0305-01', 40, 240, 0.98, 0),
 (1, 'A', 1, '1010', NULL, NULL, NULL, 140, 0.504, 0),
 (1, 'A', 2, '1002', '250 G', 'L26-0306-02', 100, 1200, 0.95, 2),
 (1, 'A', 2, '1004', 'BANDEJA 3 UD', 'L26-0306-02', 50, 600, 2.10, 2),
 (1, 'A', 3, '1003', 'G 80-90', 'L26-0310-01', 80, 400, 1.43, 0),
 (1, 'A', 3, '1012', 'BANDEJA 54', NULL, 10, 540, 0.715, 0),
 (1, 'A', 3, '1010', NULL, NULL, NULL, 80, 0.504, 0),
 (1, 'A', 4, '1001', 'I 67-77', 'L26-0312-03', 200, 1200, 1.05, 0),
 (1, 'A', 4, '1005', 'I', 'L26-0312-03', 100, 1000, 0.63, 0),
 (1, 'A', 5, '1003', 'M 70-80', 'L26-0310-01', 30, 150, 1.50, 0),
 (1, 'A', 5, '1005', 'I', 'L26-0312-03', 60, 300, 0.70, 0),
 (1, 'A', 6, '1002', '250 G', 'L26-0312-03', 150, 1800, 0.93, 2),
 (1, 'A', 7, '1012', 'BANDEJA 54', NULL, 20, 1080, 0.715, 0),
 (1, 'A', 7, '1010', NULL, NULL, NULL, 120, 0.504, 5),
 (2, 'A', 1, '2001', '3 (77-88)', 'NV26-031', 120, 1200, 0.55, 0),
 (2, 'A', 1, '2012', NULL, NULL, 10, 60, 1.80, 0),
 (2, 'A', 1, '2010', NULL, NULL, NULL, 600, 0.135, 0),
 (2, 'A', 2, '2001', '4 (73-84)', 'NV26-032', 400, 4000, 0.62, 0),
 (2, 'A', 2, '2002', '2 (58-69)', 'NV26-032', 200, 2000, 0.74, 0),
 (2, 'A', 3, '2003', '3 (63-72)', 'NV26-031', 150, 1500, 0.68, 3);

INSERT INTO albaranes_detalles (idempresa, serie, idalbaran, idarticulo, descripcion, cal, lote,
                                bultos, cantidad, precio, descuento, base, totaldescuento, total,
                                tipoiva, iva)
SELECT l.idempresa, l.serie, l.idalbaran, l.idarticulo, a.descripcion, l.cal, l.lote, l.bultos,
       l.cantidad, l.precio, l.descuento,
       l.cantidad * l.precio,
       l.descuento / 100 * (l.cantidad * l.precio),
       l.cantidad * l.precio - l.descuento / 100 * (l.cantidad * l.precio),
       IF(c.exento_iva <> 0, 0, t.tipo),
       IF(c.exento_iva <> 0, 0, t.tipo) / 100
         * (l.cantidad * l.precio - l.descuento / 100 * (l.cantidad * l.precio))
  FROM demo_lineas l
  JOIN demo_notas h ON h.idempresa = l.idempresa AND h.serie = l.serie AND h.id = l.idalbaran
  JOIN clientes c ON c.Idempresa = h.idempresa AND c.id = h.idcliente
  JOIN articulosf a ON a.idempresa = l.idempresa AND a.codigo = l.idarticulo
  JOIN tipos_iva t ON t.id = a.tipoiva
 ORDER BY l.orden;

-- Commission and transport lines as "Añadir linea comisión" / "Añadir linea transporte" add them
-- (quantity -1; the commission priced on the note's base kept so far), then the cost spreading.
SET @precio = (SELECT comision / 100 * neto FROM albaranes WHERE idempresa = 1 AND serie = 'A' AND id = 3);
INSERT INTO albaranes_detalles (idempresa, serie, idalbaran, idarticulo, descripcion, cantidad,
                                precio, descuento, base, totaldescuento, total, tipoiva, iva)
SELECT 1, 'A', 3, a.codigo, a.descripcion, -1, @precio, 0, -@precio, 0, -@precio, t.tipo,
       t.tipo / 100 * -@precio
  FROM empresas e
  JOIN articulosf a ON a.idempresa = e.id AND a.codigo = e.codcomision
  JOIN tipos_iva t ON t.id = a.tipoiva
 WHERE e.id = 1;
update albaranes_detalles set coste_comision=total*0.03 where idempresa=1 and serie='A' and idalbaran=3 and idarticulo<>(select codcomision from empresas where id=1) and idarticulo<>(select codtransporte from empresas where id=1);

-- Exempt customers: the transport line takes rate 0.
INSERT INTO albaranes_detalles (idempresa, serie, idalbaran, idarticulo, descripcion, cantidad,
                                precio, descuento, base, totaldescuento, total, tipoiva, iva)
SELECT e.id, 'A', n.id, a.codigo, a.descripcion, -1, n.coste, 0, -n.coste, 0, -n.coste, 0, 0
  FROM empresas e
  JOIN articulosf a ON a.idempresa = e.id AND a.codigo = e.codtransporte
  JOIN (SELECT 1 AS ide, 4 AS id, 450 AS coste UNION ALL SELECT 2, 2, 620) n ON n.ide = e.id;
update albaranes_detalles set coste_transporte=cantidad*0.204545454545455 where lote is not null and idempresa=1 and serie='A' and idalbaran=4 and idarticulo<>(select codcomision from empresas where id=1) and idarticulo<>(select codtransporte from empresas where id=1);
update albaranes_detalles set coste_comision=total*0.02 where idempresa=1 and serie='A' and idalbaran=4 and idarticulo<>(select codcomision from empresas where id=1) and idarticulo<>(select codtransporte from empresas where id=1);
update albaranes_detalles set coste_transporte=cantidad*0.103333333333333 where lote is not null and idempresa=2 and serie='A' and idalbaran=2 and idarticulo<>(select codcomision from empresas where id=2) and idarticulo<>(select codtransporte from empresas where id=2);
update albaranes_detalles set coste_comision=total*0 where idempresa=2 and serie='A' and idalbaran=2 and idarticulo<>(select codcomision from empresas where id=2) and idarticulo<>(select codtransporte from empresas where id=2);
update albaranes_detalles set coste_comision=total*0.015 where idempresa=2 and serie='A' and idalbaran=3 and idarticulo<>(select codcomision from empresas where id=2) and idarticulo<>(select codtransporte from empresas where id=2);

-- ---------------------------------------------------------------------------------------------
-- Invoices
-- ---------------------------------------------------------------------------------------------

-- Typed on the invoice screen: header copied from customer and destination, lines to the cent.
CREATE TEMPORARY TABLE demo_facturas (
  idempresa INT, serie VARCHAR(10), id INT, fecha DATE, idcliente INT, iddestino VARCHAR(40),
  ccid INT, cobrado INT, kilos DOUBLE, observaciones VARCHAR(510),
  PRIMARY KEY (idempresa, serie, id)
);
INSERT INTO demo_facturas VALUES
 (1, 'A', 1, '2026-02-27', 1, 'CENTRAL', 1, 1, 2830, 'SUMINISTRO SEMANAS 8 Y 9'),
 (1, 'A', 3, '2026-03-15', 1, 'CENTRAL', 1, 0, 0, 'ALBARANES DE MARZO:'),
 (1, 'A', 4, '2026-03-20', 3, 'PLAT-MLG', 1, 0, 3200, 'PEDIDO OL/PED/88544');

INSERT INTO facturas (idempresa, serie, id, fecha, idcliente, nomcliente, nif, direccion,
                      poblacion, provincia, codpost, paiscliente, iddestino, nomdestino,
                      direcciondestino, poblaciondestino, codpostdestino, provinciadestino,
                      paisdestino, idformapago, comision, kilos, ccid, cccuentabancaria,
                      observaciones, cobrado)
SELECT f.idempresa, f.serie, f.id, f.fecha, c.id, c.nombre, c.nif, c.direccion, c.poblacion,
       c.provincia, c.codpost, c.pais, d.codigo, d.descripcion, d.direccion, d.poblacion,
       d.codpost, d.provincia, d.pais, c.idformapago, c.comision, f.kilos, f.ccid,
       concat(b.banco, ' ', b.cciban, b.ccentidad, b.ccoficina, b.ccdc, b.cccc), f.observaciones,
       f.cobrado
  FROM demo_facturas f
  JOIN clientes c ON c.Idempresa = f.idempresa AND c.id = f.idcliente
  JOIN clientes_destinos d ON d.idempresa = f.idempresa AND d.idcliente = f.idcliente
                          AND d.codigo = f.iddestino
  JOIN cuentas_bancarias b ON b.ide = f.idempresa AND b.id = f.ccid;

CREATE TEMPORARY TABLE demo_lineas_factura (
  orden INT AUTO_INCREMENT PRIMARY KEY, idempresa INT, serie VARCHAR(10), idfactura INT,
  idarticulo VARCHAR(50), cal VARCHAR(40), lote VARCHAR(30), bultos DOUBLE, cantidad DOUBLE,
  precio DOUBLE, descuento DOUBLE
);
INSERT INTO demo_lineas_factura (idempresa, serie, idfactura, idarticulo, cal, lote, bultos,
                                 cantidad, precio, descuento) VALUES
 (1, 'A', 1, '1001', 'EXTRA 57-67', NULL, 333, 2000, 0.92, 0),
 (1, 'A', 1, '1010', NULL, NULL, NULL, 330, 0.504, 0),
 (1, 'A', 1, '1003', 'G 80-90', NULL, 100, 500, 1.40, 5),
 (1, 'A', 4, '1002', '250 G', 'L26-0312-03', 200, 2400, 0.95, 3),
 (1, 'A', 4, '1004', 'BANDEJA 3 UD', 'L26-0312-03', 80, 800, 2.10, 3),
 (1, 'A', 4, '1901', NULL, NULL, NULL, 1, 180, 0);

INSERT INTO facturas_detalles (idempresa, serie, idfactura, idarticulo, descripcion, cal, lote,
                               bultos, cantidad, precio, descuento, base, totaldescuento, total,
                               tipoiva, iva)
SELECT l.idempresa, l.serie, l.idfactura, l.idarticulo, a.descripcion, l.cal, l.lote, l.bultos,
       l.cantidad, l.precio, l.descuento,
       round(l.cantidad * l.precio, 2),
       round(l.descuento / 100 * round(l.cantidad * l.precio, 2), 2),
       round(round(l.cantidad * l.precio, 2)
             - round(l.descuento / 100 * round(l.cantidad * l.precio, 2), 2), 2),
       t.tipo,
       round(t.tipo / 100 * round(round(l.cantidad * l.precio, 2)
                                  - round(l.descuento / 100 * round(l.cantidad * l.precio, 2), 2), 2), 2)
  FROM demo_lineas_factura l
  JOIN articulosf a ON a.idempresa = l.idempresa AND a.codigo = l.idarticulo
  JOIN tipos_iva t ON t.id = a.tipoiva
 ORDER BY l.orden;

-- "Facturar" on note A/3 of company 1 (10 March) and on note A/1 of company 2 (8 March): the
-- invoice copies the note's customer and destination, the note is marked, a heading line with
-- nothing but its text goes first and one statement copies the note's lines.
INSERT INTO facturas (idempresa, serie, id, iddestino, idcliente, nif, direccion, poblacion,
                      provincia, codpost, fecha, referencia, telefono, nomcliente, paiscliente,
                      nomdestino, direcciondestino, poblaciondestino, codpostdestino,
                      provinciadestino, paisdestino, observaciones, cobrado)
SELECT idempresa, serie, 2, iddestino, idcliente, nif, direccion, poblacion, provincia, codpost,
       '2026-03-10', referencia, telefono, nomcliente, paiscliente, nomdestino, direcciondestino,
       poblaciondestino, codpostdestino, provinciadestino, paisdestino, observaciones, 1
  FROM albaranes WHERE idempresa = 1 AND serie = 'A' AND id = 3;
UPDATE albaranes SET idfactura = 2, facturado = 1, documento = 'Factura Nº: 2'
 WHERE idempresa = 1 AND serie = 'A' AND id = 3;
INSERT INTO facturas_detalles (idempresa, serie, idfactura, descripcion, tipoiva)
VALUES (1, 'A', 2, 'Albaran 3 de fecha:09/03/2026', 0);
insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total)
 (SELECT '1' as idempresa,'A' as serie,'2' as idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,
precio,descuento,totaldescuento,base,tipoiva,iva,total
 FROM albaranes_detalles where (idalbaran,idempresa,serie) in (select id,idempresa,serie from albaranes where idfactura=2 and idempresa=1 and serie='A' and id=3));

INSERT INTO facturas (idempresa, serie, id, iddestino, idcliente, nif, direccion, poblacion,
                      provincia, codpost, fecha, referencia, telefono, nomcliente, paiscliente,
                      nomdestino, direcciondestino, poblaciondestino, codpostdestino,
                      provinciadestino, paisdestino, observaciones, cobrado)
SELECT idempresa, serie, 1, iddestino, idcliente, nif, direccion, poblacion, provincia, codpost,
       '2026-03-08', referencia, telefono, nomcliente, paiscliente, nomdestino, direcciondestino,
       poblaciondestino, codpostdestino, provinciadestino, paisdestino, observaciones, 1
  FROM albaranes WHERE idempresa = 2 AND serie = 'A' AND id = 1;
UPDATE albaranes SET idfactura = 1, facturado = 1, documento = 'Factura Nº: 1'
 WHERE idempresa = 2 AND serie = 'A' AND id = 1;
INSERT INTO facturas_detalles (idempresa, serie, idfactura, descripcion, tipoiva)
VALUES (2, 'A', 1, 'Albaran 1 de fecha:06/03/2026', 0);
insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total)
 (SELECT '2' as idempresa,'A' as serie,'1' as idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,
precio,descuento,totaldescuento,base,tipoiva,iva,total
 FROM albaranes_detalles where (idalbaran,idempresa,serie) in (select id,idempresa,serie from albaranes where idfactura=1 and idempresa=2 and serie='A' and id=1));

-- "Desde Albaranes" adds notes A/1 and A/5 of company 1 to invoice A/3: the note's remarks are
-- appended, the heading line passes the invoice line computation (zero amounts), the copies
-- carry the note's number.
UPDATE facturas SET observaciones = concat(observaciones, ' ', 'ALBARÁN 1: DESCARGA EN MUELLE 2')
 WHERE idempresa = 1 AND serie = 'A' AND id = 3;
UPDATE albaranes SET idfactura = 3, facturado = 1, documento = 'Factura Nº: 3'
 WHERE idempresa = 1 AND serie = 'A' AND id = 1;
INSERT INTO facturas_detalles (idempresa, serie, idfactura, descripcion, tipoiva, descuento, base,
                               totaldescuento, total, iva)
VALUES (1, 'A', 3, 'Albaran 1 de fecha:05/03/2026', 0, 0, 0, 0, 0, 0);
insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total,idalbaran)
 (SELECT '1' as idempresa,'A' as serie,'3' as idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,
precio,descuento,totaldescuento,base,tipoiva,iva,total,idalbaran
 FROM albaranes_detalles where (idalbaran,idempresa,serie) in (select id,idempresa,serie from albaranes where idfactura=3 and idempresa=1 and serie='A' and id=1));

UPDATE facturas SET observaciones = concat(observaciones, ' ', 'ALBARÁN 5: ENTREGA EN PUESTO 4')
 WHERE idempresa = 1 AND serie = 'A' AND id = 3;
UPDATE albaranes SET idfactura = 3, facturado = 1, documento = 'Factura Nº: 3'
 WHERE idempresa = 1 AND serie = 'A' AND id = 5;
INSERT INTO facturas_detalles (idempresa, serie, idfactura, descripcion, tipoiva, descuento, base,
                               totaldescuento, total, iva)
VALUES (1, 'A', 3, 'Albaran 5 de fecha:12/03/2026', 0, 0, 0, 0, 0, 0);
insert into facturas_detalles (idempresa,serie,idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,precio,descuento,totaldescuento,base,tipoiva,iva,total,idalbaran)
 (SELECT '1' as idempresa,'A' as serie,'3' as idfactura,idarticulo,descripcion,cal,lote,bultos,cantidad,
precio,descuento,totaldescuento,base,tipoiva,iva,total,idalbaran
 FROM albaranes_detalles where (idalbaran,idempresa,serie) in (select id,idempresa,serie from albaranes where idfactura=3 and idempresa=1 and serie='A' and id=5));

-- ---------------------------------------------------------------------------------------------
-- Counters and stock in step with what is there
-- ---------------------------------------------------------------------------------------------

UPDATE series_numericas s
   SET num_albaran = 1 + coalesce((SELECT max(id) FROM albaranes
                                    WHERE idempresa = s.ide AND serie = s.id), 0),
       num_factura = 1 + coalesce((SELECT max(id) FROM facturas
                                    WHERE idempresa = s.ide AND serie = s.id), 0);

update articulosf af set stock=(select sum(stock) as stock from entradas_detalle where id_propio=af.codigo and idempresa=af.idempresa group by id_propio );
UPDATE articulosf SET valor_almacen = coalesce(stock, 0) * preciocoste;

DROP TEMPORARY TABLE demo_notas, demo_lineas, demo_facturas, demo_lineas_factura;

-- Company 1 issues its invoices under VERI*FACTU (its records are made by the program: velmora
-- --registros-demo); company 2 shows the screens as they are without it.
UPDATE empresas SET verifactu = 0 WHERE id = 2;
