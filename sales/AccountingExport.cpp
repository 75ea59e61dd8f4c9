/*
 * Produces two text files for an accounting program from a set of invoices. One is a subaccount
 * list with a row per customer plus fixed sales and VAT accounts; the other is a journal with an
 * entry per invoice. Rows are built as padded strings, stored in the conta_subcta and conta_diario
 * tables, and read back as concatenated lines, so the final line layout, including columns not
 * filled here, comes from the tables. exportToAccounting asks for both destinations first, then
 * issues the invoices, builds both line sets and writes each chosen file with CRLF line ends.
 */
#include "AccountingExport.h"

#include "AccountingText.h"

#include "common/ReplacingFile.h"
#include "common/WorkbookError.h"

#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/db/SqlNumber.h"
#include "platform/db/UnitOfWork.h"
#include "verifactu/Issuing.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace velmora::sales {

namespace {

const char* const salesAccount = "70000000";
// These accounts are added after the customers in the subaccount file, with every other field
// blank.
const char* const fixedAccounts[] = {salesAccount, "47701000", "47700004", "47700010", "47700021"};
// Rows are inserted in batches: 1,203 rows take three inserts of 500, 500 and 203.
constexpr std::size_t rowsPerStatement = 500;

QString text(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// Whole numbers of the files (rates, bases) round an exact half to the even number.
long long wholeRounded(double v)
{
    // For example, 10.5 becomes 10 and 11.5 becomes 12.
    return std::llrint(v);
}

QString vatAccount(long long rate)
{
    switch (rate) {
    case 0: return QStringLiteral("47701000");
    case 4: return QStringLiteral("47700004");
    case 10: return QStringLiteral("47700010");
    case 21: return QStringLiteral("47700021");
    // Any other rate is padded to two digits, so 5 gives 47700005; such accounts are not among the
    // fixed subaccount rows.
    default: return QString::asprintf("477000%02lld", rate);
    }
}

struct Customer {
    QString account;  // ccontable as digits; empty when it has none
    bool exempt = false;
    QString name, nif, address, town, province, postcode;
};
using CustomerKey = std::pair<long long, long long>;  // company, customer

// Every customer of every company, by name (then company and number, so the order is stable).
std::vector<std::pair<CustomerKey, Customer>> readCustomers(db::Connection& c)
{
    db::Result r = c.select("select Idempresa,id,ccontable,exento_iva,nombre,nif,direccion,poblacion,provincia,codpost"
                            " from clientes order by nombre,Idempresa,id");
    std::vector<std::pair<CustomerKey, Customer>> out;
    while (r.next()) {
        Customer cu;
        // A null ccontable leaves the account empty, and the journal's concept then ends without
        // an account.
        cu.account = r.isNull(2) ? QString() : text(r.text(2));
        // The customer is exempt only when exento_iva is not null and reads as a nonzero number;
        // text that does not parse counts as 0.
        cu.exempt = !r.isNull(3) && text(r.text(3)).toLongLong() != 0;
        cu.name = text(r.text(4));
        cu.nif = text(r.text(5));
        cu.address = text(r.text(6));
        cu.town = text(r.text(7));
        cu.province = text(r.text(8));
        cu.postcode = text(r.text(9));
        out.push_back({{text(r.text(0)).toLongLong(), text(r.text(1)).toLongLong()}, cu});
    }
    return out;
}

using Row = std::vector<QString>;

std::vector<QByteArray> readBack(db::Connection& c, const std::string& table, const std::string& lineColumns)
{
    std::vector<QByteArray> lines;
    // Rows come back in fila order, a column the inserts here never set, so the table gives each
    // row its position.
    db::Result r = c.select("select concat(" + lineColumns + ") from " + table + " order by fila");
    lines.reserve(r.rowCount());
    while (r.next())
        lines.push_back(windows1252(text(r.text(0))));
    return lines;
}

// Stores rows in a table emptied first, and reads back each row's columns run together, in the
// order they were stored; all as one unit, so another export waits rather than mixing its rows in.
std::vector<QByteArray> storeAndReadBack(db::Connection& c, const std::string& table, const std::string& columns,
                                         const std::string& lineColumns, const std::vector<Row>& rows)
{
    std::vector<QByteArray> lines;
    db::runUnit(c, [&] {
        // Lines is cleared at the start of the body so that, if runUnit runs it more than once,
        // only the last run's lines are kept.
        lines.clear();
        c.execute("delete from " + table);
        for (std::size_t from = 0; from < rows.size(); from += rowsPerStatement) {
            std::string sql = "insert into " + table + " (" + columns + ") values ";
            const std::size_t to = std::min(rows.size(), from + rowsPerStatement);
            for (std::size_t i = from; i < to; ++i) {
                // The first tuple of a batch has no leading comma.
                sql += i == from ? "(" : ",(";
                for (std::size_t f = 0; f < rows[i].size(); ++f) {
                    if (f)
                        sql += ',';
                    // Every value is sent as quoted text, including numbers that are already
                    // formatted.
                    sql += c.quote(rows[i][f].toStdString());
                }
                sql += ')';
            }
            c.execute(sql);
        }
        lines = readBack(c, table, lineColumns);
    }, [&] { return readBack(c, table, lineColumns) == lines; });
    return lines;
}

struct VatLine {
    double rate, base, vat;
};
using InvoiceKey = std::tuple<long long, std::string, long long>;

// The VAT rows of the invoices, by rate, read a series at a time by number.
std::map<InvoiceKey, std::vector<VatLine>> readVatRows(db::Connection& c, const std::vector<ExportedInvoice>& invoices)
{
    std::map<std::pair<long long, std::string>, std::vector<long long>> numbers;
    for (const ExportedInvoice& i : invoices)
        numbers[{i.company, i.series}].push_back(i.number);
    std::map<InvoiceKey, std::vector<VatLine>> out;
    for (auto& [series, list] : numbers) {
        std::sort(list.begin(), list.end());
        // Invoices repeated in the list query their numbers only once. Numbers go into IN lists of
        // at most 1000, so 2,500 numbers in one series take three selects.
        list.erase(std::unique(list.begin(), list.end()), list.end());
        for (std::size_t from = 0; from < list.size(); from += 1000) {
            std::string in;
            for (std::size_t i = from; i < std::min(list.size(), from + 1000); ++i)
                in += (in.empty() ? "" : ",") + db::sqlNumber(list[i]);
            db::Result r = c.select("select idfactura,tipo,base,iva from facturas_iva where ide=" +
                                    db::sqlNumber(series.first) + " and serie=" + c.quote(series.second) +
                                    " and idfactura in (" + in + ") order by idfactura,tipo");
            while (r.next())
                out[{series.first, series.second, text(r.text(0)).toLongLong()}].push_back(
                    {text(r.text(1)).toDouble(), text(r.text(2)).toDouble(), text(r.text(3)).toDouble()});
        }
    }
    return out;
}

ExportedInvoice invoiceFrom(const db::Query& q)
{
    ExportedInvoice i;
    i.company = q.fieldByName("idempresa").asInteger();
    i.series = q.fieldByName("serie").asString();
    i.number = q.fieldByName("id").asInteger();
    // A null date becomes a default Date.
    i.date = q.fieldByName("fecha").asDate().value_or(db::Date{});
    i.customer = q.fieldByName("idcliente").asInteger();
    i.total = q.fieldByName("total").asFloat();
    i.vat = q.fieldByName("totaliva").asFloat();
    i.net = q.fieldByName("neto").asFloat();
    return i;
}

}  // namespace

std::vector<ExportedInvoice> invoicesOf(db::Query& invoices)
{
    std::vector<ExportedInvoice> out;
    // An inactive query gives an empty list.
    if (!invoices.active())
        return out;
    const int count = invoices.recordCount();
    out.reserve(std::size_t(count));
    for (int i = 0; i < count; ++i) {
        const auto row = invoices.peek(i);
        out.push_back(invoiceFrom(invoices));
    }
    return out;
}

std::vector<ExportedInvoice> invoicesOf(db::Connection& c, const std::string& statement)
{
    // Invoices keep the statement's row order, and journal entry numbers follow that order.
    db::Query q(c, "facturas");
    q.setSql(statement);
    q.setReadOnly(true);
    q.open();
    return invoicesOf(q);
}

std::vector<QByteArray> subaccountLines(db::Connection& c)
{
    std::vector<Row> rows;
    for (const auto& [key, cu] : readCustomers(c)) {
        // Each field is converted to Windows-1252 characters and given to leftBlanks with its
        // width: account 12, name 40, nif 15, address 35, town 25, province 20, postcode 7.
        const auto field = [](const QString& s, int width) { return leftBlanks(toWindows1252Characters(s), width); };
        rows.push_back({field(cu.account, 12), field(cu.name, 40), field(cu.nif, 15), field(cu.address, 35),
                        field(cu.town, 25), field(cu.province, 20), field(cu.postcode, 7)});
    }
    for (const char* account : fixedAccounts)
        rows.push_back({leftBlanks(QString::fromLatin1(account), 12), QString(40, u' '), QString(15, u' '),
                        QString(35, u' '), QString(25, u' '), QString(20, u' '), QString(7, u' ')});
    return storeAndReadBack(c, "conta_subcta", "cuenta,titulo,nif,domicilio,poblacion,provincia,codpost",
                            "cuenta,titulo,nif,domicilio,poblacion,provincia,codpost,`int1`", rows);
}

std::vector<QByteArray> journalLines(db::Connection& c, const std::vector<ExportedInvoice>& invoices)
{
    std::map<CustomerKey, Customer> customers;
    // emplace keeps the first customer read for a given company and number.
    for (auto& [key, cu] : readCustomers(c))
        customers.emplace(key, std::move(cu));
    const auto vatRows = readVatRows(c, invoices);

    std::vector<Row> rows;
    // Entries are numbered from 1 in each export, and all lines of one invoice share its number.
    long long entry = 1;
    for (const ExportedInvoice& inv : invoices) {
        const auto found = customers.find({inv.company, inv.customer});
        const QString account = found == customers.end() ? QString() : found->second.account;
        // An unknown customer gives an empty account and origin "N".
        const QString origin = found != customers.end() && found->second.exempt ? QStringLiteral("I") : QStringLiteral("N");
        const QString number = QString::number(inv.number);
        const QString series = toWindows1252Characters(QString::fromStdString(inv.series));
        // Series "A", number 15, 7 March and account 43000012 give "F.A/15 07-03 43000012", which
        // leftBlanks fits to 25.
        const QString concepto = QStringLiteral("F.") + series + u'/' + number +
                                QString::asprintf(" %02d-%02d ", inv.date.day, inv.date.month) + account;
        const auto line = [&](const QString& cuenta, const QString& contrapartida, const QString& rate,
                              const char* kind, double debit, double credit, double base) {
            rows.push_back({rightBlanks(QString::number(entry), 6),
                            QString::asprintf("%04d%02d%02d", inv.date.year, inv.date.month, inv.date.day),
                            leftBlanks(cuenta, 12), leftBlanks(contrapartida, 12), leftBlanks(concepto, 25),
                            rightBlanks(number, 8), QString(8, u' '), rate, rightBlanks(QStringLiteral("0.00"), 5),
                            rightZeros(number, 10), QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("R"),
                            origin, QString::fromLatin1(kind), amountField(debit, 16), amountField(credit, 16),
                            amountField(base, 16)});
        };
        const QString noRate = rightBlanks(QStringLiteral("0.00"), 5);
        // The customer is debited the total, sales is credited the total minus VAT, and each VAT
        // row credits its own VAT. Total 121 with VAT 21 gives a sales credit of 100 and a 21%
        // line crediting 21, so the entry balances when the VAT rows add up to the invoice's VAT.
        line(account, QString(), noRate, " ", inv.total, 0, inv.net);
        line(QString::fromLatin1(salesAccount), account, noRate, "V", 0, inv.total - inv.vat, inv.net);
        if (const auto vat = vatRows.find({inv.company, inv.series, inv.number}); vat != vatRows.end())
            for (const VatLine& v : vat->second) {
                // A credit's rows are negative and balance its negative total as any other's do.
                if (wholeRounded(v.base) == 0)
                    continue;
                // The rounded rate only picks the account: 21.0 goes to 47700021, while the iva
                // column shows the unrounded rate.
                const long long rate = wholeRounded(v.rate);
                line(vatAccount(rate), account, amountField(v.rate, 5), "I", 0, v.vat, v.base);
            }
        ++entry;
    }
    // The interno columns of the read-back list are not filled by these inserts; their contents
    // come from the table.
    return storeAndReadBack(
        c, "conta_diario",
        "asiento,fecha,cuenta,contrapartida,concepto,factura,fecha_recep,iva,rec_equiv,documento,serie,accion,"
        "operacioniva,origen,tipoapunte,impdebe,imphaber,baseimpo",
        "asiento,fecha,cuenta,contrapartida,interno1,concepto,interno2,factura,interno3,fecha_recep,interno4,iva,"
        "rec_equiv,documento,interno5,interno6,interno7,interno8,interno9,serie,accion,operacioniva,origen,tipoapunte,"
        "interno10,interno11,interno12,impdebe,imphaber,baseimpo,interno13",
        rows);
}

void writeAccountingFile(const QString& path, const std::vector<QByteArray>& lines)
{
    // Lines go to a temporary path, and commit is reached only after every write and the flush
    // succeed; otherwise WorkbookError is thrown with the path and Qt's error text.
    common::ReplacingFile file(path);
    QFile out(QFile::decodeName(file.temporaryPath().c_str()));
    bool ok = out.open(QIODevice::WriteOnly | QIODevice::Truncate);
    for (const QByteArray& l : lines) {
        if (!ok)
            break;
        // A short write of a line or its CRLF stops the loop.
        ok = out.write(l) == l.size() && out.write("\r\n", 2) == 2;
    }
    if (ok)
        ok = out.flush();
    // The error text is read before close.
    const QString why = out.errorString();
    out.close();
    if (!ok)
        throw common::WorkbookError(
            QStringLiteral("No se puede guardar el archivo \"%1\": %2").arg(path, why).toStdString());
    file.commit();
}

std::vector<verifactu::InvoiceKey> invoiceKeys(const std::vector<ExportedInvoice>& invoices)
{
    std::vector<verifactu::InvoiceKey> keys;
    keys.reserve(invoices.size());
    for (const ExportedInvoice& i : invoices)
        keys.push_back({i.company, i.series, i.number});
    return keys;
}

void exportToAccounting(db::Connection& c, const std::vector<ExportedInvoice>& invoices, const AccountingOutput& output)
{
    // Where each file goes is asked first: under VERI*FACTU the export issues the drafts it hands
    // over, which cannot be undone, so nothing happens when both dialogs are cancelled.
    const char* const names[] = {"subcta.txt", "diario.txt"};
    std::optional<QString> paths[2];
    for (int i = 0; i < 2; ++i)
        paths[i] = output.chooseFile(QString::fromLatin1(names[i]));
    // If one dialog is cancelled, the invoices are still issued and both line sets are built, but
    // only the chosen file is written.
    if (!paths[0] && !paths[1])
        return;
    // Issuing comes before any line is built, so if it throws, no table is rewritten and no file
    // is written.
    verifactu::issueInvoices(c, invoiceKeys(invoices));
    const std::vector<QByteArray> lines[] = {subaccountLines(c), journalLines(c, invoices)};
    for (int i = 0; i < 2; ++i) {
        if (!paths[i])
            continue;
        writeAccountingFile(*paths[i], lines[i]);
        // The written callback is optional and is called once for each file saved.
        if (output.written)
            output.written(*paths[i]);
    }
}

}  // namespace velmora::sales
