// The delivery-note screen: which field each control shows, and the note list's columns.
#include "albaranes.h"

#include "common/FlagColouredRows.h"
#include "common/TitleClickSort.h"

namespace velmora::sales {

namespace {

using ui::GridColumn;
// The alignment for the note list's numeric columns: number, customer id and total.
constexpr Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;

// Binds an edit to one field of a source. The display format is set only when one is given;
// otherwise the edit keeps the format it already has.
void bind(ui::DBEdit* edit, db::DataSource& source, const char* field, const char* format = nullptr)
{
    edit->setDataSource(&source);
    edit->setDataField(field);
    if (format)
        edit->setDisplayFormat(QString::fromUtf8(format));
}

void bind(ui::DBText* text, db::DataSource& source, const char* field)
{
    text->setDataSource(&source);
    text->setDataField(field);
}

// Fills a lookup picker from `list`, storing its `key` field and showing `shown`. With a null
// source the picker is not bound to any record and only lists, as the series picker of the listing
// page does.
void bind(ui::DBLookupComboBox* picker, db::DataSource* source, const char* field, db::DataSource& list,
          const char* key, const char* shown)
{
    picker->setListSource(&list);
    picker->setKeyField(key);
    picker->setListField(shown);
    if (source) {
        picker->setDataSource(source);
        picker->setDataField(field);
    }
}

}  // namespace

// Ties each control to the note list (dsalbaranes), to a lookup list, or to the shared document
// panel, and sets the columns of the visible note list and of the hidden export grid.
void Tfalbaranes::declareControls()
{
    bind(comboserie, &dsalbaranes, "serie", dsqseries, "id", "id");
    bind(DBEdit1, dsalbaranes, "id");
    // The edit mask takes the date with a two-digit year, in the same shape as the dd/mm/yy
    // display.
    bind(DBEdit2, dsalbaranes, "fecha", "dd/mm/yy");
    DBEdit2->setEditMask(QStringLiteral("!99/99/00;1;_"));
    bind(comboclientes, &dsalbaranes, "idcliente", dsqclientes, "id", "nombre_corto");
    bind(combodestinos, &dsalbaranes, "iddestino", dsqdestinos, "codigo", "descripcion");
    bind(comboformapago, &dsalbaranes, "idformapago", dsqformaspago, "id", "descripcion");
    // The shown field names several account columns separated by semicolons, so the picker
    // presents the bank together with its IBAN and account parts.
    bind(combocuenta, &dsalbaranes, "ccid", dsqcuentas, "id", "banco;cciban;ccentidad;ccoficina;ccdc;cccc");
    // These texts read from the account list rather than from the note.
    bind(DBTextcciban, dsqcuentas, "cciban");
    bind(DBTextccentidad, dsqcuentas, "ccentidad");
    bind(DBTextccoficina, dsqcuentas, "ccoficina");
    bind(DBTextccdc, dsqcuentas, "ccdc");
    bind(DBTextcccc, dsqcuentas, "cccc");
    DBMemo2->setDataSource(&dsalbaranes);
    DBMemo2->setDataField("observaciones");
    bind(costetrans, dsalbaranes, "coste_transporte");
    DBCheckBox1->setDataSource(&dsalbaranes);
    DBCheckBox1->setDataField("facturado");
    DBMemo1->setDataSource(&dsalbaranes);
    DBMemo1->setDataField("documento");
    bind(comision, dsalbaranes, "comision");

    // The customer and destination details are shown from the note's own row, one read-only text
    // for each field.
    const std::pair<ui::DBText*, const char*> copies[] = {
        {DBText1, "nomcliente"},        {DBText2, "nif"},          {DBText3, "direccion"},
        {DBText4, "codpost"},           {DBText5, "poblacion"},    {DBText6, "provincia"},
        {DBText7, "paiscliente"},       {DBText8, "nomdestino"},   {DBText9, "direcciondestino"},
        {DBText10, "codpostdestino"},   {DBText11, "poblaciondestino"}, {DBText12, "provinciadestino"},
        {DBText13, "paisdestino"}};
    for (const auto& [text, field] : copies)
        bind(text, dsalbaranes, field);

    // Hands the line grid, the VAT grid and the weight and total edits to the document panel,
    // which fills them.
    document_.arrange({.lines = DBGrid2, .vat = DBGrid1, .pesoBruto = DBEdit3, .kilos = DBEdit4, .kilosVenta = DBEdit5,
                       .numPalets = DBEdit6, .totalIva = DBEdit7, .neto = DBEdit8, .total = DBEdit9});

    // The note list on the main page, read-only. Its Total column uses the #0.00 format.
    DBGrid3->setColumns({
        {"serie", QStringLiteral("Serie")},
        {"id", QStringLiteral("Nº"), {}, right},
        {"fecha", QStringLiteral("Fecha"), QStringLiteral("dd/mm/yy")},
        {"idcliente", QStringLiteral("ClienteId"), {}, right},
        {"nif", QStringLiteral("NIF")},
        {"nomcliente", QStringLiteral("Cliente")},
        {"nomdestino", QStringLiteral("Destino")},
        {"total", QStringLiteral("Total"), QStringLiteral("#0.00"), right},
    });
    DBGrid3->setDataSource(&dsalbaranes);
    DBGrid3->setReadOnly(true);
    // Each row's colour follows its facturado flag, and clicking a column title sorts the list by
    // that column.
    DBGrid3->onDrawColumnCell = [](ui::CellPaint& cell) { common::flagColouredRow(cell, "facturado"); };
    DBGrid3->onTitleClick = [this](int column) { common::titleClickSort(*DBGrid3, column); };

    // Lists the series for the listing page without writing the choice into any note.
    bind(comboserie2, nullptr, nullptr, dsqseries2, "id", "id");

    // Never shown: the columns of the export, in the workbook's order. "_1" names the line's own
    // column where the note has one of the same name.
    gridalbaranesaexcel->setColumns({
        {"serie", QStringLiteral("Serie")},
        {"id", QStringLiteral("Albaran")},
        {"fecha", QStringLiteral("Fecha")},
        {"nif", QStringLiteral("NIF")},
        {"nomcliente", QStringLiteral("Cliente")},
        {"nomdestino", QStringLiteral("Destino")},
        {"neto", QStringLiteral("Base")},
        {"total", QStringLiteral("Total")},
        {"idarticulo", QStringLiteral("Referencia")},
        {"descripcion", QStringLiteral("Descripcion")},
        {"cal", QStringLiteral("Calibre-Calidad")},
        {"lote", QStringLiteral("Lote")},
        {"parcela", QStringLiteral("Parcela")},
        {"bultos_1", QStringLiteral("Bultos")},
        {"cantidad", QStringLiteral("Cantidad")},
        {"precio", QStringLiteral("Precio")},
        {"descuento", QStringLiteral("Descuento")},
        {"tipoiva", QStringLiteral("Tipo iva")},
        {"iva", QStringLiteral("Iva")},
        {"total_1", QStringLiteral("Total")},
        {"coste_transporte_1", QStringLiteral("Coste Transporte/kg")},
        {"coste_otros", QStringLiteral("Otros Costes/kg")},
    });
    // Shows the query that Button3Click builds; the export reads its rows through this grid.
    gridalbaranesaexcel->setDataSource(&dsqalbaranesclientes);
    gridalbaranesaexcel->setReadOnly(true);
}

}  // namespace velmora::sales
