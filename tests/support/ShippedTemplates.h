#pragma once

#include "TestDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace velmora::test {

// The program looks for its report templates in reports/ beside itself. Test binaries of one folder
// run at once: each template is put there only when the copy there differs from the shipped one,
// under a temporary name renamed over it, so no binary ever reads half a file or finds none.
inline void placeShippedTemplates()
{
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/reports");
    QDir().mkpath(dir);
    for (const char* name : {"imp_factura.fr3", "imp_albaran.fr3"}) {
        const QString shipped = QString::fromStdString(TestDatabase::schemaDir()) + QStringLiteral("/../reports/") +
                                QLatin1String(name);
        const QString placed = dir + u'/' + QLatin1String(name);
        QFile source(shipped), there(placed);
        if (!source.open(QIODevice::ReadOnly))
            throw std::runtime_error("no shipped template " + shipped.toStdString());
        const QByteArray bytes = source.readAll();
        if (there.open(QIODevice::ReadOnly) && there.readAll() == bytes)
            continue;
        const QString temporary = placed + QStringLiteral(".%1.tmp").arg(::getpid());
        QFile out(temporary);
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size() || !out.flush())
            throw std::runtime_error("cannot write " + temporary.toStdString());
        out.close();
        if (std::rename(temporary.toLocal8Bit().constData(), placed.toLocal8Bit().constData()) != 0)
            throw std::runtime_error("cannot put " + placed.toStdString() + " in place");
    }
}

}  // namespace velmora::test
