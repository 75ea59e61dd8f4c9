#pragma once

#include "common/Session.h"

#include "platform/db/Connection.h"
#include "platform/db/ConnectionSettings.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

namespace velmora::bench {

// What the main window hands every screen: the connection, the company list and its data source.
struct BenchProgram {
    explicit BenchProgram(const db::ConnectionSettings& settings) : connection(settings)
    {
        qempresas.setSql("select * from empresas order by nombre");
    }
    db::Connection connection;
    db::Query qempresas{connection, "qempresas"};
    db::DataSource dsqempresas{&qempresas};
    common::Session session{connection, qempresas, dsqempresas};
};

// Pending events handled and the window drawn once, as the user sees it.
inline void paint(QWidget& window)
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(window.grab());
}

}  // namespace velmora::bench
