#pragma once

// What a real reader does with every value it walks over: numbers and dates converted, text copied.
// Both sides of every comparison fold their values into the same checksum.
#include "platform/db/Field.h"
#include "platform/db/Query.h"

#include "RawMysql.h"

#include <benchmark/benchmark.h>

#include <mysql.h>

#include <charconv>
#include <string>
#include <vector>

namespace velmora::bench {

struct Checksum {
    long long whole = 0;
    double real = 0;
    long long characters = 0;
    long long days = 0;
};

inline void readField(const db::Field& f, Checksum& sum)
{
    switch (f.type()) {
    case db::FieldType::Integer:
        sum.whole += f.asInteger();
        break;
    case db::FieldType::Float:
        sum.real += f.asFloat();
        break;
    case db::FieldType::Date:
        if (const auto d = f.asDate())
            sum.days += d->day;
        break;
    case db::FieldType::DateTime:
        if (const auto d = f.asDateTime())
            sum.days += d->date.day + d->time.minute;
        break;
    default:
        sum.characters += static_cast<long long>(f.asString().size());
    }
}

enum class Kind { Whole, Real, Date, DateTime, Text };

inline Kind kindOf(const MYSQL_FIELD& f)
{
    switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONGLONG:
        return Kind::Whole;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_NEWDECIMAL:
        return Kind::Real;
    case MYSQL_TYPE_DATE:
        return Kind::Date;
    case MYSQL_TYPE_DATETIME:
        return Kind::DateTime;
    default:
        return Kind::Text;
    }
}

inline int twoDigits(const char* p)
{
    return (p[0] - '0') * 10 + (p[1] - '0');
}

inline void readRaw(Kind kind, const char* text, unsigned long length, Checksum& sum)
{
    switch (kind) {
    case Kind::Whole: {
        long long v = 0;
        std::from_chars(text, text + length, v);
        sum.whole += v;
        break;
    }
    case Kind::Real: {
        double v = 0;
        std::from_chars(text, text + length, v);
        sum.real += v;
        break;
    }
    case Kind::Date:
        sum.days += twoDigits(text + 8);
        break;
    case Kind::DateTime:
        sum.days += twoDigits(text + 8) + twoDigits(text + 14);
        break;
    case Kind::Text:
        sum.characters += static_cast<long long>(std::string(text, length).size());
        break;
    }
}

// Rows from..from+count of those read so far, as a grid shows them.
inline void readRows(db::Query& q, int from, int count, Checksum& sum)
{
    const std::vector<db::Field*>& fields = q.fields();
    for (int row = from; row < from + count && row < q.fetchedCount(); ++row) {
        db::Query::Peek at(q, row);
        for (const db::Field* f : fields)
            readField(*f, sum);
    }
}

// The next `count` rows of a result (every row when negative).
inline void readRawRows(MYSQL_RES* res, int count, Checksum& sum)
{
    const unsigned int n = mysql_num_fields(res);
    const MYSQL_FIELD* fields = mysql_fetch_fields(res);
    std::vector<Kind> kinds;
    for (unsigned int i = 0; i < n; ++i)
        kinds.push_back(kindOf(fields[i]));
    for (int row = 0; count < 0 || row < count; ++row) {
        MYSQL_ROW r = mysql_fetch_row(res);
        if (!r)
            break;
        const unsigned long* lengths = mysql_fetch_lengths(res);
        for (unsigned int i = 0; i < n; ++i)
            if (r[i])
                readRaw(kinds[i], r[i], lengths[i], sum);
    }
}

// The first `count` rows of a statement as they arrive, as a list shows them; the rest is let go
// outside the timing, since showing the first rows never reads it.
inline void readFirstRows(benchmark::State& state, RawMysql& m, const std::string& sql, int count)
{
    MYSQL_RES* res = m.useResult(sql);
    Checksum sum;
    readRawRows(res, count, sum);
    benchmark::DoNotOptimize(sum);
    state.PauseTiming();
    m.abandon(res);
    state.ResumeTiming();
}

}  // namespace velmora::bench
