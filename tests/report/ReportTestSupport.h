#pragma once

// Helpers shared by the report tests: fixture paths, data sets, running poppler's tools.

#include "platform/report/LaidOutDocument.h"
#include "platform/report/MemoryDataSet.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace velmora::report::test {

QString repoDir();
// Templates written for the tests (tests/report/fixtures).
QString fixturesDir();

std::unique_ptr<MemoryDataSet> dataSet(const QString& name, const QStringList& fields,
                                       const std::vector<QVariantList>& rows);

// Every text line of every page, joined with newlines.
QString allText(const LaidOutDocument& doc);

// A page as a readable listing: every text line with its baseline, every rule, fill, shape and
// picture with its place, in drawing order; one line each.
QString pageListing(const LaidOutPage& page);

// Runs a program and returns its standard output; empty on failure.
QByteArray run(const QString& program, const QStringList& args);

struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;  // points from the page's top-left
    int page;                        // from 0
};
// The words of a PDF with their boxes (pdftotext -bbox).
std::vector<Word> pdfWords(const QString& pdfPath);

QByteArray tinyPng();

}  // namespace velmora::report::test
