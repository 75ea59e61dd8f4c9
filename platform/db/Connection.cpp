#include "Connection.h"

#include "DbError.h"
#include "RowStream.h"

#include <errmsg.h>
#include <mysql.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <csignal>
#include <string_view>
#include <thread>
#include <utility>

namespace velmora::db {

namespace {

// The client library's codes for a connection that is gone or never answered.
bool connectionLost(unsigned int code)
{
    return code == CR_SERVER_GONE_ERROR || code == CR_SERVER_LOST || code == CR_CONNECTION_ERROR ||
           code == CR_CONN_HOST_ERROR || code == 4031 /* disconnected by the server for inactivity */;
}

std::string firstWord(std::string_view sql)
{
    std::size_t i = 0;
    while (i < sql.size() && std::isspace(static_cast<unsigned char>(sql[i])))
        ++i;
    std::string word;
    while (i < sql.size() && std::isalpha(static_cast<unsigned char>(sql[i])))
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(sql[i++])));
    return word;
}

// Statements that change nothing stored: after a lost connection they simply run again.
bool harmlessToRepeat(std::string_view sql)
{
    const std::string w = firstWord(sql);
    return w == "select" || w == "show" || w == "set" || w == "start" || w == "begin" || w == "rollback" ||
           w == "describe" || w == "explain";
}

void setOption(st_mysql* mysql, mysql_option option, const void* value, const char* what)
{
    if (mysql_options(mysql, option, value) != 0)
        throw DbError(0, std::string("La biblioteca cliente de la base de datos no admite la opción ") + what);
}

}  // namespace

// A few lists streaming at once (a screen's list and its lookups); more read on the connection itself.
constexpr std::size_t maxStreamSessions = 3;

Connection::Connection(const ConnectionSettings& settings) : Connection(settings, false) {}

Connection::Connection(const ConnectionSettings& settings, bool streamSession)
    : settings_(settings), streamSession_(streamSession)
{
    open();
}

Connection::~Connection()
{
    streamSessions_.clear();  // a stream still being read keeps its own session until it ends
    if (mysql_)
        mysql_close(mysql_);
    for (st_mysql* old : retired_)
        mysql_close(old);
}

st_mysql* Connection::connectTo(const std::string& host) const
{
    st_mysql* mysql = mysql_init(nullptr);
    if (!mysql)
        throw DbError(0, "No hay memoria para abrir la conexión con la base de datos");
    // "localhost" means the socket to this client library.
    const bool overTcp = settings_.socket.empty() && host != "localhost";
    try {
        setOption(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4", "utf8mb4");
        // Every wait is bounded, so a frozen server or a cut network ends in a message, not a frozen
        // window (see ConnectionSettings for the bounds chosen).
        const unsigned int connectTimeout = settings_.connectTimeout;
        const unsigned int readTimeout = settings_.readTimeout;
        const unsigned int writeTimeout = settings_.writeTimeout;
        setOption(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &connectTimeout, "del tiempo de conexión");
        setOption(mysql, MYSQL_OPT_READ_TIMEOUT, &readTimeout, "del tiempo de lectura");
        setOption(mysql, MYSQL_OPT_WRITE_TIMEOUT, &writeTimeout, "del tiempo de escritura");
        if (overTcp) {
            // This client library then encrypts whenever the server offers TLS and goes on in
            // clear when it does not; whether that is acceptable is checked once connected.
            const my_bool yes = 1;
            setOption(mysql, MYSQL_OPT_SSL_ENFORCE, &yes, "de cifrado");
        }
    } catch (...) {
        mysql_close(mysql);
        throw;
    }
    const char* socket = settings_.socket.empty() ? nullptr : settings_.socket.c_str();
    // A host of a list may carry its own port ("10.0.0.2:3307", the cluster nodes' way of saying it).
    std::string name = host;
    unsigned int port = settings_.port;
    if (const auto colon = host.rfind(':'); colon != std::string::npos && colon == host.find(':') &&
        colon + 1 < host.size() && host.find_first_not_of("0123456789", colon + 1) == std::string::npos) {
        name = host.substr(0, colon);
        port = static_cast<unsigned int>(std::stoul(host.substr(colon + 1)));
    }
    if (!mysql_real_connect(mysql, name.c_str(), settings_.user.c_str(), settings_.password.c_str(),
                            settings_.database.empty() ? nullptr : settings_.database.c_str(), port,
                            socket, CLIENT_MULTI_RESULTS | CLIENT_FOUND_ROWS)) {
        const unsigned int code = mysql_errno(mysql);
        DbError error = clientError(code, mysql_error(mysql), {});
        mysql_close(mysql);
        throw error;
    }
    if (overTcp && settings_.requireEncryption && !ConnectionSettings::isLocal(host) && !mysql_get_ssl_cipher(mysql)) {
        mysql_close(mysql);
        throw DbError(0, "El servidor de base de datos " + host +
                             " no admite conexiones cifradas y la configuración exige cifrar la conexión con un "
                             "servidor remoto: no se ha conectado. Active TLS en el servidor o, si la red es de "
                             "confianza, quite la exigencia de cifrado en «Conexión con la base de datos».");
    }
    return mysql;
}

bool Connection::encrypted() const
{
    return mysql_ && mysql_get_ssl_cipher(mysql_);
}

void Connection::open()
{
    // Several hosts: the first that answers. A refusal (bad password, no such database) is the
    // same on every one, so it ends the search at once.
    st_mysql* mysql = nullptr;
    const std::vector<std::string> hosts = settings_.hosts();
    for (std::size_t i = 0; !mysql; ++i) {
        try {
            mysql = connectTo(hosts[i]);
            host_ = hosts[i];
        } catch (const DbError& e) {
            if (i + 1 == hosts.size() || e.kind() != DbErrorKind::Unreachable)
                throw;
        }
    }
    if (mysql_)
        retired_.push_back(mysql_);  // results read from it may still be open: closed with the connection
    mysql_ = mysql;
    try {
        // Bad values are refused instead of silently mangled; grouped statements with bare columns run.
        execute("set session sql_mode='STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'");
        // A row lock waited on ends in 1205 (which a unit of work retries) well before the read bound
        // would cut the connection.
        execute("set session innodb_lock_wait_timeout=" + std::to_string(std::max(1u, settings_.readTimeout / 3)));
    } catch (...) {
        if (!reopening_)  // a constructor that throws leaves no destructor to close it
            mysql_close(std::exchange(mysql_, nullptr));
        throw;
    }
    if (streamSession_) {
        // A list read only as far as the user scrolled waits in the server between reads; the
        // server's default would cut it after a minute.
        constexpr std::string_view patient = "set session net_write_timeout=28800";
        mysql_real_query(mysql_, patient.data(), patient.size());
    }
    // The server's own messages reach the user, so they should be in the user's language. A server
    // that cannot say them in Spanish still works and says them in its own.
    constexpr std::string_view spanish = "set session lc_messages='es_ES'";
    mysql_real_query(mysql_, spanish.data(), spanish.size());
    // On a cluster node, a read waits until the node has applied what other nodes committed before
    // it, so a PC sees the note another PC has just saved. Elsewhere it does nothing, or the server
    // does not know it.
    constexpr std::string_view causal = "set session wsrep_sync_wait=1";
    mysql_real_query(mysql_, causal.data(), causal.size());
}

void Connection::fail(std::string_view sql) const
{
    throw clientError(mysql_errno(mysql_), mysql_error(mysql_), std::string(sql));
}

void Connection::recover(std::string_view sql, bool repeatable)
{
    const unsigned int code = mysql_errno(mysql_);
    if (!connectionLost(code) || reopening_)
        fail(sql);
    // The server restarted, or did not answer within the bound: one new connection from the same
    // settings. What was open on the old one (a transaction, its locks) is gone with it.
    const bool inTransaction = transactionDepth_ > 0;
    const bool commit = firstWord(sql) == "commit";
    const unsigned long lostSession = mysql_thread_id(mysql_);
    const std::string lostHost = host_;
    transactionDepth_ = 0;
    transactionFailed_ = false;
    ++generation_;
    reopening_ = true;
    try {
        open();
    } catch (const DbError& e) {
        reopening_ = false;
        throw DbError(e.code(), unreachableMessage(), std::string(sql), DbErrorKind::Unreachable);
    }
    reopening_ = false;
    if (commit || (!inTransaction && !repeatable && code != CR_SERVER_GONE_ERROR)) {
        // A server that only answered too late goes on with the statement after this side gave
        // up: what it stored is known once that session is over. One that no longer answers (the
        // next of the host list did) stores nothing more; what it handed the cluster before, the
        // node now answering shows, as its reads wait for what the cluster committed.
        lostSessionEnded_ = host_ != lostHost || endLostSession(lostSession);
        throw DbError(code, uncertainMessage(), std::string(sql), DbErrorKind::Uncertain);
    }
    if (inTransaction || !repeatable)
        throw DbError(code, notDoneMessage(), std::string(sql), DbErrorKind::NotDone);
}

bool Connection::endLostSession(unsigned long id)
{
    const std::string session = std::to_string(id);
    try {
        execute("kill " + session);
    } catch (const DbError& e) {
        if (e.code() != 1094)  // no such session: it has ended already
            return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(settings_.readTimeout);
    try {
        while (scalar("select count(*) from information_schema.processlist where id=" + session) != "0") {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    } catch (const DbError&) {
        return false;
    }
    return true;
}

MYSQL_RES* Connection::run(std::string_view sql, bool unbuffered)
{
    const bool repeatable = harmlessToRepeat(sql);
    for (;;) {
        if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0) {
            recover(sql, repeatable);
            continue;
        }
        MYSQL_RES* res = unbuffered ? mysql_use_result(mysql_) : mysql_store_result(mysql_);
        if (!res && mysql_field_count(mysql_) != 0) {
            recover(sql, repeatable);
            continue;
        }
        return res;
    }
}

void Connection::discardMoreResults(std::string_view sql)
{
    // A procedure call answers with more than one result; the session is unusable until all are read.
    while (mysql_more_results(mysql_)) {
        if (mysql_next_result(mysql_) > 0)
            fail(sql);
        if (MYSQL_RES* res = mysql_store_result(mysql_))
            mysql_free_result(res);
        else if (mysql_field_count(mysql_) != 0)
            fail(sql);
    }
}

std::uint64_t Connection::execute(std::string_view sql)
{
    if (MYSQL_RES* res = run(sql))
        mysql_free_result(res);
    const my_ulonglong affected = mysql_affected_rows(mysql_);
    discardMoreResults(sql);
    return affected == static_cast<my_ulonglong>(-1) ? 0 : affected;
}

Result Connection::select(std::string_view sql)
{
    Result result(run(sql));
    discardMoreResults(sql);
    return result;
}
std::unique_ptr<RowStream> Connection::streamHere(std::string_view sql)
{
    MYSQL_RES* res = run(sql, true);
    if (!res)
        throw DbError(0, "La consulta no devuelve filas", std::string(sql));
    return std::make_unique<RowStream>(*this, nullptr, res, std::string(sql));
}

std::unique_ptr<RowStream> Connection::stream(std::string_view sql)
{
    // A session cut half-way is closed; its writes must fail quietly, not end the program (a TLS
    // library writes to the socket without asking the system to spare the signal).
    static const bool quietPipes = (std::signal(SIGPIPE, SIG_IGN), true);
    (void)quietPipes;
    std::erase_if(streamSessions_, [](const std::shared_ptr<StreamSession>& s) { return !s->connection; });
    std::shared_ptr<StreamSession> session;
    for (const auto& s : streamSessions_)
        if (!s->busy) {
            session = s;
            break;
        }
    if (!session) {
        if (streamSessions_.size() >= maxStreamSessions)
            return nullptr;
        try {
            session = std::make_shared<StreamSession>();
            session->connection.reset(new Connection(settings_, true));
        } catch (const DbError&) {
            return nullptr;  // too many sessions for the server, say: read on this connection
        }
        streamSessions_.push_back(session);
    }
    Connection& c = *session->connection;
    MYSQL_RES* res = nullptr;
    try {
        res = c.run(sql, true);
    } catch (const DbError& e) {
        if (e.kind() != DbErrorKind::General)
            session->connection.reset();
        throw;
    }
    if (!res)
        throw DbError(0, "La consulta no devuelve filas", std::string(sql));
    session->busy = true;
    return std::make_unique<RowStream>(c, session, res, std::string(sql));
}

std::optional<std::string> Connection::scalar(std::string_view sql)
{
    Result result = select(sql);
    if (result.columns().empty() || !result.next() || result.isNull(0))
        return std::nullopt;
    return std::string(result.text(0));
}

std::uint64_t Connection::lastInsertId() const
{
    return mysql_insert_id(mysql_);
}

const Connection::TableKeys& Connection::tableKeys(const std::string& table)
{
    auto it = tableKeys_.find(table);
    if (it != tableKeys_.end())
        return it->second;
    TableKeys keys;
    bool invisibleKey = false;
    // Field, Type, Null, Key, Default, Extra; the key's columns in the table's order.
    Result r = select("show columns from " + quoteName(table));
    while (r.next()) {
        const std::string_view extra = r.text(5);
        if (r.text(3) == "PRI") {
            keys.primaryKey.emplace_back(r.text(0));
            invisibleKey = invisibleKey || extra.find("INVISIBLE") != std::string_view::npos;
        }
        if (extra.find("auto_increment") != std::string_view::npos)
            keys.autoIncrement = r.text(0);
    }
    if (invisibleKey)
        keys.primaryKey.clear();
    return tableKeys_.emplace(table, std::move(keys)).first->second;
}

const std::vector<std::string>& Connection::primaryKey(const std::string& table)
{
    return tableKeys(table).primaryKey;
}

const std::string& Connection::autoIncrementColumn(const std::string& table)
{
    return tableKeys(table).autoIncrement;
}

std::string Connection::quote(std::string_view text) const
{
    std::string out(text.size() * 2 + 3, '\0');
    out[0] = '\'';
    const unsigned long n = mysql_real_escape_string(mysql_, out.data() + 1, text.data(), text.size());
    if (n == static_cast<unsigned long>(-1))
        throw DbError(0, "No se puede escribir un texto en la consulta: la conexión no admite su juego de caracteres");
    out.resize(n + 1);
    out += '\'';
    return out;
}

std::string Connection::quoteName(std::string_view name)
{
    std::string out = "`";
    for (char c : name) {
        if (c == '`')
            out += '`';
        out += c;
    }
    return out + "`";
}

std::string Connection::quoteOrNull(const std::optional<std::string>& text) const
{
    return text ? quote(std::string_view(*text)) : std::string("NULL");
}

std::string Connection::quoteContaining(std::string_view text) const
{
    std::string pattern = "%";
    for (char c : text) {
        if (c == '%' || c == '_' || c == '\\')
            pattern += '\\';
        pattern += c;
    }
    pattern += '%';
    return quote(pattern);
}

}  // namespace velmora::db
