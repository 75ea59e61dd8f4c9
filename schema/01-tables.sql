-- Velmora tables: master data, documents, receipts, the sibling application's tables and the
-- accounting scratch tables. Load into an empty utf8mb4 database, before 02-kept-values.sql.
--
-- Defaults, so that a screen may insert a row naming only the columns it sets:
--  * NOT NULL numbers and flags default to 0, NOT NULL text to '', company columns to 1 (the
--    usual company), so new customers, articles, suppliers and groups stay visible to the lists
--    that filter on the company in use.
--  * No default where a missing value must be refused: the identifying key columns that users
--    type or the screens propose, the series and customer of a delivery note or invoice, the
--    date, supplier and document number of a goods receipt, the owning document of a line, the
--    code of an article and of a receipt line.
--  * Nullable columns default to NULL, which means "not given": no lot, no invoice, no account,
--    a line without amounts. Flags default to 0 (not invoiced, payment pending, inactive).
--  * A new document is dated today; a new series runs from today to the end of the year, its
--    counters start at 1 and it prints with the shipped templates.
--  * articulosf.stock accepts NULL: the stock recomputation stores NULL for an article without
--    receipt lines.
-- Text columns are VARCHAR, which keeps trailing blanks: the accounting fillers rely on it.

SET NAMES utf8mb4;

-- ---------------------------------------------------------------------------------------------
-- Master data
-- ---------------------------------------------------------------------------------------------

CREATE TABLE empresas (
  id                        INT NOT NULL,
  nombre                    VARCHAR(120) NOT NULL DEFAULT '',
  cif                       VARCHAR(18) NOT NULL DEFAULT '',
  direccion                 VARCHAR(80) NOT NULL DEFAULT '',
  codpost                   VARCHAR(10) NOT NULL DEFAULT '',
  poblacion                 VARCHAR(80) NOT NULL DEFAULT '',
  provincia                 VARCHAR(80) NOT NULL DEFAULT '',
  email                     VARCHAR(500),
  telefono1                 VARCHAR(18),
  telefono2                 VARCHAR(18),
  contacto                  VARCHAR(100),
  cc_iban                   VARCHAR(8),
  cc_entidad                VARCHAR(8),
  cc_oficina                VARCHAR(8),
  cc_dc                     VARCHAR(4),
  cc_cc                     VARCHAR(20),
  active                    INT DEFAULT 0,
  codcomision               VARCHAR(40),
  codtransporte             VARCHAR(40),
  -- carried for the sibling application
  contingenciacomfij        DOUBLE,
  salariobasedia            DOUBLE,
  contingenciasdia          DOUBLE,
  irpf                      DOUBLE,
  desempleo                 DOUBLE,
  formacion                 DOUBLE,
  contingencias             DOUBLE,
  irpf2                     DOUBLE,
  desempleo2                DOUBLE,
  formacion2                DOUBLE,
  contingencias2            DOUBLE,
  coste_kg_gen              DOUBLE,
  porc_segsocial            DOUBLE,
  precio_venta_desperdicios DOUBLE,
  ajusteentrada             INT,
  ajustesalida              INT,
  porcbloqueo               INT,
  ult_envio                 INT,
  vercodtrazabilidad        INT,
  registro_sanitario        VARCHAR(40),
  PRIMARY KEY (id),
  KEY empresas_nombre (nombre)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE series_numericas (
  ide              INT NOT NULL DEFAULT 1,
  id               VARCHAR(10) NOT NULL,
  fechainicio      DATE NOT NULL DEFAULT (curdate()),
  fechafin         DATE NOT NULL DEFAULT (makedate(year(curdate()), 1) + INTERVAL 1 YEAR - INTERVAL 1 DAY),
  num_albaran      INT NOT NULL DEFAULT 1,
  num_factura      INT NOT NULL DEFAULT 1,
  imp_albaran      VARCHAR(500) DEFAULT 'imp_albaran',
  imp_factura      VARCHAR(500) DEFAULT 'imp_factura',
  activo           INT NOT NULL DEFAULT 0,
  -- counters of the sibling application
  num_pedcliente   INT NOT NULL DEFAULT 0,
  num_expedicion   INT NOT NULL DEFAULT 0,
  num_pedproveedor INT NOT NULL DEFAULT 0,
  num_presupuesto  INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ide, id),
  KEY series_orden (activo, fechainicio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE clientes (
  id              INT NOT NULL,
  Idempresa       INT NOT NULL DEFAULT 1,
  nif             VARCHAR(30) NOT NULL DEFAULT '',
  nombre          VARCHAR(80) NOT NULL DEFAULT '',
  nombre_corto    VARCHAR(30) NOT NULL DEFAULT '',
  direccion       VARCHAR(80),
  poblacion       VARCHAR(80),
  codpost         VARCHAR(10),
  provincia       VARCHAR(60),
  pais            VARCHAR(50),
  telefono        VARCHAR(24),
  telefono2       VARCHAR(30),
  movil           VARCHAR(30),
  email           VARCHAR(80),
  personacontacto VARCHAR(80),
  activo          INT DEFAULT 0,
  observaciones   VARCHAR(500),
  ccontable       INT,
  idformapago     INT NOT NULL DEFAULT 0,
  exento_iva      INT NOT NULL DEFAULT 0,
  comision        DOUBLE NOT NULL DEFAULT 0,
  idcp            INT,
  -- carried
  codigomercado   INT,
  descuento       DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (Idempresa, id),
  KEY clientes_id (id),
  KEY clientes_nombre_corto (Idempresa, nombre_corto),
  KEY clientes_nombre (nombre),
  KEY clientes_nif (nif)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE clientes_destinos (
  idempresa    INT NOT NULL DEFAULT 1,
  idcliente    INT NOT NULL,
  codigo       VARCHAR(40) NOT NULL,
  descripcion  VARCHAR(80) NOT NULL DEFAULT '',
  activo       INT NOT NULL DEFAULT 0,
  direccion    VARCHAR(50),
  poblacion    VARCHAR(50),
  codpost      VARCHAR(10),
  provincia    VARCHAR(50),
  pais         VARCHAR(50),
  -- carried
  seleccionado INT NOT NULL DEFAULT 0,
  PRIMARY KEY (idempresa, idcliente, codigo),
  KEY destinos_descripcion (descripcion)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE clientes_articulos (
  idempresa    INT NOT NULL DEFAULT 1,
  idcliente    INT NOT NULL,
  id           VARCHAR(30) NOT NULL,
  desc_cliente VARCHAR(50),
  activo       INT DEFAULT 0,
  precio       DOUBLE,
  PRIMARY KEY (idempresa, idcliente, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- Carried: declared by the customer screen, never opened.
CREATE TABLE clientes_formatoarticulos (
  id            VARCHAR(30) NOT NULL,
  idempresa     INT NOT NULL DEFAULT 1,
  idcliente     INT NOT NULL,
  id_articulo   VARCHAR(30) NOT NULL DEFAULT '',
  des_envase    VARCHAR(40) NOT NULL DEFAULT '',
  desc_cliente  VARCHAR(50) NOT NULL DEFAULT '',
  activo        INT NOT NULL DEFAULT 0,
  ean           VARCHAR(30) NOT NULL DEFAULT '',
  marca         VARCHAR(40) NOT NULL DEFAULT '',
  observaciones VARCHAR(100),
  precio_venta  DOUBLE NOT NULL DEFAULT 0,
  idformato     INT NOT NULL DEFAULT 0,
  unidades      DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (idempresa, idcliente, id),
  KEY formatos_articulo (idempresa, idcliente, id_articulo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE articulosf (
  idempresa        INT NOT NULL DEFAULT 1,
  id               INT NOT NULL,
  codigo           VARCHAR(40) NOT NULL,
  descripcion      VARCHAR(100) NOT NULL DEFAULT '',
  descripcion_doc  VARCHAR(100),
  familia          INT,
  provhab          INT,
  tipoiva          INT NOT NULL DEFAULT 0,
  preciocoste      DOUBLE NOT NULL DEFAULT 0,
  ult_preciocompra DOUBLE NOT NULL DEFAULT 0,
  margen           DOUBLE NOT NULL DEFAULT 0,
  beneficio        DOUBLE NOT NULL DEFAULT 0,
  pvp              DOUBLE NOT NULL DEFAULT 0,
  stock            DOUBLE DEFAULT 0,
  stock_minimo     DOUBLE,
  avisar_stock     INT DEFAULT 0,
  valor_almacen    DOUBLE NOT NULL DEFAULT 0,
  facturable       INT NOT NULL DEFAULT 0,
  activo           INT NOT NULL DEFAULT 0,
  controlar_traza  INT DEFAULT 0,
  inventariable    INT NOT NULL DEFAULT 0,
  peso             DOUBLE NOT NULL DEFAULT 0,
  observaciones    VARCHAR(500),
  imagen           MEDIUMBLOB,
  -- carried
  actualizar_stock INT DEFAULT 0,
  PRIMARY KEY (idempresa, id),
  KEY articulos_codigo (codigo),
  KEY articulos_empresa_codigo (idempresa, codigo),
  KEY articulos_descripcion (descripcion),
  KEY articulos_familia (idempresa, familia),
  KEY articulos_provhab (provhab)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE grupos (
  idempresa   INT NOT NULL DEFAULT 1,
  id          INT NOT NULL,
  descripcion VARCHAR(100),
  activo      INT NOT NULL DEFAULT 0,
  PRIMARY KEY (idempresa, id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE familias (
  idempresa      INT NOT NULL DEFAULT 1,
  id             INT NOT NULL,
  grupo          INT NOT NULL,
  descripcion    VARCHAR(50) NOT NULL DEFAULT '',
  COMUN          INT NOT NULL DEFAULT 0,
  ABONOS         INT NOT NULL DEFAULT 0,
  FITOSANITARIOS INT NOT NULL DEFAULT 0,
  SUMINISTROS    INT NOT NULL DEFAULT 0,
  GENERADORES    INT NOT NULL DEFAULT 0,
  activo         INT NOT NULL DEFAULT 0,
  PRIMARY KEY (idempresa, id),
  KEY familias_grupo (idempresa, grupo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE proveedores (
  id              INT NOT NULL,
  Idempresa       INT NOT NULL DEFAULT 1,
  nif             VARCHAR(30) NOT NULL DEFAULT '',
  nombre          VARCHAR(80) NOT NULL DEFAULT '',
  nombre_corto    VARCHAR(20) NOT NULL DEFAULT '',
  direccion       VARCHAR(80),
  poblacion       VARCHAR(80),
  codpost         VARCHAR(10),
  provincia       VARCHAR(60),
  telefono        VARCHAR(24),
  telefono2       VARCHAR(30),
  movil           VARCHAR(30),
  email           VARCHAR(80),
  personacontacto VARCHAR(80),
  activo          INT DEFAULT 0,
  observaciones   VARCHAR(500),
  ccontable       INT,
  -- carried
  codigomercado   INT,
  descuento       DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (Idempresa, id),
  KEY proveedores_id (id),
  KEY proveedores_nombre_corto (nombre_corto),
  KEY proveedores_nombre (nombre)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE proveedores_articulos (
  idempresa   INT NOT NULL DEFAULT 1,
  idproveedor INT NOT NULL,
  id          VARCHAR(50) NOT NULL,
  descripcion VARCHAR(100),
  id_propio   VARCHAR(40),
  ult_precio  DOUBLE NOT NULL DEFAULT 0,
  activo      INT DEFAULT 0,
  PRIMARY KEY (idempresa, idproveedor, id),
  KEY proveedores_articulos_propio (idempresa, id_propio)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE formas_pago (
  ide         INT NOT NULL DEFAULT 1,
  id          INT NOT NULL,
  codigo      VARCHAR(40) NOT NULL DEFAULT '',
  descripcion VARCHAR(200) NOT NULL DEFAULT '',
  dias        INT NOT NULL DEFAULT 0,
  PRIMARY KEY (ide, id),
  KEY formas_pago_id (id),
  KEY formas_pago_codigo (codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE tipos_iva (
  id          INT NOT NULL,
  descripcion VARCHAR(50) NOT NULL DEFAULT '',
  tipo        INT NOT NULL DEFAULT 0,
  tipo_req    DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (id)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE cuentas_bancarias (
  ide       INT NOT NULL DEFAULT 1,
  id        INT NOT NULL,
  banco     VARCHAR(100) NOT NULL DEFAULT '',
  cciban    VARCHAR(8) NOT NULL DEFAULT '',
  ccentidad VARCHAR(8) NOT NULL DEFAULT '',
  ccoficina VARCHAR(8) NOT NULL DEFAULT '',
  ccdc      VARCHAR(4) NOT NULL DEFAULT '',
  cccc      VARCHAR(20) NOT NULL DEFAULT '',
  PRIMARY KEY (ide, id),
  KEY cuentas_banco (banco)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- Sales documents. Totals, discounts, packages and the VAT rows are kept by 02-kept-values.sql.
-- ---------------------------------------------------------------------------------------------

CREATE TABLE albaranes (
  idempresa        INT NOT NULL DEFAULT 1,
  serie            VARCHAR(10) NOT NULL,
  id               INT NOT NULL,
  fecha            DATE NOT NULL DEFAULT (curdate()),
  idcliente        INT NOT NULL,
  nomcliente       VARCHAR(100),
  nif              VARCHAR(22),
  direccion        VARCHAR(100),
  poblacion        VARCHAR(100),
  provincia        VARCHAR(50),
  codpost          VARCHAR(10),
  paiscliente      VARCHAR(50),
  iddestino        VARCHAR(40) NOT NULL DEFAULT '',
  nomdestino       VARCHAR(100),
  direcciondestino VARCHAR(100),
  poblaciondestino VARCHAR(50),
  codpostdestino   VARCHAR(50),
  provinciadestino VARCHAR(50),
  paisdestino      VARCHAR(50),
  referencia       VARCHAR(50),
  telefono         VARCHAR(30),
  idformapago      INT NOT NULL DEFAULT 0,
  comision         DOUBLE NOT NULL DEFAULT 0,
  coste_transporte DOUBLE,
  kilos            DOUBLE NOT NULL DEFAULT 0,
  peso_bruto       DOUBLE,
  kilosventa       DOUBLE,
  numpalets        DOUBLE,
  ccid             INT,
  cccuentabancaria VARCHAR(160),
  observaciones    VARCHAR(500),
  neto             DOUBLE NOT NULL DEFAULT 0,
  totaliva         DOUBLE NOT NULL DEFAULT 0,
  total            DOUBLE NOT NULL DEFAULT 0,
  descuento_lin    DOUBLE NOT NULL DEFAULT 0,
  descuento_com    DOUBLE NOT NULL DEFAULT 0,
  descuento_pp     DOUBLE NOT NULL DEFAULT 0,
  descuento_total  DOUBLE NOT NULL DEFAULT 0,
  bultos           DOUBLE NOT NULL DEFAULT 0,
  facturado        INT DEFAULT 0,
  idfactura        INT,
  documento        VARCHAR(50),
  -- carried
  prov_transporte  VARCHAR(40),
  cc_pago          VARCHAR(160),
  PRIMARY KEY (idempresa, serie, id),
  KEY albaranes_serie (serie, id),
  KEY albaranes_cliente (idempresa, idcliente),
  KEY albaranes_factura (idempresa, serie, idfactura),
  KEY albaranes_fecha (fecha)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE albaranes_detalles (
  id               INT NOT NULL AUTO_INCREMENT,
  idempresa        INT NOT NULL DEFAULT 1,
  serie            VARCHAR(10) NOT NULL,
  idalbaran        INT NOT NULL,
  idarticulo       VARCHAR(50),
  descripcion      VARCHAR(100),
  cal              VARCHAR(40),
  lote             VARCHAR(30),
  bultos           DOUBLE,
  cantidad         DOUBLE,
  precio           DOUBLE,
  descuento        DOUBLE,
  base             DOUBLE,
  totaldescuento   DOUBLE,
  total            DOUBLE,
  tipoiva          DOUBLE,
  iva              DOUBLE,
  coste_transporte DOUBLE,
  coste_comision   DOUBLE,
  coste_otros      DOUBLE,
  PRIMARY KEY (id),
  KEY albaranes_detalles_albaran (idempresa, serie, idalbaran),
  KEY albaranes_detalles_lote (idempresa, lote)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE albaranes_iva (
  ide       INT NOT NULL,
  serie     VARCHAR(10) NOT NULL,
  idalbaran INT NOT NULL,
  tipo      DOUBLE NOT NULL,
  base      DOUBLE NOT NULL DEFAULT 0,
  iva       DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (ide, serie, idalbaran, tipo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE facturas (
  idempresa        INT NOT NULL DEFAULT 1,
  serie            VARCHAR(10) NOT NULL,
  id               INT NOT NULL,
  fecha            DATE NOT NULL DEFAULT (curdate()),
  idcliente        INT NOT NULL,
  nomcliente       VARCHAR(100),
  nif              VARCHAR(22),
  direccion        VARCHAR(100),
  poblacion        VARCHAR(100),
  provincia        VARCHAR(50),
  codpost          VARCHAR(10),
  paiscliente      VARCHAR(50),
  iddestino        VARCHAR(40),
  nomdestino       VARCHAR(100),
  direcciondestino VARCHAR(100),
  poblaciondestino VARCHAR(50),
  codpostdestino   VARCHAR(50),
  provinciadestino VARCHAR(50),
  paisdestino      VARCHAR(50),
  referencia       VARCHAR(50),
  telefono         VARCHAR(30),
  idformapago      INT NOT NULL DEFAULT 0,
  comision         DOUBLE NOT NULL DEFAULT 0,
  coste_transporte DOUBLE,
  kilos            DOUBLE NOT NULL DEFAULT 0,
  peso_bruto       DOUBLE,
  kilosventa       DOUBLE,
  numpalets        DOUBLE,
  ccid             INT,
  cccuentabancaria VARCHAR(160),
  observaciones    VARCHAR(510),
  documento        VARCHAR(50),
  neto             DOUBLE NOT NULL DEFAULT 0,
  totaliva         DOUBLE NOT NULL DEFAULT 0,
  total            DOUBLE NOT NULL DEFAULT 0,
  descuento_lin    DOUBLE NOT NULL DEFAULT 0,
  descuento_com    DOUBLE NOT NULL DEFAULT 0,
  descuento_pp     DOUBLE NOT NULL DEFAULT 0,
  descuento_total  DOUBLE NOT NULL DEFAULT 0,
  bultos           DOUBLE NOT NULL DEFAULT 0,
  cobrado          INT DEFAULT 0,
  -- carried
  prov_transporte  VARCHAR(40),
  cc_pago          VARCHAR(160),
  PRIMARY KEY (idempresa, serie, id),
  KEY facturas_serie (serie, id),
  -- the invoice screen's order: its first rows need no sort of the whole table
  KEY facturas_lista (serie, id DESC),
  KEY facturas_cliente (idempresa, idcliente),
  KEY facturas_fecha (fecha),
  KEY facturas_nif (nif),
  KEY facturas_nomdestino (nomdestino)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE facturas_detalles (
  id               INT NOT NULL AUTO_INCREMENT,
  idempresa        INT NOT NULL DEFAULT 1,
  serie            VARCHAR(10) NOT NULL,
  idfactura        INT NOT NULL,
  idalbaran        INT,
  idarticulo       VARCHAR(50),
  descripcion      VARCHAR(100),
  cal              VARCHAR(40),
  lote             VARCHAR(30),
  bultos           DOUBLE,
  cantidad         DOUBLE,
  precio           DOUBLE,
  descuento        DOUBLE,
  base             DOUBLE,
  totaldescuento   DOUBLE,
  total            DOUBLE,
  tipoiva          DOUBLE,
  iva              DOUBLE,
  coste_transporte DOUBLE,
  coste_comision   DOUBLE,
  coste_otros      DOUBLE,
  PRIMARY KEY (id),
  KEY facturas_detalles_factura (idempresa, serie, idfactura),
  KEY facturas_detalles_albaran (idempresa, serie, idalbaran)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE facturas_iva (
  ide       INT NOT NULL,
  serie     VARCHAR(10) NOT NULL,
  idfactura INT NOT NULL,
  tipo      DOUBLE NOT NULL,
  base      DOUBLE NOT NULL DEFAULT 0,
  iva       DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (ide, serie, idfactura, tipo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- Goods receipts. Line amounts and stock and the receipt totals are kept by 02-kept-values.sql.
-- ---------------------------------------------------------------------------------------------

CREATE TABLE entradas (
  id           INT NOT NULL AUTO_INCREMENT,
  idempresa    INT NOT NULL DEFAULT 1,
  fecha        DATE NOT NULL,
  idproveedor  INT NOT NULL,
  documento    VARCHAR(30) NOT NULL,
  base         DOUBLE NOT NULL DEFAULT 0,
  totaliva     DOUBLE NOT NULL DEFAULT 0,
  totalentrada DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (idempresa, id),
  KEY entradas_id (id),
  KEY entradas_proveedor (idempresa, idproveedor),
  KEY entradas_fecha (fecha)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE entradas_detalle (
  id          INT NOT NULL AUTO_INCREMENT,
  idempresa   INT NOT NULL DEFAULT 1,
  identrada   INT NOT NULL,
  idproveedor INT NOT NULL DEFAULT 0,
  codigo      VARCHAR(50) NOT NULL,
  descripcion VARCHAR(100) NOT NULL DEFAULT '',
  id_propio   VARCHAR(40),
  cantidad    DOUBLE NOT NULL DEFAULT 0,
  precio      DOUBLE NOT NULL DEFAULT 0,
  tipo_iva    INT NOT NULL DEFAULT 0,
  lote        VARCHAR(40),
  base        DOUBLE NOT NULL DEFAULT 0,
  total       DOUBLE NOT NULL DEFAULT 0,
  stock       DOUBLE NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  KEY entradas_detalle_entrada (idempresa, identrada),
  -- with stock: the articles screen sums it per article from the index alone
  KEY entradas_detalle_propio (idempresa, id_propio, stock),
  KEY entradas_detalle_lote (lote)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- Tables of the sibling application, read only here (orders, lots, weighings, materials).
-- ---------------------------------------------------------------------------------------------

CREATE TABLE pedidos (
  id            INT NOT NULL,
  ide           INT NOT NULL DEFAULT 1,
  idcliente     INT NOT NULL,
  iddestino     VARCHAR(40) NOT NULL DEFAULT '',
  fecha_pedido  DATE NOT NULL DEFAULT (curdate()),
  fecha_carga   DATE,
  hora_carga    TIME,
  fecha_entrega DATE,
  pedidocliente VARCHAR(40),
  abierto       INT NOT NULL DEFAULT 0,
  observaciones VARCHAR(510),
  PRIMARY KEY (ide, id),
  KEY pedidos_cliente (ide, idcliente, iddestino)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE pedidosdetalle (
  id              INT NOT NULL,
  ide             INT NOT NULL DEFAULT 1,
  idpedido        INT NOT NULL,
  idcliente       INT NOT NULL,
  idproductocli   VARCHAR(30) NOT NULL DEFAULT '',
  desc_producto   VARCHAR(100) NOT NULL DEFAULT '',
  idenvase        VARCHAR(30) NOT NULL DEFAULT '',
  desc_envase     VARCHAR(100) NOT NULL DEFAULT '',
  cantidad        DOUBLE NOT NULL DEFAULT 0,
  cantidadservida DOUBLE,
  palets          INT,
  ref             VARCHAR(30),
  ean             VARCHAR(30),
  marca           VARCHAR(40) NOT NULL DEFAULT '',
  idcajapropia    VARCHAR(30) NOT NULL DEFAULT '',
  observaciones   VARCHAR(500),
  idalbaran       VARCHAR(22),
  idexpedicion    VARCHAR(22),
  PRIMARY KEY (id),
  KEY pedidosdetalle_pedido (ide, idpedido),
  KEY pedidosdetalle_albaran (idalbaran)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE lotes (
  idempresa INT NOT NULL DEFAULT 1,
  codigo    VARCHAR(30) NOT NULL,
  parcela   VARCHAR(30),
  PRIMARY KEY (idempresa, codigo)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE ea_pesadas (
  id            INT NOT NULL,
  idempresa     INT DEFAULT 1,
  idea          INT NOT NULL DEFAULT 0,
  fecha         DATE NOT NULL,
  origen        VARCHAR(100) NOT NULL DEFAULT '',
  idorigen      INT,
  parcela       VARCHAR(100),
  lotes_detalle VARCHAR(60),
  idalbaran     VARCHAR(22),
  pedidocliente INT,
  PRIMARY KEY (id),
  KEY ea_pesadas_pedido (idempresa, pedidocliente)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE ea_materiales (
  id       INT NOT NULL AUTO_INCREMENT,
  idea     INT NOT NULL,
  lote     VARCHAR(40),
  idaf     INT,
  cantidad DOUBLE,
  PRIMARY KEY (id),
  KEY ea_materiales_lote (lote, idaf),
  KEY ea_materiales_pesada (idea)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

-- ---------------------------------------------------------------------------------------------
-- Accounting export scratch tables. Their key `fila` is an invisible row number: `select *` and the
-- files keep the layout's columns only, rows read back in the order they were added, a row just
-- written can be found again, and the tables replicate row by row on a cluster.
-- The export never sets the filler columns (interno*, int1); their defaults put every line of
-- diario.txt (287 characters) and subcta.txt (160 characters) on the accounting package's
-- import layout: legacy amounts '0.00' right-aligned in 16, flags 'F', currency '2' (euros).
-- ---------------------------------------------------------------------------------------------

CREATE TABLE conta_diario (
  fila          BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY INVISIBLE,
  asiento       VARCHAR(12) NOT NULL DEFAULT '',
  fecha         VARCHAR(16) NOT NULL DEFAULT '',
  cuenta        VARCHAR(24) NOT NULL DEFAULT '',
  contrapartida VARCHAR(24) NOT NULL DEFAULT '',
  interno1      VARCHAR(32) NOT NULL DEFAULT '            0.00',   -- debit, legacy currency
  concepto      VARCHAR(50) NOT NULL DEFAULT '',
  interno2      VARCHAR(32) NOT NULL DEFAULT '            0.00',   -- credit, legacy currency
  factura       VARCHAR(16) NOT NULL DEFAULT '',
  interno3      VARCHAR(10) NOT NULL DEFAULT '',                   -- with fecha_recep and interno4:
  fecha_recep   VARCHAR(16) NOT NULL DEFAULT '',                   --   the legacy base, '0.00'
  interno4      VARCHAR(8) NOT NULL DEFAULT '    0.00',            --   right-aligned in 16
  iva           VARCHAR(10) NOT NULL DEFAULT '',
  rec_equiv     VARCHAR(10) NOT NULL DEFAULT '',
  documento     VARCHAR(20) NOT NULL DEFAULT '',
  interno5      VARCHAR(46) NOT NULL DEFAULT '               00     0', -- department, key, state, matched entry, match type, transfer
  interno6      VARCHAR(32) NOT NULL DEFAULT '        0.000000', -- exchange rate
  interno7      VARCHAR(32) NOT NULL DEFAULT '            0.00',   -- debit, foreign currency
  interno8      VARCHAR(32) NOT NULL DEFAULT '            0.00',   -- credit, foreign currency
  interno9      VARCHAR(2) NOT NULL DEFAULT ' ',                   -- auxiliary flag
  serie         VARCHAR(2) NOT NULL DEFAULT '',
  accion        VARCHAR(2) NOT NULL DEFAULT '',
  operacioniva  VARCHAR(2) NOT NULL DEFAULT '',
  origen        VARCHAR(2) NOT NULL DEFAULT '',
  tipoapunte    VARCHAR(2) NOT NULL DEFAULT '',
  interno10     VARCHAR(10) NOT NULL DEFAULT '     ',              -- currency code
  interno11     VARCHAR(32) NOT NULL DEFAULT '            0.00',   -- auxiliary amount
  interno12     VARCHAR(2) NOT NULL DEFAULT '2',                   -- amounts in euros
  impdebe       VARCHAR(32) NOT NULL DEFAULT '',
  imphaber      VARCHAR(32) NOT NULL DEFAULT '',
  baseimpo      VARCHAR(32) NOT NULL DEFAULT '',
  interno13     VARCHAR(2) NOT NULL DEFAULT 'F'                    -- no-conversion flag
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;

CREATE TABLE conta_subcta (
  fila      BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY INVISIBLE,
  cuenta    VARCHAR(24) NOT NULL DEFAULT '',
  titulo    VARCHAR(80) NOT NULL DEFAULT '',
  nif       VARCHAR(30) NOT NULL DEFAULT '',
  domicilio VARCHAR(70) NOT NULL DEFAULT '',
  poblacion VARCHAR(50) NOT NULL DEFAULT '',
  provincia VARCHAR(40) NOT NULL DEFAULT '',
  codpost   VARCHAR(14) NOT NULL DEFAULT '',
  `int1`    VARCHAR(10) NOT NULL DEFAULT '    FF'  -- currency code (blanks), document and adjust flags; INT1 is a
                                                  -- reserved word: statements must quote the name
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_general_ci;
