// The shipped delivery-note template printed from the application's own queries over the demo
// data, the way the document screens bind them: the note, its lines and VAT rows linked to it.
#include "ReportTestSupport.h"
#include "TestDatabase.h"

#include "platform/db/Connection.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/report/PdfExport.h"
#include "platform/report/QueryReportDataSet.h"
#include "platform/report/Report.h"

#include <QDate>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::report::test;

namespace {

class QueryBinding : public ::testing::Test {
protected:
    static void SetUpTestSuite() { velmora::test::TestDatabase::loadScript(velmora::test::TestDatabase::schemaDir() + "/demo.sql"); }

    db::Connection c{velmora::test::TestDatabase::settings()};
};

TEST_F(QueryBinding, FieldsArriveTypedAndNullStaysNull)
{
    db::Query q(c);
    q.setSql("select 7 as n, 2.5 as x, 'Níjar' as t, date '2026-03-01' as d, null as z");
    q.open();
    report::QueryReportDataSet ds("infprueba", q);
    ds.first();
    ASSERT_FALSE(ds.eof());
    EXPECT_EQ(ds.value(ds.fieldIndex("N")), QVariant::fromValue<qlonglong>(7));
    EXPECT_EQ(ds.value(ds.fieldIndex("x")).toDouble(), 2.5);
    EXPECT_EQ(ds.value(ds.fieldIndex("t")).toString(), QStringLiteral("Níjar"));
    EXPECT_EQ(ds.value(ds.fieldIndex("d")).toDate(), QDate(2026, 3, 1));
    EXPECT_FALSE(ds.value(ds.fieldIndex("z")).isValid());
    EXPECT_EQ(ds.fieldIndex("missing"), -1);
    ds.next();
    EXPECT_TRUE(ds.eof());
}

TEST_F(QueryBinding, DeliveryNotePrintsFromLinkedQueries)
{
    db::Query note(c, "albaranes");
    note.setSql("select * from albaranes where (select count(*) from albaranes_detalles d where "
                "d.idempresa=albaranes.idempresa and d.serie=albaranes.serie and d.idalbaran=albaranes.id)>1 "
                "order by idempresa, serie, id limit 1");
    db::DataSource dsnote(&note);
    db::Query lines(c, "albaranesdetalle");
    lines.setSql("select * from albaranes_detalles order by id");
    lines.setMaster(dsnote, "idempresa;serie;id", "idempresa;serie;idalbaran");
    db::Query vat(c, "qalbaranesiva");
    vat.setSql("select * from albaranes_iva order by tipo desc");
    vat.setMaster(dsnote, "idempresa;id;serie", "ide;idalbaran;serie");
    note.open();
    lines.open();
    vat.open();
    ASSERT_FALSE(note.isEmpty());
    ASSERT_GT(lines.recordCount(), 1);

    report::QueryReportDataSet infnote("infalbaran", note), inflines("infdetallealbaran", lines),
        infvat("infalbaranivas", vat);
    report::Report r = report::Report::fromFile(repoDir() + "/reports/imp_albaran.fr3");
    r.setDataSet(infnote);
    r.setDataSet(inflines);
    r.setDataSet(infvat);
    r.setTextVariable("FORMAPAGO", "Transferencia a 30 días");
    QTemporaryDir dir;
    const QString pdf = dir.filePath("albaran.pdf");
    report::writePdf(r.prepare(), pdf, {"Albarán"});

    QString text;
    for (const Word& w : pdfWords(pdf))
        text += w.text + ' ';
    const QString customerWord = QString::fromStdString(note.fieldByName("nomcliente").asString()).section(' ', 0, 0);
    EXPECT_TRUE(text.contains(customerWord)) << text.toStdString();
    lines.first();
    for (; !lines.eof(); lines.next()) {
        const QString first = QString::fromStdString(lines.fieldByName("descripcion").asString()).section(' ', 0, 0);
        EXPECT_TRUE(text.contains(first)) << first.toStdString();
    }
}

}  // namespace
