#pragma once

#include "common/Session.h"

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <string>

namespace velmora::sales {

// The delivery-note screen's data: every query with its data source, its first statement and its
// links, built before the screen's controls and destroyed after them. None is restricted to the
// company in use; only new notes take it.
struct AlbaranesData {
    explicit AlbaranesData(common::Session session);

    // The notes of one series, highest number first.
    std::string seriesStatement(const std::string& serie) const;
    void readSeries(const std::string& serie);
    // qarticulos' statement for the article text `filtro`: active billable articles whose
    // description or code contains it, first by description.
    void buildArticleStatement();

    common::Session session;

    db::Query albaranes;
    db::DataSource dsalbaranes{&albaranes};
    db::Query albaranesdetalle;
    db::DataSource dsalbaranesdetalle{&albaranesdetalle};
    db::Query qalbaranesiva;
    db::DataSource dsqalbaranesiva{&qalbaranesiva};
    db::Query qseries;
    db::DataSource dsqseries{&qseries};
    db::Query qseries2;
    db::DataSource dsqseries2{&qseries2};
    db::Query qclientes;
    db::DataSource dsqclientes{&qclientes};
    db::Query qdestinos;
    db::DataSource dsqdestinos{&qdestinos};
    db::Query qformaspago;
    db::DataSource dsqformaspago{&qformaspago};
    db::Query qcuentas;
    db::DataSource dsqcuentas{&qcuentas};
    db::Query qarticulos;
    db::DataSource dsqarticulos{&qarticulos};
    db::Query qtipos_iva;
    db::DataSource dsqtipos_iva{&qtipos_iva};
    db::Query qalbaranesclientes;
    db::DataSource dsqalbaranesclientes{&qalbaranesclientes};
    db::Query qaux;
};

// The article text last typed into a line's "Referencia" (or set by the cost-line buttons); it
// outlives the screen and starts empty with the program.
inline std::string filtro;

}  // namespace velmora::sales
