/*
 * Builds the articles bench database. articleScale gives the article and receipt-line counts, and
 * articleSettings names a database on the bench server from the line count, so each scale keeps
 * its own rows. prepareArticleData hands prepareSchemaDatabase the tables script and a filler. The
 * filler inserts two companies, two VAT types, 200 suppliers, the articles, and the receipt
 * headers and lines, then analyzes the tables.
 */
#include "ArticleData.h"

#include "bench/BenchDatabase.h"

#include "platform/db/Connection.h"

#include <string>

namespace velmora::bench {

ArticleScale articleScale()
{
    return {scaled(50000, 100), scaled(1000000, 1000)};
}

db::ConnectionSettings articleSettings()
{
    return benchServer(benchDatabaseName("_articles_" + std::to_string(articleScale().lines)));
}

void prepareArticleData()
{
    // The tables only: the lines keep the stock they are given, as receipts partly used would.
    prepareSchemaDatabase(articleSettings(), "01-tables.sql", [](const db::ConnectionSettings& settings) {
        db::Connection c(settings);
        const ArticleScale s = articleScale();
        const std::string articles = std::to_string(s.articles);
        // Lines only name the first nine tenths of the articles. At 50,000 articles this is
        // 45,000, so A45001 to A50000 get no receipt lines.
        const std::string withLines = std::to_string(s.articles * 9 / 10);
        c.execute("insert into empresas (id,nombre) values (1,'EMPRESA UNO'),(2,'EMPRESA DOS')");
        c.execute("insert into tipos_iva (id,descripcion,tipo) values (1,'GENERAL',21),(2,'REDUCIDO',10)");
        c.execute("insert into proveedores (id,Idempresa,nombre,nombre_corto,activo)"
                  " select seq, 1+seq%2, concat('PROVEEDOR ',seq), concat('PROV',seq), 1 from seq_1_to_200");
        // Article seq belongs to company 1+seq%2, and every tenth one is inactive. Padding
        // seq*7919%articles to six digits scatters the descriptions, so ordering by description
        // does not follow id.
        c.execute("insert into articulosf (idempresa,id,codigo,descripcion,tipoiva,activo,facturable,preciocoste)"
                  " select 1+seq%2, seq, concat('A',seq), concat('ARTICULO ',lpad(seq*7919%" + articles +
                  ",6,'0')), 1+seq%2, seq%10<>0, 1, (seq%300)/7 from seq_1_to_" + articles);
        // Article k's lines are of its company; ten receipts of each supplier's company share a header.
        c.execute("insert into entradas (idempresa,id,fecha,idproveedor,documento)"
                  " select 1+seq%2, seq, '2025-01-01' + interval seq%365 day, 1+seq%200, concat('ALB-',seq)"
                  " from seq_1_to_" + std::to_string(s.lines / 10));
        // Line seq names article k=1+seq%withLines in company 1+k%2, the same company that article
        // k was given. With seq=12: k=13, company 2, article A13, header 1+12 div 10=2. Each
        // header holds ten consecutive lines, and stock seq%13 is the value the recomputation
        // sums.
        c.execute("insert into entradas_detalle (idempresa,identrada,idproveedor,codigo,descripcion,id_propio,"
                  "cantidad,precio,stock,lote)"
                  " select 1+(1+seq%" + withLines + ")%2, 1+seq div 10, 1+seq%200, concat('P',seq%" + withLines +
                  "), 'LINEA', concat('A',1+seq%" + withLines + "), seq%20, (seq%300)/7, seq%13, concat('L',seq%997)"
                  " from seq_0_to_" + std::to_string(s.lines - 1));
        // Refreshes statistics on the freshly filled tables before any bench plans queries on
        // them.
        c.execute("analyze table articulosf, entradas, entradas_detalle");
    });
}

}  // namespace velmora::bench
