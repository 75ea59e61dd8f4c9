#pragma once

// The baselines' side: the bare C API, doing the least the same work needs.
#include "platform/db/ConnectionSettings.h"

#include <mysql.h>
#include <sys/socket.h>

#include <stdexcept>
#include <string>

namespace velmora::bench {

class RawMysql {
public:
    explicit RawMysql(const db::ConnectionSettings& s) : settings_(s) { connect(); }
    RawMysql(const RawMysql&) = delete;
    RawMysql& operator=(const RawMysql&) = delete;
    ~RawMysql() { mysql_close(mysql_); }

    // A statement that returns no rows.
    void execute(const std::string& sql)
    {
        if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0)
            fail();
    }

    // The whole result of a statement, stored on the client as an application would.
    MYSQL_RES* storeResult(const std::string& sql)
    {
        if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0)
            fail();
        MYSQL_RES* res = mysql_store_result(mysql_);
        if (!res)
            fail();
        return res;
    }

    // A statement's whole result read and let go; its row count.
    unsigned long long readAll(const std::string& sql)
    {
        MYSQL_RES* res = storeResult(sql);
        const unsigned long long rows = mysql_num_rows(res);
        mysql_free_result(res);
        return rows;
    }

    // The rows of a statement as they arrive, none read yet.
    MYSQL_RES* useResult(const std::string& sql)
    {
        if (mysql_real_query(mysql_, sql.data(), sql.size()) != 0)
            fail();
        MYSQL_RES* res = mysql_use_result(mysql_);
        if (!res)
            fail();
        return res;
    }

    // A result read only in part let go without reading the rest, as an application showing the first
    // rows of a long list would: the session is cut (the server stops at its next row) and opened again.
    void abandon(MYSQL_RES* res)
    {
        ::shutdown(mysql_get_socket(mysql_), SHUT_RDWR);
        mysql_free_result(res);
        mysql_close(mysql_);
        connect();
    }

private:
    void connect()
    {
        mysql_ = mysql_init(nullptr);
        mysql_options(mysql_, MYSQL_SET_CHARSET_NAME, "utf8mb4");
        const db::ConnectionSettings& s = settings_;
        if (!mysql_real_connect(mysql_, s.host.c_str(), s.user.c_str(), s.password.c_str(), s.database.c_str(),
                                s.port, s.socket.empty() ? nullptr : s.socket.c_str(), 0))
            fail();
    }
    [[noreturn]] void fail() { throw std::runtime_error(mysql_error(mysql_)); }
    db::ConnectionSettings settings_;
    MYSQL* mysql_ = nullptr;
};

}  // namespace velmora::bench
