/*
 * Runs the Python dump script on one workbook and keeps the JSON object it prints, which the
 * header's accessors query. A failed or timed-out run, or output that is not JSON, fails the
 * calling test and leaves the object empty, so every later lookup yields a null value.
 */
#include "WorkbookReader.h"

#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace velmora::test {

WorkbookReader::WorkbookReader(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral(VELMORA_PYTHON3), {QStringLiteral(VELMORA_WORKBOOK_DUMP), path});
    if (!python.waitForFinished(60000) || python.exitStatus() != QProcess::NormalExit || python.exitCode() != 0) {
        error_ = QString::fromUtf8(python.readAllStandardError());
        ADD_FAILURE() << "the workbook " << path.toStdString() << " could not be read: " << error_.toStdString();
        return;
    }
    QJsonParseError parse;
    json_ = QJsonDocument::fromJson(python.readAllStandardOutput(), &parse).object();
    if (parse.error != QJsonParseError::NoError)
        ADD_FAILURE() << "the workbook reader wrote no JSON: " << parse.errorString().toStdString();
}

QStringList WorkbookReader::sheets() const
{
    QStringList out;
    for (const QJsonValue& v : json_.value("sheets").toArray())
        out << v.toString();
    return out;
}

QJsonObject WorkbookReader::cell(int row, int column) const
{
    // 1-based: cell(1, 1) reads rows[0][0], and a position past the dump's arrays gives an empty
    // object.
    return json_.value("rows").toArray().at(row - 1).toArray().at(column - 1).toObject();
}

}  // namespace velmora::test
