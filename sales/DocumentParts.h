#pragma once

#include "CostSpreading.h"

#include "platform/ui/KeyEvents.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class QWidget;

namespace velmora::db {
class DataSource;
class Query;
}  // namespace velmora::db

namespace velmora::ui {
class DBEdit;
class DBGrid;
}  // namespace velmora::ui

namespace velmora::sales {

// The data of a sales document screen (delivery notes, invoices) that its shared parts work on.
struct DocumentData {
    CostDocument kind;
    db::Query& header;
    db::DataSource& dsheader;
    db::DataSource& dslines;
    db::Query& vat;
    db::DataSource& dsvat;
    db::Query& clientes;
    db::DataSource& dsclientes;
    db::Query& destinos;
    db::Query& articulos;
    db::Query& tipos_iva;
    std::string& filtro;  // the screen's article text
};

// Where a document screen shows its lines, VAT rows and totals.
struct DocumentControls {
    ui::DBGrid* lines = nullptr;
    ui::DBGrid* vat = nullptr;
    // "Peso Bruto:", "Peso Neto:", "Peso Venta:", "Nº Palets:"
    ui::DBEdit* pesoBruto = nullptr;
    ui::DBEdit* kilos = nullptr;
    ui::DBEdit* kilosVenta = nullptr;
    ui::DBEdit* numPalets = nullptr;
    // "I.V.A.", "Base Imponible", "Total": the database's, never typed.
    ui::DBEdit* totalIva = nullptr;
    ui::DBEdit* neto = nullptr;
    ui::DBEdit* total = nullptr;
};

// What the delivery-note and invoice screens share: a header with the customer's and the
// destination's data copied into it, lines typed in a grid with their article looked up by the
// typed text or chosen with F4, and the VAT rows and totals the database keeps for the header.
class DocumentParts {
public:
    explicit DocumentParts(const DocumentData& data);

    // The lines grid's columns (the invoice's with the note it came from), the VAT rows and the
    // totals, each number in its display format.
    void arrange(const DocumentControls& controls);

    // The pickers' lists while the header is browsed: just its own customer and destination. Not
    // read again while they already are.
    void showOwnCustomer();
    // On every change of the header's state: while it is added or edited the destinations are the
    // chosen customer's, otherwise they are not tied to the customer list and both lists hold the
    // header's own customer and destination.
    void relinkCustomerLists();
    // Every customer and destination to choose from; only `company`'s when given.
    void reloadCustomerLists(std::optional<long long> company);
    // The list rows chosen, copied into the header being added or edited (also when the list was
    // closed without a choice: its current row).
    void copyCustomer();
    void copyDestination();
    // The header's customer (the current row of its list) is exempt from VAT.
    bool customerExempt() const;

    // Leaving "Referencia" of a line being typed: the first active billable article whose
    // description or code holds the typed text fills the description and the VAT rate (0 for an
    // exempt customer). The code stays as typed.
    void lookUpTypedArticle();
    // F4 in the lines grid: the search dialog opens on the line's code; the article current when
    // it closes goes into the line with its VAT type's rate (the exemption is applied by the next
    // leaving of "Referencia"). Lines that cannot be changed (an issued invoice's) are left alone.
    void searchArticle(ui::KeyDown& key, QWidget* parent);

    // After a line was saved or deleted: the VAT rows and the header's totals as the database
    // keeps them, reading only the header's own row.
    void showDatabaseTotals();

    // On every change of the header's state: the key it has as its editing begins.
    void noteKeyAtEditing();
    // The header, saved after editing, has the company, series and number it had when the editing
    // began, so it keeps its place in the list.
    bool keptItsKey() const;

private:
    std::pair<std::string, std::string> ownCustomerStatements() const;

    std::vector<std::string> key() const;

    DocumentData d_;
    ui::DBGrid* lines_ = nullptr;
    std::vector<std::string> keyAtEditing_;
};

}  // namespace velmora::sales
